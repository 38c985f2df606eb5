// Deframer throughput on a stream of valid frames with noise between them.
#include <benchmark/benchmark.h>

#include <random>

#include "deframer.h"

namespace {

// Builds at least 1 MiB from a generator seeded with 1, so every run deframes the same bytes;
// `noise` is the chance of one random byte before each frame.
std::string stream(double noise) {
  std::mt19937 random(1);
  std::string s;
  while (s.size() < (1u << 20)) {
    if (std::uniform_real_distribution<>(0, 1)(random) < noise) s += static_cast<char>(random());
    // Zero to eight payload bytes, whose count the first byte carries in its low bits: n = 3 gives
    // 0x13, 0xB0 and three random bytes.
    const int n = static_cast<int>(random() % 9);
    std::vector<std::uint8_t> f{static_cast<std::uint8_t>(0x10 | n), 0xB0};
    for (int k = 0; k < n; ++k) f.push_back(static_cast<std::uint8_t>(random()));
    s += p2sr::makeframe(f);
  }
  return s;
}

void deframe(benchmark::State& state) {
  // The argument is a percentage: 10 gives a noise chance of 0.10.
  const std::string input = stream(static_cast<double>(state.range(0)) / 100.0);
  std::size_t frames = 0;
  p2sr::deframer d;
  d.parseinput = [&](const p2sr::frame&) { ++frames; };
  d.debugerror = [](const std::string&) {};
  for (auto _ : state) {
    // Reads of 64 bytes, as a serial driver hands them over.
    for (std::size_t at = 0; at < input.size(); at += 64)
      d.newrxdata(reinterpret_cast<const std::uint8_t*>(input.data()) + at, std::min<std::size_t>(64, input.size() - at));
  }
  benchmark::DoNotOptimize(frames);
  // Throughput counts the whole input once per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

}  // namespace

BENCHMARK(deframe)->Arg(0)->Arg(10)->Arg(50)->ArgName("noisepercent")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
