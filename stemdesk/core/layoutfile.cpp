#include "layoutfile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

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

std::error_code writewhole(const fs::path& path, std::string_view text) {
  std::error_code ec;
  // A link stays a link: the file it points at is the one replaced.
  fs::path target = path;
  if (fs::is_symlink(path, ec)) {
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) target = real;
  }
  fs::path temporary;
  std::error_code error;
  fileptr out = createbeside(target, temporary, error);
  if (!out) return error;
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() && std::fflush(out.get()) == 0;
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
    if (!error) return {};
  }
  fs::remove(temporary, ec);
  return error;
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
  text += layoutop2;
  text += '\n';
  text += doc.op2 ? "true" : "false";
  text += '\n';
  return text;
}

void readlayout(std::string_view text, stemdoc& doc) {
  doc.table.clear();
  section current = section::stem;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      addline(text.substr(start), current, doc);
      break;
    }
    addline(text.substr(start, end - start), current, doc);
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

stemdoc readlayout(std::string_view text) {
  stemdoc doc;
  readlayout(text, doc);
  return doc;
}

std::string savelayout(const std::string& path, const stemdoc& doc) {
  const std::error_code error = writewhole(path, writelayout(doc));
  if (!error) return {};
  return "Cannot save the layout to " + path + ": " + error.message();
}

layoutload loadlayout(const std::string& path, bool op2) {
  layoutload result;
  std::string text;
  if (const std::error_code error = readwhole(path, text)) {
    result.error = "Cannot read the layout file " + path + ": " + error.message();
    return result;
  }
  result.doc.emplace();
  result.doc->op2 = op2;
  readlayout(text, *result.doc);
  return result;
}

std::string zntname(const std::string& chosen) {
  const std::size_t n = layoutextension.size();
  for (std::size_t at = 0; at + n <= chosen.size(); ++at) {
    if (znsr::sametext(std::string_view(chosen).substr(at, n), layoutextension)) return chosen;
  }
  return chosen + std::string(layoutextension);
}

}  // namespace stemdesk
