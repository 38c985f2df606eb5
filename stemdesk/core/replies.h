#pragma once
// stemdesk's side of the reply parser: the GV-2's answers (group 0xD) that
// a read hears (unitread.h), and the branches that hand the unit's other
// replies to the program (the revision to the Comm Port window's label).
#include <functional>
#include <string>
#include <vector>

#include "p2parse.h"
#include "stemtable.h"

namespace stemdesk {

// "core rev - 03 04 05 06 ": bytes 4 to 7 of a revision report in one text;
// empty unless it holds all ten revision bytes.
std::string stemdeskrevision(const p2sr::frame& f);

// What the program does with the replies that are stemdesk's own, set up
// on the link's parser at start-up. An empty member ignores its replies.
struct stemdeskreplies {
  std::function<void()> Rxack;
  std::function<void(const p2sr::frame&)> Rxname;
  std::function<void(const std::string&)> corerev;
  std::function<void(const p2sr::frame&)> parsegv2;
};

// Wires stemdesk's branches into the shared parser's hooks: acknowledge to
// Rxack, the 0xB0 name report (D0 = 3) to Rxname, the revision report to
// corerev as "core rev - " and bytes 4 to 7, group 0xD to parsegv2. The
// monitor hooks are left as they are.
void installhooks(p2sr::replyhooks& hooks, const stemdeskreplies& r);

}  // namespace stemdesk
