#include "trackbands.h"

#include <algorithm>
#include <map>

namespace stemdesk {

namespace {

// Gaps and overlaps of one port's bands. A "Start" may lie far past the
// port, so the runs come from the bands' ends rather than from a cell per
// track.
void runsof(portbands& port) {
  // Track -> stems that start there (+) or stop before it (-).
  std::map<int, std::vector<std::pair<int, bool>>> edges;
  for (const trackband& b : port.bands) {
    edges[b.first].emplace_back(b.stem, true);
    edges[b.last + 1].emplace_back(b.stem, false);
  }
  edges[maptracks + 1];  // the end of the port closes a last gap
  std::vector<int> holders;
  int from = 1;
  for (const auto& [track, changes] : edges) {
    if (track > from) {
      const int to = track - 1;
      if (holders.empty() && from <= maptracks) port.gaps.push_back({from, std::min(to, maptracks)});
      if (holders.size() >= 2) {
        std::vector<int> sorted = holders;
        std::sort(sorted.begin(), sorted.end());
        trackclash* last = port.overlaps.empty() ? nullptr : &port.overlaps.back();
        if (last && last->last + 1 == from && last->stems == sorted)
          last->last = to;
        else
          port.overlaps.push_back({from, to, std::move(sorted)});
      }
    }
    for (const auto& [stem, starts] : changes) {
      if (starts)
        holders.push_back(stem);
      else
        holders.erase(std::find(holders.begin(), holders.end(), stem));
    }
    from = std::max(from, track);
  }
}

}  // namespace

trackbands bandsof(const stemmodel& model, const std::vector<int>& rows) {
  trackbands out;
  for (const rowhold& h : holdings(model)) {
    const auto shown = static_cast<std::size_t>(h.row) < rows.size() ? rows[static_cast<std::size_t>(h.row)] : h.row;
    if (shown >= 0) {
      const auto at = static_cast<std::size_t>(shown);
      if (at >= out.rowstems.size()) out.rowstems.resize(at + 1, -1);
      out.rowstems[at] = h.stem;
    }
    if (h.count == 0) continue;
    const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
    auto& bands = out.ports[x.port == outport::first ? 0 : 1].bands;
    const int last = h.first + h.count - 1;
    // A wide stem's further rows carry on its band.
    if (h.part > 0 && !bands.empty() && bands.back().stem == h.stem) {
      bands.back().first = std::min(bands.back().first, h.first);
      bands.back().last = std::max(bands.back().last, last);
      continue;
    }
    trackband b;
    b.stem = h.stem;
    const int stemrow = h.row - h.part;
    const auto at = static_cast<std::size_t>(stemrow);
    b.row = at < rows.size() && rows[at] >= 0 ? rows[at] : stemrow;
    b.port = x.port;
    b.first = h.first;
    b.last = last;
    b.name = x.name;
    b.solosafe = x.solosafe;
    b.playmaster = x.playmaster;
    bands.push_back(std::move(b));
  }
  for (portbands& port : out.ports) {
    std::stable_sort(port.bands.begin(), port.bands.end(),
                     [](const trackband& a, const trackband& b) { return a.first < b.first; });
    runsof(port);
  }
  return out;
}

trackbands bandsof(const stemdoc& doc) {
  const parsed p = parse(doc);
  if (!p) {
    trackbands out;
    out.error = p.error;
    return out;
  }
  return bandsof(p.model, p.rows);
}

}  // namespace stemdesk
