// The cost of a long "tracks" list: parsing the table (every record, the
// write check and verify start there) and making every frame of a write.
// A list is split once, in one pass: its time grows with its length, not
// with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "sequencer.h"
#include "stemmodel.h"

namespace {

// One stem of 127 tracks on "O/P 1" whose list is `bytes` long: 127 names of
// equal length, or (`many`) names of one letter, far more than the stem's
// tracks, which the write refuses after splitting them all.
stemdesk::stemdoc table(std::size_t bytes, bool many) {
  stemdesk::stemdoc doc;
  const int row = doc.table.addrow();
  std::string list;
  list.reserve(bytes);
  if (many) {
    while (list.size() + 2 <= bytes) list += "n,";
    list += "n";
  } else {
    const std::size_t name = bytes / 127;
    for (int i = 0; i < 127; ++i) list += (i ? "," : "") + std::string(name > 0 ? name - 1 : 0, 'x');
  }
  using st = stemdesk::stemtable;
  doc.table.setcell(row, st::t_name, "Long");
  doc.table.setcell(row, st::t_tracks, list);
  doc.table.setcell(row, st::t_len, "127");
  doc.table.setcell(row, st::t_start, "1");
  doc.table.setcell(row, st::t_port, "O/P 1");
  doc.table.setcell(row, st::t_index, "5");
  return doc;
}

void parse127(benchmark::State& state) {
  const stemdesk::stemdoc doc = table(static_cast<std::size_t>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(stemdesk::parse(doc));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void parserefused(benchmark::State& state) {
  const stemdesk::stemdoc doc = table(static_cast<std::size_t>(state.range(0)), true);
  for (auto _ : state) {
    const stemdesk::parsed p = stemdesk::parse(doc);
    if (p) state.SkipWithError("a list longer than its stem was taken");
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void writeframes127(benchmark::State& state) {
  const stemdesk::stemdoc doc = table(static_cast<std::size_t>(state.range(0)), false);
  for (auto _ : state) {
    const auto frames = stemdesk::writeframes(doc);
    if (frames.empty()) state.SkipWithError("the table was refused");
    benchmark::DoNotOptimize(frames);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(parse127)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(parserefused)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(writeframes127)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
