#include "p2frame.h"

#include <algorithm>
#include <mutex>

#include "p2codes.h"

namespace p2sr {

std::atomic<std::int32_t> waitack{0};

namespace {
std::mutex sendlock;
portsink port;
mirror monitor;

// Taken under sendlock when sending; never the other way round.
std::mutex watchlock;
std::vector<linewatcher*> watchers;

void tell(bool incoming, std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(watchlock);
  for (auto* w : watchers) w->frame(incoming, bytes);
}
}  // namespace

void appendsum(std::string& f) {
  f.push_back(static_cast<char>(sum8({reinterpret_cast<const std::uint8_t*>(f.data()), f.size()})));
}

std::string makeframe(const std::vector<std::uint8_t>& bytes) {
  std::string f(bytes.begin(), bytes.end());
  appendsum(f);
  return f;
}

std::string makeframe(std::initializer_list<std::uint8_t> bytes) {
  return makeframe(std::vector<std::uint8_t>(bytes));
}

void p2write(const std::string& f) {
  // One lock for the write and its monitor line, so that the monitor's order
  // is the wire's order whichever threads send.
  std::lock_guard lock(sendlock);
  tell(false, {reinterpret_cast<const std::uint8_t*>(f.data()), f.size()});
  if (port) port(f);
  if (monitor) monitor(f);
}

void wrteemu(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
  p2write(makeframe({code::cmd1(code::command, 3), code::configwrite, block, address, value}));
}

void watch(linewatcher* w) {
  std::lock_guard lock(watchlock);
  if (std::find(watchers.begin(), watchers.end(), w) == watchers.end()) watchers.push_back(w);
}

void unwatch(linewatcher* w) {
  std::lock_guard lock(watchlock);
  watchers.erase(std::remove(watchers.begin(), watchers.end(), w), watchers.end());
}

void arrived(std::span<const std::uint8_t> f) { tell(true, f); }

void dropped(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(watchlock);
  for (auto* w : watchers) w->dropped(bytes);
}

void setport(portsink sink) {
  std::lock_guard lock(sendlock);
  port = std::move(sink);
}

void setmirror(mirror hook) {
  std::lock_guard lock(sendlock);
  monitor = std::move(hook);
}

}  // namespace p2sr
