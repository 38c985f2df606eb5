#include "stemmodel.h"

#include <algorithm>
#include <limits>

#include "visible.h"
#include "znsr.h"

namespace stemdesk {

namespace {

using st = stemtable;

// Past this a "Len" or "Start" names nothing a unit could hold; kept well
// inside an int so that sums of them cannot overflow.
constexpr long long hugenumber = 1'000'000;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string rowtext(int row) { return "row " + std::to_string(row + 1); }

// A row of the model as the user sees it: `shown` gives the table's row of
// each row of the model, -1 for a continuation row the table lacks.
std::string shownrow(const std::vector<int>& shown, int row) {
  const auto at = static_cast<std::size_t>(row);
  if (row < 0 || at >= shown.size()) return rowtext(row);
  if (shown[at] >= 0) return rowtext(shown[at]);
  int stem = row;
  while (stem > 0 && shown[static_cast<std::size_t>(stem)] < 0) --stem;
  return "a continuation row of " + rowtext(std::max(0, shown[static_cast<std::size_t>(stem)]));
}

std::string tworows(const std::vector<int>& shown, int a, int b) {
  const std::string first = shownrow(shown, a);
  const std::string second = shownrow(shown, b);
  if (first.rfind("row ", 0) == 0 && second.rfind("row ", 0) == 0) return "rows " + first.substr(4) + " and " + second.substr(4);
  return first + " and " + second;
}

// A cell as a message quotes it: nothing it holds can act on a terminal.
std::string quoted(std::string_view text) { return "\"" + gvtext::visible(text) + "\""; }

std::string cellerror(int row, int column, std::string_view text, const std::string& why) {
  return rowtext(row) + ", " + std::string(st::headings()[static_cast<std::size_t>(column)]) + ": " + quoted(text) +
         " " + why;
}

// Digits only (after trimming); -1 when the text is not a plain number.
long long plainnumber(std::string_view text) {
  if (text.empty()) return -1;
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    n = std::min(n * 10 + (c - '0'), hugenumber);
  }
  return n;
}

std::string porttextof(outport p) { return std::string(p == outport::first ? port1 : port2); }

bool parselink(std::string_view cell, gv1link& link) {
  const std::string_view text = trimmed(cell);
  if (text.empty()) {
    link = {true, 0};
    return true;
  }
  if (text == unknownlink) {
    link = {false, 0};
    return true;
  }
  // The number after the first blank ("Stem 12", "stem 12"), or the whole
  // text ("12").
  const auto blankat = text.find(' ');
  if (blankat != std::string_view::npos && !znsr::sametext(text.substr(0, blankat), "stem")) return false;
  const long long n = plainnumber(trimmed(blankat == std::string_view::npos ? text : text.substr(blankat + 1)));
  if (n < 1 || n > unitrows) return false;
  link = {true, static_cast<int>(n)};
  return true;
}

std::string linktext(const gv1link& link) {
  if (!link.known) return std::string(unknownlink);
  return link.stem == 0 ? std::string() : "Stem " + std::to_string(link.stem);
}

bool marked(std::string_view cell) { return !trimmed(cell).empty(); }

// The rows a stem's continuation rows repeat from it.
std::string continuationdescription(std::string_view description) { return "* " + std::string(description) + " *"; }

}  // namespace

int rowsfor(std::size_t tracks) {
  return tracks <= static_cast<std::size_t>(rowtracks) ? 1 : static_cast<int>((tracks + rowtracks - 1) / rowtracks);
}

std::vector<rowhold> holdings(const stemmodel& model) {
  std::vector<rowhold> rows;
  int row = 0;
  for (std::size_t s = 0; s < model.stems.size(); ++s) {
    const stem& x = model.stems[s];
    const int parts = rowsfor(x.tracks.size());
    for (int part = 0; part < parts; ++part, ++row) {
      rowhold h;
      h.row = row;
      h.stem = static_cast<int>(s);
      h.part = part;
      h.port = x.port;
      h.offset = part * rowtracks;
      h.count = static_cast<int>(std::min<std::size_t>(rowtracks, x.tracks.size() - std::min<std::size_t>(x.tracks.size(), static_cast<std::size_t>(h.offset))));
      h.first = x.start + h.offset;
      rows.push_back(h);
    }
  }
  return rows;
}

