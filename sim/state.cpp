// The unit state as a text file, and random units to test readers with.
#include <algorithm>
#include <charconv>
#include <map>
#include <random>

#include "gvsim.h"
#include "znsr.h"

namespace gvsim {

namespace {

// readstate() demands this as the first line that is neither blank nor a # comment, but compares
// it word by word, so extra blanks between the words are accepted.
constexpr std::string_view header = "gvsim state 1";
// Every name is exactly this many bytes: readstate() refuses a stemname or trackname record with
// any other count, and randomstate() builds names of this length.
constexpr std::size_t namesize = 8;
// As many as there are track numbers.
constexpr std::size_t rowlimit = 255;

// Each byte comes out with a space before it, so callers append the result straight after a record
// keyword: {0x01, 0xAB} gives " 01 AB". The cast passes the name bytes held in std::string chars
// as 0 to 255 whatever the sign of char.
std::string hexbytes(const auto& bytes) {
  std::string text;
  for (const auto b : bytes) text += " " + znsr::byte2hex(static_cast<std::uint8_t>(b));
  return text;
}

// Splits on space, tab, CR, VT and FF, so a file with CR LF line ends reads the same; a blank line
// gives no words.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  const char* blanks = " \t\r\v\f";
  for (std::size_t at = line.find_first_not_of(blanks); at != std::string_view::npos;
       at = line.find_first_not_of(blanks, at)) {
    // find_first_of gives npos for the last word, which min() turns into the line's end.
    const std::size_t end = std::min(line.find_first_of(blanks, at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// Exactly two characters, both hexadecimal digits in either case: "7" fails the size test, and
// "4G" parses only "4", so the pointer check refuses it.
std::optional<std::uint8_t> hexbyte(std::string_view word) {
  std::uint8_t b = 0;
  if (word.size() != 2) return std::nullopt;
  const auto r = std::from_chars(word.data(), word.data() + 2, b, 16);
  if (r.ec != std::errc() || r.ptr != word.data() + 2) return std::nullopt;
  return b;
}

// A decimal number from `low` to `high`.
std::optional<int> decimal(std::string_view word, int low, int high) {
  // The whole word must parse: "12x" fails the pointer check, "16" as a row fails the range, and a
  // value too big for int fails with an error code.
  int n = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), n);
  if (r.ec != std::errc() || r.ptr != word.data() + word.size() || n < low || n > high) return std::nullopt;
  return n;
}

}  // namespace

// Zero entries of a row are left out, and a row with none left writes no record, because
// readstate() refuses 00 as a track number and reads a missing row as empty. Names are written
// only when not empty; the bitmaps and link tables always are.
std::string writestate(const unitstate& state) {
  const stemtable& t = state.table;
  std::string text = std::string(header) + "\n";
  text += std::string("op2 ") + (state.op2 ? "on" : "off") + "\n";
  text += std::string("complete ") + (t.complete ? "yes" : "no") + "\n";
  for (std::size_t row = 0; row < t.tracks.size(); ++row) {
    std::vector<std::uint8_t> numbers;
    for (const std::uint8_t b : t.tracks[row])
      if (b != 0) numbers.push_back(b);
    if (!numbers.empty()) text += "row " + std::to_string(row) + hexbytes(numbers) + "\n";
  }
  // One index serves both name arrays, as both have 256 entries.
  for (std::size_t k = 0; k < t.stemnames.size(); ++k) {
    if (!t.stemnames[k].empty()) text += "stemname " + std::to_string(k) + hexbytes(t.stemnames[k]) + "\n";
    if (!t.tracknames[k].empty()) text += "trackname " + std::to_string(k) + hexbytes(t.tracknames[k]) + "\n";
  }
  text += "solosafe" + hexbytes(t.solosafe) + "\n";
  text += "playmaster" + hexbytes(t.playmaster) + "\n";
  text += "gv1links" + hexbytes(t.gv1links) + "\n";
  text += "gv1links2" + hexbytes(t.gv1links2) + "\n";
  text += "continuation" + hexbytes(t.continuation) + "\n";
  return text;
}

// Reads line by line, counting every line for the messages, and stops at the first fault; `given`
// maps each record key to its first line so that a repeat can point back to it.
std::optional<unitstate> readstate(std::string_view text, std::string& error) {
  unitstate state;
  stemtable& t = state.table;
  int number = 0;
  std::string why;
  // Each record once: where it was first given.
  std::map<std::string, int> given;
  bool started = false;

  // The bytes after the first `skip` words, `count` of them (any number
  // up to `rowlimit` when count is 0).
  auto bytesof = [&](const std::vector<std::string_view>& w, std::size_t skip, std::size_t count,
                     std::vector<std::uint8_t>& out) {
    const std::size_t n = w.size() - skip;
    // A count of 0 is for rows, whose length is checked against rowlimit by the caller.
    if (count != 0 && n != count) {
      why = std::string(w[0]) + " needs " + std::to_string(count) + " bytes, not " + std::to_string(n);
      return false;
    }
    for (std::size_t i = skip; i < w.size(); ++i) {
      const auto b = hexbyte(w[i]);
      if (!b) {
        why = "\"" + std::string(w[i]) + "\" is not a byte in two hexadecimal digits";
        return false;
      }
      out.push_back(*b);
    }
    return true;
  };
  // The target's own size is the byte count required: 24 for solosafe and playmaster, 16 for the
  // link and continuation tables.
  auto fixed = [&](const std::vector<std::string_view>& w, auto& target) {
    std::vector<std::uint8_t> bytes;
    if (!bytesof(w, 1, target.size(), bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), target.begin());
    return true;
  };
  // Exactly one word must follow the keyword, and only the two given spellings count.
  auto choice = [&](const std::vector<std::string_view>& w, const char* yes, const char* no, bool& target) {
    if (w.size() == 2 && (w[1] == yes || w[1] == no)) {
      target = w[1] == yes;
      return true;
    }
    why = std::string(w[0]) + " is " + yes + " or " + no;
    return false;
  };
  auto record = [&](const std::vector<std::string_view>& w) -> bool {
    const std::string_view kind = w[0];
    const bool row = kind == "row";
    const bool named = kind == "stemname" || kind == "trackname";
    const bool single = kind == "op2" || kind == "complete" || kind == "solosafe" || kind == "playmaster" ||
                        kind == "gv1links" || kind == "gv1links2" || kind == "continuation";
    if (!row && !named && !single) {
      why = "unknown record \"" + std::string(kind) + "\"";
      return false;
    }
    // Rows and names carry their index in the key, so "row 3" and "row 4" may both appear but "row
    // 3" twice is refused.
    std::string key(kind);
    std::size_t at = 0;
    if (row || named) {
      const auto n = w.size() > 1 ? decimal(w[1], 0, row ? 15 : 255) : std::nullopt;
      if (!n) {
        why = row ? "row needs a row number, 0 to 15" : key + " needs a track index, 0 to 255";
        return false;
      }
      at = static_cast<std::size_t>(*n);
      key += " " + std::to_string(at);
    }
    if (const auto [first, fresh] = given.try_emplace(key, number); !fresh) {
      why = key + " given twice (first on line " + std::to_string(first->second) + ")";
      return false;
    }
    if (kind == "op2") return choice(w, "on", "off", state.op2);
    if (kind == "complete") return choice(w, "yes", "no", t.complete);
    if (kind == "solosafe") return fixed(w, t.solosafe);
    if (kind == "playmaster") return fixed(w, t.playmaster);
    if (kind == "gv1links") return fixed(w, t.gv1links);
    if (kind == "gv1links2") return fixed(w, t.gv1links2);
    if (kind == "continuation") return fixed(w, t.continuation);
    std::vector<std::uint8_t> bytes;
    if (named) {
      if (!bytesof(w, 2, namesize, bytes)) return false;
      (kind == "stemname" ? t.stemnames : t.tracknames)[at].assign(bytes.begin(), bytes.end());
      return true;
    }
    // "row 3" with no bytes is accepted and leaves the row empty.
    if (!bytesof(w, 2, 0, bytes)) return false;
    if (bytes.size() > rowlimit) {
      why = key + " holds " + std::to_string(bytes.size()) + " track numbers, more than " + std::to_string(rowlimit);
      return false;
    }
    // 0 marks an unused place in a row, so it cannot be given as a track number.
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) {
      why = "track number 00 in " + key + ": numbers are 01 to FF";
      return false;
    }
    t.tracks[at] = std::move(bytes);
    return true;
  };

