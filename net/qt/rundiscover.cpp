#include "rundiscover.h"

#include <QEventLoop>
#include <QStringList>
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
      std::fprintf(err, "stemdesk: --ip %s is not an IPv4 address\n", ip.toLocal8Bit().constData());
      return 2;
    }
  }

  udpdiscovery network(bindport, destport);
  // Errors of the bind wait until it is known whether they are said better.
  bool binding = true;
  QStringList held;
  QObject::connect(&network, &udpdiscovery::logged, [err, &binding, &held](const QString& entry) {
    if (!entry.startsWith("Error: ")) return;
    if (binding)
      held << entry;
    else
      std::fprintf(err, "stemdesk: %s\n", entry.toLocal8Bit().constData());
  });
  network.showmessage = [err](const QString& text) {
    std::fprintf(err, "stemdesk: %s\n", text.trimmed().toLocal8Bit().constData());
  };
  const bool bound = network.bindto(std::nullopt);
  binding = false;
  // The port the replies come back to is held by another program: most
  // likely a stemdesk window with its Comm Port window open.
  if (!bound && network.binderror() == QAbstractSocket::AddressInUseError) {
    std::fprintf(err, "stemdesk: UDP port %u is already in use; is stemdesk running?\n", unsigned{bindport});
    return 1;
  }
  for (const QString& entry : held) std::fprintf(err, "stemdesk: %s\n", entry.toLocal8Bit().constData());
  if (!bound) {
    std::fprintf(err, "stemdesk: %s\n", std::string(gvnet::connectfailed).c_str());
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
    std::fprintf(err, "stemdesk: %s\n", std::string(gvnet::noreply).c_str());
    return 1;
  }
  return 0;
}
