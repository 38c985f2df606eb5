#pragma once
// Waiting in Qt tests: events are processed until the condition holds or a
// generous deadline passes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testsupport {

inline bool waitfor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace testsupport
