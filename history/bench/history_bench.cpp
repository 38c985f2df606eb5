// store::list() over a full history (10,000 entries, the default bound):
// all of them, and those of one unit.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "historystore.h"

namespace {

// The times start 300 days back and run one minute apart, under a week in all, so no entry is
// older than the default 365-day bound and the count alone decides what stays.
constexpr int entries = 10000;
// Each index i goes to unit i % 8, so each of the eight units, such as studio-3, gets 10000 / 8 =
// 1250 entries.
constexpr int units = 8;

struct fixture {
  QTemporaryDir dir;
  std::unique_ptr<history::store> s;
  fixture() {
    s = std::make_unique<history::store>(dir.filePath("history.sqlite"));
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-300);
    for (int i = 0; i < entries; ++i) {
      history::entry e;
      e.time = start.addSecs(i * 60);
      e.program = i % 5 ? "stemdesk" : "flashlink";
      // One in five (i % 5 == 0) is an update, 2000 entries; of the other 8000, the even indices
      // are writes and the odd ones reads, 4000 each.
      e.what = i % 5 ? (i % 2 ? history::kind::read : history::kind::write) : history::kind::update;
      e.port = QString("/dev/ttyUSB%1").arg(i % units);
      e.unit = {"12 11 47 32", "main 02 11", QString("studio-%1").arg(i % units), QString("SN%1").arg(i % units)};
      // A write carries its table: a layout file of some 2 KB.
      if (e.what == history::kind::write) e.table = QByteArray(2048, 'x');
      e.ok = true;
      e.result = "written and verified";
      s->add(e);
    }
  }
};

fixture& shared() {
  // Built once on the first call and shared by all three benchmarks; the 10,000 adds run before a
  // timing loop starts, so they are not measured.
  static fixture f;
  return f;
}

void listall(benchmark::State& state) {
  auto& f = shared();
  for (auto _ : state) {
    auto all = f.s->list();
    benchmark::DoNotOptimize(all.data());
    // The default filter has no limit, so a full list must return every entry the fixture added.
    if (all.size() != entries) state.SkipWithError("entries missing");
  }
}
BENCHMARK(listall)->Unit(benchmark::kMillisecond);

void listunit(benchmark::State& state) {
  auto& f = shared();
  history::filter byunit;
  // The filter matches port, device type, LAN name or serial; here 1250 entries match.
  byunit.unit = "studio-3";
  for (auto _ : state) {
    auto some = f.s->list(byunit);
    benchmark::DoNotOptimize(some.data());
  }
}
BENCHMARK(listunit)->Unit(benchmark::kMillisecond);

// What the window reads: the newest thousand and one.
void listwindow(benchmark::State& state) {
  auto& f = shared();
  history::filter shown;
  shown.limit = 1001;
  for (auto _ : state) {
    auto some = f.s->list(shown);
    benchmark::DoNotOptimize(some.data());
  }
}
BENCHMARK(listwindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
