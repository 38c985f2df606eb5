// The deframer and the reply parser, fed any byte stream cut at any points.
//
// Input layout (FuzzedDataProvider): the stream's bytes from the front; from
// the back, two bytes per step: 0 to 600 is a read of that many bytes, more
// is a pause in which the line goes quiet (flushstale).
//
// Checked for every input:
// - the frames and the dropped bytes are those of a plain model of the rule
//   on an unbounded buffer, fed the same steps: without pauses, where the
//   reads are cut changes nothing, and each good frame comes out once;
// - after every read the deframer holds less than one longest frame and
//   never more than it was fed, after a pause it holds nothing, and it
//   leaves the pending acknowledgement counter to the frame's handler;
// - a stream made only of valid frames, cut the same way and pausing only
//   between frames, comes out exactly, frame for frame, with nothing dropped
//   and nothing left over;
// - every frame of the stream of valid frames goes through the reply parser
//   with each program's hooks, and the hooks are called as the parser
//   promises (the frames the first cut delivers are only compared with the
//   model: any frame the parser could get from it, the valid stream can
//   hold too);
// - stemdesk's hooks are its real ones (installhooks), its GV-2 answers
//   going to parsegv2 on one read kept across the frames of the input:
//   every group 0xD frame clears gv2flag and no other touches it, and no
//   cell of the table the read makes holds a TAB, CR or LF;
// - the stream is also the image of a download started in memory, which the
//   ready and 0xCB replies among the frames drive; it never reads past the
//   image. Nothing touches a file;
// - every frame either deframer delivers and every run of dropped bytes has
//   a meaning for the monitor: never empty, never a TAB or a line end.
//
// Kept cheap so that the fuzzer runs many inputs a second: steps point into
// one stream instead of holding copies, the frames of a run are kept as one
// byte string and their lengths, the model sums with running totals, hot
// loops go by pointer, and the buffers are reused from input to input (each
// emptied first). Every frame the parsers see is still an exactly sized
// allocation: one kept for each frame length.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deframer.h"
#include "download.h"
#include "flashreplies.h"
#include "p2meaning.h"
#include "p2parse.h"
#include "replies.h"
#include "stemtable.h"
#include "unitread.h"
#include "unitcheck.h"

namespace {

using bytes = std::vector<std::uint8_t>;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

constexpr std::size_t longestframe = 18;
// parsegv2 addresses rows by a nibble.
constexpr int mostrows = 16;

// What came out of a deframer or the model: the frames one after the other,
// with their lengths, the dropped bytes and the bytes still held. Frames
// take no more bytes than were fed, so `frames` is sized to the stream once
// and written by pointer.
struct outcome {
  bytes frames;
  std::size_t used = 0;
  bytes lengths;
  bytes dropped;
  std::size_t pending = 0;

  void clear(std::size_t fed) {
    frames.resize(fed);
    used = 0;
    lengths.clear();
    dropped.clear();
    pending = 0;
  }
  void add(const std::uint8_t* f, std::size_t length) {
    require(length <= frames.size() - used, "no more frame bytes than were fed");
    std::memcpy(frames.data() + used, f, length);
    used += length;
    lengths.push_back(static_cast<std::uint8_t>(length));
  }
  bool sameframes(const outcome& other) const {
    return used == other.used && lengths == other.lengths &&
           (used == 0 || std::memcmp(frames.data(), other.frames.data(), used) == 0);
  }
};

// The deframer's rule on an unbounded buffer: the bytes held are those from
// `head_` on. sums_[i] is the sum of the first i bytes, so a candidate's
// checksum is one subtraction.
class model {
 public:
  model(outcome& out, std::size_t fed) : out_(out) {
    held_.clear();
    sums_.assign(1, 0);
    head_ = 0;
    out_.clear(fed);
  }
  void read(const std::uint8_t* chunk, std::size_t length) {
    held_.insert(held_.end(), chunk, chunk + length);
    const std::size_t before = sums_.size();
    sums_.resize(before + length);
    std::size_t* sum = sums_.data() + before;
    for (const std::uint8_t* b = chunk; b != chunk + length; ++b, ++sum) sum[0] = sum[-1] + *b;
    cut();
  }
  // The line went quiet: what is held is dropped byte by byte, delivering
  // the good frames it was hiding.
  void quiet() {
    while (head_ < held_.size()) {
      dropfront();
      cut();
    }
  }
  void finish() { out_.pending = held_.size() - head_; }

