#pragma once
// The layout file (.znt): the stem table's rows as TAB-separated lines under
// "[Stem]", then "[O/P2]" and "true" or "false" for the "O/P 2" check box.
//
// Text is UTF-8 and cells go out byte for byte; the reader takes LF, CR LF
// and a lone CR as line ends, so files from any platform load.
#include <optional>
#include <string>
#include <string_view>

#include "stemtable.h"

namespace stemdesk {

inline constexpr std::string_view layoutstem = "[Stem]";
inline constexpr std::string_view layoutop2 = "[O/P2]";
inline constexpr std::string_view layoutextension = ".znt";

// The whole file: "[Stem]", one line per row, "[O/P2]", "true"/"false",
// each ended by "\n".
std::string writelayout(const stemdoc& doc);

// Empties doc.table and fills it from the rows of `text`, in file order.
// doc.op2 changes only through a line under "[O/P2]", so a file without that
// section leaves the check box as it was. Any text is read; nothing is
// rejected.
void readlayout(std::string_view text, stemdoc& doc);
// The same into a fresh doc ("O/P 2" clear unless the file sets it).
stemdoc readlayout(std::string_view text);

// Writes the file through a temporary file in the same folder that is
// renamed into place, so the old file stays whole when the save fails.
// Empty on success, else a message naming the file.
std::string savelayout(const std::string& path, const stemdoc& doc);

// A layout file read: the doc, or the message naming the file that could
// not be read.
struct layoutload {
  std::optional<stemdoc> doc;
  std::string error;
  explicit operator bool() const { return doc.has_value(); }
};
// Reads the whole file before anything is built, so on failure the caller
// keeps its table, title and "O/P 2" as they were. `op2` is the check box's
// state, kept when the file does not set it.
layoutload loadlayout(const std::string& path, bool op2);

// The name a save dialog's choice is saved under: ".znt" is added unless the
// name already holds it (letter case ignored).
std::string zntname(const std::string& chosen);

}  // namespace stemdesk
