/*
 * Turns SIGINT, SIGTERM and SIGHUP into calls on Qt's event loop through a pipe. The handler only
 * writes the signal's number as one byte, and a notifier on the read end reads it and runs `then`.
 * The destructor restores the earlier handlers and closes the pipe.
 */
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace flashlink {

namespace {

int signalpipe[2] = {-1, -1};

extern "C" void onsignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  // Writing one byte is all the handler does; errno is restored for the interrupted code, and the
  // non-blocking pipe drops the byte rather than stall.
  [[maybe_unused]] const auto n = write(signalpipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

signalcatcher::signalcatcher() {
  // If the pipe fails, no handler is installed and the notifier stays null, so the destructor does
  // nothing.
  if (pipe2(signalpipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &oldint_);
  sigaction(SIGTERM, &action, &oldterm_);
  sigaction(SIGHUP, &action, &oldhup_);
  notifier_ = std::make_unique<QSocketNotifier>(signalpipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char byte = 0;
    // `number` keeps the first signal's number; `then` runs for each byte read.
    if (read(signalpipe[0], &byte, 1) == 1 && number == 0) number = byte;
    if (then) then();
  });
}

signalcatcher::~signalcatcher() {
  if (!notifier_) return;
  notifier_.reset();
  sigaction(SIGINT, &oldint_, nullptr);
  sigaction(SIGTERM, &oldterm_, nullptr);
  sigaction(SIGHUP, &oldhup_, nullptr);
  close(signalpipe[0]);
  close(signalpipe[1]);
  signalpipe[0] = signalpipe[1] = -1;
}

const char* signalword(int number) {
  switch (number) {
    case SIGINT: return "interrupted";
    case SIGHUP: return "hung up";
    default: return "terminated";
  }
}

}  // namespace flashlink
