// What a frame costs the monitor's meaning and the trace file, per frame:
//  - meaning: the decoder on the frames of a download and of a stem table
//    write;
//  - traceframe: what the sending or reading thread pays (the download's
//    reader thread among them): the time and a copy into the buffer;
//  - traceflush: what the timer's thread pays: the line (clock time, bytes,
//    meaning) made and written to a file (/dev/null).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "p2frame.h"
#include "p2meaning.h"
#include "tracewriter.h"

namespace {

using bytes = std::vector<std::uint8_t>;

bytes frame(std::initializer_list<std::uint8_t> b) {
  const std::string f = p2sr::makeframe(b);
  return {f.begin(), f.end()};
}

// A GV-2 download's pair (data frame, ready reply), a GV-1 data frame, and
// a stem table write's name record with its acknowledge.
const std::vector<bytes>& frames() {
  static const std::vector<bytes> all{frame({0x09, 0xB0, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}), frame({0x11, 0xB0, 0x01}),
                                      frame({0x0A, 0xB0, 0x01, 0x18, 1, 2, 3, 4, 5, 6, 7, 8}),
                                      frame({0xC9, 0x41, 0x03, 'D', 'i', 'a', 'l', 'o', 'g', ' ', ' '}),
                                      frame({0xD0, 0x41})};
  return all;
}

void meaning(benchmark::State& state) {
  std::string text;
  std::size_t i = 0;
  for (auto _ : state) {
    text.clear();
    p2sr::appendmeaning(text, frames()[i++ % frames().size()]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void traceframe(benchmark::State& state) {
  p2sr::tracewriter trace;  // no file: a flush only empties the buffer
  std::size_t i = 0;
  for (auto _ : state) {
    trace.frame((i & 1) != 0, frames()[i % frames().size()]);
    if (++i % 1024 == 0) {
      state.PauseTiming();
      trace.flush();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void traceflush(benchmark::State& state) {
  p2sr::tracewriter trace;
  if (!trace.open("/dev/null").empty()) state.SkipWithError("cannot open /dev/null");
  constexpr int batch = 1024;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < batch; ++i) trace.frame((i & 1) != 0, frames()[static_cast<std::size_t>(i) % frames().size()]);
    state.ResumeTiming();
    trace.flush();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * batch);
}

}  // namespace

BENCHMARK(meaning);
BENCHMARK(traceframe);
BENCHMARK(traceflush);

BENCHMARK_MAIN();
