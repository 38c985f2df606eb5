#include "config.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "znsr.h"

namespace config {

store& current() {
  static store s;
  return s;
}

openresult store::initconfig(const std::string& basename, const std::filesystem::path& folder) {
  parray_.fill({});
  cfound_ = false;
  saves_ = 0;
  path_ = folder / (basename + ".ini");
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return openresult::nofolder;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return openresult::nofile;
  loadtext(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  return openresult::loaded;
}

void store::loadtext(std::string_view content) {
  // Lines may end in LF, CR LF or a lone CR; a line end at the very end
  // opens no further line. Each kind of line end is searched for once.
  auto line = parray_.begin();
  std::size_t start = 0;
  std::size_t cr = content.find('\r');
  std::size_t lf = content.find('\n');
  while (start < content.size() && line != parray_.end()) {
    if (cr < start) cr = content.find('\r', start);
    if (lf < start) lf = content.find('\n', start);
    const std::size_t end = std::min(cr, lf);
    if (end == std::string_view::npos) {
      (line++)->assign(content.substr(start));
      break;
    }
    (line++)->assign(content.substr(start, end - start));
    start = end + 1;
    if (end == cr && lf == start) ++start;
  }
  for (; line != parray_.end(); ++line) line->clear();
}

std::string store::text() const {
  std::size_t size = parray_.size();
  for (const auto& line : parray_) size += line.size();
  std::string all;
  all.reserve(size);
  for (const auto& line : parray_) {
    all += line;
    all += '\n';
  }
  return all;
}

bool store::saveconfig() {
  if (path_.empty()) return false;
  std::filesystem::path temporary = path_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text();
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path_, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  ++saves_;
  return true;
}

int store::findconfig(std::string_view key) {
  cfound_ = false;
  // Walked by pointer: every lookup scans the keys, and the fuzzer runs
  // thousands of lookups per input.
  const std::string* k = parray_.data();
  for (int i = 0; i < pairs; ++i, k += 2) {
    if (k->empty()) return i;
    if (k->size() == key.size() && znsr::sametext(*k, key)) {
      cfound_ = true;
      return i;
    }
  }
  return -1;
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
  k = std::string(key);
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
