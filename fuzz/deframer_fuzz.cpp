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
// - every delivered frame goes through the reply parser with each program's
//   hooks, and the hooks are called as the parser promises;
// - the stream is also the image of a download started in memory, which the
//   ready and 0xCB replies among the frames drive; it never reads past the
//   image. Nothing touches a file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "deframer.h"
#include "download.h"
#include "flashreplies.h"
#include "p2parse.h"

namespace {

using bytes = std::vector<std::uint8_t>;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

constexpr std::size_t longestframe = 18;

struct outcome {
  std::vector<bytes> frames;
  bytes dropped;
  std::size_t pending = 0;
};

// The deframer's rule on an unbounded buffer: the bytes held are those from
// `head_` on.
class model {
 public:
  void read(const bytes& chunk) {
    held_.insert(held_.end(), chunk.begin(), chunk.end());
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
  outcome take() {
    out_.pending = held_.size() - head_;
    return std::move(out_);
  }

 private:
  void dropfront() { out_.dropped.push_back(held_[head_++]); }
  void cut() {
    while (head_ < held_.size()) {
      const std::uint8_t* start = held_.data() + head_;
      const std::size_t length = (*start & 0x0Fu) + 3u;
      if (held_.size() - head_ < length) return;
      unsigned sum = 0;
      for (const std::uint8_t* b = start; b != start + length - 1; ++b) sum += *b;
      if ((sum & 0xFFu) == start[length - 1]) {
        out_.frames.emplace_back(start, start + length);
        head_ += length;
      } else {
        dropfront();
      }
    }
  }

  bytes held_;
  std::size_t head_ = 0;
  outcome out_;
};

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "EParse " then "XX " per dropped byte.
void takedropped(const std::string& text, bytes& into) {
  const std::string head = "EParse ";
  require(text.compare(0, head.size(), head) == 0, "debugerror starts with EParse");
  require(text.size() > head.size() && (text.size() - head.size()) % 3 == 0, "debugerror holds whole bytes");
  for (std::size_t i = head.size(); i < text.size(); i += 3) {
    const int high = hexdigit(text[i]);
    const int low = hexdigit(text[i + 1]);
    require(high >= 0 && low >= 0 && text[i + 2] == ' ', "dropped byte as two upper-case digits and a blank");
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

// The reply parser with each program's hooks; every call is checked against
// what the parser promises for the frame at hand. stemdesk's own handlers
// (the name report, parsegv2) are not written yet: their stand-ins here read
// the bytes their layouts name, guarded as the parser's contract asks.
class parsers {
 public:
  parsers() {
    stemdesk_.hooks.branch = [this](const p2sr::frame& f) {
      branches_ += 1;
      // The name report is the one with a first data byte of 3.
      if (f[1] == 0xB0 && p2sr::hasbyte(f, 2)) (void)(f[2] == 3);
      return false;
    };
    stemdesk_.hooks.revision = [this](const p2sr::frame& f) {
      revisions_ += 1;
      require(!p2sr::stemdeskrevision(f).empty(), "a full revision report gives stemdesk's text");
    };
    stemdesk_.hooks.parsegv2 = [this](const p2sr::frame& f) {
      gv2_ += 1;
      require((f[0] >> 4) == 0xD, "parsegv2 only gets group 0xD");
      // The row is the high nibble of the first data byte.
      if (p2sr::hasbyte(f, 2)) (void)(f[2] >> 4);
    };

    // flashlink's real download branch, counted.
    flashlink::flashreplies(flashlink_, download_);
    flashlink_.hooks.branch = [this, branch = flashlink_.hooks.branch](const p2sr::frame& f) {
      branches_ += 1;
      return branch(f);
    };
    flashlink_.hooks.revision = [this](const p2sr::frame& f) {
      revisions_ += 1;
      require(!p2sr::flashlinkrevision(f).mainrev.empty(), "a full revision report gives flashlink's texts");
    };
    flashlink_.hooks.followup = [this, followup = flashlink_.hooks.followup](const p2sr::frame& f) {
      followups_ += 1;
      followup(f);
    };

    for (auto* p : {&stemdesk_, &flashlink_}) {
      p->hooks.Rxack = [this] { acks_ += 1; };
      p->hooks.monitorvisible = [this] { return visible_; };
      p->hooks.Disp_array = [this](const p2sr::frame&, const std::string& prefix) {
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
    // past its allocation.
    const p2sr::frame f(delivered.begin(), delivered.end());
    const int group = f[0] >> 4;
    const bool ack = group == 1 && f[1] == 0x01;
    // The group 1 replies the parser decodes itself; the others go to the
    // program's branch.
    const bool own = f[1] == 0x01 || f[1] == 0xB2 || f[1] == 0xB3 || f[1] == 0xB9;
    for (auto* p : {&stemdesk_, &flashlink_}) {
      acks_ = revisions_ = gv2_ = shown_ = followups_ = branches_ = 0;
      const bool echoed = p->parsep2(f);
      require(echoed == (shown_ == 1) && shown_ <= 1, "parsep2 reports its echo");
      require(echoed == false || visible_, "nothing is echoed while the monitor is hidden");
      require(acks_ == (ack ? 1 : 0), "Rxack once per acknowledge");
      require(revisions_ == 0 || (group == 1 && f[1] == 0xB3 && p2sr::fullrevision(f)),
              "revision only with all ten bytes");
      require(gv2_ == (p == &stemdesk_ && group == 0xD ? 1 : 0), "parsegv2 once per group 0xD frame");
      require(followups_ <= 1, "at most one follow-up");
      require(branches_ == (group == 1 && !own ? 1 : 0), "the program's branch gets the other group 1 replies");
    }
    // The label texts of a short report are empty, never read past the end.
    const bool full = p2sr::fullrevision(f);
    require(p2sr::stemdeskrevision(f).empty() != full, "stemdesk revision text only for a full report");
    require(p2sr::flashlinkrevision(f).pcbrev.empty() != full, "flashlink revision texts only for a full report");
    visible_ = !visible_;
    requireinside();
  }

 private:
  quietview view_;
  flashlink::download download_{view_};
  p2sr::replyparser stemdesk_;
  p2sr::replyparser flashlink_;
  bool visible_ = true;
  int acks_ = 0;
  int revisions_ = 0;
  int gv2_ = 0;
  int shown_ = 0;
  int followups_ = 0;
  int branches_ = 0;
};

// One read from the line, or a pause in which the line goes quiet.
struct step {
  bytes chunk;
  bool pause = false;
};

// Feeds the steps to a deframer and returns what came out. With `onlyclean`
// a pause is taken only while nothing is held.
outcome run(const std::vector<step>& steps, parsers& parse, bool onlyclean) {
  outcome got;
  p2sr::deframer d;
  d.parseinput = [&](const p2sr::frame& f) {
    require(f.size() == (f[0] & 0x0Fu) + 3u, "a frame is n + 3 bytes");
    got.frames.push_back(f);
    parse.parse(f);
  };
  d.debugerror = [&](const std::string& text) { takedropped(text, got.dropped); };

  std::size_t fed = 0;
  for (const auto& s : steps) {
    p2sr::waitack = 10;
    if (s.pause) {
      if (onlyclean && d.pending() > 0) continue;
      d.flushstale();
      require(d.pending() == 0, "nothing is held after the line went quiet");
    } else {
      d.newrxdata(s.chunk.data(), s.chunk.size());
      fed += s.chunk.size();
      require(d.pending() < longestframe, "less than one longest frame is held");
      require(d.pending() <= fed, "never more bytes held than fed");
    }
    require(p2sr::waitack == 10, "the deframer leaves the acknowledgement counter to the frame's handler");
  }
  got.pending = d.pending();
  return got;
}

// `stream` cut into reads as long as those of `like` (cycled), with its
// pauses; one read when those reads are all empty.
std::vector<step> cutlike(const bytes& stream, const std::vector<step>& like) {
  std::size_t total = 0;
  for (const auto& s : like) total += s.chunk.size();
  std::vector<step> steps;
  if (total == 0) {
    steps.push_back({stream, false});
    return steps;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const step& s = like[i % like.size()];
    if (s.pause) {
      steps.push_back({{}, true});
      continue;
    }
    const std::size_t length = std::min(s.chunk.size(), stream.size() - at);
    steps.push_back({bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                           stream.begin() + static_cast<std::ptrdiff_t>(at + length)),
                     false});
    at += length;
  }
  return steps;
}

// Valid frames built from the stream: CMD1, CMD2 and as many data bytes as
// CMD1 counts, then the checksum.
std::vector<bytes> validframes(const bytes& s) {
  std::vector<bytes> frames;
  std::size_t at = 0;
  while (at + 2 <= s.size()) {
    const std::size_t n = s[at] & 0x0Fu;
    if (s.size() - at < n + 2) break;
    std::string f(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + n + 2));
    p2sr::appendsum(f);
    frames.emplace_back(f.begin(), f.end());
    at += n + 2;
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t longestread = 600;
  FuzzedDataProvider input(data, size);
  std::vector<step> steps;
  bytes stream;
  while (input.remaining_bytes() > 0) {
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, longestread + 39);
    if (length > longestread) {
      steps.push_back({{}, true});
    } else {
      steps.push_back({input.ConsumeBytes<std::uint8_t>(length), false});
      stream.insert(stream.end(), steps.back().chunk.begin(), steps.back().chunk.end());
    }
  }

  parsers parse;
  parse.download(stream);

  model rule;
  for (const auto& s : steps) {
    if (s.pause)
      rule.quiet();
    else
      rule.read(s.chunk);
  }
  const outcome expected = rule.take();
  const outcome got = run(steps, parse, false);
  require(got.frames == expected.frames, "the frames of the rule, however the stream is cut");
  require(got.dropped == expected.dropped, "the dropped bytes of the rule, in order");
  require(got.pending == expected.pending, "the bytes of an incomplete frame are held");

  const std::vector<bytes> frames = validframes(stream);
  bytes valid;
  for (const auto& f : frames) valid.insert(valid.end(), f.begin(), f.end());
  const outcome clean = run(cutlike(valid, steps), parse, true);
  require(clean.frames == frames, "valid frames come out exactly, frame for frame");
  require(clean.dropped.empty(), "nothing dropped from valid frames");
  require(clean.pending == 0, "nothing left over after valid frames");
  return 0;
}
