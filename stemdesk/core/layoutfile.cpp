#include "layoutfile.h"

// POSIX for what the standard library cannot do: flushing a file and its
// folder to disk, and asking whether the user may write a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "znsr.h"

namespace stemdesk {

namespace {

namespace fs = std::filesystem;

enum class section { stem, op2, ignored };

std::error_code lasterror() {
  const int e = errno;
  return e != 0 ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

struct closer {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using fileptr = std::unique_ptr<std::FILE, closer>;

std::error_code readwhole(const std::string& path, std::string& text) {
  errno = 0;
  fileptr in(std::fopen(path.c_str(), "rb"));
  if (!in) return lasterror();
  char buffer[65536];
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
    text.append(buffer, n);
    if (n < sizeof buffer) {
      // A folder opens but does not read: EISDIR lands here.
      if (std::ferror(in.get())) return lasterror();
      return {};
    }
  }
}

// A new file beside `target` that nobody else has: opened exclusively under a
// random name, retried on a clash.
fileptr createbeside(const fs::path& target, fs::path& temporary, std::error_code& error) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    temporary += "." + std::to_string(random()) + ".tmp";
    errno = 0;
    fileptr out(std::fopen(temporary.c_str(), "wbx"));
    if (out) return out;
    error = lasterror();
    if (error != std::errc::file_exists) return nullptr;
  }
  return nullptr;
}

// Replacing goes through a rename, which asks only the folder: a file the
// user may not write would be replaced all the same. A file without any
// write bit was made read-only on purpose; root passes access() there, so
// the bits are looked at too.
std::error_code mayreplace(const fs::path& target) {
  struct stat status {};
  // A new file, or one the save will fail on and name anyway.
  if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  errno = 0;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return lasterror();
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return std::make_error_code(std::errc::permission_denied);
  return {};
}

// After the rename the folder holds the new name only once its own data is
// on disk. The new file is in place whatever this says, and until then a
// crash leaves the old file whole, so a failure here fails no save.
void syncfolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::error_code writewhole(const fs::path& path, std::string_view text) {
  std::error_code ec;
  // A link stays a link: the file it points at is the one replaced.
  fs::path target = path;
  if (fs::is_symlink(path, ec)) {
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) target = real;
  }
  if (const std::error_code refused = mayreplace(target)) return refused;
  fs::path temporary;
  std::error_code error;
  fileptr out = createbeside(target, temporary, error);
  if (!out) return error;
  errno = 0;
  // On disk before the rename, so the name never points at a file whose
  // data a crash could still lose.
  bool written = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() &&
                 std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
  if (!written) error = lasterror();
  errno = 0;
  if (std::fclose(out.release()) != 0 && written) {
    written = false;
    error = lasterror();
  }
  if (written) {
    // A save keeps the old file's permissions.
    const auto old = fs::status(target, ec);
    if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, error);
    if (!error) {
      syncfolder(target.parent_path());
      return {};
    }
  }
  fs::remove(temporary, ec);
  return error;
}

constexpr std::string_view bom = "\xEF\xBB\xBF";

std::string_view withoutbom(std::string_view text) {
  if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
  return text;
}

// Calls `line` for each line of `text` (LF, CR LF or a lone CR) until it
// returns false.
template <typename each>
void eachline(std::string_view text, each line) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      line(text.substr(start));
      return;
    }
    if (!line(text.substr(start, end - start))) return;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

void addline(std::string_view line, section& current, stemdoc& doc) {
  if (line.empty()) return;
  // A row always holds TABs between its cells, so a row whose description
  // starts with "[" is still a row.
  if (line.front() == '[' && line.find('\t') == std::string_view::npos) {
    if (znsr::sametext(line, layoutstem))
      current = section::stem;
    else if (znsr::sametext(line, layoutop2))
      current = section::op2;
    else
      current = section::ignored;
    return;
  }
  switch (current) {
    case section::stem: {
      // The last field of a line is taken untrimmed; a short line's last
      // field is trimmed as the TAB a written row has after it would have
      // it, so its cells read as they will after the table is saved and
      // loaded again.
      int tabs = 0;
      for (auto at = line.find('\t'); at != std::string_view::npos && tabs < stemtable::columns - 1;
           at = line.find('\t', at + 1))
        ++tabs;
      doc.table.Rowadd(line);
      if (tabs < stemtable::columns - 1) {
        const int row = doc.table.rows() - 1;
        std::string trimmed = znsr::trim(doc.table.cell(row, tabs));
        if (trimmed.size() != doc.table.cell(row, tabs).size()) doc.table.setcell(row, tabs, std::move(trimmed));
      }
      break;
    }
    case section::op2:
      // "unknown": the table came from a read, which cannot learn the flag.
      doc.op2known = !znsr::sametext(znsr::trim(line), layoutunknown);
      doc.op2 = znsr::sametext(line, "true");
      break;
    case section::ignored:
      break;
  }
}

}  // namespace

std::string writelayout(const stemdoc& doc) {
  std::string text;
  text += layoutstem;
  text += '\n';
  for (int row = 0; row < doc.table.rows(); ++row) {
    doc.table.appendrow(row, text);
    text += '\n';
  }
  // A cell may hold a NUL (a name as the unit sent it); a file holding one
  // would not load again.
  std::replace(text.begin(), text.end(), '\0', ' ');
  text += layoutop2;
  text += '\n';
  text += !doc.op2known ? layoutunknown : doc.op2 ? "true" : "false";
  text += '\n';
  return text;
}

bool islayout(std::string_view text) {
  text = withoutbom(text);
  // Binary files hold NUL bytes; no text file does.
  if (text.find('\0') != std::string_view::npos) return false;
  bool found = false;
  eachline(text, [&found](std::string_view line) {
    found = znsr::sametext(line, layoutstem);
    return !found;
  });
  return found;
}

bool readlayout(std::string_view text, stemdoc& doc) {
  if (!islayout(text)) return false;
  doc.table.clear();
  section current = section::stem;
  eachline(withoutbom(text), [&](std::string_view line) {
    addline(line, current, doc);
    return true;
  });
  return true;
}

std::optional<stemdoc> readlayout(std::string_view text) {
  std::optional<stemdoc> doc(std::in_place);
  if (!readlayout(text, *doc)) doc.reset();
  return doc;
}

std::string savelayout(const std::string& path, const stemdoc& doc) {
  const std::error_code error = writewhole(path, writelayout(doc));
  if (!error) return {};
  return "Cannot save the layout to " + path + ": " + error.message();
}

layoutload loadlayout(const std::string& path, bool op2, bool op2known) {
  layoutload result;
  std::string text;
  if (const std::error_code error = readwhole(path, text)) {
    result.error = "Cannot read the layout file " + path + ": " + error.message();
    return result;
  }
  stemdoc doc;
  doc.op2 = op2;
  doc.op2known = op2known;
  if (!readlayout(text, doc)) {
    result.error = path + " is not a stemdesk layout file";
    return result;
  }
  result.doc = std::move(doc);
  return result;
}

std::string zntname(const std::string& chosen) {
  // A folder's name may hold ".znt" too; only the file's own counts.
  const std::string_view name = std::string_view(chosen).substr(chosen.rfind('/') + 1);
  const std::size_t n = layoutextension.size();
  if (name.size() >= n && znsr::sametext(name.substr(name.size() - n), layoutextension)) return chosen;
  return chosen + std::string(layoutextension);
}

}  // namespace stemdesk
