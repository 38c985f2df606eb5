// flashlink: the firmware updater.
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <cstdio>
#include <memory>

#include "batch.h"
#include "gvversion.h"

namespace {

bool wantsbatch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--batch") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The batch mode needs no display.
  std::unique_ptr<QCoreApplication> app;
  if (wantsbatch(argc, argv))
    app = std::make_unique<QCoreApplication>(argc, argv);
  else
    app = std::make_unique<QApplication>(argc, argv);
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
  parser.addOptions({port, configdir, simulate, batch, image, gv1});
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "flashlink: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();

  if (parser.isSet(batch)) {
    if (!parser.isSet(image) || !parser.isSet(port)) {
      std::fprintf(stderr, "flashlink: --batch needs --port DEVICE and --image FILE\n");
      return 2;
    }
    return flashlink::runbatch({parser.value(port), parser.value(image), parser.isSet(gv1)});
  }

  QLabel label("flashlink " GV_VERSION);
  label.setWindowTitle("flashlink");
  label.show();
  return QCoreApplication::exec();
}
