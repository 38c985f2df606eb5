// The configuration file reader, fed any file content.
//
// Input: the content of gv-2.ini as it stands; its first bytes also serve as
// a key and a value to store afterwards. Everything runs in memory, through
// the text the store's file functions read and write (loadtext, text), so
// no file is made per input.
//
// Checked for every input:
// - the table holds the file's first 256 lines, whatever their line ends
//   (LF, CR LF or a lone CR), compared with a plain model of the split
//   built in one pass;
// - a save writes exactly those 256 lines, each ended by LF (the model's
//   file), re-reading it gives the same 256 entries, and saving those again
//   gives the same file;
// - the typed getters agree between the table read and the table re-read
//   (each a lookup in the store's index, so a full table costs no more than
//   a walk over it);
// - after storing a key and a value taken from the input, whatever bytes
//   they hold, a save writes 256 lines that read back as the table in memory.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config.h"
#include "znsr.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

constexpr auto tablelines = static_cast<std::size_t>(config::store::lines);

// The plain model: line ends turned into LF, then split; a line end at the
// very end opens no further line. Only the first 256 lines count. `file` is
// what a save of them writes: each line ended by LF, so it holds no CR.
struct model {
  std::string file;
  std::array<std::string_view, tablelines> lines{};

  explicit model(std::string_view text) {
    file.reserve(text.size() + tablelines + 1);
    for (std::size_t at = 0;;) {
      const std::size_t cr = text.find('\r', at);
      if (cr == std::string_view::npos) {
        file.append(text.substr(at));
        break;
      }
      file.append(text.substr(at, cr - at));
      file += '\n';
      at = cr + 1;
      if (at < text.size() && text[at] == '\n') ++at;
    }
    // Walked by pointer, as the table is for every input.
    std::array<std::size_t, tablelines + 1> starts{};
    std::size_t* start = starts.data();
    std::size_t* const last = start + tablelines;
    std::size_t at = 0;
    for (; at < file.size() && start != last; ++start) {
      *start = at;
      const std::size_t end = file.find('\n', at);
      if (end == std::string::npos) file += '\n';
      at = end == std::string::npos ? file.size() : end + 1;
    }
    file.resize(at);
    // The lines the text lacks are empty.
    const std::size_t missing = static_cast<std::size_t>(last - start);
    for (std::size_t i = 0; start != last; ++start, ++i) *start = at + i;
    file.append(missing, '\n');
    *last = file.size();
    std::string_view* line = lines.data();
    for (start = starts.data(); start != last; ++start, ++line)
      *line = std::string_view(file.data() + start[0], start[1] - start[0] - 1);
  }
};

// Entries compared by length and bytes; most are empty.
bool same(const std::string& a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// What a save of `s` writes, as far as the text shows it: no CR, 256 LF
// and the length of the 256 entries, each with its LF.
void requirewholefile(const config::store& s, const std::string& text) {
  require(text.find('\r') == std::string::npos, "a saved file has no CR");
  std::size_t ends = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))); ++at)
    ++ends;
  std::size_t expected = tablelines;
  for (const std::string& entry : s.entries()) expected += entry.size();
  require(ends == tablelines, "a saved file has 256 lines");
  require(text.size() == expected, "a saved file holds exactly the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const model expected(content);

  // Stores opened on no file: a change is kept in memory and saving it
  // writes nothing. They are kept from input to input for their strings'
  // room; loadtext replaces all of a store's table, which the model checks.
  static config::store first;
  static config::store again;
  static config::store after;

  first.loadtext(content);
  // The model's file has 256 lines, each ended by LF and none holding a CR.
  const std::string saved = first.text();
  require(saved == expected.file, "a save writes the 256 lines, each ended by LF");

  again.loadtext(saved);
  require(again.text() == saved, "saving a re-read table gives the same file");
  {
    const std::string* a = first.entries().data();
    const std::string* b = again.entries().data();
    const std::string_view* line = expected.lines.data();
    for (const std::string* const end = a + tablelines; a != end; ++a, ++b, ++line) {
      require(same(*a, *line), "the table holds the file's first 256 lines");
      require(same(*b, *a), "a saved file reads back as the same 256 entries");
    }
  }

  for (int pair = 0; pair < config::store::pairs; ++pair) {
    const std::string& key = first.entry(2 * pair);
    if (key.empty()) break;
    const int found = first.findconfig(key);
    require(found >= 0 && found <= pair && znsr::sametext(first.entry(2 * found), key),
            "a key is found at its pair or at an earlier one spelt alike");
    require(first.getstring(key) == again.getstring(key), "getstring agrees after a save");
    require(first.cfound() && again.cfound(), "a stored key is found");
    require(first.getint(key) == again.getint(key), "getint agrees after a save");
    require(first.getbool(key) == again.getbool(key), "getbool agrees after a save");
  }

  // Stored in memory, a key spelt differently from the one in the table
  // renames it, so the file written then reads back exactly.
  const std::string_view key = content.substr(0, 16);
  const std::string_view value = content.size() > 16 ? content.substr(16, 64) : std::string_view();
  again.putstring(key, value);
  const std::string changed = again.text();
  requirewholefile(again, changed);
  after.loadtext(changed);
  {
    const std::string* a = again.entries().data();
    const std::string* b = after.entries().data();
    for (const std::string* const end = a + tablelines; a != end; ++a, ++b)
      require(same(*b, *a), "after a change the file reads back as the table in memory");
  }
  return 0;
}
