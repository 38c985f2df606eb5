/*
 * Builds, when constructed, a map from each English phrase of the Meaning column to its
 * translation in the "p2sr::meaning" context, holding only phrases whose translation differs.
 * words() returns the mapped translation, or else the English it was given, so untranslated
 * phrases and text outside the phrases pass through unchanged. An empty map is what english()
 * reports, letting a caller skip lookups altogether. The translators are read only at
 * construction, so a language change takes a new instance.
 */
#include "meaningwords.h"

#include <QCoreApplication>

namespace {

// Every phrase a meaning is made of that has words in it; the bytes, the
// numbers and the names between them stay as they are.
const char* const phrases[] = {
    QT_TRANSLATE_NOOP("p2sr::meaning", "O/P 1 track "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "O/P 2 track "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "none"),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", offset "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", 8 bytes"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " byte"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " bytes"),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", block "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " address "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " (stem and track display)"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " off"),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", length "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ": pcb "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", core "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " build "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", main "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", row "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", second half"),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", stems "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " to "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", rows "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "row "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " by stem "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "empty"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "incomplete frame, "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " of "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "too long, "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " bytes for a frame of "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "bad checksum"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "acknowledge: "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "unknown"),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", too short"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "group "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " frame "),
    QT_TRANSLATE_NOOP("p2sr::meaning", ", no data"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " \xE2\x80\x94 ends the wait"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " \xE2\x80\x94 shown only"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "bad checksum, "),
    QT_TRANSLATE_NOOP("p2sr::meaning", " byte dropped"),
    QT_TRANSLATE_NOOP("p2sr::meaning", " bytes dropped"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "device type request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "revision request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "configuration write"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "update enable"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "image selected"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "end of image"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "firmware data"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "block commit"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "restart"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "update command"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "debug watch"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "maker command"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "acknowledge"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "device type"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "revision"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "configuration data"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "LED status"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "status report"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "firmware request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "name report"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "update reply"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "firmware request (GV-1)"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "test"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "begin stem table"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "track numbers"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "GV-1 #1 links"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "GV-1 #2 links"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "stem name"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "track name"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "solo-safe bitmap"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "play-master bitmap"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "continuation links"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "end stem table"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "name request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "solo-safe request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "play-master request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "track request"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "Q reply"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "R reply"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "S reply, solo-safe"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "T reply, play-master"),
    QT_TRANSLATE_NOOP("p2sr::meaning", "command "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "reply "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "cyclic status "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "stem table command "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "GV-2 answer "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "tracks "),
    QT_TRANSLATE_NOOP("p2sr::meaning", "rows "),
};

}  // namespace

// The keys are views of the array's string literals, which last for the whole program; the values
// are owned UTF-8 copies, so the map keeps no pointer into a temporary.
meaningwords::meaningwords() {
  for (const char* english : phrases) {
    // QCoreApplication::translate returns the source text when no installed translator has it, so
    // comparing with the English drops those phrases; UTF-8 because p2lines decodes the meaning
    // column that way.
    const QByteArray said = QCoreApplication::translate("p2sr::meaning", english).toUtf8();
    // Should two entries give the same English, emplace keeps the first and leaves the key as it
    // is.
    if (said != english) words_.emplace(english, std::string(said.constData(), static_cast<std::size_t>(said.size())));
  }
}

// The match is on the whole phrase, spaces included: " bytes" and "bytes" are different keys, and
// a phrase not in the array comes back as given.
std::string_view meaningwords::words(std::string_view english) const {
  const auto found = words_.find(english);
  // The view returned points into this object or into the caller's text, so it is valid only while
  // both last.
  return found == words_.end() ? english : std::string_view(found->second);
}
