// The configuration file reader, fed any file content.
//
// Input: the content of gv-2.ini as it stands; its first bytes also serve as
// a key and a value to store afterwards. Everything runs in memory, through
// the text the store's file functions read and write (loadtext, text), so
// no file is made per input.
//
// Checked for every input:
// - the table holds the file's first 256 lines, whatever their line ends
//   (LF, CR LF or a lone CR): a plain model of the split gives the file a
//   save of them writes, and the entries are walked along it once;
// - a save writes exactly that file, and re-reading it gives the same 256
//   entries, so saving those again gives the same file (a save is made of
//   the entries alone);
// - the typed getters agree between the table read and the table re-read
//   (each a lookup in the store's index, so a full table costs no more than
//   a walk over it);
// - after storing a key and a value taken from the input, whatever bytes
//   they hold, a save writes 256 lines, no CR, that hold exactly the table
//   in memory and read back as it.
//
// The stores are kept from input to input, and every pass over the 256
// entries goes by pointer: the table's size, not the input's, sets the cost
// of a run.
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
// very end opens no further line. Only the first 256 lines count, and the
// model is what a save of them writes: each line ended by LF, so it holds no
// CR and exactly 256 LF.
void model(std::string_view text, std::string& file) {
  file.clear();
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
  std::size_t lines = 0;
  std::size_t at = 0;
  for (; at < file.size() && lines < tablelines; ++lines) {
    const std::size_t end = file.find('\n', at);
    if (end == std::string::npos) file += '\n';
    at = end == std::string::npos ? file.size() : end + 1;
  }
  file.resize(at);
  // The lines the text lacks are empty.
  file.append(tablelines - lines, '\n');
}

// Walks the 256 entries of `s` along `file`: each entry must be the text up
// to the next LF. (An empty entry reads one byte, at worst the string's
// closing NUL.)
bool holds(const config::store& s, const std::string& file) {
  const char* at = file.data();
  const char* const end = at + file.size();
  for (const std::string& entry : s.entries()) {
    const std::size_t n = entry.size();
    if (n != 0) {
      if (static_cast<std::size_t>(end - at) <= n || std::memcmp(at, entry.data(), n) != 0) return false;
      at += n;
    }
    if (*at != '\n') return false;
    ++at;
  }
  return at == end;
}

// Entries compared by length and bytes; most are empty.
bool same(const std::string& a, const std::string& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// What a save writes, as far as the text alone shows it: no CR and 256 LF.
void requirelines(const std::string& text) {
  require(text.find('\r') == std::string::npos, "a saved file has no CR");
  std::size_t ends = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))); ++at)
    ++ends;
  require(ends == tablelines, "a saved file has 256 lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  static std::string expected;
  model(content, expected);

  // Stores opened on no file: a change is kept in memory and saving it
  // writes nothing. They are kept from input to input for their strings'
  // room; loadtext replaces all of a store's table, which the model checks.
  static config::store first;
  static config::store again;
  static config::store after;

  first.loadtext(content);
  require(holds(first, expected), "the table holds the file's first 256 lines");
  const std::string saved = first.text();
  require(saved == expected, "a save writes the 256 lines, each ended by LF");

  // The same entries save to the same file: a save is made of the entries
  // alone, so comparing them covers saving the re-read table again.
  again.loadtext(saved);
  {
    const std::string* a = first.entries().data();
    const std::string* b = again.entries().data();
    for (const std::string* const end = a + tablelines; a != end; ++a, ++b)
      require(same(*b, *a), "a saved file reads back as the same 256 entries");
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
  requirelines(changed);
  require(holds(again, changed), "a saved file holds exactly the table");
  after.loadtext(changed);
  {
    const std::string* a = again.entries().data();
    const std::string* b = after.entries().data();
    for (const std::string* const end = a + tablelines; a != end; ++a, ++b)
      require(same(*b, *a), "after a change the file reads back as the table in memory");
  }
  return 0;
}