std::vector<trackhold> trackholdings(const stemmodel& model) {
  std::vector<trackhold> tracks;
  for (const rowhold& h : holdings(model))
    for (int i = 0; i < h.count; ++i) tracks.push_back({h.port, h.first + i, h.stem, h.row, h.offset + i});
  return tracks;
}

std::vector<std::string> splitnames(std::string_view list) {
  std::vector<std::string> names;
  if (list.empty()) return names;
  for (;;) {
    const auto comma = list.find(',');
    if (comma == std::string_view::npos) {
      // A trailing comma adds no name, as the editor counts tracks.
      if (!list.empty() || names.empty()) names.emplace_back(list);
      return names;
    }
    names.emplace_back(trimmed(list.substr(0, comma)));
    list.remove_prefix(comma + 1);
  }
}

std::string joinnames(const std::vector<std::string>& names) {
  std::string text;
  std::size_t size = names.size();
  for (const auto& n : names) size += n.size();
  text.reserve(size);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ',';
    text += names[i];
  }
  return text;
}

parsed parse(const stemdoc& doc) {
  parsed out;
  stemmodel& m = out.model;
  m.op2 = doc.op2;
  m.op2known = doc.op2known;
  const stemtable& table = doc.table;
  // The continuation rows still to come for the last stem row.
  int stemrow = -1;
  int parts = 0;
  auto fail = [&out](std::string why) {
    out.error = std::move(why);
    return out;
  };
  auto fillcontinuations = [&m, &parts, &out] {
    if (m.stems.empty()) return;
    stem& x = m.stems.back();
    // A stem row whose continuation rows are missing (a file, or a row
    // cleared on its own) still means all its tracks: the rows are made.
    while (static_cast<int>(x.more.size()) + 1 < rowsfor(x.tracks.size())) {
      x.more.push_back({});
      out.rows.push_back(-1);
    }
    parts = 0;
  };

  for (int row = 0; row < table.rows(); ++row) {
    const auto cell = [&](int column) -> const std::string& { return table.cell(row, column); };

    // Port and "Len" mean the same on both kinds of row.
    outport port = outport::first;
    const std::string_view porttext = trimmed(cell(st::t_port));
    if (znsr::sametext(porttext, port1)) {
      port = outport::first;
    } else if (znsr::sametext(porttext, port2)) {
      port = outport::second;
    } else if (!porttext.empty()) {
      return fail(cellerror(row, st::t_port, cell(st::t_port), "is neither \"O/P 1\" nor \"O/P 2 (I/P)\""));
    }
    std::string_view lentext = trimmed(cell(st::t_len));
    const bool starred = !lentext.empty() && lentext.front() == '*';
    if (starred) lentext = trimmed(lentext.substr(1));
    const long long len = lentext.empty() ? 0 : plainnumber(lentext);
    if (len < 0) return fail(cellerror(row, st::t_len, cell(st::t_len), "is not a number of tracks"));
    if (len > porttracks * 2)
      return fail(cellerror(row, st::t_len, cell(st::t_len), "is more tracks than a GV-2 has"));
    const std::string_view starttext = trimmed(cell(st::t_start));
    const long long start = starttext.empty() ? 0 : plainnumber(starttext);
    if (start < 0) return fail(cellerror(row, st::t_start, cell(st::t_start), "is not a track number (1 to 127)"));
    std::array<gv1link, 2> links;
    for (int u = 0; u < 2; ++u) {
      const int column = u == 0 ? st::t_gv1 : st::t_gv2;
      if (!parselink(cell(column), links[static_cast<std::size_t>(u)]))
        return fail(cellerror(row, column, cell(column), "is not a GV-1 stem (\"Stem 1\" to \"Stem 16\", or 1 to 16)"));
    }

    if (row > 0 && trimmed(cell(st::t_index)) == "6") {
      if (m.stems.empty() || stemrow < 0)
        return fail(rowtext(row) + ": a continuation row without a stem above it");
      stem& x = m.stems.back();
      const int k = parts + 1;
      const long long expected = static_cast<long long>(x.tracks.size()) - static_cast<long long>(k) * rowtracks;
      if (expected <= 0)
        return fail(rowtext(row) + ": a continuation row past the " + std::to_string(x.tracks.size()) +
                    " tracks of the stem in " + rowtext(stemrow));
      const std::string where = rowtext(row) + ": the continuation row does not continue the stem in " +
                                rowtext(stemrow);
      if (port != x.port) return fail(where + " on its port (" + porttextof(x.port) + ")");
      if (len != std::min<long long>(expected, rowtracks))
        return fail(where + ": \"Len\" " + quoted(cell(st::t_len)) + " for its " +
                    std::to_string(std::min<long long>(expected, rowtracks)) + " tracks");
      if (start != x.start + static_cast<long long>(k) * rowtracks)
        return fail(where + ": \"Start\" " + quoted(cell(st::t_start)) + " is not track " +
                    std::to_string(x.start + k * rowtracks));
      if (!trimmed(cell(st::t_tracks)).empty())
        return fail(rowtext(row) + ", tracks: a continuation row's track names belong in its stem row (" +
                    rowtext(stemrow) + ")");
      if (marked(cell(st::t_ssafe)) && !x.solosafe)
        return fail(rowtext(row) + ", S.Safe: a continuation row is solo-safe only with its stem (" + rowtext(stemrow) +
                    ")");
      if (marked(cell(st::t_pmast)) && !x.playmaster)
        return fail(rowtext(row) + ", P.Mast: a continuation row is play-master only with its stem (" +
                    rowtext(stemrow) + ")");
      x.more.push_back({links});
      out.rows.push_back(row);
      ++parts;
      continue;
    }

    fillcontinuations();
    stemrow = row;
    stem x;
    x.name = cell(st::t_name);
    x.description = cell(st::t_desc);
    x.index = cell(st::t_index);
    x.format = cell(st::t_format);
    x.port = port;
    x.starred = starred;
    x.links = links;
    x.solosafe = marked(cell(st::t_ssafe));
    x.playmaster = marked(cell(st::t_pmast));
    if (len > 0 && porttext.empty())
      return fail(cellerror(row, st::t_port, cell(st::t_port), "is neither \"O/P 1\" nor \"O/P 2 (I/P)\""));
    if (len > 0 && start < 1)
      return fail(cellerror(row, st::t_start, cell(st::t_start), "is not a track number (1 to 127)"));
    x.start = len > 0 ? static_cast<int>(start) : std::max(1, static_cast<int>(start));
    x.tracks = splitnames(cell(st::t_tracks));
    if (static_cast<long long>(x.tracks.size()) > len)
      return fail(rowtext(row) + ", tracks: " + std::to_string(x.tracks.size()) + " track names for " +
                  std::to_string(len) + (len == 1 ? " track" : " tracks"));
    x.tracks.resize(static_cast<std::size_t>(len));
    m.stems.push_back(std::move(x));
    out.rows.push_back(row);
  }
  fillcontinuations();
  return out;
}

