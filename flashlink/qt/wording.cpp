/*
 * Turns the core's image errors, session notices, limit problems, image facts and progress numbers
 * into sentences through QCoreApplication::translate, all under the "flashlink" context.
 * noticetext escapes the device and file names first, then picks one sentence per notice kind and
 * hands image errors to imagetext. summarytext and ratecaption format numbers. Each function
 * returns an empty string when there is nothing to say.
 */
#include "wording.h"

#include <QCoreApplication>

#include "rawargs.h"

namespace flashlink {

// limit is used only by the toolarge sentence. Any value outside the listed enumerators falls
// through to the empty return.
QString imagetext(imageerror e, const QString& file, std::int64_t limit) {
  switch (e) {
    case imageerror::none:
    case imageerror::nofile:
      return {};
    case imageerror::unreadable:
      return QCoreApplication::translate("flashlink", "Cannot read the image file %1").arg(file);
    case imageerror::folder:
      return QCoreApplication::translate("flashlink", "The image %1 is a folder, not a file").arg(file);
    case imageerror::notfile:
      return QCoreApplication::translate("flashlink", "The image %1 is a device or a pipe, not a file; nothing was sent")
          .arg(file);
    case imageerror::empty:
      return QCoreApplication::translate("flashlink", "The image file %1 is empty; nothing was sent").arg(file);
    case imageerror::toolarge:
      return QCoreApplication::translate("flashlink",
                                         "The image file %1 is larger than a unit takes (%2 bytes, the \"imagelimit\" "
                                         "setting)")
          .arg(file)
          .arg(limit);
    // The GV-1 bound is fixed text, while toolarge reports the configured limit.
    case imageerror::toolargeforgv1:
      return QCoreApplication::translate("flashlink", "The image file %1 is larger than a GV-1 takes (65536 bytes)")
          .arg(file);
  }
  return {};
}

QString noticetext(const notice& n) {
  // Names as the system gave them, with nothing in them that could pass
  // for a line of the message.
  const QString device = rawargs::shown(n.device);
  // The file name reaches imagetext already escaped.
  const QString file = rawargs::shown(n.file);
  // Built for every kind, but appended, after a space, only to the notgv1, gv1unticked and
  // gv1toolarge sentences. gv1midway and silent carry their own restart wording.
  const QString after = QCoreApplication::translate("flashlink", "Enable was sent; restart sent, the unit was not finished.");
  switch (n.what) {
    case notice::kind::none:
      return {};
    case notice::kind::image:
      return imagetext(n.image, file, n.limit);
    case notice::kind::notopen:
      return QCoreApplication::translate("flashlink", "Serial Not Open");
    case notice::kind::notgv1:
      return QCoreApplication::translate("flashlink", "The unit on %1 did not answer Enable as a GV-1 does.")
                 .arg(device) + " " + after;
    case notice::kind::gv1unticked:
      return QCoreApplication::translate("flashlink",
                                         "The unit on %1 answered Enable as a GV-1 does, and Gv-1 was not ticked.")
                 .arg(device) + " " + after;
    case notice::kind::gv1toolarge:
      return QCoreApplication::translate("flashlink",
                                         "The unit on %1 answered Enable as a GV-1 does, and the image %2 is larger "
                                         "than a GV-1 takes (65536 bytes).")
                 .arg(device, file) + " " + after;
    case notice::kind::gv1midway:
      return QCoreApplication::translate("flashlink",
                                         "The unit on %1 answered as a GV-1 during a download in the GV-2 form; "
                                         "restart sent, the unit was not finished.")
          .arg(device);
    case notice::kind::silent:
      return QCoreApplication::translate("flashlink",
                                         "No answer from the unit for 5 s; restart sent, the unit was not finished.");
  }
  return {};
}

// limit.bytes is the value in use in place of the unreadable setting.
QString limittext(const limitsetting& limit) {
  return QCoreApplication::translate("flashlink",
                                     "The \"imagelimit\" setting is not a whole number of bytes from 1 to "
                                     "2147483647; %1 is used")
      .arg(limit.bytes);
}

QString revisioncaption(const std::string& text) {
  QString caption = QString::fromStdString(text);
  // Each English word is replaced, at every case-sensitive match, by its translation. When no
  // translation is loaded, translate gives the English back and the caption stays the same.
  for (const char* word : {QT_TRANSLATE_NOOP("flashlink", "pcb rev"), QT_TRANSLATE_NOOP("flashlink", "core rev"),
                           QT_TRANSLATE_NOOP("flashlink", "main rev"), QT_TRANSLATE_NOOP("flashlink", "build")})
    caption.replace(QString::fromLatin1(word), QCoreApplication::translate("flashlink", word));
  return caption;
}

QString summarytext(const std::optional<imagefacts>& facts) {
  if (!facts) return {};
  const long long s = facts->seconds;
  // Under a minute shows seconds only. For example, 41 gives "41 s" and 125 gives "2 min 5 s".
  const QString time = s < 60 ? QCoreApplication::translate("flashlink", "%1 s").arg(s)
                              : QCoreApplication::translate("flashlink", "%1 min %2 s").arg(s / 60).arg(s % 60);
  // After .arg(size) fills %1, the two-argument .arg fills %2 with the digest as given and %3 with
  // the time.
  return QCoreApplication::translate("flashlink", "%1 bytes, SHA-256 %2, about %3 at 38,400 bit/s")
      .arg(facts->size)
      .arg(QString::fromStdString(facts->digest), time);
}

QString ratecaption(std::int64_t sent, std::int64_t total, double seconds) {
  // Zero or negative seconds, or nothing sent yet, gives a rate of 0 and so an empty caption. For
  // example, 3196 bytes sent in 2 s is 1598 bytes/s, and 19174 bytes left gives 11.998 s, printed
  // as "12".
  const double rate = seconds > 0 ? static_cast<double>(sent) / seconds : 0.0;
  if (rate <= 0) return {};
  return QCoreApplication::translate("flashlink", "%1 bytes/s, %2 s left")
      .arg(rate, 0, 'f', 0)
      .arg(static_cast<double>(total - sent) / rate, 0, 'f', 0);
}

}  // namespace flashlink
