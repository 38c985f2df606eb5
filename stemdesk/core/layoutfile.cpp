#include "layoutfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "savefile.h"
#include "znsr.h"
#include "visible.h"

namespace stemdesk {

namespace {

enum class section { stem, op2, ignored };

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
      doc.op2 = znsr::sametext(znsr::trim(line), "true");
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
  const std::error_code error = files::savefile(path, writelayout(doc));
  if (!error) return {};
  return "Cannot save the layout to " + path + ": " + error.message();
}

layoutload loadlayout(const std::string& path, bool op2, bool op2known) {
  layoutload result;
  std::string text;
  if (const std::error_code error = files::readfile(path, text, layoutlimit)) {
    result.error = "Cannot read the layout file " + gvtext::visible(path) + ": " + error.message() +
                   (error == files::make_error_code(files::readerror::toolarge) ? " (a layout file holds at most 1 MiB)" : "");
    return result;
  }
  stemdoc doc;
  doc.op2 = op2;
  doc.op2known = op2known;
  if (!readlayout(text, doc)) {
    result.error = gvtext::visible(path) + " is not a stemdesk layout file";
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
