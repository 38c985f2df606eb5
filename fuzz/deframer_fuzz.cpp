// The deframer and the reply parser, fed any byte stream cut at any points.
//
// Input layout (FuzzedDataProvider): the stream's bytes from the front, the
// length of each read (0 to 600, two bytes) from the back.
//
// Checked for every input:
// - the frames and the dropped bytes are those of a plain model that sees
//   the whole stream at once: where the reads are cut changes nothing, and
//   each good frame comes out once;
// - after every read the deframer holds less than one longest frame and
//   never more than it was fed, and a read that delivers a frame clears the
//   pending acknowledgement counter;
// - a stream made only of valid frames, cut the same way, comes out exactly,
//   frame for frame, with nothing dropped and nothing left over;
// - every delivered frame goes through the reply parser with each program's
//   hooks, and the hooks are called as the parser promises.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The deframer's rule on an unbounded buffer.
outcome model(const bytes& s) {
  outcome m;
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t length = (s[at] & 0x0Fu) + 3u;
    if (s.size() - at < length) break;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) sum += s[at + i];
    if ((sum & 0xFFu) == s[at + length - 1]) {
      m.frames.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(at),
                            s.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    } else {
      m.dropped.push_back(s[at]);
      ++at;
    }
  }
  m.pending = s.size() - at;
  return m;
}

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

// One reply parser with the hooks a program gives it; every call is checked
// against what the parser promises for the frame at hand.
class parsers {
 public:
  parsers() {
    stemdesk_.hooks.branch = [](const p2sr::frame& f) {
      // The name report reads its first data byte.
      if (f[1] == 0xB0 && p2sr::hasbyte(f, 2)) (void)f[2];
      return false;
    };
    stemdesk_.hooks.revision = [this](const p2sr::frame& f) {
      revisions_ += 1;
      require(!p2sr::stemdeskrevision(f).empty(), "a full revision report gives stemdesk's text");
    };
    stemdesk_.hooks.parsegv2 = [this](const p2sr::frame& f) {
      gv2_ += 1;
      require((f[0] >> 4) == 0xD, "parsegv2 only gets group 0xD");
    };

    flashlink_.hooks.branch = [this](const p2sr::frame& f) {
      flashlink::flashreplies(f, download_);
      return f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 0x01;
    };
    flashlink_.hooks.revision = [this](const p2sr::frame& f) {
      revisions_ += 1;
      require(!p2sr::flashlinkrevision(f).mainrev.empty(), "a full revision report gives flashlink's texts");
    };
    flashlink_.hooks.followup = [this](const p2sr::frame&) { followups_ += 1; };

    for (auto* p : {&stemdesk_, &flashlink_}) {
      p->hooks.Rxack = [this] { acks_ += 1; };
      p->hooks.monitorvisible = [this] { return visible_; };
      p->hooks.Disp_array = [this](const p2sr::frame&, const std::string& prefix) {
        require(prefix == "Rx-", "echo prefix");
        shown_ += 1;
      };
    }
  }

  void parse(const p2sr::frame& delivered) {
    // An exactly sized copy, so that a read past the frame's end is a read
    // past its allocation.
    const p2sr::frame f(delivered.begin(), delivered.end());
    const int group = f[0] >> 4;
    const bool ack = group == 1 && f[1] == 0x01;
    for (auto* p : {&stemdesk_, &flashlink_}) {
      acks_ = revisions_ = gv2_ = shown_ = followups_ = 0;
      const bool echoed = p->parsep2(f);
      require(echoed == (shown_ == 1) && shown_ <= 1, "parsep2 reports its echo");
      require(echoed == false || visible_, "nothing is echoed while the monitor is hidden");
      require(acks_ == (ack ? 1 : 0), "Rxack once per acknowledge");
      require(revisions_ == 0 || (group == 1 && f[1] == 0xB3 && p2sr::fullrevision(f)),
              "revision only with all ten bytes");
      require(gv2_ == (p == &stemdesk_ && group == 0xD ? 1 : 0), "parsegv2 once per group 0xD frame");
      require(followups_ <= 1, "at most one follow-up");
    }
    // The label texts of a short report are empty, never read past the end.
    const bool full = p2sr::fullrevision(f);
    require(p2sr::stemdeskrevision(f).empty() != full, "stemdesk revision text only for a full report");
    require(p2sr::flashlinkrevision(f).pcbrev.empty() != full, "flashlink revision texts only for a full report");
    visible_ = !visible_;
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
};

// Feeds `stream` in reads of the given lengths (cycled; one read when there
// are none) and returns what came out.
outcome run(const bytes& stream, const std::vector<std::size_t>& reads, parsers& parse) {
  outcome got;
  std::size_t deliveredthisread = 0;
  p2sr::deframer d;
  d.parseinput = [&](const p2sr::frame& f) {
    require(f.size() == (f[0] & 0x0Fu) + 3u, "a frame is n + 3 bytes");
    got.frames.push_back(f);
    deliveredthisread += 1;
    parse.parse(f);
  };
  d.debugerror = [&](const std::string& text) { takedropped(text, got.dropped); };

  std::size_t total = 0;
  for (auto r : reads) total += r;
  std::size_t at = 0;
  std::size_t fed = 0;
  std::size_t r = 0;
  do {
    // Reads of no bytes at all are fed as such; when there are only those,
    // the stream follows in one read.
    std::size_t want = stream.size();
    if (total > 0)
      want = reads[r % reads.size()];
    else if (r < reads.size())
      want = 0;
    ++r;
    const std::size_t length = std::min(want, stream.size() - at);
    deliveredthisread = 0;
    p2sr::waitack = 10;
    d.newrxdata(stream.data() + at, length);
    at += length;
    fed += length;
    require(d.pending() < longestframe, "less than one longest frame is held");
    require(d.pending() <= fed, "never more bytes held than fed");
    require(p2sr::waitack == (deliveredthisread > 0 ? 0 : 10), "a good frame clears the acknowledgement counter");
  } while (at < stream.size());
  got.pending = d.pending();
  return got;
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
  FuzzedDataProvider input(data, size);
  bytes stream;
  std::vector<std::size_t> reads;
  while (input.remaining_bytes() > 0) {
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 600);
    const auto chunk = input.ConsumeBytes<std::uint8_t>(length);
    reads.push_back(length);
    stream.insert(stream.end(), chunk.begin(), chunk.end());
  }

  parsers parse;

  const outcome expected = model(stream);
  const outcome got = run(stream, reads, parse);
  require(got.frames == expected.frames, "the frames of the whole stream, however it is cut");
  require(got.dropped == expected.dropped, "the dropped bytes of the whole stream, in order");
  require(got.pending == expected.pending, "the bytes of an incomplete frame are held");

  const std::vector<bytes> frames = validframes(stream);
  bytes valid;
  for (const auto& f : frames) valid.insert(valid.end(), f.begin(), f.end());
  const outcome clean = run(valid, reads, parse);
  require(clean.frames == frames, "valid frames come out exactly, frame for frame");
  require(clean.dropped.empty(), "nothing dropped from valid frames");
  require(clean.pending == 0, "nothing left over after valid frames");
  return 0;
}
