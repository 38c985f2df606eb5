// The configuration file reader, fed any file content.
//
// Input: the content of gv-2.ini as it stands; its first bytes also serve as
// a key and a value to store afterwards.
//
// Checked for every input:
// - the table holds the file's first 256 lines, whatever their line ends
//   (LF, CR LF or a lone CR), compared with a plain model of the split;
// - a save writes exactly 256 lines, re-reading it gives the same 256
//   entries, and saving those again gives the same file;
// - the typed getters agree between the table read and the table re-read;
// - after storing a key and a value taken from the input, whatever bytes
//   they hold, a save writes 256 lines that read back as the table in memory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config.h"
#include "znsr.h"

namespace {

namespace fs = std::filesystem;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

const fs::path& folder() {
  // Never destroyed, so that the exit handler can still remove it.
  static const fs::path* made = [] {
    // A memory-backed folder when there is one: every run writes the file
    // several times.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* p = new fs::path(base / ("gvfuzz-config-" + std::to_string(::getpid())));
    fs::create_directories(*p);
    return p;
  }();
  static const bool cleanup = [] {
    return std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*made, ignored);
    }) == 0;
  }();
  (void)cleanup;
  return *made;
}

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Line ends turned into LF, then split; a line end at the very end opens no
// further line. Only the first 256 lines count.
std::vector<std::string> model(const std::string& text) {
  std::string unified;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      unified += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      unified += text[i];
    }
  }
  std::vector<std::string> lines;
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

void requirewholefile(const config::store& s) {
  const std::string text = readfile(s.path());
  std::size_t ends = 0;
  std::size_t expected = 0;
  for (char c : text) {
    require(c != '\r', "a saved file has no CR");
    if (c == '\n') ++ends;
  }
  for (int i = 0; i < config::store::lines; ++i) expected += s.entry(i).size() + 1;
  require(ends == config::store::lines, "a saved file has 256 lines");
  require(text.size() == expected, "a saved file holds exactly the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const fs::path file = folder() / "gv-2.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
  }

  config::store first;
  require(first.initconfig("gv-2", folder()) == config::openresult::loaded, "an existing file loads");
  const auto lines = model(content);
  for (int i = 0; i < config::store::lines; ++i)
    require(first.entry(i) == lines[static_cast<std::size_t>(i)], "the table holds the file's first 256 lines");

  require(first.saveconfig(), "the file can be saved");
  requirewholefile(first);
  const std::string saved = readfile(file);

  config::store again;
  require(again.initconfig("gv-2", folder()) == config::openresult::loaded, "a saved file loads");
  require(sametable(first, again), "a saved file reads back as the same 256 entries");
  require(again.saveconfig(), "the file can be saved again");
  require(readfile(file) == saved, "saving a re-read table gives the same file");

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
  // An unchanged value (or a new key with an empty one) is not written at
  // once; the next save writes it with the rest.
  again.saveconfig();
  requirewholefile(again);
  config::store after;
  after.initconfig("gv-2", folder());
  require(sametable(again, after), "after a change the file reads back as the table in memory");
  return 0;
}
