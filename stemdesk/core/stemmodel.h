#pragma once
// The stem table as typed values: what a write sends, what a read learns and
// what verify expects are all taken from this model, never from the cells.
//
// The list box and the layout file hold the table as text (stemtable); parse
// turns their cells into a model in one place, naming the row, the column
// and the text of any cell that means nothing, and render makes the cells of
// a model. A stem of more than 16 tracks takes one row per 16 tracks: the
// continuation rows are made from the stem, never edited on their own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "stemtable.h"

namespace stemdesk {

enum class outport { first, second };

// A link to a stem of a GV-1 unit. A read cannot learn links (the unit does
// not report them), so a link may be unknown: a write asks before it clears
// one.
struct gv1link {
  bool known = true;
  int stem = 0;  // 1 to 16, 0 for no link
  friend bool operator==(const gv1link&, const gv1link&) = default;
};

// What a GV-1 link cell holds for a link that is not known.
inline constexpr std::string_view unknownlink = "?";

// A continuation row of a wide stem: what it holds of its own. Its name
// ("Dx1" for the first row of stem "Dx"), description, port and numbers are
// made from the stem.
struct continuationrow {
  std::array<gv1link, 2> links;
  friend bool operator==(const continuationrow&, const continuationrow&) = default;
};

struct stem {
  std::string name;
  std::string description;
  std::string index;   // the format index as the row holds it ("0" to "5")
  std::string format;  // "Fmt/Obj"
  outport port = outport::first;
  int start = 1;       // first track on its port, from 1
  bool starred = false;  // "Len" written with a leading "*"
  // One name per track: the stem has as many tracks as names.
  std::vector<std::string> tracks;
  bool solosafe = false;
  bool playmaster = false;
  std::array<gv1link, 2> links;  // GV-1 #1 and GV-1 #2 of the stem row
  // Rows 2, 3, ... of a stem of more than 16 tracks; exactly as many as its
  // tracks need.
  std::vector<continuationrow> more;
  friend bool operator==(const stem&, const stem&) = default;
};

struct stemmodel {
  std::vector<stem> stems;
  bool op2 = false;
  bool op2known = true;  // a read does not learn "O/P 2" unless a stem shows it
  friend bool operator==(const stemmodel&, const stemmodel&) = default;
};

// Tracks one row carries, rows a GV-2 holds, track numbers per port.
inline constexpr int rowtracks = 16;
inline constexpr int unitrows = 16;
inline constexpr int porttracks = 127;

// Rows a stem of `tracks` tracks takes: one, and one more for every 16 past
// the first 16.
int rowsfor(std::size_t tracks);

// Which tracks a row holds: the one answer every record, the write check, the
// read and verify ask.
struct rowhold {
  int row = 0;    // in the table, from 0
  int stem = 0;   // index into stemmodel::stems
  int part = 0;   // 0 for the stem row, k for its k-th continuation row
  outport port = outport::first;
  int first = 0;  // first track on the port, from 1
  int count = 0;  // tracks of this row, 0 to 16
  int offset = 0; // index of the row's first track in the stem's track list
};
std::vector<rowhold> holdings(const stemmodel& model);

// The tracks of one stem of a port, in order.
struct trackhold {
  outport port;
  int track;  // from 1
  int stem;
  int row;
  int index;  // into the stem's track list
};
std::vector<trackhold> trackholdings(const stemmodel& model);

struct parsed {
  stemmodel model;
  // The table's row of each row of the model (in holdings() order), -1 for
  // a continuation row the table lacks and the model makes: messages about
  // the model name the rows the user sees through it.
  std::vector<int> rows;
  // Empty when the cells mean a table; else "row N, COLUMN: \"TEXT\" ..." or
  // "row N: ...".
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// The table's cells as a model. Port texts are trimmed and letter case is
// ignored; a link is empty, "?" or "Stem 1" to "Stem 16"; "Len" is a number,
// with or without a leading "*". A stem row of "Len" over 16 without its
// continuation rows is still a stem of that many tracks: its rows are made
// when the model is rendered or written.
parsed parse(const stemdoc& doc);

// The cells of a model, continuation rows included.
stemtable render(const stemmodel& model);
stemdoc renderdoc(const stemmodel& model);

// Whether a write can send the model exactly: empty when it can, else a
// message naming the row and the reason. Nothing is to be sent for a model
// refused here.
// Rows are named as `shown` (parsed::rows) maps them, as the model's own
// rows without it.
std::string checkmodel(const stemmodel& model, const std::vector<int>& shown = {});

// A row whose GV-1 links a write would clear because they are not known:
// the table's row (for a continuation row the table lacks, that of its
// stem, with `continuation` set), the name the unit holds, and which links
// are unknown (0 both, 1 only GV-1 #1's, 2 only GV-1 #2's).
struct unknownrow {
  int row = 0;
  bool continuation = false;
  std::string name;
  int which = 0;
};
std::vector<unknownrow> unknownlinks(const stemmodel& model, const std::vector<int>& shown = {});
// The same as words, by row ("row 3 Dx", "row 4 Mx (GV-1 #2)" when only
// that one is unknown); "O/P 2" too when it is not known.
std::vector<std::string> unknowns(const stemmodel& model, const std::vector<int>& shown = {});
// The same in words for the question before a write, empty when nothing is
// unknown: "The unit does not report GV-1 links: those of row 1 Dx and row 2
// Mx are not known here, and writing clears them on the unit. ..."
std::string unknownwords(const stemmodel& model, const std::vector<int>& shown = {});
// The model with every unknown taken as "none" (and "O/P 2" as off unless a
// stem is on the second port).
stemmodel clearunknowns(stemmodel model);

// The track names of a list: split at each ",", every name before a comma
// trimmed of blanks, the one after the last comma as it stands; a trailing
// comma adds none. An empty list has no names. Linear in the list's length.
std::vector<std::string> splitnames(std::string_view list);
// Names joined back: the inverse of splitnames on what it returns.
std::string joinnames(const std::vector<std::string>& names);

}  // namespace stemdesk
