#pragma once
// The layout file (.znt): the stem table's rows as TAB-separated lines under
// "[Stem]", then "[O/P2]" and "true" or "false" for the "O/P 2" check box.
//
// Text is UTF-8 and cells go out byte for byte (but NUL); the reader takes
// LF, CR LF and a lone CR as line ends, so files from any platform load.
#include <optional>
#include <string>
#include <string_view>

#include "stemtable.h"

namespace stemdesk {

inline constexpr std::string_view layoutstem = "[Stem]";
inline constexpr std::string_view layoutop2 = "[O/P2]";
inline constexpr std::string_view layoutextension = ".znt";
// The "[O/P2]" value of a table read from a unit that did not show the flag.
inline constexpr std::string_view layoutunknown = "unknown";

// The whole file: "[Stem]", one line per row, "[O/P2]", "true"/"false" (or
// "unknown" after a read that could not learn it),
// each ended by "\n". A NUL byte in a cell goes out as a space, so what is
// written is always a layout file (islayout).
std::string writelayout(const stemdoc& doc);

// Whether `text` is a stemdesk layout file: it holds a "[Stem]" line (letter
// case ignored) and no NUL byte anywhere. An empty text is not one. A leading
// UTF-8 byte-order mark is skipped, here and by the reader.
bool islayout(std::string_view text);

// Empties doc.table and fills it from the rows of `text`, in file order;
// lines before "[Stem]" are rows too. doc.op2 changes only through a line
// under "[O/P2]", so a file without that section leaves the check box as it
// was. False, with doc untouched, when `text` is not a layout file.
[[nodiscard]] bool readlayout(std::string_view text, stemdoc& doc);
// The same into a fresh doc ("O/P 2" clear unless the file sets it); nothing
// when `text` is not a layout file.
std::optional<stemdoc> readlayout(std::string_view text);

// Writes the file through a temporary file in the same folder that is
// flushed to disk and renamed into place, so the old file or the new one is
// whole after a failed save, a crash or a power cut. An existing file that
// may not be written (no write permission, or no write bit at all, which
// holds for root too) is refused and left as it is. A link stays a link: the
// file it points at is replaced. Empty on success, else
// "Cannot save the layout to PATH: REASON".
[[nodiscard]] std::string savelayout(const std::string& path, const stemdoc& doc);

// A layout file read: the doc, or the message naming the file that could
// not be read.
struct layoutload {
  std::optional<stemdoc> doc;
  std::string error;
  explicit operator bool() const { return doc.has_value(); }
};
// Reads the whole file before anything is built, so on failure the caller
// keeps its table, title and "O/P 2" as they were. `op2` is the check box's
// state, kept when the file does not set it. The error is
// "Cannot read the layout file PATH: REASON", or
// "PATH is not a stemdesk layout file" when islayout refuses the text.
[[nodiscard]] layoutload loadlayout(const std::string& path, bool op2, bool op2known = true);

// The name a save dialog's choice is saved under: ".znt" is added unless the
// file name (after the last "/") already ends in it, letter case ignored.
std::string zntname(const std::string& chosen);

// The most a layout file is read of: a full table of 128 stems with every
// track named is under 100 KiB.
constexpr std::size_t layoutlimit = 1024 * 1024;

}  // namespace stemdesk
