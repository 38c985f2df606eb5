// Cost of a line in a visible communications monitor as the list fills.
//
//   bench_p2view [LINES] [--measure N] [--plain]
//
// Sends 1,000,000 frames (or LINES) through a wire's p2write with the monitor
// showing on the offscreen platform, its time and meaning columns shown and
// a filter that about four lines in ten match ("offset 1"); --plain hides
// both columns and sets no filter. Over the first and the last tenth of the
// lines (or N lines each) the event loop runs after every line, as for
// frames sent one per timer step, so each line pays for its text and
// meaning, the filter, its insertion, the view's bookkeeping and its share
// of the repaints; the lines between go in bursts of 1,000 per pass to keep
// the run short. Prints the median cost per line in blocks of 1,000 at the
// start and at the end, the median cost of repainting the list at both
// points, their ratios, and the peak resident memory.
#include <sys/resource.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config.h"
#include "p2view.h"

namespace {

int total = 1000000;
int measured = 0;
constexpr int block = 1000;
constexpr int burst = 1000;

std::string nextframe(int i) {
  // A GV-1 data frame: the longest line the monitor usually shows.
  return p2sr::makeframe({0x0A, 0xB0, 0x01, static_cast<std::uint8_t>(i), 1, 2, 3, 4, 5, 6, 7,
                          static_cast<std::uint8_t>(i >> 8)});
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Microseconds per line over `count` lines, one event loop pass per line.
std::vector<double> perline(p2sr::wire& line, int& sent, int count) {
  std::vector<double> blocks;
  QElapsedTimer clock;
  for (int b = 0; b < count / block; ++b) {
    clock.start();
    for (int i = 0; i < block; ++i) {
      line.p2write(nextframe(sent++));
      QCoreApplication::processEvents();
    }
    blocks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0 / block);
  }
  return blocks;
}

// Microseconds to repaint the list, median of 100.
double repaint(QWidget& list) {
  std::vector<double> times;
  QElapsedTimer clock;
  for (int i = 0; i < 100; ++i) {
    clock.start();
    list.repaint();
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
  }
  return median(times);
}

long peakkib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plain") == 0)
      plain = true;
    else if (std::strcmp(argv[i], "--measure") == 0 && i + 1 < argc)
      measured = std::atoi(argv[++i]);
    else
      total = std::atoi(argv[i]);
  }
  if (measured <= 0) measured = total / 10;
  measured = std::max(block, measured / block * block);
  // A port that takes every frame, as an open line does.
  p2sr::wire line;
  line.setport([](const std::string&) {});
  config::store settings;
  p2view view(p2viewoptions{}, line, settings);
  view.findChild<QComboBox*>("timemode")->setCurrentIndex(plain ? 2 : 0);
  view.findChild<QCheckBox*>("showmeaning")->setChecked(!plain);
  view.findChild<QLineEdit*>("filter")->setText(plain ? "" : "offset 1");
  view.show();
  QCoreApplication::processEvents();
  const long before = peakkib();

  auto* list = view.findChild<QAbstractItemView*>("p2list")->viewport();
  int sent = 0;
  const auto start = perline(line, sent, measured);
  const double paintfirst = repaint(*list);
  auto bursts = [&](int upto) {
    while (sent < upto) {
      for (int i = 0; i < burst && sent < upto; ++i) line.p2write(nextframe(sent++));
      QCoreApplication::processEvents();
    }
  };
  // Once the list is full every line also drops the oldest; measured on its
  // own so that this step is not taken for growth.
  const int full = static_cast<int>(p2lines::limit);
  std::vector<double> atfull;
  if (total >= full + 2 * measured) {
    bursts(full);
    atfull = perline(line, sent, measured);
  }
  bursts(total - measured);
  const auto end = perline(line, sent, measured);
  const double paintlast = repaint(*list);

  const double first = median(start);
  const double last = median(end);
  std::printf("monitor               %s\n", plain ? "line only, no filter" : "time, line and meaning, filter \"offset 1\"");
  std::printf("lines sent            %d (list keeps %d, shows %d)\n", sent, view.lines()->kept(), view.lines()->count());
  std::printf("first %d lines      %.2f us/line (median of %zu blocks of %d)\n", measured, first, start.size(), block);
  std::printf("last %d lines       %.2f us/line (median of %zu blocks of %d)\n", measured, last, end.size(), block);
  std::printf("ratio last/first      %.2f\n", last / first);
  if (!atfull.empty()) {
    const double full1 = median(atfull);
    std::printf("%d lines once full %.2f us/line; ratio last/full %.2f\n", measured, full1, last / full1);
  }
  std::printf("repaint of the list   %.0f us after the first lines, %.0f us after the last (ratio %.2f)\n",
              paintfirst, paintlast, paintlast / paintfirst);
  std::printf("peak RSS              %ld KiB (%ld KiB before the first line)\n", peakkib(), before);
  return 0;
}
