/*
 * Opens a trace writer on a path, then has the wire feed it everything on the line; the timer
 * flushes it every flushms until a flush fails, which stops the timer, prints one stderr line and
 * emits stopped(). finish() and the destructor unwatch the writer before closing it.
 */
#include "tracefile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "visible.h"

tracefile::tracefile(p2sr::wire& wire, QObject* parent) : QObject(parent), wire_(wire) {
  timer_.setInterval(flushms);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // A failed flush stops only the timer; the writer stays watched by the wire until finish() or
    // destruction.
    if (writer_.flush()) return;
    timer_.stop();
    std::fprintf(stderr, "%s: trace file %s stopped: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(path_), writer_.error().c_str());
    emit stopped();
  });
}

tracefile::~tracefile() {
  if (watching_) wire_.unwatch(&writer_);
  writer_.close();
}

QString tracefile::open(const QString& path) { return openbytes(QFile::encodeName(path).toStdString()); }

QString tracefile::openbytes(const std::string& path) {
  const std::string problem = writer_.open(path);
  if (!problem.empty()) return QString::fromStdString(problem);
  path_ = QString::fromStdString(gvtext::visible(path));
  wire_.watch(&writer_);
  watching_ = true;
  timer_.start();
  return {};
}

QString tracefile::finish() {
  timer_.stop();
  if (watching_) wire_.unwatch(&writer_);
  watching_ = false;
  writer_.close();
  return QString::fromStdString(writer_.error());
}

QString tracefile::error() const { return QString::fromStdString(writer_.error()); }
