#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "config.h"
#include "download.h"
#include "flashhistory.h"
#include "flashreplies.h"
#include "imagefile.h"
#include "rawargs.h"
#include "unitlink.h"
#include "progresstext.h"
#include "session.h"
#include "signals.h"
#include "taskqueue.h"
#include "unitcheck.h"
#include "p2codes.h"

namespace flashlink {

limitsetting configuredlimit(config::store& settings) { return readlimit(settings.getstring("imagelimit")); }

history::bounds configuredbounds(config::store& settings) {
  return history::boundsfrom(settings.getstring("historydays"), settings.getstring("historyentries"));
}

namespace {

using clock = std::chrono::steady_clock;

std::int64_t nowms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now().time_since_epoch()).count();
}

// The batch mode's face of the download (on whichever thread handles the
// unit's frames) and of the session (on this one).
class batchview : public downloadview, public sessionview {
 public:
  std::atomic<std::int64_t> sent{0}, total{0};
  unitlink* link = nullptr;
  // The download ended: called on the reader thread.
  std::function<void(bool finished)> ended;
  std::function<void(const notice&)> told;

  void send(const std::string& frame) override { link->p2write(frame); }
  void progress(std::int64_t s, std::int64_t t) override {
    sent = s;
    total = t;
  }
  void gv1ticked() override {}
  void threadreading(bool on) override { link->setthreadreading(on); }
  void finished() override { ended(true); }
  void aborted() override { ended(false); }
  void tell(const notice& n) override { told(n); }
  void variant(bool) override {}
  void changed() override {}
};

}  // namespace

