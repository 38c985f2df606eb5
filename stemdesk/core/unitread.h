#pragma once
// A read of the stem table: what the GV-2 answers, kept as it answered, and
// the stem model made from it.
//
// A unit may answer anything: a row's tracks on both ports or with gaps,
// more than 16 tracks in one row, a track in two rows, names of any bytes,
// flags on rows that hold nothing, answers missing. The model shows what it
// can hold; every row it cannot show as the unit holds it is said in a
// sentence, and its GV-1 links are made unknown, so that a write of it asks
// first (the window) or is refused (the batch mode) as for any unknown link.
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "p2parse.h"
#include "stemmodel.h"

namespace stemdesk {

// Track indices of the read answers: 0 to 127 the first port's tracks 1 to
// 128, 128 to 255 the second port's.
inline constexpr int trackindices = 256;

struct unitread {
  struct row {
    std::optional<std::string> name;     // the 8 bytes of its name answer
    std::bitset<trackindices> tracks;    // the tracks answered for it
    bool solosafe = false;
    bool playmaster = false;
  };
  std::array<row, unitrows> rows;
  // The 8 name bytes of each track, as last answered.
  std::array<std::string, trackindices> tracknames;
};

// One GV-2 answer (group 0xD) into the read; gv2flag, the wait for such an
// answer, is over whatever the frame holds. A track answer names its row in
// the high nibble of data byte 0 and its track index in byte 1, then 8 name
// bytes; a name answer its row and 8 name bytes; the solo-safe and
// play-master answers one bit per row (rows 0 to 7 in data byte 0, 8 to 15
// in byte 1). A frame too short for its layout adds nothing.
void parsegv2(unitread& read, const p2sr::frame& f, bool& gv2flag);

struct readresult {
  stemmodel model;
  // What the model cannot show as the unit holds it, a sentence a row
  // ("row 3: 20 tracks in one row, ..."), rows counted as the table shows
  // them; empty when nothing was odd.
  std::vector<std::string> notes;
};

// The model a read gives. Each unit row up to the last one answered for is
// a stem: on the port of its lowest track, from its lowest to its highest
// track there, each name on its own track. A row that carries on a full
// row of the same port under the continuation name of its stem is taken as
// that continuation. Description, format and GV-1 links come from the stem
// of `before` in the same row under the same held name; a stem that finds
// none has unknown links. A row the unit shows nothing of keeps the stem of
// `before` there that shows nothing either. "O/P 2" is on when a stem is on
// the second port, kept from `before` when every read stem found its stem
// there, and unknown otherwise.
readresult readmodel(const unitread& read, const stemmodel& before);

}  // namespace stemdesk
