#include "download.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "p2codes.h"
#include "p2frame.h"
#include "sha256.h"
#include "visible.h"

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

imageerror download::openimage(const std::string& path, std::int64_t limit) {
  open_ = false;
  image_.clear();
  pos_ = 0;
  if (path.empty()) return imageerror::nofile;
  // The whole image is read at once: a file that changes or vanishes during
  // the download cannot tear what goes to the unit.
  imageread read = reader_(path, limit);
  if (read.error == imageerror::toolarge) return limit < limit_ ? imageerror::toolargeforgv1 : imageerror::toolarge;
  if (read.error != imageerror::none) return read.error;
  if (read.bytes.empty()) return imageerror::empty;
  return useimage(std::move(read.bytes));
}

imageread readimagefile(const std::string& path, std::int64_t limit) {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto status = fs::status(path, error);
  if (fs::is_directory(status)) return {imageerror::folder, {}};
  if (error) return {imageerror::unreadable, {}};
  if (!fs::is_regular_file(status)) return {imageerror::notfile, {}};
  // Asked before reading, so that a huge file is never read at all.
  if (const auto size = fs::file_size(path, error); !error && static_cast<std::int64_t>(size) > limit)
    return {imageerror::toolarge, {}};
  imageread read;
  // A read error throws from inside the stream whatever its exception mask
  // says.
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {imageerror::unreadable, {}};
    // A file that grew since its size was asked is read one byte past the
    // limit at most.
    constexpr std::size_t chunk = 64 * 1024;
    const auto most = static_cast<std::size_t>(limit) + 1;
    while (in && read.bytes.size() < most) {
      const std::size_t had = read.bytes.size();
      read.bytes.resize(had + std::min(chunk, most - had));
      in.read(reinterpret_cast<char*>(read.bytes.data() + had), static_cast<std::streamsize>(read.bytes.size() - had));
      read.bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return {imageerror::unreadable, {}};
  } catch (const std::exception&) {
    return {imageerror::unreadable, {}};
  }
  if (static_cast<std::int64_t>(read.bytes.size()) > limit) return {imageerror::toolarge, {}};
  return read;
}

imageerror download::useimage(std::vector<std::uint8_t> bytes) {
  image_ = std::move(bytes);
  pos_ = 0;
  open_ = true;
  view_.progress(0, static_cast<std::int64_t>(image_.size()));
  return imageerror::none;
}

imageerror download::File2stream(const std::string& path, bool gv1) {
  std::lock_guard lock(lock_);
  file_ = path;
  inmemory_ = false;
  return openimage(path, limitfor(gv1));
}

imageerror download::Bytes2stream(std::vector<std::uint8_t> image) {
  std::lock_guard lock(lock_);
  file_.clear();
  inmemory_ = true;
  return useimage(std::move(image));
}

imageerror download::reopen(bool gv1) {
  std::lock_guard lock(lock_);
  return openchosen(gv1);
}

imageerror download::openchosen(bool gv1) {
  imageerror e = imageerror::nofile;
  if (inmemory_) {
    if (static_cast<std::int64_t>(image_.size()) > limitfor(gv1)) {
      open_ = false;
      e = imageerror::toolargeforgv1;
    } else {
      e = useimage(std::move(image_));
    }
  } else if (!file_.empty()) {
    e = openimage(file_, limitfor(gv1));
  }
  return e;
}

imageerror download::enable(bool gv1) {
  std::lock_guard lock(lock_);
  const imageerror e = openchosen(gv1);
  if (e != imageerror::none && e != imageerror::nofile) return e;
  answer_ = enableanswer::none;
  view_.send(enableframe());
  if (e == imageerror::none) view_.send(selectedframe());
  return e;
}

imageerror download::fileselected(const std::string& path, bool gv1) {
  std::lock_guard lock(lock_);
  file_ = path;
  inmemory_ = false;
  const auto e = openimage(path, limitfor(gv1));
  if (e == imageerror::none) view_.send(selectedframe());
  return e;
}

void download::setlimit(std::int64_t bytes) {
  std::lock_guard lock(lock_);
  limit_ = bytes;
}

void download::setreader(imagereader reader) {
  std::lock_guard lock(lock_);
  reader_ = reader ? std::move(reader) : imagereader(readimagefile);
}

std::int64_t download::limit() const {
  std::lock_guard lock(lock_);
  return limit_;
}

std::int64_t download::limitfor(bool gv1) const { return gv1 ? std::min(limit_, gv1limit) : limit_; }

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
  midway_ = false;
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
  if (tmode_ == 1 && !gv1_) ++paces_;
  step2();
}

