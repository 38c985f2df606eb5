// flashlink: the firmware updater.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "batch.h"
#include "configlocation.h"
#include "gvsim.h"
#include "gvversion.h"
#include "mainwindow.h"
#include "p2view.h"
#include "screenshots.h"
#include "tracefile.h"

namespace {

// An error that nothing else catches is shown, and the program goes on.
class application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, "flashlink", QString("Unexpected error: %1").arg(e.what()));
    } catch (...) {
      QMessageBox::critical(nullptr, "flashlink", "Unexpected error");
    }
    return false;
  }
};

bool hasflag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == flag) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The batch mode, --help and --version need no display.
  std::unique_ptr<QCoreApplication> app;
  if (hasflag(argc, argv, "--batch") || hasflag(argc, argv, "--help") || hasflag(argc, argv, "-h") ||
      hasflag(argc, argv, "--version") || hasflag(argc, argv, "-v"))
    app = std::make_unique<QCoreApplication>(argc, argv);
  else
    app = std::make_unique<application>(argc, argv);
  QCoreApplication::setApplicationName("flashlink");
  QCoreApplication::setApplicationVersion(GV_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription("Loads firmware images into GV-2 and GV-1 units.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption port("port", "Open this serial device at start instead of the remembered one.", "DEVICE");
  const QCommandLineOption configdir("config-dir", "Keep burnix.ini in DIR.", "DIR");
  const QCommandLineOption simulate("simulate", "Start a simulated unit (gv2 or gv1) and open its port.", "UNIT");
  const QCommandLineOption batch("batch", "Send one image without a window (needs --port or --simulate, and --image).");
  const QCommandLineOption image("image", "The firmware image for --batch.", "FILE");
  const QCommandLineOption gv1("gv1", "With --batch: use the GV-1 variant from the start.");
  const QCommandLineOption screenshots("screenshots", "Render the window's tabs and the monitor to PNG files in DIR.",
                                       "DIR");
  const QCommandLineOption trace("trace", "Write every frame sent and received to FILE (time, line, meaning).", "FILE");
  parser.addOptions({port, configdir, simulate, batch, image, gv1, screenshots, trace});
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "flashlink: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();

  const QString simulated = parser.value(simulate).toLower();
  if (parser.isSet(simulate) && simulated != "gv2" && simulated != "gv1") {
    std::fprintf(stderr, "flashlink: --simulate takes gv2 or gv1\n");
    return 2;
  }

  config::openstore("burnix", config::flashlinkfolder(QCoreApplication::applicationDirPath()),
                    parser.value(configdir));

  // Before the link and gone after it, so that it holds every frame.
  tracefile tracing;
  if (parser.isSet(trace)) {
    if (const QString problem = tracing.open(parser.value(trace)); !problem.isEmpty()) {
      std::fprintf(stderr, "flashlink: cannot write %s: %s\n", qPrintable(parser.value(trace)), qPrintable(problem));
      return 1;
    }
  }

  std::optional<gvsim::simulator> unit;
  QString device = parser.value(port);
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
    if (!parser.isSet(image) || device.isEmpty()) {
      std::fprintf(stderr, "flashlink: --batch needs --port DEVICE (or --simulate UNIT) and --image FILE\n");
      return 2;
    }
    const int status = flashlink::runbatch({device, parser.value(image), parser.isSet(gv1)});
    // Only a download that ran left a copy to compare: a data frame or the
    // end of the image reached the unit.
    const auto downloaded = [&] {
      for (const auto& e : unit->received())
        if (e.frame.size() > 3 && e.frame[1] == 0xB0 && e.frame[2] == 0x01) return true;
      return false;
    };
    if (unit && downloaded()) {
      QFile file(parser.value(image));
      file.open(QIODevice::ReadOnly);
      const QByteArray sent = file.readAll();
      const auto got = unit->image();
      const bool same = static_cast<std::size_t>(sent.size()) == got.size() &&
                        std::equal(got.begin(), got.end(), reinterpret_cast<const std::uint8_t*>(sent.constData()));
      std::fprintf(stderr, "simulated %s received %zu bytes, %s the image\n", simulated == "gv1" ? "GV-1" : "GV-2",
                   got.size(), same ? "identical to" : "DIFFERENT from");
    }
    return status;
  }

  // The monitor exists, hidden, from the start.
  p2view monitor(p2view::variant::flashlink);
  monitor.show();
  monitor.hide();
  flashlink::mainwindow main(&monitor, device);
  if (parser.isSet(screenshots)) return flashlink::screenshots(main, monitor, parser.value(screenshots)) ? 0 : 1;
  main.show();
  return QCoreApplication::exec();
}
