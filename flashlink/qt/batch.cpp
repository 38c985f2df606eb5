#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "config.h"
#include "download.h"
#include "flashreplies.h"
#include "p2serial.h"
#include "unitlink.h"
#include "progresstext.h"
#include "taskqueue.h"
#include "unitcheck.h"

namespace flashlink {

std::int64_t configuredlimit(config::store& settings) {
  const std::int32_t set = settings.getint("imagelimit");
  return set > 0 ? set : download::defaultlimit;
}

namespace {

using clock = std::chrono::steady_clock;

class batchview : public downloadview {
 public:
  std::atomic<std::int64_t> sent{0}, total{0};
  std::atomic<bool> done{false}, stopped{false};
  p2serial* port = nullptr;
  unitlink* link = nullptr;
  std::function<void()> ended;

  void send(const std::string& frame) override { link->p2write(frame); }
  void progress(std::int64_t s, std::int64_t t) override {
    sent = s;
    total = t;
  }
  void gv1ticked() override {}
  void threadreading(bool on) override { port->setthreadreading(on); }
  void finished() override {
    done = true;
    ended();
  }
  void aborted() override {
    stopped = true;
    ended();
  }
};

// SIGINT and SIGTERM are turned into a byte on a pipe, which the event loop
// watches; the download is then stopped as Abort stops it.
int signalpipe[2] = {-1, -1};

extern "C" void onsignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const auto n = write(signalpipe[1], &byte, 1);
  errno = saved;
}

class signalcatcher {
 public:
  signalcatcher() {
    if (pipe2(signalpipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldint_);
    sigaction(SIGTERM, &action, &oldterm_);
    notifier_ = std::make_unique<QSocketNotifier>(signalpipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char byte = 0;
      if (read(signalpipe[0], &byte, 1) == 1 && number == 0) number = byte;
      if (then) then();
    });
  }
  ~signalcatcher() {
    if (!notifier_) return;
    notifier_.reset();
    sigaction(SIGINT, &oldint_, nullptr);
    sigaction(SIGTERM, &oldterm_, nullptr);
    close(signalpipe[0]);
    close(signalpipe[1]);
    signalpipe[0] = signalpipe[1] = -1;
  }
  int number = 0;
  std::function<void()> then;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction oldint_ {};
  struct sigaction oldterm_ {};
};

}  // namespace

