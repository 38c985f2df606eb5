#include "config.h"

#include <fstream>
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
  // Lines may end in LF, CR LF or a lone CR.
  std::string line;
  std::size_t i = 0;
  char c;
  bool pending = false;
  auto finish = [&] {
    if (i < parray_.size()) parray_[i++] = std::move(line);
    line.clear();
    pending = false;
  };
  while (i < parray_.size() && in.get(c)) {
    if (c == '\n') {
      finish();
    } else if (c == '\r') {
      finish();
      if (in.peek() == '\n') in.get(c);
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) finish();
  return openresult::loaded;
}

bool store::saveconfig() {
  if (path_.empty()) return false;
  std::filesystem::path temporary = path_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& line : parray_) out << line << '\n';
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
  for (int i = 0; i < pairs; ++i) {
    const std::string& k = parray_[static_cast<std::size_t>(2 * i)];
    if (k.empty()) return i;
    if (znsr::sametext(k, key)) {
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
