#include "unitread.h"

#include <algorithm>

#include "p2codes.h"
#include "p2meaning.h"

namespace stemdesk {

namespace {

namespace code = p2sr::code;

constexpr int secondport = 128;

std::string bytes8(const p2sr::frame& f, std::size_t first) {
  return std::string(f.begin() + static_cast<std::ptrdiff_t>(first),
                     f.begin() + static_cast<std::ptrdiff_t>(first + namebytes));
}

std::string portname(outport p) { return std::string(p == outport::first ? port1 : port2); }

// Track numbers as runs: "3", "3 to 5", "3 to 5, 9".
std::string runs(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (j == i + 1) text += ", " + std::to_string(numbers[j]);
    if (j > i + 1) text += " to " + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

std::string tracksword(const std::vector<int>& numbers) {
  return (numbers.size() == 1 ? "track " : "tracks ") + runs(numbers);
}

// A stem being made, and what was odd about the unit rows it came from.
struct made {
  stem x;
  const stem* was = nullptr;  // the stem of `before` it took its unreported values from
  bool odd = false;
  std::vector<std::pair<int, std::string>> says;  // part, sentence
};

}  // namespace

void parsegv2(unitread& read, const p2sr::frame& f, bool& gv2flag) {
  gv2flag = false;
  if (!p2sr::hasbyte(f, 2)) return;
  auto& row = read.rows[static_cast<std::size_t>(f[2] >> 4)];
  switch (f[1]) {
    case code::trackrequest:
      if (p2sr::hasbyte(f, 11)) {
        row.tracks.set(f[3]);
        read.tracknames[f[3]] = bytes8(f, 4);
      }
      break;
    case code::namerequest:
      if (p2sr::hasbyte(f, 10)) row.name = bytes8(f, 3);
      break;
    case code::solosaferequest:
    case code::playmasterrequest:
      if (p2sr::hasbyte(f, 3))
        for (std::size_t k = 0; k < read.rows.size(); ++k)
          if ((f[2 + k / 8] >> (k % 8)) & 1u)
            (f[1] == code::solosaferequest ? read.rows[k].solosafe : read.rows[k].playmaster) = true;
      break;
    default:
      break;
  }
}

readresult readmodel(const unitread& read, const stemmodel& before) {
  int last = -1;
  for (int r = 0; r < unitrows; ++r)
    if (read.rows[static_cast<std::size_t>(r)].name || read.rows[static_cast<std::size_t>(r)].tracks.any()) last = r;

  const std::vector<rowhold> old = holdings(before);
  const auto oldstem = [&](int row) -> const stem* {
    for (const rowhold& h : old)
      if (h.row == row && h.part == 0) return &before.stems[static_cast<std::size_t>(h.stem)];
    return nullptr;
  };
  const std::array<gv1link, 2> unknown{gv1link{false, 0}, gv1link{false, 0}};
  std::vector<std::string> loose;  // sentences about rows the table does not show
  std::vector<made> stems;
  // The unit row that first answered for each track.
  std::array<int, trackindices> owner;
  owner.fill(-1);

  for (int r = 0; r <= last; ++r) {
    const unitread::row& in = read.rows[static_cast<std::size_t>(r)];
    std::vector<std::string> says;
    bool odd = false;
    const auto say = [&](std::string text, bool marks = true) {
      says.push_back(std::move(text));
      odd = odd || marks;
    };

    // The row's port is that of its lowest track.
    const auto lowest = static_cast<int>(in.tracks._Find_first());
    const outport port = lowest >= secondport && lowest < trackindices ? outport::second : outport::first;
    const int base = port == outport::second ? secondport : 0;
    std::vector<int> held, past, other, shared;
    for (auto at = in.tracks._Find_first(); at < in.tracks.size(); at = in.tracks._Find_next(at)) {
      const int i = static_cast<int>(at);
      const int number = i % secondport + 1;
      if (i / secondport != base / secondport)
        other.push_back(number);
      else if (number > porttracks)
        past.push_back(number);
      else
        held.push_back(number);
      int& first = owner[at];
      if (first >= 0) shared.push_back(number);
      else first = r;
    }
    const std::string ownport = portname(port);
    if (!other.empty())
      say("answered for " + tracksword(other) + " of " + portname(port == outport::first ? outport::second : outport::first) +
          " too, which a stem on " + ownport + " cannot hold; not shown");
    if (!past.empty())
      say("answered for track " + std::to_string(past.front()) + " of " + ownport + ", past the " +
          std::to_string(porttracks) + " tracks a write can number; not shown");
    if (!shared.empty()) say("shares " + tracksword(shared) + " of " + ownport + " with a row above it");
    const int lo = held.empty() ? 0 : held.front();
    const int hi = held.empty() ? 0 : held.back();
    if (!held.empty() && hi - lo + 1 != static_cast<int>(held.size())) {
      std::vector<int> gaps;
      for (int n = lo, k = 0; n <= hi; ++n)
        if (held[static_cast<std::size_t>(k)] == n) ++k;
        else gaps.push_back(n);
      say(tracksword(gaps) + " of " + ownport + " between its first and last were not answered for it (another row's, or none)");
    }
    // The flag bitmaps cover tracks 1 to 64 of the second port.
    if (port == outport::second && hi > 64 && (in.solosafe || in.playmaster))
      say(std::string("marked ") + (in.solosafe ? "solo-safe" : "play-master") + " up to track " + std::to_string(hi) +
          " of " + ownport + ", past the 64 tracks of that port a write can flag");
    if (hi - lo + 1 > rowtracks)
      say(std::to_string(hi - lo + 1) + " tracks in one row, where a row takes " + std::to_string(rowtracks) +
          "; shown with continuation rows");

    // Each name on its own track; a track not answered for the row has none.
    std::vector<std::string> names(held.empty() ? 0 : static_cast<std::size_t>(hi - lo + 1));
    std::vector<int> oddnames;
    for (const int n : held) {
      const std::string& raw = read.tracknames[static_cast<std::size_t>(base + n - 1)];
      std::string name = heldname(raw);
      // A list of track names is split at its commas.
      const bool comma = name.find(',') != std::string::npos;
      std::replace(name.begin(), name.end(), ',', ' ');
      if (comma || !keepsname(raw)) oddnames.push_back(n);
      names[static_cast<std::size_t>(n - lo)] = heldname(name);
    }
    if (!oddnames.empty())
      say("the names of " + tracksword(oddnames) +
          " hold blanks or bytes at their ends, or a comma, a NUL, TAB or line end, which a track name here cannot; "
          "shown without them");
    const std::string name = in.name ? heldname(*in.name) : std::string();
    if (in.name && !keepsname(*in.name))
      say("its name " + p2sr::quotedname(*in.name) + " holds blanks or bytes at its ends, or a NUL, TAB or line end, "
          "which a name here cannot; shown as " + p2sr::quotedname(name));
    if (!in.name && !held.empty()) say("no name was answered for it; shown without one");
    if (held.empty() && !name.empty())
      say("named " + p2sr::quotedname(name) + ", but no track was answered for it (its tracks are another row's, or "
          "none); a write leaves the row empty");
    if (held.empty() && (in.solosafe || in.playmaster))
      say(std::string("marked ") + (in.solosafe ? "solo-safe" : "play-master") + " though it holds no tracks; not shown",
          false);

    // A row that carries on a full row of its stem's port under the
    // continuation name of the stem is that continuation.
    if (!stems.empty() && !held.empty()) {
      made& m = stems.back();
      stem& x = m.x;
      const std::size_t n = x.tracks.size();
      const int k = static_cast<int>(x.more.size()) + 1;
      if (n > 0 && n % rowtracks == 0 && x.port == port && lo == x.start + static_cast<int>(n) &&
          name == continuationname(x.name, k)) {
        if (in.solosafe != x.solosafe || in.playmaster != x.playmaster)
          say("flagged solo-safe or play-master unlike the stem it continues");
        x.tracks.insert(x.tracks.end(), names.begin(), names.end());
        x.more.push_back({m.was && static_cast<int>(m.was->more.size()) >= k
                              ? m.was->more[static_cast<std::size_t>(k - 1)].links
                              : unknown});
        for (auto& s : says) m.says.emplace_back(k, std::move(s));
        m.odd = m.odd || odd;
        continue;
      }
    }

    made m;
    stem& x = m.x;
    x.name = name;
    x.port = port;
    x.start = held.empty() ? 1 : lo;
    x.tracks = std::move(names);
    x.solosafe = !held.empty() && in.solosafe;
    x.playmaster = !held.empty() && in.playmaster;
    const stem* was = oldstem(r);
    // A stem of no tracks shows nothing on the unit, not even its name: the
    // one in the same row that has none either is taken whole.
    const bool silent = held.empty() && name.empty() && was && was->tracks.empty();
    if (silent) x = *was;
    if (was && (silent || heldname(was->name) == name)) {
      // The unit holds at most 8 bytes of a name: the longer name stays.
      x.name = was->name;
      x.description = was->description;
      x.index = was->index;
      x.format = was->format;
      x.starred = was->starred;
      x.links = was->links;
      m.was = was;
    } else {
      x.links = unknown;
    }
    for (auto& s : says) m.says.emplace_back(0, std::move(s));
    m.odd = odd;
    stems.push_back(std::move(m));
  }

  readresult result;
  stemmodel& model = result.model;
  std::vector<bool> matched;
  for (made& m : stems) {
    stem& x = m.x;
    // A row the unit filled past a row's tracks is shown as a stem with
    // continuation rows; what their GV-1 links are, nothing says.
    while (static_cast<int>(x.more.size()) + 1 < rowsfor(x.tracks.size())) x.more.push_back({unknown});
    if (m.odd) {
      x.links = unknown;
      for (auto& c : x.more) c.links = unknown;
    }
    matched.push_back(m.was != nullptr);
    model.stems.push_back(std::move(x));
  }
  // Stems of no tracks after the last row the unit showed: kept as the
  // table had them.
  int rows = last + 1;
  for (const rowhold& h : old) {
    if (h.part != 0 || h.row < rows) continue;
    const stem& x = before.stems[static_cast<std::size_t>(h.stem)];
    if (!x.tracks.empty() || h.row != rows) break;
    model.stems.push_back(x);
    ++rows;
  }
  bool second = false;
  for (const stem& x : model.stems) second = second || (x.port == outport::second && !x.tracks.empty());
  // "O/P 2" is not reported either: it is kept from the table being
  // replaced when that table describes this unit (every stem the unit
  // showed sits there in the same row under the same name).
  const bool same = !model.stems.empty() && std::all_of(matched.begin(), matched.end(), [](bool b) { return b; });
  model.op2 = second || (same && before.op2known && before.op2);
  model.op2known = second || (same && before.op2known);

  // Notes name the rows as the table shows them.
  const std::vector<rowhold> shown = holdings(model);
  for (std::size_t s = 0; s < stems.size(); ++s)
    for (const auto& [part, text] : stems[s].says)
      for (const rowhold& h : shown)
        if (h.stem == static_cast<int>(s) && h.part == part) result.notes.push_back("row " + std::to_string(h.row + 1) + ": " + text);
  for (int r = last + 1; r < unitrows; ++r) {
    const unitread::row& in = read.rows[static_cast<std::size_t>(r)];
    if (in.solosafe || in.playmaster)
      loose.push_back("the unit marks its row " + std::to_string(r + 1) + " " + (in.solosafe ? "solo-safe" : "play-master") +
                      ", which holds no tracks; not shown");
  }
  result.notes.insert(result.notes.end(), loose.begin(), loose.end());
  return result;
}

}  // namespace stemdesk
