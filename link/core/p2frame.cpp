/*
 * Builds checksummed frames and runs the wire's send path and watcher list. A send holds sendlock_
 * while it tells the watchers under watchlock_, writes to the port and mirrors, so each send sees
 * one port and mirror pair and a whole frame. Received frames and dropped bytes take only
 * watchlock_, so they can reach watchers between two sends.
 */
#include "p2frame.h"

#include <algorithm>
#include <mutex>

#include "p2codes.h"

namespace p2sr {

void appendsum(std::string& f) {
  // The sum covers every byte already in f, so the checksum must be appended last: 00 11 gets 11.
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

std::string devicetyperequest() { return makeframe({code::cmd1(code::command, 0), code::devicetype}); }

std::string revisionrequest() { return makeframe({code::cmd1(code::command, 0), code::revision}); }

void wire::tell(bool incoming, std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(watchlock_);
  for (auto* w : watchers_) w->frame(incoming, bytes);
}

void wire::p2write(const std::string& f) {
  // One lock for the write and its monitor line, so that the monitor's order
  // is the wire's order whichever threads send.
  std::lock_guard lock(sendlock_);
  if (!port_) return;
  tell(false, {reinterpret_cast<const std::uint8_t*>(f.data()), f.size()});
  port_(f);
  if (monitor_) monitor_(f);
}

void wire::writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
  p2write(makeframe({code::cmd1(code::command, 3), code::configwrite, block, address, value}));
}

void wire::watch(linewatcher* w) {
  std::lock_guard lock(watchlock_);
  // A watcher added twice is kept once, so one unwatch() removes it.
  if (std::find(watchers_.begin(), watchers_.end(), w) == watchers_.end()) watchers_.push_back(w);
}

void wire::unwatch(linewatcher* w) {
  std::lock_guard lock(watchlock_);
  // Taking watchlock_ waits out any call in progress, which is what stops an unwatched watcher
  // from being called after this returns.
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), w), watchers_.end());
}

void wire::arrived(std::span<const std::uint8_t> f) { tell(true, f); }

void wire::dropped(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(watchlock_);
  for (auto* w : watchers_) w->dropped(bytes);
}

void wire::setport(portsink sink) {
  std::lock_guard lock(sendlock_);
  port_ = std::move(sink);
}

bool wire::hasport() const {
  std::lock_guard lock(sendlock_);
  return static_cast<bool>(port_);
}

void wire::setmirror(mirror hook) {
  std::lock_guard lock(sendlock_);
  monitor_ = std::move(hook);
}

}  // namespace p2sr
