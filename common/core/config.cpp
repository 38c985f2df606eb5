#include "config.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "savefile.h"
#include "znsr.h"

namespace config {

namespace {

std::size_t slotof(std::string_view key) {
  // FNV-1a over the key with bit 5 set in every byte: keys that sametext
  // takes as equal land on the same slot (others may too).
  std::uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ (static_cast<std::uint8_t>(c) | 0x20u)) * 16777619u;
  return h ^ (h >> 16);
}

}  // namespace

int store::lookup(std::string_view key) const {
  for (std::size_t s = slotof(key) % indexslots;; s = (s + 1) % indexslots) {
    const int pair = index_[s] - 1;
    if (pair < 0) return -1;
    const std::string& k = parray_[static_cast<std::size_t>(2 * pair)];
    if (k.size() == key.size() && znsr::sametext(k, key)) return pair;
  }
}

void store::reindex() {
  index_.fill(0);
  used_ = 0;
  indexfrom(0);
  indexed_ = true;
}

// Takes in the keys from `pair` on up to the next empty one; a key spelt as
// one already indexed stays hidden behind it.
void store::indexfrom(int pair) {
  for (used_ = pair; used_ < pairs; ++used_) {
    const std::string& k = parray_[static_cast<std::size_t>(2 * used_)];
    if (k.empty()) break;
    if (lookup(k) >= 0) continue;
    std::size_t s = slotof(k) % indexslots;
    while (index_[s] != 0) s = (s + 1) % indexslots;
    index_[s] = static_cast<std::uint8_t>(used_ + 1);
  }
}

openresult store::initconfig(const std::string& basename, const std::filesystem::path& folder) {
  for (std::size_t i = 0; i < extent_; ++i) parray_[i].clear();
  extent_ = 0;
  reindex();
  cfound_ = false;
  saves_ = 0;
  path_ = folder / (basename + ".ini");
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return openresult::nofolder;
  // A settings file holds a few hundred short lines: anything past the
  // bound, or a pipe or device in its place, is no settings file.
  std::string text;
  if (files::readfile(path_, text, settingslimit)) return openresult::nofile;
  loadtext(text);
  return openresult::loaded;
}

void store::loadtext(std::string_view content) {
  // Lines may end in LF, CR LF or a lone CR; a line end at the very end
  // opens no further line. Each kind of line end is searched for once, and
  // the walk is by pointer, as it runs for every input of the fuzzer.
  const char* at = content.data();
  const char* const end = at + content.size();
  auto next = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* cr = next(at, '\r');
  const char* lf = next(at, '\n');
  std::string* line = parray_.data();
  std::string* const last = line + lines;
  if (cr == end) {
    // LF alone, as every saved file has it.
    for (; at != end && line != last; ++line) {
      // Most lines of a saved file are empty.
      if (*at == '\n') {
        line->clear();
        ++at;
        continue;
      }
      const char* stop = next(at, '\n');
      line->assign(at, static_cast<std::size_t>(stop - at));
      at = stop == end ? end : stop + 1;
    }
  }
  for (; at != end && line != last; ++line) {
    if (cr < at) cr = next(at, '\r');
    if (lf < at) lf = next(at, '\n');
    const char* stop = std::min(cr, lf);
    line->assign(at, static_cast<std::size_t>(stop - at));
    if (stop == end) {
      ++line;
      break;
    }
    at = stop + 1;
    if (stop == cr && at == lf && lf != end) ++at;
  }
  const std::size_t filled = static_cast<std::size_t>(line - parray_.data());
  for (std::string* const stale = parray_.data() + extent_; line < stale; ++line) line->clear();
  extent_ = filled;
  // Indexed at the first lookup: a table that is only saved needs none.
  indexed_ = false;
}

std::string store::text() const {
  const std::string* const first = parray_.data();
  const std::string* const end = first + extent_;
  std::size_t size = parray_.size();
  for (const std::string* line = first; line != end; ++line) size += line->size();
  // The lines past extent_ are empty: their LFs are already in place.
  std::string all(size, '\n');
  char* out = all.data();
  for (const std::string* line = first; line != end; ++line) {
    std::memcpy(out, line->data(), line->size());
    out += line->size() + 1;  // past its LF
  }
  return all;
}

bool store::saveconfig() {
  if (path_.empty()) return false;
  const std::error_code failed = files::savefile(path_, text());
  const std::string reason = failed ? failed.message() : std::string();
  if (reason != saveerror_) {
    saveerror_ = reason;
    if (savestate) savestate(reason);
  }
  if (failed) return false;
  ++saves_;
  return true;
}

int store::findconfig(std::string_view key) {
  if (!indexed_) reindex();
  const int found = lookup(key);
  cfound_ = found >= 0;
  if (cfound_) return found;
  return used_ < pairs ? used_ : -1;
}

bool store::putconfig(std::string_view key, std::string_view value) {
  // An empty key would mark the end of the used pairs and hide the rest; a
  // line end inside a key or value would shift every line after it.
  if (key.empty() || key.find_first_of("\r\n") != std::string_view::npos ||
      value.find_first_of("\r\n") != std::string_view::npos)
    return false;
  const int i = findconfig(key);
  if (i < 0) return false;
  auto& k = parray_[static_cast<std::size_t>(2 * i)];
  auto& v = parray_[static_cast<std::size_t>(2 * i + 1)];
  extent_ = std::max(extent_, static_cast<std::size_t>(2 * i + 2));
  k = std::string(key);
  // A new key fills the first empty one, which may bring the keys behind it
  // back into reach.
  if (!cfound_) indexfrom(i);
  if (v == value) return true;
  v = std::string(value);
  saveconfig();
  return true;
}

std::string store::getstring(std::string_view key) {
  const int i = findconfig(key);
  if (!cfound_) return {};
  return parray_[static_cast<std::size_t>(2 * i + 1)];
}

bool store::getbool(std::string_view key) { return znsr::sametext(getstring(key), "true"); }

std::int32_t store::getint(std::string_view key) {
  const std::string text = getstring(key);
  if (!cfound_) return -1;
  return znsr::val(text);
}

std::string store::getfont(std::string_view key) {
  std::string font = getstring(key);
  return font.empty() ? std::string("Tahoma") : font;
}

}  // namespace config
