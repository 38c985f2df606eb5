// Whole downloads against the simulated units:
//  1. line efficiency: a 16 KiB image with the line paced at 38,400 bit/s,
//     the wire's own time for every byte both ways against the time taken;
//  2. turnaround: from a ready reply cut out of the port's bytes to the
//     next data frame's write, with the monitor hidden and visible;
//  3. the cost of a trace file (--trace): 64 KiB images paced and unpaced,
//     without and with a trace attached, taking turns, ROUNDS times each
//     (the first argument, 3 by default); medians and their ratio.
// Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "config.h"
#include "download.h"
#include "flashmonitor.h"
#include "flashreplies.h"
#include "gvsim.h"
#include "p2parse.h"
#include "p2view.h"
#include "tracefile.h"
#include "unitlink.h"

namespace {

using clock = std::chrono::steady_clock;

// Forwards the download's frames and thread-reading switch to the unitlink. finished and aborted
// both set done, and run's event loop waits on that flag.
struct view : flashlink::downloadview {
  unitlink* link = nullptr;
  std::atomic<bool> done{false};
  void send(const std::string& f) override { link->p2write(f); }
  void progress(std::int64_t, std::int64_t) override {}
  void gv1ticked() override {}
  void threadreading(bool on) override { link->setthreadreading(on); }
  void finished() override { done = true; }
  void aborted() override { done = true; }
};

// wirebytes counts both directions inside the data span. identical tells whether the simulator
// ended with the image that was sent.
struct result {
  double seconds = 0;
  double programseconds = 0;  // from each reply's last byte to the next request's first
  std::size_t wirebytes = 0;
  std::vector<double> turnaround_us;
  bool identical = false;
};

// From each reply cut out of the port's bytes to the next frame sent.
struct turnarounds : p2sr::linewatcher {
  // The lock guards arrived and us. An outgoing frame counts only after an incoming one, and
  // arrived is cleared, so several writes after one reply give a single sample.
  std::mutex lock;
  clock::time_point arrived{};
  std::vector<double> us;
  void frame(bool incoming, std::span<const std::uint8_t>) override {
    const auto now = clock::now();
    std::lock_guard l(lock);
    if (incoming) {
      arrived = now;
    } else if (arrived != clock::time_point{}) {
      us.push_back(std::chrono::duration<double, std::micro>(now - arrived).count());
      arrived = {};
    }
  }
  void dropped(std::span<const std::uint8_t>) override {}
};

// Runs one whole download against a new simulator and measures it from the simulator's logs. The
// parser's hooks are cleared before the download's reply handlers go in and again at the end, so
// each run starts with only its own handlers. The shared link and monitor can therefore be reused.
result run(unitlink& link, bool linerate, std::size_t size, p2view* monitor, const char* tracepath = nullptr) {
  // As --trace makes it: before the link, gone after it.
  std::optional<tracefile> trace;
  if (tracepath) {
    trace.emplace(link.wire());
    // A non-empty answer from open means the trace file could not be written, and the bench stops.
    if (!trace->open(tracepath).isEmpty()) {
      std::fprintf(stderr, "cannot write %s\n", tracepath);
      std::exit(1);
    }
  }
  gvsim::options o;
  o.linerate = linerate;
  gvsim::simulator sim(o);
  if (!sim.start()) {
    std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
    std::exit(1);
  }
  // A fixed seed gives every run the same image bytes.
  std::mt19937 random(9);
  std::string path = "/tmp/flashlink-bench.bin";
  std::vector<std::uint8_t> image(size);
  for (auto& b : image) b = static_cast<std::uint8_t>(random());
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);

  view v;
  flashlink::download d(v);
  v.link = &link;
  link.parser().hooks = {};
  flashlink::flashreplies(link.parser(), d);
  if (monitor) monitor->attach(link.parser());

