#include "wording.h"

#include <QCoreApplication>

namespace flashlink {

QString imagetext(imageerror e, const QString& file, std::int64_t limit) {
  switch (e) {
    case imageerror::none:
    case imageerror::nofile:
      return {};
    case imageerror::unreadable:
      return QCoreApplication::translate("flashlink", "Cannot read the image file %1").arg(file);
    case imageerror::folder:
      return QCoreApplication::translate("flashlink", "The image %1 is a folder, not a file").arg(file);
    case imageerror::empty:
      return QCoreApplication::translate("flashlink", "The image file %1 is empty; nothing was sent").arg(file);
    case imageerror::toolarge:
      return QCoreApplication::translate("flashlink",
                                         "The image file %1 is larger than a unit takes (%2 bytes, the \"imagelimit\" "
                                         "setting)")
          .arg(file)
          .arg(limit);
    case imageerror::toolargeforgv1:
      return QCoreApplication::translate("flashlink", "The image file %1 is larger than a GV-1 takes (65536 bytes)")
          .arg(file);
  }
  return {};
}

QString refusaltext(unitmodel answered, bool gv1, const QString& device, const QString& answer) {
  switch (answered) {
    case unitmodel::gv2:
      if (!gv1) return {};
      return QCoreApplication::translate("flashlink",
                                         "The unit on %1 answered as a GV-2; untick Gv-1 or choose the GV-1's port")
          .arg(device);
    case unitmodel::gv1:
      if (gv1) return {};
      return QCoreApplication::translate("flashlink",
                                         "The unit on %1 answered as a GV-1; tick Gv-1 or choose the GV-2's port")
          .arg(device);
    case unitmodel::other:
      return QCoreApplication::translate(
                 "flashlink", "The unit on %1 answered as neither a GV-1 nor a GV-2 (%2); nothing was sent")
          .arg(device, answer);
    case unitmodel::unknown:
      break;
  }
  return noanswertext(device);
}

QString noanswertext(const QString& device) {
  return QCoreApplication::translate("flashlink", "The unit on %1 did not say which model it is; nothing was sent")
      .arg(device);
}

QString summarytext(const std::optional<imagefacts>& facts) {
  if (!facts) return {};
  const long long s = facts->seconds;
  const QString time = s < 60 ? QCoreApplication::translate("flashlink", "%1 s").arg(s)
                              : QCoreApplication::translate("flashlink", "%1 min %2 s").arg(s / 60).arg(s % 60);
  return QCoreApplication::translate("flashlink", "%1 bytes, SHA-256 %2, about %3 at 38,400 bit/s")
      .arg(facts->size)
      .arg(QString::fromStdString(facts->digest), time);
}

QString ratecaption(std::int64_t sent, std::int64_t total, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(sent) / seconds : 0.0;
  if (rate <= 0) return {};
  return QCoreApplication::translate("flashlink", "%1 bytes/s, %2 s left")
      .arg(rate, 0, 'f', 0)
      .arg(static_cast<double>(total - sent) / rate, 0, 'f', 0);
}

}  // namespace flashlink
