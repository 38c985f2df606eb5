/*
 * Turns the unit's own replies into text. Device type answers are recognised and their bytes after
 * the two header bytes are listed. Revision reports are turned into three labels, from one report
 * alone or from a before and an after report shown side by side. Reports that fail
 * p2sr::fullrevision yield empty labels or fall back to the single-report form.
 */
#include "unitcheck.h"

#include "p2codes.h"
#include "znsr.h"

namespace flashlink {

namespace code = p2sr::code;

bool isdevicetype(const p2sr::frame& f) {
  return f.size() >= 2 && code::groupof(f[0]) == code::reply && f[1] == code::devicetype;
}

std::string devicetypebytes(const p2sr::frame& f) {
  std::string text;
  // Starts after the group and code bytes and goes as long as the frame holds bytes, joining them
  // with single spaces. Frame 12 11 47 33 gives "47 33", and an answer with no data bytes gives
  // "".
  for (std::size_t i = 2; p2sr::hasbyte(f, i); ++i) text.append(text.empty() ? "" : " ").append(znsr::byte2hex(f[i]));
  return text;
}

namespace {

std::string pair(const p2sr::frame& f, std::size_t at) {
  return znsr::byte2hex(f[at]) + " " + znsr::byte2hex(f[at + 1]);
}

std::string change(const p2sr::frame& before, const p2sr::frame& after, std::size_t at) {
  return pair(before, at) + " → " + pair(after, at);
}

// Bytes `first` to `last` as "XX " each.
std::string hexbytes(const p2sr::frame& f, std::size_t first, std::size_t last) {
  std::string text;
  // Every byte, the last included, is followed by a space, which is why the labels end in a space
  // and show two spaces before "build".
  for (std::size_t i = first; i <= last; ++i) text += znsr::byte2hex(f[i]) + " ";
  return text;
}

}  // namespace

revisiontexts flashlinkrevision(const p2sr::frame& f) {
  // A report without all ten revision bytes yields three empty labels, so no partial label is ever
  // shown.
  if (!p2sr::fullrevision(f)) return {};
  return {"pcb rev - " + hexbytes(f, 2, 3),
          "core rev - " + hexbytes(f, 4, 5) + " build - " + hexbytes(f, 6, 7),
          "main rev - " + hexbytes(f, 8, 9) + " build - " + hexbytes(f, 10, 11)};
}

revisiontexts revisionchange(const p2sr::frame& before, const p2sr::frame& after) {
  // If either report is incomplete, the after report is shown alone, without the earlier values.
  if (!p2sr::fullrevision(before) || !p2sr::fullrevision(after)) return flashlinkrevision(after);
  // Each field is two bytes at offsets 2, 4, 6, 8 and 10, shown as before → after, such as "pcb
  // rev 01 02 → 01 03".
  return {"pcb rev " + change(before, after, 2),
          "core rev " + change(before, after, 4) + ", build " + change(before, after, 6),
          "main rev " + change(before, after, 8) + ", build " + change(before, after, 10)};
}

}  // namespace flashlink