int runbatch(const batchsettings& settings, unitlink& link) {
  const auto say = [&](const QString& text) {
    if (settings.message)
      settings.message(text);
    else
      std::fprintf(stderr, "flashlink: %s\n", qPrintable(text));
  };
  const auto sayline = [&](const std::string& text) { say(QString::fromStdString(text)); };
  // Names from outside as a terminal may show them.
  const QString port = rawargs::shown(settings.port.toStdString());
  batchview view;
  download d(view);
  d.setlimit(settings.limit);
  d.setreader(readimage);
  session s(d, view);
  s.restartwait = settings.restartwait;
  const std::string& image = settings.image;

  // The link's port and its parser's hooks serve this run only: they lead
  // into its locals, so they are let go whatever way it ends.
  p2sr::replyparser& parser = link.parser();
  QObject context;
  struct release {
    unitlink& link;
    ~release() {
      link.closeport();
      link.parser().hooks = {};
    }
  } released{link};
  view.link = &link;
  link.setmessages([](const QString&) {});

  // Every wait below runs this loop until what it waits for has come; an
  // answer, the end of the download, a lost port or a signal wakes it.
  QEventLoop loop;
  taskqueue gui;
  // What the session hears of the unit is handed to this thread.
  const auto heard = [&](const p2sr::frame& f) {
    gui.post([&, f] {
      s.heard(f, nowms());
      loop.quit();
    });
  };
  parser.hooks = {};
  flashreplies(parser, d, heard);
  parser.hooks.revision = heard;
  parser.hooks.Rxack = [&, acknowledged = parser.hooks.Rxack] {
    acknowledged();
    heard(p2sr::frame{0x10, p2sr::code::acknowledge, 0x11});
  };
  std::optional<bool> ending;
  view.ended = [&](bool finished) {
    gui.post([&, finished] {
      ending = finished;
      s.ended(finished, nowms());
      loop.quit();
    });
  };
  QString failure;
  view.told = [&](const notice& n) { failure = QString::fromStdString(wording(n)); };

  bool lost = false;
  QObject::connect(&link, &unitlink::portlost, &context, [&](const QString&) {
    lost = true;
    s.portlost();
    loop.quit();
  });
  signalcatcher caught;
  caught.then = [&] { loop.quit(); };

  const auto wait = [&](int ms, const std::function<bool()>& until) {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    while (!until() && deadline.isActive() && !caught.number && !lost) loop.exec();
    return until();
  };

  // Everything that can be known without the unit is checked first.
  if (settings.limitproblem.size()) say(settings.limitproblem);
  if (const auto n = s.choose(image, settings.gv1)) {
    sayline(wording(n));
    return 1;
  }
  // The device named for this run is not remembered.
  if (!link.opendevice(settings.port)) {
    // The link says why in words a user can act on ("the device is gone").
    const QString reason = link.lasterror();
    say(QString("cannot open serial port %1: %2")
            .arg(port, reason.isEmpty() ? QString("the system gave no reason") : rawargs::shown(reason.toStdString())));
    return 1;
  }
  s.setdevice(settings.port.toStdString());
  // From Start on the update is recorded, however it ends.
  updaterecord record;
  record.setfile(settings.history, settings.historybounds);
  record.problem = [&](const QString& why) {
    say(QString("the history %1 cannot be kept (%2); the update goes on").arg(settings.history, why));
  };
  const auto stop = [&](int status) {
    link.closeport();
    return status;
  };
  // Says why the update failed, and records it.
  const auto failed = [&](const QString& text) {
    say(text);
    record.end(false, text, s);
    return stop(1);
  };
  bool enabled = false;
  const auto interrupted = [&] {
    if (enabled) s.abort();
    const QString text =
        QString(signalword(caught.number)) +
        (enabled ? "; restart sent, the unit was not finished" : " before the update began; nothing was sent");
    say(text);
    record.end(false, text, s);
    return stop(128 + caught.number);
  };

  // The unit is asked to answer before anything of an update goes out; what
  // it answers says only that it is there.
  link.p2write(p2sr::devicetyperequest());
  wait(5000, [&] { return !s.devicebytes().empty(); });
  if (caught.number) return interrupted();
  if (s.devicebytes().empty()) {
    say(QString("no answer from the unit on %1; nothing was sent").arg(port));
    return stop(1);
  }
  if (settings.verbose) sayline("device type: " + s.devicebytes());
  link.p2write(p2sr::revisionrequest());
  wait(1000, [&] { return s.revisionknown(); });
  if (caught.number) return interrupted();
  say(rawargs::shown(image) + ": " + QString::fromStdString(d.summary(settings.gv1)));

  // A GV-1 answers Enable with 0xCB, any other unit with something else.
  if (const auto n = s.enable(true, settings.gv1)) {
    sayline(wording(n));
    return stop(1);
  }
  enabled = true;
  wait(2000, [&] { return d.answer() != enableanswer::none; });
  if (caught.number) return interrupted();
  if (lost) {
    say(QString("serial port %1 failed after Enable; the unit was not finished").arg(port));
    return stop(1);
  }
  if (settings.verbose)
    say(d.answer() == enableanswer::gv1    ? "Enable answered as a GV-1 does (0xCB)"
        : d.answer() == enableanswer::none ? "no answer to Enable"
                                           : "Enable answered without 0xCB: not a GV-1");
  record.started(settings.port, s, d);
  if (const auto n = s.start(settings.gv1 || d.answer() == enableanswer::gv1, nowms()))
    return failed(QString::fromStdString(wording(n)));

  const bool terminal = isatty(STDERR_FILENO);
  bool lineopen = false;
  QElapsedTimer elapsed;
  elapsed.start();
  const auto print = [&] {
    const auto text = progresstext(view.sent, view.total, static_cast<double>(elapsed.elapsed()) / 1000.0);
    if (terminal) {
      std::fprintf(stderr, "\r%s", text.c_str());
      lineopen = true;
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  };
  const auto endline = [&] {
    if (lineopen) std::fprintf(stderr, "\n");
    lineopen = false;
  };
  QTimer progress;
  QObject::connect(&progress, &QTimer::timeout, print);
  progress.start(terminal ? 200 : 1000);
  print();
  // The unit paces the download; the loop only watches for its silence.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { s.tick(nowms()); });
  watch.start(250);
  while (!ending && !lost && !caught.number) loop.exec();
  progress.stop();
  watch.stop();

  if (caught.number && !ending) {
    endline();
    return interrupted();
  }
  if (lost && !ending) {
    endline();
    s.abort();
    return failed(QString("serial port %1 failed during the download; the unit was not finished").arg(port));
  }
  print();
  endline();
  if (!*ending) return failed(failure.isEmpty() ? QString("the download stopped; the unit was not finished") : failure);

  // The unit restarts after the end of the image; once it answers again its
  // revisions are read beside the ones from before.
  QTimer ask;
  QObject::connect(&ask, &QTimer::timeout, [&] { s.tick(nowms()); });
  ask.start(100);
  wait(settings.restartwait + 3000, [&] { return !s.restartwaiting() && !s.revisionwaiting(); });
  ask.stop();
  // Stopped while the unit restarts: what it was sent is whole, but
  // whether it took it is unknown.
  if (caught.number) {
    const QString text =
        QString(signalword(caught.number)) +
        " after the end of the image was sent; the unit has the whole image and may be restarting into it, "
        "its revisions were not read";
    say(text);
    record.end(false, text, s);
    return stop(128 + caught.number);
  }
  const auto& labels = s.revisions();
  if (!s.revisionchanged()) {
    say("the unit did not report its revisions after the update");
    record.end(true, "image sent; the unit did not report its revisions after the update", s);
  } else {
    for (const auto& line : {labels.pcbrev, labels.corerev, labels.mainrev}) say(QString::fromStdString(line));
    record.end(true, "image sent; the unit restarted and reported its revisions", s);
  }
  // Closing waits for the last frames (the end of image, the last commit).
  return stop(0);
}

}  // namespace flashlink
