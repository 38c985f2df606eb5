#include "unitcheck.h"

#include "p2codes.h"
#include "znsr.h"

namespace flashlink {

namespace code = p2sr::code;

unitmodel devicetype(const p2sr::frame& f) {
  if (f.size() < 2 || code::groupof(f[0]) != code::reply || f[1] != code::devicetype) return unitmodel::unknown;
  if (!p2sr::hasbyte(f, 3)) return unitmodel::other;
  if (f[2] == code::unitfamily && f[3] == code::unitgv1) return unitmodel::gv1;
  if (f[2] == code::unitfamily && f[3] == code::unitgv2) return unitmodel::gv2;
  return unitmodel::other;
}

std::string devicetypebytes(const p2sr::frame& f) {
  std::string text;
  for (std::size_t i = 2; p2sr::hasbyte(f, i); ++i) text.append(text.empty() ? "" : " ").append(znsr::byte2hex(f[i]));
  return text;
}

std::string modelrefusal(unitmodel answered, bool gv1, const std::string& device, const std::string& answer) {
  switch (answered) {
    case unitmodel::gv2:
      if (!gv1) return {};
      return "The unit on " + device + " answered as a GV-2; untick Gv-1 or choose the GV-1's port";
    case unitmodel::gv1:
      if (gv1) return {};
      return "The unit on " + device + " answered as a GV-1; tick Gv-1 or choose the GV-2's port";
    case unitmodel::other:
      return "The unit on " + device + " answered as neither a GV-1 nor a GV-2 (" + answer + "); nothing was sent";
    case unitmodel::unknown:
      break;
  }
  return noanswer(device);
}

std::string noanswer(const std::string& device) {
  return "The unit on " + device + " did not say which model it is; nothing was sent";
}

namespace {

std::string pair(const p2sr::frame& f, std::size_t at) {
  return znsr::byte2hex(f[at]) + " " + znsr::byte2hex(f[at + 1]);
}

std::string change(const p2sr::frame& before, const p2sr::frame& after, std::size_t at) {
  return pair(before, at) + " → " + pair(after, at);
}

// Bytes `first` to `last` as "XX " each.
std::string hexbytes(const p2sr::frame& f, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i <= last; ++i) text += znsr::byte2hex(f[i]) + " ";
  return text;
}

}  // namespace

revisiontexts flashlinkrevision(const p2sr::frame& f) {
  if (!p2sr::fullrevision(f)) return {};
  return {"pcb rev - " + hexbytes(f, 2, 3),
          "core rev - " + hexbytes(f, 4, 5) + " build - " + hexbytes(f, 6, 7),
          "main rev - " + hexbytes(f, 8, 9) + " build - " + hexbytes(f, 10, 11)};
}

revisiontexts revisionchange(const p2sr::frame& before, const p2sr::frame& after) {
  if (!p2sr::fullrevision(before) || !p2sr::fullrevision(after)) return flashlinkrevision(after);
  return {"pcb rev " + change(before, after, 2),
          "core rev " + change(before, after, 4) + ", build " + change(before, after, 6),
          "main rev " + change(before, after, 8) + ", build " + change(before, after, 10)};
}

}  // namespace flashlink
