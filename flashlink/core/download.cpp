#include "download.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "p2codes.h"
#include "p2frame.h"
#include "sha256.h"

namespace flashlink {

namespace code = p2sr::code;

namespace {
// A GV-1 writes the block it collected: 03 B0 02 block 00.
std::string commitframe(int block) {
  return p2sr::makeframe(
      {code::cmd1(code::command, 3), code::update, code::updatecommit, static_cast<std::uint8_t>(block), 0x00});
}
}  // namespace

std::string download::enableframe() {
  return p2sr::makeframe({code::cmd1(code::command, 1), code::update, code::updateenable});
}
std::string download::selectedframe() {
  return p2sr::makeframe({code::cmd1(code::command, 2), code::update, code::updateselected, 0x00});
}
std::string download::endframe() {
  return p2sr::makeframe({code::cmd1(code::command, 1), code::update, code::updatedata});
}
std::string download::restartframe() {
  return p2sr::makeframe({code::cmd1(code::command, 1), code::update, code::updaterestart});
}

imageerror download::openimage(const std::string& path) {
  open_ = false;
  image_.clear();
  pos_ = 0;
  if (path.empty()) return imageerror::nofile;
  namespace fs = std::filesystem;
  std::error_code error;
  const auto status = fs::status(path, error);
  if (fs::is_directory(status)) return imageerror::folder;
  if (error || !fs::exists(status)) return imageerror::unreadable;
  // Asked before reading, so that a huge file is never read whole.
  if (const auto size = fs::file_size(path, error); !error && static_cast<std::int64_t>(size) > limit_)
    return imageerror::toolarge;
  std::vector<std::uint8_t> bytes;
  // The whole image is read at once: a file that changes or vanishes during
  // the download cannot tear what goes to the unit. A read error throws
  // from inside the stream whatever its exception mask says.
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return imageerror::unreadable;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (in.bad()) return imageerror::unreadable;
  } catch (const std::exception&) {
    return imageerror::unreadable;
  }
  if (bytes.empty()) return imageerror::empty;
  if (static_cast<std::int64_t>(bytes.size()) > limit_) return imageerror::toolarge;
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
  imageerror e = imageerror::nofile;
  if (inmemory_)
    e = useimage(std::move(image_));
  else if (!file_.empty())
    e = openimage(file_);
  if (e == imageerror::none || e == imageerror::nofile) view_.send(enableframe());
  return e;
}

imageerror download::fileselected(const std::string& path) {
  std::lock_guard lock(lock_);
  file_ = path;
  inmemory_ = false;
  const auto e = openimage(path);
  if (e == imageerror::none) view_.send(selectedframe());
  return e;
}

void download::setlimit(std::int64_t bytes) {
  std::lock_guard lock(lock_);
  limit_ = bytes;
}

std::int64_t download::limit() const {
  std::lock_guard lock(lock_);
  return limit_;
}

std::string download::summary(bool gv1) const {
  std::lock_guard lock(lock_);
  return open_ ? imagesummary(image_, gv1) : std::string();
}

std::optional<imagefacts> download::facts(bool gv1) const {
  std::lock_guard lock(lock_);
  if (!open_) return std::nullopt;
  return factsof(image_, gv1);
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
  f = {code::cmd1(code::command, static_cast<std::uint8_t>(bytes.size() + 1)), code::update, code::updatedata};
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
      prepared = commitframe(blockcount_);
    tmode_ = 0;
    flashcount_ = 0;
    blockcount_ = 0;
    Downdone();
  } else if (flashcount_ == 256) {
    prepared = commitframe(blockcount_);
    flashcount_ = 0;
    ++blockcount_;
  } else {
    const auto bytes = next8();
    std::vector<std::uint8_t> f;
    f.reserve(4 + bytes.size());
    f = {code::cmd1(code::command, static_cast<std::uint8_t>(bytes.size() + 2)), code::update, code::updatedata,
         static_cast<std::uint8_t>(flashcount_)};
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

std::string imagemessage(imageerror e, const std::string& file, std::int64_t limit) {
  switch (e) {
    case imageerror::none:
    case imageerror::nofile:
      return {};
    case imageerror::unreadable:
      return "Cannot read the image file " + file;
    case imageerror::folder:
      return "The image " + file + " is a folder, not a file";
    case imageerror::empty:
      return "The image file " + file + " is empty; nothing was sent";
    case imageerror::toolarge:
      return "The image file " + file + " is larger than a unit takes (" + std::to_string(limit) +
             " bytes, the \"imagelimit\" setting)";
    case imageerror::toolargeforgv1:
      return "The image file " + file + " is larger than a GV-1 takes (65536 bytes)";
  }
  return {};
}

double expectedseconds(std::int64_t size, bool gv1) {
  // Bytes on the line, checksums included: a GV-2 data frame is 4 + n and
  // its ready reply 4; a GV-1 frame carries its offset too (5 + n) and the
  // 0xCB reply is 3; each GV-1 block ends with a commit (6) and its reply.
  const std::int64_t frames = (size + 7) / 8;
  std::int64_t bytes = gv1 ? size + frames * 8 + ((size + 255) / 256) * 9 : size + frames * 8;
  // Enable, image selected and end of image with their replies.
  bytes += 4 + 3 + 5 + 4 + 4 + 4;
  constexpr double linebytes = 38400.0 / 12.0;  // 8 data bits, parity, 2 stop bits and the start bit
  return static_cast<double>(bytes) / linebytes;
}

imagefacts factsof(const std::vector<std::uint8_t>& image, bool gv1) {
  return {static_cast<std::int64_t>(image.size()), sha256::hex(image.data(), image.size()).substr(0, 16),
          std::llround(std::ceil(expectedseconds(static_cast<std::int64_t>(image.size()), gv1)))};
}

std::string imagesummary(const std::vector<std::uint8_t>& image, bool gv1) {
  const auto [size, digest, seconds] = factsof(image, gv1);
  char time[48];
  if (seconds < 60)
    std::snprintf(time, sizeof time, "%lld s", seconds);
  else
    std::snprintf(time, sizeof time, "%lld min %lld s", seconds / 60, seconds % 60);
  return std::to_string(size) + " bytes, SHA-256 " + digest + ", about " + time + " at 38,400 bit/s";
}

}  // namespace flashlink
