// Start-up of flashlink; the update window comes with the download work.
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>

#include "gvversion.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("flashlink");
  QApplication::setApplicationVersion(GV_VERSION);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(app);
  QLabel label("flashlink " GV_VERSION);
  label.setWindowTitle("flashlink");
  label.show();
  return QApplication::exec();
}
