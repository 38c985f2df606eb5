#pragma once
// Small helpers shared by the link's, the simulator's and the programs' tests.
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "p2frame.h"
#include "znsr.h"

namespace testsupport {

// Every byte as two hexadecimal digits and a blank, as the monitor shows it:
// "00 11 11 ".
template <class bytes>
std::string hexline(const bytes& b) {
  std::string text;
  for (auto c : b) text += znsr::byte2hex(static_cast<std::uint8_t>(c)) + " ";
  return text;
}

// A frame as written in the protocol notes: its bytes without the checksum,
// separated by blanks: "01 B0 00".
template <class bytes>
std::string hexframe(const bytes& f) {
  std::string text;
  for (std::size_t i = 0; i + 1 < f.size(); ++i) {
    if (i) text += ' ';
    text += znsr::byte2hex(static_cast<std::uint8_t>(f[i]));
  }
  return text;
}

// Raw bytes from numbers.
inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Counts the frames a wire put on the line while it watches: what a unit at
// the other end will have received once it has read them all.
class sentframes : public p2sr::linewatcher {
 public:
  explicit sentframes(p2sr::wire& wire) : wire_(wire) { wire_.watch(this); }
  ~sentframes() override { wire_.unwatch(this); }
  sentframes(const sentframes&) = delete;
  sentframes& operator=(const sentframes&) = delete;
  void frame(bool incoming, std::span<const std::uint8_t>) override {
    if (!incoming) ++count_;
  }
  void dropped(std::span<const std::uint8_t>) override {}
  std::size_t count() const { return count_; }

 private:
  p2sr::wire& wire_;
  std::atomic<std::size_t> count_{0};
};

}  // namespace testsupport
