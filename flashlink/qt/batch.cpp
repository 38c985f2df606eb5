#include "batch.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "download.h"
#include "flashreplies.h"
#include "p2serial.h"
#include "progresstext.h"

namespace flashlink {

namespace {

using clock = std::chrono::steady_clock;

class batchview : public downloadview {
 public:
  std::atomic<std::int64_t> sent{0}, total{0};
  std::atomic<bool> done{false}, stopped{false};
  p2serial* port = nullptr;

  void send(const std::string& frame) override { p2sr::p2write(frame); }
  void progress(std::int64_t s, std::int64_t t) override {
    sent = s;
    total = t;
  }
  void gv1ticked() override {}
  void threadreading(bool on) override { port->setthreadreading(on); }
  void finished() override { done = true; }
  void aborted() override { stopped = true; }
};

void fail(const QString& reason) { std::fprintf(stderr, "flashlink: %s\n", qPrintable(reason)); }

QString imagereason(imageerror e, const QString& image) {
  switch (e) {
    case imageerror::toolargeforgv1:
      return QString("image %1 is larger than a GV-1 takes (65536 bytes)").arg(image);
    case imageerror::none:
      return {};
    default:
      return QString("cannot read image %1").arg(image);
  }
}

}  // namespace

int runbatch(const batchsettings& settings) {
  batchview view;
  download d(view);
  // Declared before the port, so the port's reader thread stops first.
  p2sr::replyparser parser;
  flashreplies(parser, d);
  p2serial port;
  view.port = &port;
  QString openerror;
  port.showmessage = [&](const QString& text) { openerror = text; };

  std::atomic<std::int64_t> lastframe{clock::now().time_since_epoch().count()};
  std::atomic<bool> answered{false};
  QObject::connect(
      &port, &p2serial::parseinput, &port,
      [&](const p2sr::frame& f) {
        lastframe = clock::now().time_since_epoch().count();
        answered = true;
        parser.parsep2(f);
      },
      Qt::DirectConnection);

  std::atomic<bool> lost{false};
  QObject::connect(&port, &p2serial::portlost, &port, [&](const QString&) { lost = true; });

  // The image is checked before anything goes to the unit.
  if (const auto e = d.File2stream(settings.image.toStdString()); e != imageerror::none) {
    fail(imagereason(e, settings.image));
    return 1;
  }
  port.portopen(port.addport(settings.port));
  if (!port.serialopen()) {
    fail(QString("cannot open serial port %1").arg(settings.port));
    return 1;
  }

  auto wait = [](int ms, const std::function<bool()>& until) {
    QElapsedTimer timer;
    timer.start();
    while (!until() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  };

  // A GV-1 answers Enable with 0xCB, which selects its variant.
  d.enable();
  wait(500, [&] { return answered.load() && d.gv1(); });
  const bool gv1 = settings.gv1 || d.gv1();
  d.fileselected(settings.image.toStdString());
  if (const auto e = d.start(gv1); e != imageerror::none) {
    fail(imagereason(e, settings.image));
    port.portclose();
    return 1;
  }

  const bool terminal = isatty(STDERR_FILENO);
  QElapsedTimer elapsed;
  elapsed.start();
  qint64 lastprint = -1000;
  auto print = [&](bool last) {
    const auto text = progresstext(view.sent, view.total, static_cast<double>(elapsed.elapsed()) / 1000.0);
    if (terminal)
      std::fprintf(stderr, "\r%s%s", text.c_str(), last ? "\n" : "");
    else
      std::fprintf(stderr, "%s\n", text.c_str());
  };
  int status = 0;
  lastframe = clock::now().time_since_epoch().count();
  while (!view.done && !view.stopped) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const auto silent = clock::now() - clock::time_point(clock::duration(lastframe.load()));
    if (silent > std::chrono::seconds(5)) {
      d.Abort();
      if (terminal) std::fprintf(stderr, "\n");
      fail("no answer from the unit for 5 s; restart sent");
      status = 1;
      break;
    }
    if (lost) {
      d.Abort();
      if (terminal) std::fprintf(stderr, "\n");
      fail(QString("serial port %1 failed during the download").arg(settings.port));
      status = 1;
      break;
    }
    const qint64 now = elapsed.elapsed();
    if (now - lastprint >= (terminal ? 200 : 1000)) {
      lastprint = now;
      print(false);
    }
  }
  if (view.stopped && status == 0) {
    fail(QString("image %1 is larger than a GV-1 takes (65536 bytes); restart sent").arg(settings.image));
    status = 1;
  }
  // Closing waits for the last frames (the end of image, the last commit).
  port.portclose();
  if (status == 0) print(true);
  return status;
}

}  // namespace flashlink
