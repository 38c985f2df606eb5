#include "rundiscover.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <string>

#include "addresscheck.h"
#include "udpdiscovery.h"

namespace {

std::string onecell(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

// The wait in milliseconds, within what a timer takes.
int waitms(double seconds) {
  constexpr double most = 24.0 * 3600 * 1000;
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::min(std::round(seconds * 1000), most));
}

}  // namespace

int rundiscover(const QString& ip, double waitseconds, std::FILE* out, std::FILE* err, quint16 destport,
                quint16 bindport) {
  gvnet::addresscheck suggested;
  if (!ip.isEmpty()) {
    suggested = gvnet::checkaddress(ip.toStdString());
    if (!suggested.valid) {
      std::fprintf(err, "--ip %s is not an IPv4 address\n", ip.toLocal8Bit().constData());
      return 2;
    }
  }

  udpdiscovery network(bindport, destport);
  QObject::connect(&network, &udpdiscovery::logged, [err](const QString& entry) {
    if (entry.startsWith("Error: ")) std::fprintf(err, "%s\n", entry.toLocal8Bit().constData());
  });
  network.showmessage = [err](const QString& text) { std::fprintf(err, "%s\n", text.trimmed().toLocal8Bit().constData()); };
  if (!network.bindto(std::nullopt)) {
    std::fprintf(err, "%s\n", std::string(gvnet::connectfailed).c_str());
    return 1;
  }
  network.suggestedip = suggested.suggestedip;
  network.Discover();

  QEventLoop loop;
  QTimer::singleShot(std::chrono::milliseconds(waitms(waitseconds)), &loop, &QEventLoop::quit);
  loop.exec();

  const auto& units = network.units()->units();
  for (std::size_t row = 0; row < units.size(); ++row) {
    std::string line;
    for (int c = 0; c < gvnet::unitlist::shown; ++c) {
      if (c > 0) line += '\t';
      line += onecell(units.cell(row, c));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fflush(out);
  if (units.empty()) {
    std::fprintf(err, "%s\n", std::string(gvnet::noreply).c_str());
    return 1;
  }
  return 0;
}
