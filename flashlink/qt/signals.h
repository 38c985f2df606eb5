#pragma once
// SIGINT, SIGTERM and SIGHUP turned into a byte on a pipe that the event
// loop watches, so that a download stopped from outside still sends the
// restart and says so. One catcher at a time; the old handlers come back
// when it goes.
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace flashlink {

class signalcatcher {
 public:
  signalcatcher();
  ~signalcatcher();
  signalcatcher(const signalcatcher&) = delete;
  signalcatcher& operator=(const signalcatcher&) = delete;

  // The first signal caught, 0 before one.
  int number = 0;
  // Called on the event loop's thread after each signal.
  std::function<void()> then;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction oldint_ {};
  struct sigaction oldterm_ {};
  struct sigaction oldhup_ {};
};

// "interrupted", "terminated", "hung up".
const char* signalword(int number);

}  // namespace flashlink