  // A last line without a newline is still read, as the missing newline is clamped to the text's
  // end; a final newline adds no further line.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    const auto w = words(line);
    // Only a first word starting with # makes a comment line, so comments and blank lines may also
    // come before the header.
    if (w.empty() || w[0].front() == '#') continue;
    bool good = false;
    if (!started) {
      good = w.size() == 3 && w[0] == "gvsim" && w[1] == "state" && w[2] == "1";
      if (!good) why = "not a gvsim state file: it starts with \"" + std::string(header) + "\"";
      started = true;
    } else {
      good = record(w);
    }
    if (!good) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  if (!started) {
    error = "line " + std::to_string(std::max(number, 1)) + ": no \"" + std::string(header) +
            "\" line: not a gvsim state file";
    return std::nullopt;
  }
  error.clear();
  return state;
}

// The draws come in a fixed order (rows, names, bitmaps, links, flags), so reordering them changes
// the unit a given seed produces.
unitstate randomstate(std::uint32_t seed) {
  // mt19937's sequence is the same everywhere; the standard distributions'
  // are not, so the numbers are cut down by hand.
  std::mt19937 random(seed);
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const auto byte = [&] { return static_cast<std::uint8_t>(below(256)); };
  unitstate state;
  stemtable& t = state.table;

  // Runs of neighbouring tracks, as stems are, on the first port, the second
  // or both, with jumps anywhere: rows overlap and numbers repeat.
  for (auto& row : t.tracks) {
    // Picks one of three ranges: 1 to 0x80, 0x81 to 0xFF, or 1 to 0xFF.
    const std::uint32_t port = below(3);
    const std::uint32_t low = port == 1 ? 0x81 : 1;
    const std::uint32_t high = port == 0 ? 0x80 : 0xFF;
    const std::uint32_t count = below(61);
    std::uint32_t n = low;
    for (std::uint32_t i = 0; i < count; ++i) {
      // The first number, and about one in five after it, is drawn anywhere in the range; the
      // others follow on by one, wrapping from high back to low, e.g. 0x7F, 0x80, 0x01 when the
      // range is 1 to 0x80.
      n = i == 0 || below(5) == 0 ? low + below(high - low + 1) : n == high ? low : n + 1;
      row.push_back(static_cast<std::uint8_t>(n));
    }
  }

  // Bytes a program must show or keep without tripping over: NUL, control
  // bytes, DEL, a UTF-8 lead byte without its follower, bytes no UTF-8 has.
  static constexpr std::uint8_t awkward[] = {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x7F, 0x80,
                                             0xA9, 0xC3, 0xE2, 0xFE, 0xFF, 0x20, 0x41, 0x2C};
  const auto name = [&] {
    std::string n;
    // Five kinds, chosen with equal odds: empty, all blanks, padded text, any bytes, or bytes from
    // `awkward`.
    switch (below(5)) {
      case 0:  // never written
        break;
      case 1:
        n.assign(namesize, ' ');
        break;
      case 2:  // text padded with blanks, as a program writes it
        // From 0 to 8 printable characters from 0x21 to 0x7E, then padded to 8 with spaces.
        for (std::uint32_t i = below(namesize + 1); i > 0; --i) n.push_back(static_cast<char>(0x21 + below(0x5E)));
        n.resize(namesize, ' ');
        break;
      case 3:
        for (std::size_t i = 0; i < namesize; ++i) n.push_back(static_cast<char>(byte()));
        break;
      default:
        for (std::size_t i = 0; i < namesize; ++i) n.push_back(static_cast<char>(awkward[below(sizeof awkward)]));
    }
    return n;
  };
  for (std::size_t k = 0; k < t.stemnames.size(); ++k) {
    t.stemnames[k] = name();
    t.tracknames[k] = name();
  }

  for (auto* bytes : {&t.solosafe, &t.playmaster})
    for (auto& b : *bytes) b = byte();
  for (auto* bytes : {&t.gv1links, &t.gv1links2, &t.continuation})
    for (auto& b : *bytes) b = below(3) == 0 ? std::uint8_t{0} : byte();
  t.complete = below(2) == 1;
  state.op2 = below(2) == 1;
  return state;
}

}  // namespace gvsim
