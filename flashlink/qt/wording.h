#pragma once
// The window's sentences about an image and the unit, in the language the
// program speaks. The core words the same in English for the batch mode,
// whose stderr lines scripts read and which stay English.
#include <QString>
#include <cstdint>
#include <optional>

#include "download.h"
#include "session.h"

namespace flashlink {

QString imagetext(imageerror e, const QString& file, std::int64_t limit);
// What the session tells the user, in the window's language.
QString noticetext(const notice& n);
// The "imagelimit" setting could not be read.
QString limittext(const limitsetting& limit);
// A revision label's text with its words ("pcb rev", "build") translated.
QString revisioncaption(const std::string& text);
// "65536 bytes, SHA-256 de2f256064a0af79, about 41 s at 38,400 bit/s"; empty
// without an image.
QString summarytext(const std::optional<imagefacts>& facts);
// "1598 bytes/s, 12 s left"; empty before the first byte.
QString ratecaption(std::int64_t sent, std::int64_t total, double seconds);

}  // namespace flashlink
