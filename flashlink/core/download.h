#pragma once
// Loading a firmware image into a GV-2 or GV-1, one data frame each time the
// unit asks for the next.
//
// The GV-2 asks with a ready reply and gets up to eight image bytes a frame.
// The GV-1 asks with a 0xCB reply; its image goes out in 256-byte blocks of
// 32 frames, each frame carrying its offset in the block, each block
// followed by a commit with the block number.
//
// The class is driven from the GUI thread (buttons) and from the link's
// reader thread (replies during a download); every public call takes the
// one lock, and the outputs are called with it held, so an output must not
// call back into the download.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace flashlink {

// What the download needs from whoever shows it: the window, the batch mode
// or a test.
class downloadview {
 public:
  virtual ~downloadview() = default;
  // Hands one frame, checksum included, to the link.
  virtual void send(const std::string& frame) = 0;
  // Bytes read from the image so far, of `total`.
  virtual void progress(std::int64_t sent, std::int64_t total) = 0;
  // A 0xCB reply came: the unit is a GV-1, and the variant ticks itself.
  virtual void gv1ticked() = 0;
  // Replies are to be handled on the link's reader thread (on) or back on
  // the GUI thread (off).
  virtual void threadreading(bool on) = 0;
  // The end of the image was reached and announced to the unit; the last
  // count has been reported before this.
  virtual void finished() = 0;
  // The download was abandoned and the unit told to restart.
  virtual void aborted() = 0;
};

// What the unit answered to the last Enable on this connection. A GV-1
// answers it with a 0xCB reply; any other answer (an acknowledge, an update
// reply) without one means the unit is not a GV-1. Nothing else, and no
// device type byte, says which the unit is.
enum class enableanswer { none, gv1, notgv1 };

// Why an image cannot go to a unit. An empty image is no firmware, and one
// past the limit is not a unit's. `notfile`: a device, a pipe or a socket,
// which could be read for ever or not at all.
enum class imageerror { none, nofile, unreadable, folder, notfile, empty, toolarge, toolargeforgv1 };

// An image file as read: its bytes, or why there are none (`toolarge` for
// more than the limit asked for).
struct imageread {
  imageerror error = imageerror::none;
  std::vector<std::uint8_t> bytes;
};
// Reads the image at `path` (its bytes as the file system knows them) if it
// is a regular file of at most `limit` bytes, never holding more than
// `limit` + 1 of them: a huge file is refused without being read whole.
using imagereader = std::function<imageread(const std::string& path, std::int64_t limit)>;
// The reader of the standard library alone. A file swapped for a pipe
// between its check and its opening could still hold it up; the programs
// give the download a reader that opens without waiting.
imageread readimagefile(const std::string& path, std::int64_t limit);

// What the summary of an image says: its size, the first 16 digits of its
// SHA-256 and the whole seconds a download takes.
struct imagefacts {
  std::int64_t size = 0;
  std::string digest;
  std::string fulldigest;
  long long seconds = 0;
};

class download {
 public:
  // A GV-1 block number is one byte: 256 blocks of 256 bytes.
  static constexpr std::int64_t gv1limit = 256 * 256;
  // The largest image a file may hold unless the settings say otherwise
  // ("imagelimit"): 1 MiB, some eleven minutes at the line rate.
  static constexpr std::int64_t defaultlimit = 1 << 20;

  explicit download(downloadview& view) : view_(view) {}

  // Files larger than this are refused when opened.
  void setlimit(std::int64_t bytes);
  // How image files are read (readimagefile unless set).
  void setreader(imagereader reader);
  std::int64_t limit() const;
  // The largest image the variant takes: a GV-1 no more than its block
  // numbers reach.
  std::int64_t limitfor(bool gv1) const;

