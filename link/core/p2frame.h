#pragma once
// 9-pin frames and the one send path of both programs.
//
// A frame is CMD1 (group in the high nibble, data count n in the low one),
// CMD2, n data bytes and an additive checksum: n + 3 bytes in all.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace p2sr {

// A received frame, exactly n + 3 bytes, checksum included.
using frame = std::vector<std::uint8_t>;

// Length of the frame that starts with `cmd1`.
constexpr int framelength(std::uint8_t cmd1) { return (cmd1 & 0x0F) + 3; }

// The checksum of `bytes`: the low 8 bits of their sum.
constexpr std::uint8_t sum8(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (const std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}
// Whether the last byte of `bytes` is the checksum of the bytes before it.
// Only the sum is looked at, not the length CMD1 counts; nothing is no frame.
[[nodiscard]] constexpr bool checksumok(std::span<const std::uint8_t> bytes) {
  return !bytes.empty() && sum8(bytes.first(bytes.size() - 1)) == bytes.back();
}
// Appends the checksum of all bytes.
void appendsum(std::string& frame);
// A frame from bytes, with its checksum appended.
std::string makeframe(std::initializer_list<std::uint8_t> bytes);
std::string makeframe(const std::vector<std::uint8_t>& bytes);
// The two requests both programs send: the device type (00 11, the
// watchdog's too) and the firmware revisions (00 B3).
std::string devicetyperequest();
std::string revisionrequest();

// The program's serial port. `write` must queue or write the whole frame
// without blocking on the line.
using portsink = std::function<void(const std::string& frame)>;
// The monitor's mirror; it decides itself whether it is showing anything.
using mirror = std::function<void(const std::string& frame)>;

// Everything that crosses the line, for the trace file and the monitor's
// line use, whether or not the monitor shows it: every frame that goes to
// the port (seen before it goes, so always before its answer), every good
// frame the link cuts out of its input, and every byte the deframer drops.
// Watchers are called from any thread under one lock: they must be quick
// and must not send.
class linewatcher {
 public:
  virtual ~linewatcher() = default;
  virtual void frame(bool incoming, std::span<const std::uint8_t> bytes) = 0;
  virtual void dropped(std::span<const std::uint8_t> bytes) = 0;
};

// One link's way to the line: the send path, its watchers and the pending
// acknowledgement counter. The link object owns it and hands it by reference
// to whatever sends or watches.
class wire {
 public:
  // Writes one frame, unchanged, to the port as one write, then mirrors it
  // to the communications monitor. Safe from any thread: frames never
  // interleave, and the monitor lists them in the order they go onto the
  // wire. With no port (a closed line) the frame goes nowhere: it is neither
  // watched nor mirrored.
  void p2write(const std::string& frame);
  // Configuration write 03 B1 block address value (wrteemu), sent as every
  // frame is.
  // It awaits no answer and leaves waitack alone.
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value);

  // The port while it is open; null when it closes.
  void setport(portsink sink);
  bool hasport() const;
  void setmirror(mirror hook);

  // After unwatch() returns the watcher is called no more.
  void watch(linewatcher* w);
  void unwatch(linewatcher* w);
  // The link reports what it read.
  void arrived(std::span<const std::uint8_t> frame);
  void dropped(std::span<const std::uint8_t> bytes);

  // Pending acknowledgement counter: 10 while an answer is awaited. The
  // handler of each good frame clears it in the same step as it handles the
  // frame, so whoever waits never sees it cleared before the frame has had
  // its effect. The deframer does not touch it: it runs on the reader
  // thread, ahead of the handler.
  std::atomic<std::int32_t> waitack{0};

 private:
  void tell(bool incoming, std::span<const std::uint8_t> bytes);

  mutable std::mutex sendlock_;
  portsink port_;
  mirror monitor_;
  // Taken under sendlock_ when sending; never the other way round.
  std::mutex watchlock_;
  std::vector<linewatcher*> watchers_;
};

}  // namespace p2sr