stemtable render(const stemmodel& model) {
  stemtable table;
  // A continuation row the model has no links for shows them unknown.
  const std::array<gv1link, 2> unknown{gv1link{false, 0}, gv1link{false, 0}};
  for (const rowhold& h : holdings(model)) {
    const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
    const int row = table.addrow();
    const auto& links = h.part == 0 ? x.links
                        : static_cast<std::size_t>(h.part) <= x.more.size()
                            ? x.more[static_cast<std::size_t>(h.part - 1)].links
                            : unknown;
    table.setcell(row, st::t_gv1, linktext(links[0]));
    table.setcell(row, st::t_gv2, linktext(links[1]));
    table.setcell(row, st::t_port, porttextof(x.port));
    table.setcell(row, st::t_start, std::to_string(h.first));
    if (h.part == 0) {
      table.setcell(row, st::t_desc, x.description);
      table.setcell(row, st::t_name, x.name);
      table.setcell(row, st::t_index, x.index);
      // Names missing at the end are empty anyway; left out, the last name
      // stays last and keeps its leading blanks.
      std::vector<std::string> names = x.tracks;
      while (!names.empty() && names.back().empty()) names.pop_back();
      table.setcell(row, st::t_tracks, joinnames(names));
      table.setcell(row, st::t_format, x.format);
      table.setcell(row, st::t_len, (x.starred ? "*" : "") + std::to_string(x.tracks.size()));
      if (x.solosafe) table.setcell(row, st::t_ssafe, "S.Safe");
      if (x.playmaster) table.setcell(row, st::t_pmast, "PM");
    } else {
      table.setcell(row, st::t_desc, continuationdescription(x.description));
      table.setcell(row, st::t_name, continuationname(x.name, h.part));
      table.setcell(row, st::t_index, "6");
      table.setcell(row, st::t_len, std::to_string(h.count));
    }
  }
  return table;
}