  // Opens (or reopens from its first byte) the image file. On failure no
  // image is open. A folder, an empty file and one past the limit are
  // refused as well as one that cannot be read.
  // `gv1`: within a GV-1's limit.
  imageerror File2stream(const std::string& path, bool gv1 = false);
  // The chosen image opened again from its first byte and checked for the
  // variant, with nothing sent.
  imageerror reopen(bool gv1);
  // The same for an image already in memory (a test, a fuzzer, a caller
  // that holds the bytes): it becomes the chosen image, which Enable
  // reopens from its first byte as it does a file.
  imageerror Bytes2stream(std::vector<std::uint8_t> image);
  // Enable: the chosen image is opened again from its start and checked
  // against the limit of the variant (`gv1`: a GV-1's); then 01 B0 00 goes
  // out and, with an image, 02 B0 0B 00 as File sends it, so every way of
  // choosing the image puts the same frames on the line. An image that
  // fails sends nothing. Without a chosen image only Enable is sent and
  // `nofile` returned. The unit's answer is looked for afresh.
  imageerror enable(bool gv1 = false);
  // An image was picked: it is opened, then 02 B0 0B 00 goes out; an image
  // that fails sends nothing.
  imageerror fileselected(const std::string& path, bool gv1 = false);
  // Forgets the chosen file (a cancelled file dialog); an open image stays.
  void fileforgotten() {
    std::lock_guard lock(lock_);
    file_.clear();
    inmemory_ = false;
  }

  // Start: the first step of the chosen variant. A GV-1 image too large for
  // one-byte block numbers is refused before anything is sent.
  imageerror start(bool gv1);
  // A GV-2 ready reply (11 B0 01). During a download in the GV-1 form it is
  // not the unit's pace and is passed over.
  void rxdatarq();
  // A GV-1 reply (0xCB). During a download in the GV-2 form the unit has
  // shown itself a GV-1 that took GV-2 frames: the download stops with the
  // restart command (midway()).
  void gv1datarq();
  // Another answer of the unit's to an update command (an acknowledge, an
  // update reply): after Enable without a 0xCB, the unit is not a GV-1.
  void answered();
  enableanswer answer() const;
  // A new port or a lost one: what the unit answered is forgotten.
  void forget();
  // Replies that moved the download on, counted; the silence watch reads it.
  std::uint64_t paces() const;
  // The last download stopped because a GV-1 answered the GV-2 form.
  bool midway() const;
  // Abandons the download: restart command, image closed.
  void Abort();
  // Reset: restart command only.
  void reset();

  bool imageopen() const;
  // The open image's size, the first 16 digits of its SHA-256 and the time
  // it takes at the line rate in the given variant; empty when none is open.
  std::string summary(bool gv1) const;
  // The same as numbers, for a window that words them in its language.
  std::optional<imagefacts> facts(bool gv1) const;
  bool filechosen() const;
  std::string file() const;
  std::int64_t size() const;
  std::int64_t position() const;
  int tmode() const;
  // The running (or last) download is in the GV-1 form.
  bool gv1() const;

  static std::string enableframe();
  static std::string selectedframe();
  static std::string endframe();
  static std::string restartframe();

 private:
  imageerror openimage(const std::string& path, std::int64_t limit);
  imageerror openchosen(bool gv1);
  // File and memory meet here: the bytes become the image, read from its
  // first byte.
  imageerror useimage(std::vector<std::uint8_t> bytes);
  void step2();
  void step1();
  void Downdone();
  std::vector<std::uint8_t> next8();

  downloadview& view_;
  mutable std::mutex lock_;
  std::string file_;                // the chosen image file, empty for none
  bool inmemory_ = false;           // the chosen image was given as bytes
  std::vector<std::uint8_t> image_;
  bool open_ = false;
  std::size_t pos_ = 0;
  int tmode_ = -1;
  int flashcount_ = 0;
  int blockcount_ = 0;
  bool gv1_ = false;
  enableanswer answer_ = enableanswer::none;
  std::uint64_t paces_ = 0;
  bool midway_ = false;
  std::int64_t limit_ = defaultlimit;
  imagereader reader_ = readimagefile;
};

// The "imagelimit" setting read strictly: a whole number of bytes from 1
// to 2147483647, blanks around it allowed. Anything else gives the default
// and a sentence saying so; an empty text (not set) gives the default alone.
struct limitsetting {
  std::int64_t bytes = download::defaultlimit;
  std::string problem;
};
limitsetting readlimit(const std::string& text);

// What the window and the batch mode say about an image that was refused.
std::string imagemessage(imageerror e, const std::string& file, std::int64_t limit);

// Seconds a download of `size` bytes takes at 38,400 bit/s: every data
// frame and the unit's reply to it cross the line one after the other.
double expectedseconds(std::int64_t size, bool gv1);
// "65536 bytes, SHA-256 de2f256064a0af79, about 41 s at 38,400 bit/s".
imagefacts factsof(const std::vector<std::uint8_t>& image, bool gv1);
std::string imagesummary(const std::vector<std::uint8_t>& image, bool gv1);

}  // namespace flashlink
