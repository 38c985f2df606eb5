/*
 * Runs discovery without a window: discoveryrun::start checks the optional address, binds and
 * sends, rundiscover waits in an event loop, and finish prints the units and closing lines. Error
 * entries from the log are held while holding_ is true, so that a bind failure caused by another
 * program can be said in better words and each send error can be followed by what it meant; after
 * start they print at once. finish belongs after a start that returned no status.
 */
#include "rundiscover.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "addresscheck.h"
#include "discoveryround.h"
#include "visible.h"

namespace {

// The wait in milliseconds, within what a timer takes.
int waitms(double seconds) {
  // The cap is one day, which fits in an int.
  constexpr double most = 24.0 * 3600 * 1000;
  // The negated test also sends NaN and negative waits to 0, so the timer ends the loop at once.
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::min(std::round(seconds * 1000), most));
}

}  // namespace

discoveryrun::discoveryrun(std::FILE* out, std::FILE* err, quint16 destport, quint16 bindport)
    : out_(out), err_(err), bindport_(bindport), network_(bindport, destport) {
  // Only error entries reach `err`; other log lines are left to the log.
  QObject::connect(&network_, &udpdiscovery::logged, &network_, [this](const QString& entry) {
    if (!entry.startsWith("Error: ")) return;
    if (holding_)
      held_ << entry;
    else
      say(entry.toStdString());
  });
  network_.showmessage = [this](const QString& text) { say(text.trimmed().toStdString()); };
}

void discoveryrun::say(const std::string& line) const { std::fprintf(err_, "stemdesk: %s\n", line.c_str()); }

std::optional<int> discoveryrun::start(const QString& ip) {
  gvnet::addresscheck suggested;
  if (!ip.isEmpty()) {
    const std::string typed = ip.toStdString();
    suggested = gvnet::checkaddress(typed);
    if (!suggested.valid) {
      // visible escapes the typed text so control bytes cannot act on the terminal.
      say("--ip " + gvtext::visible(typed) + " is not an IPv4 address");
      return 2;
    }
  }

  // Errors of the bind wait until it is known whether they are said better.
  const bool bound = network_.bindto(std::nullopt);
  // The port the replies come back to is held by another program: most
  // likely a stemdesk window with its Comm Port window open.
  if (!bound && network_.binderror() == QAbstractSocket::AddressInUseError) {
    // The held bind errors are never said on this path: this line says it better.
    say("UDP port " + std::to_string(bindport_) + " is already in use; is stemdesk running?");
    return 1;
  }
  // Held bind errors come out before the connection-failed line.
  for (const QString& entry : held_) say(entry.toStdString());
  held_.clear();
  if (!bound) {
    say(std::string(gvnet::connectfailed));
    return 1;
  }

  // Each failed send logs its error; the round knows which request it was.
  network_.suggestedip = suggested.suggestedip;
  network_.Discover();
  // Each failed send removes one matching held entry, so its error is said once, followed by the
  // line explaining it; two sends failing with the same code each remove one.
  for (const gvnet::sendresult& s : network_.round().sends()) {
    if (s.code == 0) continue;
    const QString entry = QString::fromStdString(gvnet::errorentry(s.code));
    held_.removeOne(entry);
    say(entry.toStdString());
    say(gvnet::sendfailure(s.address, s.code));
  }
  // Held errors no send claimed are said last; from here on errors print as they happen.
  for (const QString& entry : held_) say(entry.toStdString());
  held_.clear();
  holding_ = false;
  return std::nullopt;
}

int discoveryrun::finish() {
  const auto& units = network_.units()->units();
  for (std::size_t row = 0; row < units.size(); ++row) {
    const std::string line = gvnet::unitline(units, row);
    std::fwrite(line.data(), 1, line.size(), out_);
  }
  std::fflush(out_);
  // With no unit the no-reply text comes first, then the round's closing lines.
  if (units.empty()) say(std::string(gvnet::noreply));
  for (const std::string& line : network_.round().closing(!units.empty())) say(line);
  return units.empty() ? 1 : 0;
}

int rundiscover(const QString& ip, double waitseconds, std::FILE* out, std::FILE* err, quint16 destport,
                quint16 bindport) {
  discoveryrun run(out, err, destport, bindport);
  // A status means start has already ended the run.
  if (const auto status = run.start(ip)) return *status;
  QEventLoop loop;
  // Answers arrive through the socket's readyRead while exec runs, until the timer quits the loop.
  QTimer::singleShot(std::chrono::milliseconds(waitms(waitseconds)), &loop, &QEventLoop::quit);
  loop.exec();
  return run.finish();
}