void download::step2() {
  // A ready reply with no image open (before Enable or File, after the end
  // or an abort) has nothing to answer with; one during a GV-1 download
  // would mix the two forms.
  if (!open_ || (tmode_ == 1 && gv1_)) return;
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
  if (tmode_ == 1 && gv1_) ++paces_;
  step1();
}

void download::step1() {
  answer_ = enableanswer::gv1;
  view_.gv1ticked();
  if (tmode_ != 1 || !open_) return;
  if (!gv1_) {
    // The GV-2 form went to a GV-1, which took its frames' first data byte
    // for an offset: what it holds is not the image. It is told to restart.
    midway_ = true;
    tmode_ = 0;
    open_ = false;
    view_.threadreading(false);
    view_.send(restartframe());
    view_.aborted();
    return;
  }
  if (pos_ >= image_.size()) {
    // The end of the image, then the last block's commit: units in the
    // field take them in this order.
    tmode_ = 0;
    open_ = false;
    view_.threadreading(false);
    view_.send(endframe());
    if (flashcount_ > 0) view_.send(commitframe(blockcount_));
    flashcount_ = 0;
    blockcount_ = 0;
    view_.progress(static_cast<std::int64_t>(pos_), static_cast<std::int64_t>(image_.size()));
    view_.finished();
    return;
  }
  std::string prepared;
  if (flashcount_ == 256) {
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
  view_.send(prepared);
  view_.progress(static_cast<std::int64_t>(pos_), static_cast<std::int64_t>(image_.size()));
}

void download::answered() {
  std::lock_guard lock(lock_);
  if (answer_ == enableanswer::none) answer_ = enableanswer::notgv1;
}

enableanswer download::answer() const {
  std::lock_guard lock(lock_);
  return answer_;
}

void download::forget() {
  std::lock_guard lock(lock_);
  answer_ = enableanswer::none;
}

std::uint64_t download::paces() const {
  std::lock_guard lock(lock_);
  return paces_;
}

bool download::midway() const {
  std::lock_guard lock(lock_);
  return midway_;
}

void download::Downdone() {
  open_ = false;
  view_.threadreading(false);
  view_.send(endframe());
  view_.finished();
}

void download::Abort() {
  std::lock_guard lock(lock_);
  open_ = false;
  tmode_ = 0;
  answer_ = enableanswer::none;
  view_.threadreading(false);
  view_.aborted();
  view_.send(restartframe());
}

void download::reset() {
  std::lock_guard lock(lock_);
  // The unit leaves the update; a new Enable asks it again.
  answer_ = enableanswer::none;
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
  // The name as typed, but nothing in it can move a terminal's cursor.
  const std::string name = gvtext::visible(file);
  switch (e) {
    case imageerror::none:
    case imageerror::nofile:
      return {};
    case imageerror::unreadable:
      return "Cannot read the image file " + name;
    case imageerror::folder:
      return "The image " + name + " is a folder, not a file";
    case imageerror::notfile:
      return "The image " + name + " is a device or a pipe, not a file; nothing was sent";
    case imageerror::empty:
      return "The image file " + name + " is empty; nothing was sent";
    case imageerror::toolarge:
      return "The image file " + name + " is larger than a unit takes (" + std::to_string(limit) +
             " bytes, the \"imagelimit\" setting)";
    case imageerror::toolargeforgv1:
      return "The image file " + name + " is larger than a GV-1 takes (65536 bytes)";
  }
  return {};
}

limitsetting readlimit(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  std::int64_t value = 0;
  bool whole = digits.size() <= 10;
  for (const char c : digits) {
    if (c < '0' || c > '9') whole = false;
    if (whole) value = value * 10 + (c - '0');
  }
  if (whole && value >= 1 && value <= 2147483647) return {value, {}};
  return {download::defaultlimit, "The \"imagelimit\" setting \"" + gvtext::visible(text) +
                                      "\" is not a whole number of bytes from 1 to 2147483647; " +
                                      std::to_string(download::defaultlimit) + " is used"};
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
  const std::string digest = sha256::hex(image.data(), image.size());
  return {static_cast<std::int64_t>(image.size()), digest.substr(0, 16), digest,
          std::llround(std::ceil(expectedseconds(static_cast<std::int64_t>(image.size()), gv1)))};
}

std::string imagesummary(const std::vector<std::uint8_t>& image, bool gv1) {
  const auto [size, digest, full, seconds] = factsof(image, gv1);
  char time[48];
  if (seconds < 60)
    std::snprintf(time, sizeof time, "%lld s", seconds);
  else
    std::snprintf(time, sizeof time, "%lld min %lld s", seconds / 60, seconds % 60);
  return std::to_string(size) + " bytes, SHA-256 " + digest + ", about " + time + " at 38,400 bit/s";
}

}  // namespace flashlink