 private:
  void dropfront() { out_.dropped.push_back(held_.data()[head_++]); }
  void cut() {
    const std::uint8_t* held = held_.data();
    const std::size_t* sums = sums_.data();
    const std::size_t size = held_.size();
    while (head_ < size) {
      const std::size_t length = (held[head_] & 0x0Fu) + 3u;
      if (size - head_ < length) return;
      const std::size_t sum = sums[head_ + length - 1] - sums[head_];
      if ((sum & 0xFFu) == held[head_ + length - 1]) {
        out_.add(held + head_, length);
        head_ += length;
      } else {
        dropfront();
      }
    }
  }

  // Kept from input to input for their capacity; emptied by the constructor.
  static inline bytes held_;
  static inline std::vector<std::size_t> sums_;
  static inline std::size_t head_ = 0;
  outcome& out_;
};

// The value of an upper-case hexadecimal digit, -1 for any other byte.
struct hexdigits {
  std::array<std::int8_t, 256> value{};
  hexdigits() {
    value.fill(-1);
    for (int d = 0; d < 16; ++d) value[static_cast<std::uint8_t>("0123456789ABCDEF"[d])] = static_cast<std::int8_t>(d);
  }
};

// The monitor's meaning of a line: one field of text.
void requiremeaning(std::span<const std::uint8_t> line) {
  static std::string text;
  text.clear();
  p2sr::appendmeaning(text, line);
  require(!text.empty(), "every line has a meaning");
  for (const char c : text) require(c != '\t' && c != '\r' && c != '\n', "a meaning holds no TAB or line end");
}

// "EParse " then "XX " per dropped byte.
void takedropped(const std::string& text, bytes& into) {
  static const hexdigits hex;
  constexpr std::string_view head = "EParse ";
  require(text.compare(0, head.size(), head) == 0, "debugerror starts with EParse");
  require(text.size() > head.size() && (text.size() - head.size()) % 3 == 0, "debugerror holds whole bytes");
  require(!p2sr::droppedmeaning((text.size() - head.size()) / 3).empty(), "dropped bytes have a meaning");
  const std::int8_t* value = hex.value.data();
  const char* at = text.data() + head.size();
  for (const char* const end = text.data() + text.size(); at != end; at += 3) {
    const int high = value[static_cast<std::uint8_t>(at[0])];
    const int low = value[static_cast<std::uint8_t>(at[1])];
    require((high | low) >= 0 && at[2] == ' ', "dropped byte as two upper-case digits and a blank");
    into.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
}

struct quietview : flashlink::downloadview {
  void send(const std::string&) override {}
  void progress(std::int64_t, std::int64_t) override {}
  void gv1ticked() override {}
  void threadreading(bool) override {}
  void finished() override {}
  void aborted() override {}
};

bool clean(const std::string& cell) {
  if (cell.empty()) return true;
  const char* const text = cell.data();
  return !std::memchr(text, '\t', cell.size()) && !std::memchr(text, '\r', cell.size()) &&
         !std::memchr(text, '\n', cell.size());
}

// The reply parser with each program's hooks; every call is checked against
// what the parser promises for the frame at hand.
class parsers {
 public:
  parsers() {
    // stemdesk's real replies, counted; its GV-2 answers fill one table.
    stemdesk::stemdeskreplies r;
    r.Rxack = [this] { acks_ += 1; };
    r.Rxname = [this](const p2sr::frame& f) {
      names_ += 1;
      require(f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 3, "Rxname only gets the name report");
    };
    r.corerev = [this](const std::string& text) {
      revisions_ += 1;
      require(text.rfind("core rev - ", 0) == 0, "a full revision report gives stemdesk's text");
    };
    r.parsegv2 = [this](const p2sr::frame& f) {
      gv2_ += 1;
      require((f[0] >> 4) == 0xD, "parsegv2 only gets group 0xD");
      stemdesk::parsegv2(read_, f, gv2flag_);
    };
    stemdesk::installhooks(stemdesk_.hooks, r);
    stemdesk_.hooks.branch = [this, branch = stemdesk_.hooks.branch](const p2sr::frame& f) {
      branches_ += 1;
      return branch(f);
    };

    // flashlink's real download branch, counted.
    flashlink::flashreplies(flashlink_, download_);
    flashlink_.hooks.Rxack = [this] { acks_ += 1; };
    flashlink_.hooks.branch = [this, branch = flashlink_.hooks.branch](const p2sr::frame& f) {
      branches_ += 1;
      return branch(f);
    };
    flashlink_.hooks.revision = [this](const p2sr::frame& f) {
      revisions_ += 1;
      require(!flashlink::flashlinkrevision(f).mainrev.empty(), "a full revision report gives flashlink's texts");
    };
    flashlink_.hooks.followup = [this, followup = flashlink_.hooks.followup](const p2sr::frame& f) {
      followups_ += 1;
      followup(f);
    };

    for (auto* p : {&stemdesk_, &flashlink_}) {
      p->hooks.monitorvisible = [this] { return visible_; };
      p->hooks.echo = [this](const p2sr::frame&, const std::string& prefix) {
        require(prefix == "Rx-", "echo prefix");
        shown_ += 1;
      };
    }
  }

  // The stream itself is the image being downloaded, handed over in
  // memory, so the ready and 0xCB replies among the frames drive a real
  // download (GV-2 form, taken over by a GV-1 reply).
  void download(const bytes& image) {
    require(download_.Bytes2stream(image) == flashlink::imageerror::none, "an image in memory opens");
    require(download_.start(false) == flashlink::imageerror::none, "a download starts");
  }
  void requireinside() const {
    require(download_.position() <= download_.size(), "the download never reads past its image");
  }

  void parse(const p2sr::frame& delivered) {
    // An exactly sized copy, so that a read past the frame's end is a read
    // past its allocation: one buffer for each frame length, allocated once
    // at that length and reused.
    static std::array<p2sr::frame, longestframe + 1> exact;
    p2sr::frame& f = exact[delivered.size()];
    if (f.size() != delivered.size()) {
      f.resize(delivered.size());
      f.shrink_to_fit();
    }
    std::copy(delivered.begin(), delivered.end(), f.begin());
    const int group = f[0] >> 4;
    const bool ack = group == 1 && f[1] == 0x01;
    // The group 1 replies the parser decodes itself; the others go to the
    // program's branch.
    const bool own = f[1] == 0x01 || f[1] == 0xB2 || f[1] == 0xB3 || f[1] == 0xB9;
    const bool namereport = group == 1 && f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 3;
    for (auto* p : {&stemdesk_, &flashlink_}) {
      const bool stemdesk = p == &stemdesk_;
      acks_ = revisions_ = gv2_ = shown_ = followups_ = branches_ = names_ = 0;
      gv2flag_ = true;
      const bool echoed = p->parsep2(f);
      require(echoed == (shown_ == 1) && shown_ <= 1, "parsep2 reports its echo");
      require(echoed == false || visible_, "nothing is echoed while the monitor is hidden");
      require(acks_ == (ack ? 1 : 0), "Rxack once per acknowledge");
      require(revisions_ == 0 || (group == 1 && f[1] == 0xB3 && p2sr::fullrevision(f)),
              "revision only with all ten bytes");
      require(gv2_ == (stemdesk && group == 0xD ? 1 : 0), "parsegv2 once per group 0xD frame");
      require(gv2flag_ == (gv2_ == 0), "gv2flag is cleared by every group 0xD frame, and only by one");
      require(followups_ <= 1, "at most one follow-up");
      require(branches_ == (group == 1 && !own ? 1 : 0), "the program's branch gets the other group 1 replies");
      require(names_ == (stemdesk && namereport ? 1 : 0), "Rxname once per name report");
    }
    // The label texts of a short report are empty, never read past the end.
    // Every short frame is tried; of the full ones, which build the texts,
    // only the revision reports (the texts read bytes 2 to 11 alone, so any
    // other full frame would build them the same way).
    const bool full = p2sr::fullrevision(f);
    if (!full || (group == 1 && f[1] == 0xB3)) {
      require(stemdesk::stemdeskrevision(f).empty() != full, "stemdesk revision text only for a full report");
      require(flashlink::flashlinkrevision(f).pcbrev.empty() != full, "flashlink revision texts only for a full report");
    }
    visible_ = !visible_;
    requireinside();
  }

  // The table the answers heard make.
  void requiretable() const {
    const stemdesk::stemtable table = stemdesk::render(stemdesk::readmodel(read_, {}).model);
    require(table.rows() <= mostrows * 8, "a read makes no more rows than its tracks need");
    for (int row = 0; row < table.rows(); ++row)
      for (int column = 0; column < stemdesk::stemtable::columns; ++column)
        require(clean(table.cell(row, column)), "no cell holds a TAB, CR or LF");
  }

 private:

  quietview view_;
  flashlink::download download_{view_};
  p2sr::replyparser stemdesk_;
  p2sr::replyparser flashlink_;
  stemdesk::unitread read_;
  bool gv2flag_ = true;
  bool visible_ = true;
  int acks_ = 0;
  int revisions_ = 0;
  int gv2_ = 0;
  int shown_ = 0;
  int followups_ = 0;
  int branches_ = 0;
  int names_ = 0;
};

// One read from the line (`length` bytes of the stream from `at`), or a
// pause in which the line goes quiet.
struct step {
  std::size_t at = 0;
  std::size_t length = 0;
  bool pause = false;
};

// Feeds the steps to a deframer; what came out goes to `got`. With
// `onlyclean` a pause is taken only while nothing is held.
void run(const bytes& stream, const std::vector<step>& steps, parsers* parse, bool onlyclean, outcome& got) {
  got.clear(stream.size());
  p2sr::deframer d;
  d.parseinput = [&got, parse](const p2sr::frame& f) {
    require(f.size() == (f[0] & 0x0Fu) + 3u, "a frame is n + 3 bytes");
    got.add(f.data(), f.size());
    requiremeaning(f);
    if (parse) parse->parse(f);
  };
  d.debugerror = [&got](const std::string& text) { takedropped(text, got.dropped); };

  std::size_t fed = 0;
  p2sr::wire line;
  for (const auto& s : steps) {
    line.waitack = 10;
    if (s.pause) {
      if (onlyclean && d.pending() > 0) continue;
      d.flushstale();
      require(d.pending() == 0, "nothing is held after the line went quiet");
    } else {
      d.newrxdata(stream.data() + s.at, s.length);
      fed += s.length;
      require(d.pending() < longestframe, "less than one longest frame is held");
      require(d.pending() <= fed, "never more bytes held than fed");
    }
    require(line.waitack == 10, "the deframer leaves the acknowledgement counter to the frame's handler");
  }
  got.pending = d.pending();
}

// A stream of `size` bytes cut into reads as long as those of `like`
// (cycled), with its pauses; one read when those reads are all empty.
void cutlike(std::size_t size, const std::vector<step>& like, std::vector<step>& steps) {
  steps.clear();
  std::size_t total = 0;
  for (const auto& s : like) total += s.length;
  if (total == 0) {
    steps.push_back({0, size, false});
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; at < size; ++i) {
    const step& s = like[i % like.size()];
    if (s.pause) {
      steps.push_back({0, 0, true});
      continue;
    }
    const std::size_t length = std::min(s.length, size - at);
    steps.push_back({at, length, false});
    at += length;
  }
}

// Valid frames built from the stream: CMD1, CMD2 and as many data bytes as
// CMD1 counts, then the checksum. They hold a byte more for every two.
void validframes(const bytes& s, outcome& frames) {
  frames.clear(s.size() + s.size() / 2);
  const std::uint8_t* at = s.data();
  const std::uint8_t* const end = at + s.size();
  while (end - at >= 2) {
    const std::size_t n = at[0] & 0x0Fu;
    if (static_cast<std::size_t>(end - at) < n + 2) break;
    std::uint8_t f[longestframe];
    unsigned sum = 0;
    for (std::size_t i = 0; i < n + 2; ++i) sum += f[i] = at[i];
    f[n + 2] = static_cast<std::uint8_t>(sum);
    frames.add(f, n + 3);
    at += n + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t longestread = 600;
  // Reused from input to input for their capacity; each is emptied first.
  static std::vector<step> steps;
  static std::vector<step> cleansteps;
  static bytes stream;
  static outcome expected;
  static outcome got;
  static outcome frames;

  FuzzedDataProvider input(data, size);
  steps.clear();
  stream.clear();
  while (input.remaining_bytes() > 0) {
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, longestread + 39);
    if (length > longestread) {
      steps.push_back({0, 0, true});
    } else {
      // As ConsumeBytes: at most what is left.
      const std::size_t at = stream.size();
      const std::size_t taken = std::min(length, input.remaining_bytes());
      stream.resize(at + taken);
      if (taken > 0) input.ConsumeData(stream.data() + at, taken);
      steps.push_back({at, stream.size() - at, false});
    }
  }

  parsers parse;
  parse.download(stream);

  {
    model rule(expected, stream.size());
    for (const auto& s : steps) {
      if (s.pause)
        rule.quiet();
      else
        rule.read(stream.data() + s.at, s.length);
    }
    rule.finish();
  }
  run(stream, steps, nullptr, false, got);
  require(got.sameframes(expected), "the frames of the rule, however the stream is cut");
  require(got.dropped == expected.dropped, "the dropped bytes of the rule, in order");
  require(got.pending == expected.pending, "the bytes of an incomplete frame are held");

  validframes(stream, frames);
  frames.frames.resize(frames.used);
  cutlike(frames.used, steps, cleansteps);
  run(frames.frames, cleansteps, &parse, true, got);
  require(got.sameframes(frames), "valid frames come out exactly, frame for frame");
  require(got.dropped.empty(), "nothing dropped from valid frames");
  require(got.pending == 0, "nothing left over after valid frames");
  parse.requiretable();
  return 0;
}
