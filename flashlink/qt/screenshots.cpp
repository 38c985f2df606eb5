#include "screenshots.h"

#include <cstdio>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>

#include "mainwindow.h"
#include "p2frame.h"
#include "p2view.h"
#include "unitlink.h"

namespace flashlink {

namespace {

void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

}  // namespace

bool screenshots(mainwindow& main, unitlink& link, p2view& monitor, const QString& folder) {
  // Nobody is there to answer a box: a message goes to stderr and fails the
  // run at its end; a question is answered no.
  bool told = false;
  main.showmessage = [&told](const QString& text) {
    std::fprintf(stderr, "flashlink: %s\n", qPrintable(text));
    told = true;
  };
  main.askquestion = [&told](const QString& text) {
    std::fprintf(stderr, "flashlink: %s (answered no)\n", qPrintable(text));
    told = true;
    return false;
  };
  QDir().mkpath(folder);
  main.show();
  settle();
  // Ask the unit for its revisions so the labels and the link key show it.
  if (auto* read = main.findChild<QPushButton*>("kreadeprom")) read->click();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  auto* tabs = main.findChild<QTabWidget*>("TabPanel1");
  bool ok = true;
  const char* names[] = {"flashlink-port.png", "flashlink-update.png", "flashlink-help.png", "flashlink-debug.png"};
  for (int i = 0; i < tabs->count() && i < 4; ++i) {
    tabs->setCurrentIndex(i);
    settle();
    ok = main.grab().save(QDir(folder).filePath(names[i])) && ok;
  }
  // A little traffic, the unit's answers and a second of the line's use, so
  // the monitor shows what its lines look like, with the clock's time.
  if (auto* time = monitor.findChild<QComboBox*>("timemode")) time->setCurrentIndex(1);
  monitor.show();
  settle();
  link.p2write(p2sr::devicetyperequest());
  link.p2write(p2sr::revisionrequest());
  link.p2write(p2sr::makeframe({0x01, 0xB0, 0x00}));
  wait.start();
  while (wait.elapsed() < 1300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ok = monitor.grab().save(QDir(folder).filePath("flashlink-monitor.png")) && ok;
  // Pictures of a window without a unit behind it are not what was asked for.
  if (!link.isopen()) std::fprintf(stderr, "flashlink: no unit connected: %s\n", qPrintable(link.statustext()));
  return ok && !told && link.isopen();
}

}  // namespace flashlink