stemdoc renderdoc(const stemmodel& model) {
  stemdoc doc;
  doc.table = render(model);
  doc.op2 = model.op2;
  doc.op2known = model.op2known;
  return doc;
}

std::string checkmodel(const stemmodel& model, const std::vector<int>& shown) {
  const auto rowtext = [&shown](int row) { return shownrow(shown, row); };
  const std::vector<rowhold> rows = holdings(model);
  // Rows without a name or a track (a description alone, any text at all)
  // make no stem: a write of them would leave the unit with none.
  if (std::none_of(model.stems.begin(), model.stems.end(),
                   [](const stem& x) { return !x.name.empty() || !x.tracks.empty(); }))
    return "No Stems defined";
  if (rows.size() > static_cast<std::size_t>(unitrows)) {
    // Name the stem that no longer fits.
    const rowhold& past = rows[static_cast<std::size_t>(unitrows)];
    const std::string most = "a GV-2 holds at most " + std::to_string(unitrows) + " rows";
    const stem& x = model.stems[static_cast<std::size_t>(past.stem)];
    const int parts = rowsfor(x.tracks.size());
    if (parts == 1) return rowtext(past.row) + ": " + most;
    return rowtext(past.row - past.part) + ": its " + std::to_string(x.tracks.size()) + " tracks need rows up to " +
           rowtext(past.row - past.part + parts - 1) + "; " + most;
  }
  // Which row holds each track of each port, to refuse two rows on one track.
  std::vector<int> owner[2] = {std::vector<int>(porttracks + 1, -1), std::vector<int>(porttracks + 1, -1)};
  for (const rowhold& h : rows) {
    const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
    const std::string port = porttextof(x.port);
    if (h.count == 0) continue;
    const long long last = static_cast<long long>(h.first) + h.count - 1;
    // A wide stem is named by its stem row, where the user edits it.
    const int stemrow = h.row - h.part;
    if (last > porttracks)
      return rowtext(stemrow) + ": track " + std::to_string(last) + " passes track " + std::to_string(porttracks) +
             " of " + port;
    // Without "O/P 2" the second port's names are not sent, so its stems
    // would reach the unit without them.
    if (x.port == outport::second && model.op2known && !model.op2)
      return rowtext(h.row) + ": on " + port + " while \"O/P 2\" is off";
    auto& holders = owner[x.port == outport::first ? 0 : 1];
    for (long long track = h.first; track <= last; ++track) {
      int& holder = holders[static_cast<std::size_t>(track)];
      if (holder >= 0)
        return tworows(shown, holder, h.row) + ": both on track " +
               std::to_string(track) + " of " + port;
      holder = h.row;
    }
    // The bitmaps mark tracks 1 to 128 of the first port, 1 to 64 of the
    // second.
    const long long flaglimit = x.port == outport::first ? porttracks : 64;
    if ((x.solosafe || x.playmaster) && last > flaglimit)
      return rowtext(stemrow) + ": " + (x.solosafe ? "solo-safe" : "play-master") + " track " + std::to_string(last) +
             " passes track " + std::to_string(flaglimit) + " of " + port;
  }
  // A GV-1 stem is linked to one GV-2 row: the record has one byte for it.
  for (int u = 0; u < 2; ++u) {
    std::vector<int> linked(unitrows + 1, -1);
    for (const rowhold& h : rows) {
      const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
      const gv1link& l = (h.part == 0 ? x.links : x.more[static_cast<std::size_t>(h.part - 1)].links)[static_cast<std::size_t>(u)];
      if (!l.known || l.stem == 0) continue;
      int& holder = linked[static_cast<std::size_t>(l.stem)];
      if (holder >= 0)
        return tworows(shown, holder, h.row) + ": both linked to GV-1 #" +
               std::to_string(u + 1) + " Stem " + std::to_string(l.stem);
      holder = h.row;
    }
  }
  // The unit does not report which rows continue a stem: a read takes a row
  // that carries on from a full row under the continuation's own name as
  // that continuation. A stem of its own that looks so would come back
  // joined to the stem before it.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const rowhold& before = rows[i - 1];
    const rowhold& h = rows[i];
    if (h.part != 0 || before.count != rowtracks || h.count == 0 || h.port != before.port ||
        h.first != before.first + rowtracks)
      continue;
    const stem& a = model.stems[static_cast<std::size_t>(before.stem)];
    const stem& b = model.stems[static_cast<std::size_t>(h.stem)];
    if (heldname(b.name) == heldname(continuationname(heldname(a.name), before.part + 1)))
      return rowtext(h.row) + ": a stem named " + quoted(b.name) + " right after the 16 tracks of " +
             rowtext(before.row) + " would read back as their continuation; rename it or leave a track between them";
  }
  return {};
}

