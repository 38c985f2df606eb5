#pragma once
// What the unit says it is, checked against the variant about to be sent,
// and what it says of its firmware before and after an update. A GV-2
// image sent in the GV-1 form (or the reverse) lands shifted in the flash,
// so a contradiction stops the download before anything is sent.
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

enum class unitmodel { unknown, gv1, gv2, other };

// The model a device type answer (12 11 47 31: GV-1, 12 11 47 32: GV-2)
// names; `unknown` for any other frame, `other` for another answer.
unitmodel devicetype(const p2sr::frame& f);
// The two bytes after 12 11 as "47 33" (for a message about `other`).
std::string devicetypebytes(const p2sr::frame& f);

// Empty when the variant fits the unit's last answer; else the reason the
// download is refused. `answer` is devicetypebytes() of that answer.
std::string modelrefusal(unitmodel answered, bool gv1, const std::string& device, const std::string& answer = {});
// The unit gave no device type answer in time.
std::string noanswer(const std::string& device);

// The revision labels once the unit has reported after an update, each
// with the earlier value beside it: "main rev 02 11 → 02 12, build 01 05 →
// 01 06". Both frames hold all ten revision bytes (p2sr::fullrevision).
revisiontexts revisionchange(const p2sr::frame& before, const p2sr::frame& after);

}  // namespace flashlink
