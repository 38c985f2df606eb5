#include "linetime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace p2sr {

namespace {

void appenddigits(std::string& out, long long n, int width) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%0*lld", width, n);
  out.append(text, static_cast<std::size_t>(length));
}

long long floordiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

}  // namespace

std::int64_t wallclock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void appendclock(std::string& out, std::int64_t ms, bool date) {
  // std::localtime shares one buffer and looks the zone up each time: the
  // text of the last second is kept, and made under a lock.
  static std::mutex lock;
  static long long second = -1;
  static char text[32] = "";
  const long long s = floordiv(ms, 1000);
  {
    std::lock_guard guard(lock);
    if (s != second) {
      const auto t = static_cast<std::time_t>(s);
      const std::tm* local = std::localtime(&t);
      if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) text[0] = '\0';
      second = s;
    }
    // "YYYY-MM-DD " is 11 characters.
    const char* from = date || text[0] == '\0' ? text : text + 11;
    out += from;
  }
  out += '.';
  appenddigits(out, ms - s * 1000, 3);
}

void appendelapsed(std::string& out, std::int64_t ms) {
  if (ms < 0) {
    out += '-';
    ms = -ms;
  }
  appenddigits(out, ms / 1000, 1);
  out += '.';
  appenddigits(out, ms % 1000, 3);
}

}  // namespace p2sr
