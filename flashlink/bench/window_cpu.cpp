// The window's own CPU during a download: flashlink's main window, offscreen,
// against a unit on DEVICE (gvsim in a process of its own, so that the
// unit's work is not counted), driven through Enable, File and Start. Prints
// the bytes a second and the process's user and system time over the
// download, read from /proc/self/stat. With --monitor the communications
// monitor is open during the download.
//   QT_QPA_PLATFORM=offscreen flashlink_windowcpu DEVICE IMAGE [--monitor]
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "config.h"
#include "flashmonitor.h"
#include "mainwindow.h"
#include "p2view.h"
#include "unitlink.h"

namespace {

// utime + stime of this process, in seconds.
std::pair<double, double> cputime() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis; utime and stime are
  // fields 14 and 15 of the whole line.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks[2] = {0, 0};
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i >= 14) ticks[i - 14] = std::stod(field);
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  return {ticks[0] / hz, ticks[1] / hz};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: flashlink_windowcpu DEVICE IMAGE [--monitor]\n");
    return 2;
  }
  QTemporaryDir folder;
  config::store settings;
  settings.initconfig("burnix", std::filesystem::path(folder.path().toStdString()));
  const QString image = argv[2];
  const qint64 size = QFileInfo(image).size();

  unitlink link(settings);
  p2view monitor(flashlink::monitoroptions(), link.wire(), settings);
  monitor.show();
  monitor.hide();
  flashlink::mainwindow window(link, settings, &monitor, argv[1]);
  window.pickimage = [&] { return image; };
  window.showmessage = [](const QString& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); };
  window.show();
  if (argc > 3 && QByteArray(argv[3]) == "--monitor") monitor.show();
  auto* count = window.findChild<QLabel*>("lcount");

  QElapsedTimer clock;
  std::pair<double, double> before;
  QTimer::singleShot(1000, [&] {
    window.findChild<QPushButton*>("kenabsw")->click();
    window.findChild<QPushButton*>("kfile")->click();
    before = cputime();
    clock.start();
    window.findChild<QPushButton*>("kstart")->click();
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!clock.isValid()) return;
    const QString text = count->text();
    if (text != "Finished" && text != "Aborted" && text != QString::number(size)) {
      if (clock.elapsed() > 600000) app.exit(1);
      return;
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const auto after = cputime();
    const double user = after.first - before.first, system = after.second - before.second;
    std::printf("window%s: %s, %lld bytes in %.1f s (%.0f bytes/s); CPU %.2f s user + %.2f s system = %.1f %% of one core\n",
                monitor.isVisible() ? " with the monitor" : "", qPrintable(text), static_cast<long long>(size), seconds, static_cast<double>(size) / seconds, user, system,
                100.0 * (user + system) / seconds);
    app.exit(text == "Aborted" ? 1 : 0);
  });
  watch.start(500);
  return app.exec();
}
