#include "tracefile.h"

#include <QCoreApplication>
#include <cstdio>

tracefile::tracefile(QObject* parent) : QObject(parent) {
  timer_.setInterval(flushms);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (writer_.flush()) return;
    timer_.stop();
    std::fprintf(stderr, "%s: trace file %s stopped: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(path_), writer_.error().c_str());
  });
}

tracefile::~tracefile() {
  if (watching_) p2sr::unwatch(&writer_);
  writer_.close();
}

QString tracefile::open(const QString& path) {
  const std::string problem = writer_.open(path.toStdString());
  if (!problem.empty()) return QString::fromStdString(problem);
  path_ = path;
  p2sr::watch(&writer_);
  watching_ = true;
  timer_.start();
  return {};
}

QString tracefile::error() const { return QString::fromStdString(writer_.error()); }
