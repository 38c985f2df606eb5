// The format keys of the stem editor: captions, stored track lists and the
// object list made from a prefix and a count.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "editor.h"
#include "znsr.h"

namespace stemdesk {

namespace {

struct builtinformat {
  std::string_view caption;
  std::string_view list;
};

// Keys 0 to 4; key 5 is "Obj" and its list is made, not stored in advance.
constexpr std::array<builtinformat, 5> builtins = {{
    {"Mono", "M"},
    {"Stereo", "L,R"},
    {"5.1", "L,C,R,Ls,Rs,LFE"},
    {"7.1", "L,R,C,LFE,Ls,Rs,Lb,Rb"},
    {"9.1", "L,R,C,LFE,Ls,Rs,Lb,Rb,Lt,Rt"},
}};

constexpr std::string_view objectscaption = "Obj";

bool iskey(int index) { return index >= 0 && index < stemeditor::formatkeys; }
bool isbuiltin(int index) { return index >= 0 && index < static_cast<int>(builtins.size()); }

std::string captionkey(int index) { return "fmt" + std::to_string(index); }
std::string listkey(int index) { return "format" + std::to_string(index); }

}  // namespace

stemeditor::stemeditor(stemdoc& doc, config::store& store)
    : znstemname(store, "znstemname", builtinstemnames()), doc_(doc), store_(store) {
  for (std::size_t i = 0; i < builtins.size(); ++i) captions_[i] = builtins[i].caption;
  captions_[objectskey] = objectscaption;
}

const std::string& stemeditor::caption(int key) const {
  static const std::string none;
  return iskey(key) ? captions_[static_cast<std::size_t>(key)] : none;
}

std::string stemeditor::formatlist(int key) const {
  if (!iskey(key)) return {};
  std::string list = store_.getstring(listkey(key));
  if (list.empty() && isbuiltin(key)) list = builtins[static_cast<std::size_t>(key)].list;
  return list;
}

void stemeditor::open() {
  for (int i = 0; i < formatkeys; ++i) {
    std::string text = isbuiltin(i) ? store_.getstring(captionkey(i)) : std::string(objectscaption);
    if (text.empty()) text = builtins[static_cast<std::size_t>(i)].caption;
    captions_[static_cast<std::size_t>(i)] = std::move(text);
  }
  if (std::string text = store_.getstring("oprefix"); !text.empty()) pfix_ = std::move(text);
  if (std::string text = store_.getstring("oqty"); !text.empty()) oqty_ = std::move(text);
  znstemname.open();
  setop2(false);
  Settrkfmt(store_.getint("fmtindex"));
}

void stemeditor::Settrkfmt(int index) {
  formatname_ = listkey(index);
  std::string list = store_.getstring(formatname_);
  if (list.empty() && isbuiltin(index)) {
    list = builtins[static_cast<std::size_t>(index)].list;
    store_.putstring(formatname_, list);
  }
  trkfmt = std::move(list);
  litkey_ = iskey(index) ? index : -1;
  fmtindex_ = index;
  if (iskey(index)) {
    sformat_ = captions_[static_cast<std::size_t>(index)];
    store_.putint("fmtindex", index);
  }
}

void stemeditor::Formatkey(int index) {
  if (index == objectskey) {
    store_.putstring("oqty", oqty_);
    store_.putstring("oprefix", pfix_);
    const int n = znsr::val(oqty_);
    if (n < 2) return;
    formatname_ = listkey(objectskey);
    // A count typed past what a port carries makes the longest list, not
    // one that grows with every digit typed.
    const int last = std::min(n, maxobjects);
    std::string list;
    for (int i = 1; i < last; ++i) list += pfix_ + std::to_string(i) + ",";
    list += pfix_ + (n > maxobjects ? std::to_string(maxobjects) : oqty_);
    store_.putstring(formatname_, list);
  }
  Settrkfmt(index);
}

void stemeditor::incdec(bool up) {
  Formatkey(objectskey);
  long long n = static_cast<long long>(znsr::val(oqty_)) + (up ? 1 : -1);
  n = std::min<long long>(n, maxobjects);
  n = std::max<long long>(n, 2);
  setoqty(std::to_string(n));
}

void stemeditor::updateformat(int index, const std::string& caption, const std::string& list) {
  if (!isbuiltin(index)) return;  // "Obj" keeps its caption and has no list of its own
  captions_[static_cast<std::size_t>(index)] = caption;
  store_.putstring(captionkey(index), caption);
  store_.putstring(listkey(index), list);
  // The track field holds the lit key's list; another key's list stays out
  // of it, or the next Add would give it the lit key's caption.
  if (index == litkey_) trkfmt = list;
}

void stemeditor::trkfmtfocuslost() {
  // No key lit (a row read from a unit in no known format): no list is
  // anyone's to store.
  if (!trkfmt.empty() && !formatname_.empty()) store_.putstring(formatname_, trkfmt);
}

void stemeditor::setpfix(std::string text) {
  if (text == pfix_) return;
  pfix_ = std::move(text);
  if (litkey_ == objectskey) Formatkey(objectskey);
}

void stemeditor::setoqty(std::string text) {
  if (text == oqty_) return;
  oqty_ = std::move(text);
  if (litkey_ == objectskey) Formatkey(objectskey);
}

void stemeditor::typepfix(std::string text) {
  setpfix(std::move(text));
  if (litkey_ != objectskey) Formatkey(objectskey);
}

void stemeditor::typeoqty(std::string text) {
  setoqty(std::move(text));
  if (litkey_ != objectskey) Formatkey(objectskey);
}

namespace {

// The entries of a comma-separated list, each without its outer blanks.
std::vector<std::string> entries(const std::string& list) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    out.push_back(znsr::trim(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

}  // namespace

stemeditor::formatmatch stemeditor::matchformat(const std::string& tracks) const {
  if (tracks.empty()) return {};
  const std::vector<std::string> names = entries(tracks);
  for (int key = 0; key < objectskey; ++key)
    if (entries(formatlist(key)) == names) return {key, {}, 0};

  // Objects: the first name ends in 1, and the n-th is the same prefix and n.
  const std::string& first = names.front();
  const int count = static_cast<int>(names.size());
  if (count < 2 || count > maxobjects || first.empty() || first.back() != '1') return {};
  const std::string prefix = first.substr(0, first.size() - 1);
  if (!prefix.empty() && prefix.back() >= '0' && prefix.back() <= '9') return {};
  for (int i = 0; i < count; ++i)
    if (names[static_cast<std::size_t>(i)] != prefix + std::to_string(i + 1)) return {};
  return {objectskey, prefix, count};
}

}  // namespace stemdesk
