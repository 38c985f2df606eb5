// The configuration file reader, fed any file content.
//
// Input: the content of gv-2.ini as it stands; its first bytes also serve as
// a key and a value to store afterwards. Everything runs in memory, through
// the text the store's file functions read and write (loadtext, text), so
// no file is made per input.
//
// Checked for every input:
// - the table holds the file's first 256 lines, whatever their line ends
//   (LF, CR LF or a lone CR), compared with a plain model of the split;
// - a save writes exactly 256 lines, re-reading it gives the same 256
//   entries, and saving those again gives the same file;
// - the typed getters agree between the table read and the table re-read;
// - after storing a key and a value taken from the input, whatever bytes
//   they hold, a save writes 256 lines that read back as the table in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config.h"
#include "znsr.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// Line ends turned into LF, then split; a line end at the very end opens no
// further line. Only the first 256 lines count.
std::vector<std::string> model(const std::string& text) {
  std::string unified;
  unified.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t cr = text.find('\r', at);
    if (cr == std::string::npos) {
      unified.append(text, at);
      break;
    }
    unified.append(text, at, cr - at);
    unified += '\n';
    at = cr + 1;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  std::vector<std::string> lines;
  lines.reserve(config::store::lines);
  std::size_t start = 0;
  while (start < unified.size() && lines.size() < config::store::lines) {
    const std::size_t end = unified.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(unified.substr(start));
      break;
    }
    lines.push_back(unified.substr(start, end - start));
    start = end + 1;
  }
  lines.resize(config::store::lines);
  return lines;
}

// Keys compare without letter case: storing an unchanged value under a key
// spelt differently renames the key in memory and writes nothing.
bool sametable(const config::store& a, const config::store& b) {
  for (int i = 0; i < config::store::lines; ++i) {
    const bool same = i % 2 == 0 ? znsr::sametext(a.entry(i), b.entry(i)) : a.entry(i) == b.entry(i);
    if (!same) return false;
  }
  return true;
}

// What a save of `s` writes.
void requirewholefile(const config::store& s, const std::string& text) {
  require(text.find('\r') == std::string::npos, "a saved file has no CR");
  std::size_t ends = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++ends;
  std::size_t expected = 0;
  for (int i = 0; i < config::store::lines; ++i) expected += s.entry(i).size() + 1;
  require(ends == config::store::lines, "a saved file has 256 lines");
  require(text.size() == expected, "a saved file holds exactly the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  // A store opened on no file: a change is kept in memory and saving it
  // writes nothing.
  config::store first;
  first.loadtext(content);
  const auto lines = model(content);
  for (int i = 0; i < config::store::lines; ++i)
    require(first.entry(i) == lines[static_cast<std::size_t>(i)], "the table holds the file's first 256 lines");

  const std::string saved = first.text();
  requirewholefile(first, saved);

  config::store again;
  again.loadtext(saved);
  require(sametable(first, again), "a saved file reads back as the same 256 entries");
  require(again.text() == saved, "saving a re-read table gives the same file");

  for (int pair = 0; pair < config::store::pairs; ++pair) {
    const std::string& key = first.entry(2 * pair);
    if (key.empty()) break;
    require(first.getstring(key) == again.getstring(key), "getstring agrees after a save");
    require(first.cfound() && again.cfound(), "a stored key is found");
    require(first.getint(key) == again.getint(key), "getint agrees after a save");
    require(first.getbool(key) == again.getbool(key), "getbool agrees after a save");
  }

  const std::string key = content.substr(0, 16);
  const std::string value = content.size() > 16 ? content.substr(16, 64) : std::string();
  again.putstring(key, value);
  const std::string changed = again.text();
  requirewholefile(again, changed);
  config::store after;
  after.loadtext(changed);
  require(sametable(again, after), "after a change the file reads back as the table in memory");
  return 0;
}
