#include "download.h"

#include <fstream>
#include <iterator>

#include "p2frame.h"

namespace flashlink {

std::string download::enableframe() { return p2sr::makeframe({0x01, 0xB0, 0x00}); }
std::string download::selectedframe() { return p2sr::makeframe({0x02, 0xB0, 0x0B, 0x00}); }
std::string download::endframe() { return p2sr::makeframe({0x01, 0xB0, 0x01}); }
std::string download::restartframe() { return p2sr::makeframe({0x01, 0xB0, 0x04}); }

imageerror download::openimage(const std::string& path) {
  open_ = false;
  image_.clear();
  pos_ = 0;
  if (path.empty()) return imageerror::nofile;
  std::ifstream in(path, std::ios::binary);
  if (!in) return imageerror::unreadable;
  // The whole image is read at once: a file that changes or vanishes during
  // the download cannot tear what goes to the unit.
  std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (in.bad()) return imageerror::unreadable;
  return useimage(std::move(bytes));
}

imageerror download::useimage(std::vector<std::uint8_t> bytes) {
  image_ = std::move(bytes);
  pos_ = 0;
  open_ = true;
  view_.progress(0, static_cast<std::int64_t>(image_.size()));
  return imageerror::none;
}

imageerror download::File2stream(const std::string& path) {
  std::lock_guard lock(lock_);
  file_ = path;
  inmemory_ = false;
  return openimage(path);
}

imageerror download::Bytes2stream(std::vector<std::uint8_t> image) {
  std::lock_guard lock(lock_);
  file_.clear();
  inmemory_ = true;
  return useimage(std::move(image));
}

imageerror download::enable() {
  std::lock_guard lock(lock_);
  view_.send(enableframe());
  if (inmemory_) return useimage(std::move(image_));
  if (file_.empty()) return imageerror::nofile;
  return openimage(file_);
}

imageerror download::fileselected(const std::string& path) {
  std::lock_guard lock(lock_);
  file_ = path;
  inmemory_ = false;
  view_.send(selectedframe());
  return openimage(path);
}

imageerror download::start(bool gv1) {
  std::lock_guard lock(lock_);
  if (!open_) return imageerror::nofile;
  if (gv1 && static_cast<std::int64_t>(image_.size()) > gv1limit) return imageerror::toolargeforgv1;
  tmode_ = 1;
  flashcount_ = 0;
  blockcount_ = 0;
  gv1_ = gv1;
  view_.threadreading(true);
  if (gv1)
    step1();
  else
    step2();
  return imageerror::none;
}

std::vector<std::uint8_t> download::next8() {
  const std::size_t n = std::min<std::size_t>(8, image_.size() - pos_);
  std::vector<std::uint8_t> bytes(image_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  image_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return bytes;
}

void download::rxdatarq() {
  std::lock_guard lock(lock_);
  step2();
}

void download::step2() {
  // A ready reply with no image open (before Enable or File, after the end
  // or an abort) has nothing to answer with.
  if (!open_) return;
  if (pos_ >= image_.size()) {
    tmode_ = 0;
    Downdone();
    return;
  }
  const auto bytes = next8();
  // Reserved for the header and the data, so that it is allocated once.
  std::vector<std::uint8_t> f;
  f.reserve(3 + bytes.size());
  f = {static_cast<std::uint8_t>(bytes.size() + 1), 0xB0, 0x01};
  f.insert(f.end(), bytes.begin(), bytes.end());
  view_.send(p2sr::makeframe(f));
  view_.progress(static_cast<std::int64_t>(pos_), static_cast<std::int64_t>(image_.size()));
}

void download::gv1datarq() {
  std::lock_guard lock(lock_);
  step1();
}

void download::step1() {
  gv1_ = true;
  view_.gv1ticked();
  if (tmode_ != 1 || !open_) return;
  // A GV-1 that takes over a download started in the GV-2 form still needs
  // block numbers that fit one byte.
  if (static_cast<std::int64_t>(image_.size()) > gv1limit) {
    tmode_ = 0;
    open_ = false;
    view_.threadreading(false);
    view_.send(restartframe());
    view_.aborted();
    return;
  }
  std::string prepared;
  if (pos_ >= image_.size()) {
    if (flashcount_ > 0)
      prepared = p2sr::makeframe({0x03, 0xB0, 0x02, static_cast<std::uint8_t>(blockcount_), 0x00});
    tmode_ = 0;
    flashcount_ = 0;
    blockcount_ = 0;
    Downdone();
  } else if (flashcount_ == 256) {
    prepared = p2sr::makeframe({0x03, 0xB0, 0x02, static_cast<std::uint8_t>(blockcount_), 0x00});
    flashcount_ = 0;
    ++blockcount_;
  } else {
    const auto bytes = next8();
    std::vector<std::uint8_t> f;
    f.reserve(4 + bytes.size());
    f = {static_cast<std::uint8_t>(bytes.size() + 2), 0xB0, 0x01, static_cast<std::uint8_t>(flashcount_)};
    f.insert(f.end(), bytes.begin(), bytes.end());
    prepared = p2sr::makeframe(f);
    flashcount_ += 8;
  }
  if (!prepared.empty()) {
    view_.send(prepared);
    // After the last commit the image is closed; the count shown is then the
    // whole image, which is what was sent.
    view_.progress(static_cast<std::int64_t>(pos_), static_cast<std::int64_t>(image_.size()));
  }
}

void download::Downdone() {
  open_ = false;
  view_.threadreading(false);
  view_.finished();
  view_.send(endframe());
}

void download::Abort() {
  std::lock_guard lock(lock_);
  open_ = false;
  tmode_ = 0;
  view_.threadreading(false);
  view_.aborted();
  view_.send(restartframe());
}

void download::reset() {
  std::lock_guard lock(lock_);
  view_.send(restartframe());
}

bool download::imageopen() const {
  std::lock_guard lock(lock_);
  return open_;
}
bool download::filechosen() const {
  std::lock_guard lock(lock_);
  return !file_.empty() || inmemory_;
}
std::string download::file() const {
  std::lock_guard lock(lock_);
  return file_;
}
std::int64_t download::size() const {
  std::lock_guard lock(lock_);
  return static_cast<std::int64_t>(image_.size());
}
std::int64_t download::position() const {
  std::lock_guard lock(lock_);
  return static_cast<std::int64_t>(pos_);
}
int download::tmode() const {
  std::lock_guard lock(lock_);
  return tmode_;
}
bool download::gv1() const {
  std::lock_guard lock(lock_);
  return gv1_;
}

}  // namespace flashlink
