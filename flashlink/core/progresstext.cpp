/*
 * Formats transfer progress as text: a full line with percent, byte counts, rate and time left, or
 * just the rate part, from bytes sent, total bytes and elapsed seconds.
 */
#include "progresstext.h"

#include <cstdio>

namespace flashlink {

std::string progresstext(std::int64_t sent, std::int64_t total, double seconds) {
  // The percent truncates, so 500 of 2000 bytes gives 25, and 1999 of 2000 gives 99. A total of
  // zero or less shows 100.
  const int percent = total > 0 ? static_cast<int>(sent * 100 / total) : 100;
  const double rate = seconds > 0 ? static_cast<double>(sent) / seconds : 0.0;
  char text[160];
  if (rate > 0) {
    // Time left is the remaining bytes at the average rate so far: 1000 bytes sent in 2 s gives
    // 500 bytes/s, so with a total of 6000 there are 10 s left.
    const double left = static_cast<double>(total - sent) / rate;
    std::snprintf(text, sizeof text, "%3d%%  %lld/%lld bytes  %.0f bytes/s  %.0f s left", percent,
                  static_cast<long long>(sent), static_cast<long long>(total), rate, left);
  } else {
    std::snprintf(text, sizeof text, "%3d%%  %lld/%lld bytes", percent, static_cast<long long>(sent),
                  static_cast<long long>(total));
  }
  return text;
}

std::string ratetext(std::int64_t sent, std::int64_t total, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(sent) / seconds : 0.0;
  // With no elapsed time or no byte sent yet the rate is zero, and the text is empty rather than
  // an endless estimate.
  if (rate <= 0) return {};
  char text[80];
  std::snprintf(text, sizeof text, "%.0f bytes/s, %.0f s left", rate, static_cast<double>(total - sent) / rate);
  return text;
}

}  // namespace flashlink
