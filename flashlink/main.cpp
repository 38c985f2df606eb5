// flashlink: the firmware updater.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStatusBar>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>

#include "batch.h"
#include "configlocation.h"
#include "flashmonitor.h"
#include "gvsim.h"
#include "gvversion.h"
#include "historystore.h"
#include "imagefile.h"
#include "language.h"
#include "mainwindow.h"
#include "p2view.h"
#include "rawargs.h"
#include "screenshots.h"
#include "traceopen.h"
#include "tracefile.h"
#include "unitlink.h"
#include "znkey.h"

namespace {

// In the window an error that nothing else catches is shown, and the
// program goes on; without a window it is said on stderr and ends the
// program with status 1.
template <class base>
class application : public base {
 public:
  using base::base;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return base::notify(receiver, event);
    } catch (const std::exception& e) {
      unexpected(e.what());
    } catch (...) {
      unexpected("");
    }
    return false;
  }

 private:
  void unexpected(const char* what) {
    if constexpr (std::is_base_of_v<QApplication, base>) {
      const QString text = *what ? QCoreApplication::translate("flashlink", "Unexpected error: %1").arg(what)
                                 : QCoreApplication::translate("flashlink", "Unexpected error");
      QMessageBox::critical(nullptr, "flashlink", text);
    } else {
      const QString text = *what ? QString("Unexpected error: %1").arg(what) : QString("Unexpected error");
      std::fprintf(stderr, "flashlink: %s\n", qPrintable(text));
      std::exit(1);
    }
  }
};