  turnarounds watcher;
  link.wire().watch(&watcher);
  link.opendevice(QString::fromStdString(sim.device()));
  d.File2stream(path);
  d.start(false);
  while (!v.done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // The end of image may reach the simulator after the program reports done, so the run waits up
  // to 30 s for it before closing the port.
  sim.waitfor([&] { return sim.endofimage(); }, std::chrono::seconds(30));
  link.closeport();
  link.wire().unwatch(&watcher);
  link.parser().hooks = {};

  // The download on the wire: from the first data frame's first byte to the
  // end of image's last.
  const double bytetime = 12.0 / 38400.0;
  result r;
  const auto in = sim.received();
  const auto out = sim.sent();
  clock::time_point first{}, last{};
  for (const auto& e : in) {
    // Frames the simulator received with B0 01 in their second and third bytes count as data.
    const bool data = e.frame.size() > 3 && e.frame[1] == 0xB0 && e.frame[2] == 0x01;
    if (data) {
      // A frame's time is when its last byte arrived, so its wire time is subtracted to find its
      // first byte: a 100-byte frame moves the start back by 31.25 ms.
      if (first == clock::time_point{})
        first = e.when - std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(bytetime * static_cast<double>(e.frame.size())));
      r.wirebytes += e.frame.size();
      last = e.when;
    }
  }
  // Frames the simulator sent inside the same span are added, so wirebytes counts both directions.
  for (const auto& e : out)
    if (e.when >= first && e.when <= last) r.wirebytes += e.frame.size();
  r.seconds = std::chrono::duration<double>(last - first).count();
  {
    std::size_t j = 0;
    // For each pair of received frames inside the span, j moves to the first reply at or after the
    // earlier one. The gap from that reply to the next frame's first byte is the program's time,
    // and only positive gaps are summed.
    for (std::size_t i = 0; i + 1 < in.size(); ++i) {
      if (in[i].when < first || in[i + 1].when > last) continue;
      while (j < out.size() && out[j].when < in[i].when) ++j;
      if (j >= out.size()) break;
      const auto start = in[i + 1].when - std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(
                                              bytetime * static_cast<double>(in[i + 1].frame.size())));
      const double gap = std::chrono::duration<double>(start - out[j].when).count();
      if (gap > 0) r.programseconds += gap;
    }
  }
  // Setting BENCH_GAPS prints how each exchange splits between the unit's answer and the
  // program's.
  if (std::getenv("BENCH_GAPS")) {
    // Where the time goes: unit's answer time and program's answer time.
    std::vector<double> unitgap, programgap;
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) {
      while (j < out.size() && out[j].when < in[i].when) ++j;
      if (j >= out.size()) break;
      unitgap.push_back(std::chrono::duration<double, std::micro>(out[j].when - in[i].when).count());
      const auto nextstart = in[i + 1].when - std::chrono::duration_cast<clock::duration>(
                                                  std::chrono::duration<double>(bytetime * static_cast<double>(in[i + 1].frame.size())));
      programgap.push_back(std::chrono::duration<double, std::micro>(nextstart - out[j].when).count());
    }
    std::vector<double> cycle;
    for (std::size_t i = 0; i + 1 < in.size(); ++i)
      cycle.push_back(std::chrono::duration<double, std::micro>(in[i + 1].when - in[i].when).count());
    std::sort(cycle.begin(), cycle.end());
    // Percentiles here are plain indexes into the sorted list: size/10, size/2, 9*size/10 and
    // 99*size/100.
    if (!cycle.empty())
      std::printf("  exchange: p10 %.0f p50 %.0f p90 %.0f p99 %.0f max %.0f us\n", cycle[cycle.size() / 10],
                  cycle[cycle.size() / 2], cycle[cycle.size() * 9 / 10], cycle[cycle.size() * 99 / 100], cycle.back());
    std::sort(unitgap.begin(), unitgap.end());
    std::sort(programgap.begin(), programgap.end());
    if (!unitgap.empty())
      std::printf("  request end -> reply logged: median %.0f us, p99 %.0f us; reply logged -> next request start: "
                  "median %.0f us, p99 %.0f us\n",
                  unitgap[unitgap.size() / 2], unitgap[unitgap.size() * 99 / 100], programgap[programgap.size() / 2],
                  programgap[programgap.size() * 99 / 100]);
  }
  // Taken after unwatch, so no frame call can still add to the list.
  r.turnaround_us = std::move(watcher.us);
  r.identical = sim.image() == image;
  return r;
}

