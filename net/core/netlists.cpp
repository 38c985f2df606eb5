#include "netlists.h"

#include "znsr.h"

namespace gvnet {

const std::array<const char*, unitlist::shown> unitlist::headings = {"device",     "Unit Name",  "Format",
                                                                      "IP Address", "Build Date", "Serial No."};
const std::array<int, unitlist::columns> unitlist::widths = {100, 80, 60, 110, 90, 210, 80};

int unitlist::find(std::string_view rawserial) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (znsr::sametext(rows_[i].rawserial, rawserial)) return static_cast<int>(i);
  return -1;
}

int unitlist::add(const unitrow& row) {
  if (find(row.rawserial) >= 0 || rows_.size() >= limit) return -1;
  rows_.push_back(row);
  return static_cast<int>(rows_.size() - 1);
}

const std::string& unitlist::cell(std::size_t row, int column) const {
  static const std::string none;
  if (row >= rows_.size()) return none;
  const unitrow& r = rows_[row];
  switch (column) {
    case c_device: return r.device;
    case c_unitname: return r.unitname;
    case c_format: return r.format;
    case c_ipaddress: return r.ipaddress;
    case c_builddate: return r.builddate;
    case c_serialno: return r.serialno;
    case c_rawserial: return r.rawserial;
    default: return none;
  }
}

void netlog::add(std::string entry) {
  while (full()) dropoldest();
  entries_.push_front(std::move(entry));
}

void netlog::dropoldest() {
  if (!entries_.empty()) entries_.pop_back();
}

}  // namespace gvnet