int runbatch(const batchsettings& settings, unitlink& link) {
  const auto say = [&](const QString& text) {
    if (settings.message)
      settings.message(text);
    else
      std::fprintf(stderr, "flashlink: %s\n", qPrintable(text));
  };
  batchview view;
  download d(view);
  d.setlimit(settings.limit);
  const std::string device = settings.port.toStdString();

  // What the unit said, from whichever thread handles its frames.
  std::mutex said;
  unitmodel model = unitmodel::unknown;
  std::string typebytes;
  p2sr::frame revision;
  std::atomic<int> frames{0};

  // The link's port, parser and frame handler serve this run only: they
  // lead into its locals, so they are let go whatever way it ends.
  p2sr::replyparser& parser = link.parser();
  p2serial& port = link.serial();
  QObject context;
  struct release {
    unitlink& link;
    ~release() {
      link.handler = nullptr;
      link.serial().portclose();
      link.parser().hooks = {};
    }
  } released{link};
  parser.hooks = {};
  flashreplies(parser, d, [&](const p2sr::frame& f) {
    std::lock_guard lock(said);
    model = devicetype(f);
    typebytes = devicetypebytes(f);
  });
  parser.hooks.revision = [&](const p2sr::frame& f) {
    std::lock_guard lock(said);
    revision = f;
  };
  view.port = &port;
  view.link = &link;
  QString openerror;
  port.showmessage = [&](const QString& text) { openerror = text; };

  // Every wait below runs this loop until what it waits for has come; a
  // frame, the end of the download, a lost port or a signal wakes it.
  QEventLoop loop;
  taskqueue gui;
  std::atomic<bool> wakeonframes{true};
  const auto wake = [&] { gui.post([&] { loop.quit(); }); };
  view.ended = wake;

  std::atomic<std::int64_t> lastframe{clock::now().time_since_epoch().count()};
  link.handler = [&](const p2sr::frame& f) {
    lastframe = clock::now().time_since_epoch().count();
    ++frames;
    parser.parsep2(f);
    // During the download only its end matters to the loop.
    if (wakeonframes) wake();
  };

  bool lost = false;
  QObject::connect(&port, &p2serial::portlost, &context, [&](const QString&) {
    lost = true;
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

  // The image is checked before anything goes to the unit.
  if (const auto e = d.File2stream(settings.image.toStdString()); e != imageerror::none) {
    say(QString::fromStdString(imagemessage(e, settings.image.toStdString(), settings.limit)));
    return 1;
  }
  port.portopen(port.addport(settings.port));
  if (!port.serialopen()) {
    say(QString("cannot open serial port %1").arg(settings.port));
    return 1;
  }
  const auto stop = [&](int status) {
    port.portclose();
    return status;
  };
  const auto interrupted = [&](bool enabled) {
    if (enabled) d.Abort();
    say(QString(caught.number == SIGINT ? "interrupted" : "terminated") +
        (enabled ? "; restart sent, the unit was not finished" : " before the update began"));
    return stop(128 + caught.number);
  };

  // The unit says which model it is before anything of an update goes out:
  // an image in the wrong form lands shifted in its flash.
  link.p2write(p2sr::devicetyperequest());
  const auto answered = [&] {
    std::lock_guard lock(said);
    return model != unitmodel::unknown;
  };
  wait(5000, answered);
  if (caught.number) return interrupted(false);
  {
    std::lock_guard lock(said);
    // Without --gv1 the unit's answer chooses the variant; --gv1 on a GV-2
    // is a mistake.
    if (const auto refusal = modelrefusal(model, settings.gv1 || model == unitmodel::gv1, device, typebytes);
        !refusal.empty()) {
      say(QString::fromStdString(refusal));
      return stop(1);
    }
  }
  const bool gv1 = model == unitmodel::gv1;
  link.p2write(p2sr::revisionrequest());
  const auto reported = [&] {
    std::lock_guard lock(said);
    return !revision.empty();
  };
  wait(1000, reported);
  p2sr::frame before;
  {
    std::lock_guard lock(said);
    before = revision;
    revision.clear();
  }
  if (caught.number) return interrupted(false);
  say(settings.image + ": " + QString::fromStdString(d.summary(gv1)));

  // A GV-1 answers Enable with 0xCB.
  const int beforeenable = frames;
  d.enable();
  wait(500, [&] { return frames > beforeenable; });
  if (caught.number) return interrupted(true);
  if (const auto e = d.fileselected(settings.image.toStdString()); e != imageerror::none) {
    say(QString::fromStdString(imagemessage(e, settings.image.toStdString(), settings.limit)));
    d.reset();
    return stop(1);
  }
  wakeonframes = false;
  if (const auto e = d.start(gv1 || d.gv1()); e != imageerror::none) {
    say(QString::fromStdString(imagemessage(e, settings.image.toStdString(), settings.limit)));
    d.reset();
    return stop(1);
  }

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
  // The unit paces the download; the loop only looks for its silence.
  bool silent = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (clock::now() - clock::time_point(clock::duration(lastframe.load())) > std::chrono::seconds(5)) {
      silent = true;
      loop.quit();
    }
  });
  lastframe = clock::now().time_since_epoch().count();
  watch.start(250);
  while (!view.done && !view.stopped && !silent && !lost && !caught.number) loop.exec();
  progress.stop();
  watch.stop();

  if (caught.number && !view.done) {
    endline();
    return interrupted(true);
  }
  if (view.done) {
    print();
    endline();
  } else {
    endline();
    if (lost) {
      d.Abort();
      say(QString("serial port %1 failed during the download").arg(settings.port));
    } else if (silent) {
      d.Abort();
      say("no answer from the unit for 5 s; restart sent");
    } else {
      say(QString("image %1 is larger than a GV-1 takes (65536 bytes); restart sent").arg(settings.image));
    }
    return stop(1);
  }

  // The unit restarts after the end of the image; once it answers again its
  // revisions are read beside the ones from before.
  wakeonframes = true;
  QTimer ask;
  const int typed = frames;
  {
    std::lock_guard lock(said);
    model = unitmodel::unknown;
  }
  QObject::connect(&ask, &QTimer::timeout, [&link] { link.p2write(p2sr::devicetyperequest()); });
  ask.start(1000);
  wait(settings.restartwait, [&] { return answered() && frames > typed; });
  ask.stop();
  if (answered() && !lost && !caught.number) {
    link.p2write(p2sr::revisionrequest());
    wait(2000, reported);
  }
  p2sr::frame after;
  {
    std::lock_guard lock(said);
    after = revision;
  }
  if (after.empty()) {
    say("the unit did not report its revisions after the update");
  } else {
    const auto t = revisionchange(before, after);
    for (const auto& line : {t.pcbrev, t.corerev, t.mainrev}) say(QString::fromStdString(line));
  }
  // Closing waits for the last frames (the end of image, the last commit).
  return stop(0);
}

}  // namespace flashlink