std::vector<unknownrow> unknownlinks(const stemmodel& model, const std::vector<int>& shown) {
  std::vector<unknownrow> out;
  for (const rowhold& h : holdings(model)) {
    const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
    // A row of no tracks and no name shows nothing on the unit: nothing of
    // it is lost.
    if (h.count == 0 && heldname(x.name).empty()) continue;
    const auto& links = h.part == 0 ? x.links : x.more[static_cast<std::size_t>(h.part - 1)].links;
    if (links[0].known && links[1].known) continue;
    unknownrow u;
    u.row = h.row;
    const auto at = static_cast<std::size_t>(h.row);
    if (at < shown.size()) {
      if (shown[at] >= 0) {
        u.row = shown[at];
      } else {
        int stem = h.row;
        while (stem > 0 && shown[static_cast<std::size_t>(stem)] < 0) --stem;
        u.row = std::max(0, shown[static_cast<std::size_t>(stem)]);
        u.continuation = true;
      }
    }
    u.name = heldname(h.part == 0 ? x.name : continuationname(x.name, h.part));
    u.which = links[0].known ? 2 : links[1].known ? 1 : 0;
    out.push_back(std::move(u));
  }
  return out;
}

std::vector<std::string> unknowns(const stemmodel& model, const std::vector<int>& shown) {
  std::vector<std::string> out;
  for (const unknownrow& u : unknownlinks(model, shown))
    out.push_back((u.continuation ? "a continuation row of " : "") + rowtext(u.row) + " " + u.name +
                  (u.which == 2 ? " (GV-1 #2)" : u.which == 1 ? " (GV-1 #1)" : ""));
  if (!model.op2known) out.push_back("\"O/P 2\"");
  return out;
}

std::string unknownwords(const stemmodel& model, const std::vector<int>& shown) {
  std::vector<std::string> rows = unknowns(model, shown);
  if (!model.op2known) rows.pop_back();
  std::string text;
  if (!rows.empty()) {
    std::string list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) list += i + 1 == rows.size() ? " and " : ", ";
      list += rows[i];
    }
    text = "The unit does not report GV-1 links: those of " + list +
           " are not known here, and writing clears them on the unit.";
  }
  if (!model.op2known) {
    const bool second = std::any_of(model.stems.begin(), model.stems.end(),
                                    [](const stem& x) { return x.port == outport::second && !x.tracks.empty(); });
    text += std::string(text.empty() ? "" : " ") + "The unit does not report \"O/P 2\" either, and writing sets it " +
            (second ? "on." : "off.");
  }
  return text;
}

stemmodel clearunknowns(stemmodel model) {
  auto clear = [](std::array<gv1link, 2>& links) {
    for (auto& l : links)
      if (!l.known) l = {true, 0};
  };
  bool second = false;
  for (stem& x : model.stems) {
    clear(x.links);
    for (auto& c : x.more) clear(c.links);
    second = second || (x.port == outport::second && !x.tracks.empty());
  }
  if (!model.op2known) {
    model.op2 = second;
    model.op2known = true;
  }
  return model;
}

}  // namespace stemdesk