// A window needs a display; without one Qt would end the program in its
// platform plugin.
bool hasdisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int run(int argc, char** argv) {
  QCoreApplication::setApplicationName("flashlink");
  QCoreApplication::setApplicationVersion(GV_VERSION);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  // The options are read before the application exists, so that a usage
  // error says so (status 2) with or without a display.
  QCommandLineParser parser;
  parser.setApplicationDescription("Loads firmware images into GV-2 and GV-1 units.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port("port", "Open this serial device at start instead of the remembered one.", "DEVICE");
  const QCommandLineOption configdir("config-dir", "Keep burnix.ini in DIR.", "DIR");
  const QCommandLineOption simulate("simulate", "Start a simulated unit (gv2 or gv1) and open its port.", "UNIT");
  const QCommandLineOption batch("batch", "Send one image without a window (needs --port or --simulate, and --image).");
  const QCommandLineOption image("image", "The firmware image (with --batch, or chosen in the window).", "FILE");
  const QCommandLineOption gv1("gv1",
                               "The unit is a GV-1: Gv-1 ticked in the window; with --batch, refused unless the unit "
                               "answers Enable as a GV-1 does.");
  const QCommandLineOption verbose("verbose", "With --batch: also say the unit's device type answer and how it "
                                              "answered Enable.");
  const QCommandLineOption screenshots("screenshots", "Render the window's tabs and the monitor to PNG files in DIR.",
                                       "DIR");
  const QCommandLineOption trace("trace", "Write every frame sent and received to FILE (time, line, meaning).", "FILE");
  const QCommandLineOption lang("lang",
                                "The window's language CODE (de, en) instead of the one LANGUAGE, LC_ALL, "
                                "LC_MESSAGES or LANG names; --help and --batch stay English.",
                                "CODE");
  parser.addOptions({port, configdir, simulate, batch, image, gv1, verbose, screenshots, trace, lang});
  parser.addPositionalArgument("IMAGE", "Choose this firmware image in the window, as File does.", "[IMAGE]");
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "flashlink: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(lang) && !language::known(parser.value(lang))) {
    std::fprintf(stderr, "flashlink: --lang takes a language such as de or en\n");
    return 2;
  }
  const QString simulated = parser.value(simulate).toLower();
  if (parser.isSet(simulate) && simulated != "gv2" && simulated != "gv1") {
    std::fprintf(stderr, "flashlink: --simulate takes gv2 or gv1\n");
    return 2;
  }
  const QStringList images = parser.positionalArguments();
  if (images.size() > 1) {
    std::fprintf(stderr, "flashlink: one IMAGE at most; see --help\n");
    return 2;
  }
  if (parser.isSet(verbose) && !parser.isSet(batch)) {
    std::fprintf(stderr, "flashlink: --verbose is for --batch; the window shows the unit's answers on its Debug tab\n");
    return 2;
  }
  if (!images.isEmpty() && (parser.isSet(batch) || parser.isSet(screenshots))) {
    std::fprintf(stderr, "flashlink: an IMAGE is chosen in the window, not with --batch or --screenshots (--batch takes --image FILE)\n");
    return 2;
  }
  if (!images.isEmpty() && parser.isSet(image)) {
    std::fprintf(stderr, "flashlink: give the image once, as IMAGE or with --image\n");
    return 2;
  }
  if (parser.isSet(batch) && (!parser.isSet(image) || (!parser.isSet(port) && !parser.isSet(simulate)))) {
    std::fprintf(stderr, "flashlink: --batch needs --port DEVICE (or --simulate UNIT) and --image FILE\n");
    return 2;
  }
  // Every name of a file or device reaches the system as the bytes typed,
  // whether or not they are UTF-8; Qt's decoded text would name another.
  bool alike = false;
  const auto bytesof = [&](const QString& value) {
    if (value.isEmpty()) return std::string();
    const rawargs::path p = rawargs::bytesof(value);
    if (p.ambiguous) {
      std::fprintf(stderr, "flashlink: two different names on the command line read as %s; rename one of them\n",
                   qPrintable(rawargs::shown(p.bytes)));
      alike = true;
    }
    return p.bytes;
  };
  const std::string imagebytes = bytesof(images.isEmpty() ? parser.value(image) : images.front());
  const std::string tracebytes = bytesof(parser.value(trace));
  const std::string configbytes = bytesof(parser.value(configdir));
  const std::string portbytes = bytesof(parser.value(port));
  const std::string shotbytes = bytesof(parser.value(screenshots));
  if (alike) return 2;
  // The serial port and the pictures are opened through Qt, which can only
  // hold a name in UTF-8: one it cannot is refused, not taken for another.
  for (const auto& [option, bytes] : {std::pair{"--port", portbytes}, std::pair{"--screenshots", shotbytes}}) {
    if (rawargs::qtcanname(bytes)) continue;
    std::fprintf(stderr, "flashlink: %s %s: a name that is not UTF-8 cannot be used here\n", option,
                 qPrintable(rawargs::shown(bytes)));
    return 1;
  }

  // The batch mode, --help and --version need no display; pictures are
  // drawn off the screen.
  if (parser.isSet(screenshots) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app;
  if (parser.isSet(batch) || parser.isSet(help) || parser.isSet(version)) {
    // Without a desktop to share an event loop with, Qt's own loop does: a
    // wake-up (one for each of the unit's bytes at the line rate) costs
    // less there than in GLib's.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    app = std::make_unique<application<QCoreApplication>>(argc, argv);
  } else {
    if (!hasdisplay()) {
      std::fprintf(stderr, "flashlink: no display to open the window on (DISPLAY is not set); --batch runs without one\n");
      return 1;
    }
    app = std::make_unique<application<QApplication>>(argc, argv);
  }
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();
  // The window speaks the chosen language; the batch mode's lines are read
  // by scripts and stay English.
  if (!parser.isSet(batch)) language::installtranslators(*app, "flashlink", language::chosen(parser.value(lang)));

  // A file left beside the program by an older flashlink is moved once.
  const QString folder = config::folderfor("flashlink");
  QString moved;
  if (!parser.isSet(configdir)) {
    QDir().mkpath(folder);
    moved = config::movesettings("burnix", folder, QCoreApplication::applicationDirPath());
  }
  // The program's settings, handed to the link (which remembers its port
  // there), the batch run and the windows.
  config::store configuration;
  if (rawargs::qtcanname(configbytes)) {
    config::openstore(configuration, "burnix", folder, rawargs::qtname(configbytes));
  } else {
    std::error_code ignored;
    std::filesystem::create_directories(configbytes, ignored);
    configuration.initconfig("burnix", std::filesystem::path(configbytes));
  }

  // The history both programs keep of their exchanges, beside the settings
  // named by --config-dir; in a folder Qt cannot name, none is kept.
  const QString historyfile =
      !parser.isSet(configdir) ? history::defaultpath()
      : rawargs::qtcanname(configbytes) ? history::defaultpath(rawargs::qtname(configbytes))
                                        : QString();

  // The link before anything that sends or watches, and gone after them.
  unitlink link(configuration);
  tracefile tracing(link.wire());
  // Its own line on stderr says when a write fails during the run.
  bool tracestopped = false;
  QObject::connect(&tracing, &tracefile::stopped, [&tracestopped] { tracestopped = true; });
  if (parser.isSet(trace)) {
    if (const std::string problem = flashlink::opentrace(tracing, tracebytes); !problem.empty()) {
      std::fprintf(stderr, "flashlink: cannot write %s: %s\n", qPrintable(rawargs::shown(tracebytes)),
                   qPrintable(rawargs::shown(problem)));
      return 1;
    }
  }

  std::optional<gvsim::simulator> unit;
  QString device = rawargs::qtname(portbytes);
  if (parser.isSet(simulate)) {
    gvsim::options o;
    o.unit = simulated == "gv1" ? gvsim::model::gv1 : gvsim::model::gv2;
    // A simulated unit keeps the timing of a real one.
    o.linerate = true;
    unit.emplace(o);
    if (!unit->start()) {
      std::fprintf(stderr, "flashlink: cannot start the simulated unit: %s\n", unit->error().c_str());
      return 1;
    }
    device = QString::fromStdString(unit->device());
  }

  if (parser.isSet(batch)) {
    flashlink::batchsettings settings;
    settings.port = device;
    settings.image = imagebytes;
    settings.gv1 = parser.isSet(gv1);
    const auto limit = flashlink::configuredlimit(configuration);
    settings.limit = limit.bytes;
    settings.limitproblem = QString::fromStdString(limit.problem);
    settings.verbose = parser.isSet(verbose);
    settings.history = historyfile;
    settings.historybounds = flashlink::configuredbounds(configuration);
    int status = flashlink::runbatch(settings, link);
    // The trace holds the whole run or the run failed: the last of it is
    // written now, and a write that failed at any time is said once.
    if (parser.isSet(trace)) {
      if (const QString problem = tracing.finish(); !problem.isEmpty()) {
        if (!tracestopped)
          std::fprintf(stderr, "flashlink: trace file %s stopped: %s\n", qPrintable(rawargs::shown(tracebytes)),
                       qPrintable(problem));
        if (status == 0) status = 1;
      }
    }
    // Only a download that ran left a copy to compare: a data frame or the
    // end of the image reached the unit.
    const auto downloaded = [&] {
      for (const auto& e : unit->received())
        if (e.frame.size() > 3 && e.frame[1] == 0xB0 && e.frame[2] == 0x01) return true;
      return false;
    };
    if (unit && downloaded()) {
      const auto sent = flashlink::readimage(imagebytes, settings.limit);
      const auto got = unit->image();
      const bool same = sent.error == flashlink::imageerror::none && sent.bytes == got;
      std::fprintf(stderr, "simulated %s received %zu bytes, %s the image\n", simulated == "gv1" ? "GV-1" : "GV-2",
                   got.size(), same ? "identical to" : "DIFFERENT from");
    }
    return status;
  }

  // Pictures are taken with nobody to answer a box: what the link would
  // show goes to stderr.
  if (parser.isSet(screenshots)) link.setunattended("flashlink");
  installaccessibility();
  // The monitor exists, hidden, from the start.
  p2view monitor(flashlink::monitoroptions(), link.wire(), configuration);
  monitor.show();
  monitor.hide();
  flashlink::mainwindow main(link, configuration, &monitor, device);
  if (parser.isSet(screenshots)) return flashlink::screenshots(main, link, monitor, rawargs::qtname(shotbytes)) ? 0 : 1;
  main.sethistory(historyfile, flashlink::configuredbounds(configuration));
  if (!moved.isEmpty()) main.statusBar()->showMessage(config::movedmessage(moved, folder, "burnix"));
  main.show();
  // Once the window is up, so that a message about the image has it behind.
  // --image and --gv1 act in the window as File and the Gv-1 box do.
  if (parser.isSet(gv1)) main.setgv1(true);
  if (!imagebytes.empty()) {
    std::error_code ignored;
    const std::string file = std::filesystem::absolute(imagebytes, ignored).string();
    QTimer::singleShot(0, &main, [&main, file] { main.chooseimage(file); });
  }
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  rawargs::keep(argc, argv);
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "flashlink: unexpected error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "flashlink: unexpected error\n");
  }
  return 1;
}
