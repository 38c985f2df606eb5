#pragma once
// What a monitor line says, in words, for both programs' monitors and their
// trace files.
//
// One table holds every command and reply the programs send or handle; a
// line's bytes are looked up by group (the high nibble of CMD1), CMD2 and,
// for the update and maker commands, the first data byte. The text names
// the command and its fields:
//
//   C9 41 03 "Dialog  "       stem name, O/P 1 track 4: "Dialog"
//   C9 43 20 08 .. 0D 00 00   track numbers, row 2: 8–13
//   10 01                     acknowledge
//
// A line that is not one whole frame says so ("incomplete frame, 2 of 18
// bytes", "too long, 20 bytes for a frame of 18 bytes"), a frame whose checksum does not fit says "bad checksum", a frame
// too short for its fields "<name>, too short", one the table lacks
// "unknown". Name bytes are shown as text without their padding blanks;
// bytes that are not printable UTF-8 are shown as \xNN, so the text never
// holds a TAB or a line end. The text is never empty.
//
// Cheap enough to run for every line: no allocation beyond the text itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace p2sr {

// The words of another language for the phrases a meaning is made of
// ("track numbers", ", row ", " to "), looked up by their English. A
// meaning made without one is English, as traces and saved lines are.
class vocabulary {
 public:
  virtual ~vocabulary() = default;
  // The words for `english`; `english` itself where there are none.
  virtual std::string_view words(std::string_view english) const = 0;
};

// The meaning of the bytes of one monitor line (without its prefix),
// appended to `out`.
void appendmeaning(std::string& out, std::span<const std::uint8_t> bytes, const vocabulary* words = nullptr);
std::string meaning(std::span<const std::uint8_t> bytes, const vocabulary* words = nullptr);

// A name as a line shows it: in quotes, without the blanks it was padded
// with, control bytes and bytes that are not UTF-8 as \xNN.
std::string quotedname(std::string_view name);

// The meaning of a frame the unit sent (a line with the prefix "Rx-"): as
// appendmeaning(), and a whole frame the table lacks is named by what the
// reply parser does with it instead of "unknown":
//
//   D0 5A       GV-2 answer 5A, no data — ends the wait
//   12 77 01 02 reply 77, 2 bytes — shown only
//
// Every answer of the GV-2 (group D) ends the wait for one, whatever it
// holds; the other frames nobody decodes are only echoed.
void appendreceived(std::string& out, std::span<const std::uint8_t> bytes, const vocabulary* words = nullptr);
std::string receivedmeaning(std::span<const std::uint8_t> bytes, const vocabulary* words = nullptr);

// The meaning of `count` bytes the deframer dropped: no good frame started
// at any of them.
std::string droppedmeaning(std::size_t count, const vocabulary* words = nullptr);

// A monitor line: the prefix, then every byte as two hexadecimal digits and
// a blank ("Rx-10 01 11 ").
void appendhexline(std::string& out, std::string_view prefix, std::span<const std::uint8_t> bytes);
std::string hexline(std::string_view prefix, std::span<const std::uint8_t> bytes);

}  // namespace p2sr
