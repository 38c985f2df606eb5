#include "tracefile.h"

#include <QCoreApplication>
#include <cstdio>

tracefile::tracefile(p2sr::wire& wire, QObject* parent) : QObject(parent), wire_(wire) {
  timer_.setInterval(flushms);
  connect(&timer_, &QTimer::timeout, this, [this] {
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

QString tracefile::open(const QString& path) {
  const std::string problem = writer_.open(path.toStdString());
  if (!problem.empty()) return QString::fromStdString(problem);
  path_ = path;
  wire_.watch(&writer_);
  watching_ = true;
  timer_.start();
  return {};
}

QString tracefile::error() const { return QString::fromStdString(writer_.error()); }