// Sorts a copy and takes index floor(p*(n-1)). With 4 values, p 0.5 gives index 1, the lower
// middle; p 1.0 gives the largest. An empty list gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A store of its own, never written to a file.
  config::store settings;
  // One link and one monitor serve every run.
  unitlink link(settings);
  p2view monitor(flashlink::monitoroptions(), link.wire(), settings);

  const auto paced = run(link, true, 16384, nullptr);
  // Wire time alone for the bytes counted: 20,000 bytes would take 6.25 s.
  const double limit = static_cast<double>(paced.wirebytes) * 12.0 / 38400.0;
  std::printf("line efficiency, 16 KiB GV-2 image at 38,400 bit/s: %zu bytes on the wire, limit %.3f s, took %.3f s, "
              "efficiency %.2f %% (image %s)\n",
              paced.wirebytes, limit, paced.seconds, 100.0 * limit / paced.seconds,
              paced.identical ? "identical" : "DIFFERENT");
  std::printf("  of which the program (reply's last byte to the next request's first): %.3f s, "
              "efficiency counting only the program's time %.2f %%\n",
              paced.programseconds, 100.0 * limit / (limit + paced.programseconds));

  // A non-numeric argument reads as 0 and is raised to 1 round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const char* tracepath = "/tmp/flashlink-bench-trace.txt";
  for (bool linerate : {true, false}) {
    std::vector<double> plain, traced, plainturn, tracedturn, plainprogram, tracedprogram;
    bool identical = true;
    for (int r = 0; r < rounds; ++r) {
      // Within each round the runs without and with a trace alternate, so slow drift in the
      // machine touches both.
      for (bool withtrace : {false, true}) {
        const auto t = run(link, linerate, 65536, nullptr, withtrace ? tracepath : nullptr);
        (withtrace ? traced : plain).push_back(t.seconds);
        (withtrace ? tracedturn : plainturn).push_back(percentile(t.turnaround_us, 0.5));
        (withtrace ? tracedprogram : plainprogram).push_back(t.programseconds);
        identical = identical && t.identical;
        // Events left queued by a run are handled before the next one starts.
        QCoreApplication::processEvents();
      }
    }
    for (int r = 0; r < rounds; ++r)
      std::printf("  round %d: without %.3f s (program %.3f s), with %.3f s (program %.3f s)\n", r + 1,
                  plain[static_cast<std::size_t>(r)], plainprogram[static_cast<std::size_t>(r)],
                  traced[static_cast<std::size_t>(r)], tracedprogram[static_cast<std::size_t>(r)]);
    const double without = percentile(plain, 0.5);
    const double with = percentile(traced, 0.5);
    std::printf("trace, 64 KiB GV-2 image %s, median of %d: without %.3f s, with %.3f s (ratio %.4f); "
                "the program's own time %.3f s without, %.3f s with; turnaround median %.1f us without, %.1f us "
                "with (image %s)\n",
                linerate ? "at 38,400 bit/s" : "unpaced", rounds, without, with, with / without,
                percentile(plainprogram, 0.5), percentile(tracedprogram, 0.5), percentile(plainturn, 0.5),
                percentile(tracedturn, 0.5), identical ? "identical" : "DIFFERENT");
  }

  for (bool visible : {false, true}) {
    // The monitor is shown only for the second pass and stays shown.
    if (visible) monitor.show();
    const auto r = run(link, false, 65536, visible ? &monitor : nullptr);
    std::printf("turnaround, 64 KiB GV-2 image unpaced, monitor %s: %zu replies, median %.1f us, p99 %.1f us, "
                "max %.1f us, download %.3f s (image %s)\n",
                visible ? "visible" : "hidden ", r.turnaround_us.size(), percentile(r.turnaround_us, 0.5),
                percentile(r.turnaround_us, 0.99), percentile(r.turnaround_us, 1.0), r.seconds,
                r.identical ? "identical" : "DIFFERENT");
    QCoreApplication::processEvents();
  }
  return 0;
}
