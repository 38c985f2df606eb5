#pragma once
// What the unit says of itself: its device type answer, shown as bytes and
// never read as a model (only the answer to Enable tells a GV-1), and its
// firmware revisions before and after an update.
#include <cstdint>
#include <string>

#include "p2frame.h"
#include "p2parse.h"

namespace flashlink {

// The three revision labels.
struct revisiontexts {
  std::string pcbrev;
  std::string corerev;
  std::string mainrev;
};

// "pcb rev - 01 02 ", "core rev - 03 04  build - 05 06 ", "main rev - ...";
// all empty unless the report holds all ten revision bytes.
revisiontexts flashlinkrevision(const p2sr::frame& f);

// A device type answer: 12 11 and the unit's bytes.
bool isdevicetype(const p2sr::frame& f);
// The bytes after 12 11 as "47 33", however many the answer holds.
std::string devicetypebytes(const p2sr::frame& f);

// The revision labels once the unit has reported after an update, each
// with the earlier value beside it: "main rev 02 11 → 02 12, build 01 05 →
// 01 06". Both frames hold all ten revision bytes (p2sr::fullrevision).
revisiontexts revisionchange(const p2sr::frame& before, const p2sr::frame& after);

}  // namespace flashlink
