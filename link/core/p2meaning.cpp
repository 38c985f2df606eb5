#include "p2meaning.h"

#include <array>
#include <charconv>

#include "p2codes.h"
#include "p2frame.h"
#include "visible.h"

namespace p2sr {

namespace {

void put(std::string& out, const vocabulary* w, std::string_view english) { out += w ? w->words(english) : english; }

constexpr const char* dash = "\xE2\x80\x93";  // en dash, between the ends of a range

void appendnumber(std::string& out, unsigned n) {
  char text[12];
  const auto end = std::to_chars(text, text + sizeof text, n).ptr;
  out.append(text, end);
}

void appendbyte(std::string& out, std::uint8_t b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += digits[b >> 4];
  out += digits[b & 0x0F];
}

// "0x0C"
void appendhexbyte(std::string& out, std::uint8_t b) {
  out += "0x";
  appendbyte(out, b);
}

// "01 02 03": `count` bytes, blank-separated.
void appendbytes(std::string& out, const std::uint8_t* d, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    appendbyte(out, d[i]);
  }
}

void appendrange(std::string& out, unsigned first, unsigned last) {
  appendnumber(out, first);
  out += dash;
  appendnumber(out, last);
}

// Track index 0 to 127 is track 1 to 128 of the first port, 128 to 255
// track 1 to 128 of the second.
void appendtrack(std::string& out, std::uint8_t index, const vocabulary* w) {
  put(out, w, index < 128 ? "O/P 1 track " : "O/P 2 track ");
  appendnumber(out, (index & 0x7Fu) + 1u);
}

// A name record in quotes, without the blanks it was padded with; control
// bytes and bytes that are not UTF-8 as \xNN.
void appendname(std::string& out, const std::uint8_t* d, std::size_t count) {
  while (count > 0 && d[count - 1] == ' ') --count;
  out += '"';
  for (std::size_t i = 0; i < count;) {
    const std::uint8_t b = d[i];
    if (b >= 0x20 && b < 0x7F) {
      if (b == '"' || b == '\\') out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (const std::size_t length =
                   b >= 0x80 ? gvtext::utf8length({reinterpret_cast<const char*>(d + i), count - i}) : 0;
               length > 0) {
      out.append(reinterpret_cast<const char*>(d + i), length);
      i += length;
    } else {
      out += "\\x";
      appendbyte(out, b);
      ++i;
    }
  }
  out += '"';
}

// Numbers in ascending runs, "1–4, 9", with the port named where it
// changes ("O/P 2 1–2"); the first port is named only after the second.
// `word` goes before the numbers of each port ("tracks ").
class runlist {
 public:
  runlist(std::string& out, const char* word, const vocabulary* w) : out_(out), word_(word), w_(w) {}
  void add(int port, unsigned number) {
    if (open_ && port == port_ && number == last_ + 1) {
      last_ = number;
      return;
    }
    flush();
    open_ = true;
    port_ = port;
    first_ = last_ = number;
  }
  void finish() {
    flush();
    if (!any_) put(out_, w_, "none");
  }

 private:
  void flush() {
    if (!open_) return;
    if (any_) put(out_, w_, ", ");
    if (port_ != named_) {
      put(out_, w_, port_ == 2 ? "O/P 2 " : "O/P 1 ");
      named_ = port_;
      put(out_, w_, word_);
    } else if (!any_) {
      put(out_, w_, word_);
    }
    if (first_ == last_)
      appendnumber(out_, first_);
    else
      appendrange(out_, first_, last_);
    any_ = true;
    open_ = false;
  }

  std::string& out_;
  const char* word_;
  const vocabulary* w_;
  bool open_ = false;
  bool any_ = false;
  int port_ = 1;
  int named_ = 1;
  unsigned first_ = 0, last_ = 0;
};

// The field writers: `d` the data bytes after CMD2, `n` how many the frame
// has (never fewer than the entry needs).
using fieldwriter = void (*)(std::string& out, const std::uint8_t* d, std::size_t n, const vocabulary* w);

void firmwaredata(std::string& out, const std::uint8_t* d, std::size_t n, const vocabulary* w) {
  // A GV-1 frame carries its offset in the block before eight image bytes;
  // a GV-2 frame at most eight image bytes.
  if (n == 10) {
    put(out, w, ", offset ");
    appendnumber(out, d[1]);
    put(out, w, ", 8 bytes");
    return;
  }
  put(out, w, ", ");
  appendnumber(out, static_cast<unsigned>(n - 1));
  put(out, w, n == 2 ? " byte" : " bytes");
}

void commit(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", block ");
  appendnumber(out, d[1]);
}

void firstbyte(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary*) {
  out += ' ';
  appendhexbyte(out, d[0]);
}

void configwrite(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", block ");
  appendnumber(out, d[0]);
  put(out, w, " address ");
  appendhexbyte(out, d[1]);
  if (d[0] == code::configblock && d[1] == code::configop2) put(out, w, " (O/P 2)");
  if (d[0] == code::configblock && d[1] == code::configdisplay) put(out, w, " (stem and track display)");
  put(out, w, ": ");
  appendnumber(out, d[2]);
}

void debugwatch(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  if (d[3] == 0) {
    put(out, w, " off");
    return;
  }
  put(out, w, " $");
  appendbyte(out, d[1]);
  appendbyte(out, d[2]);
  put(out, w, ", length ");
  appendnumber(out, d[3]);
}

// The unit's own bytes: no model is read from them.
void devicetype(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ": ");
  appendbytes(out, d, 2);
}

void revision(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ": pcb ");
  appendbytes(out, d, 2);
  put(out, w, ", core ");
  appendbytes(out, d + 2, 2);
  put(out, w, " build ");
  appendbytes(out, d + 4, 2);
  put(out, w, ", main ");
  appendbytes(out, d + 6, 2);
  put(out, w, " build ");
  appendbytes(out, d + 8, 2);
}

void configdata(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", block ");
  appendnumber(out, d[0]);
  put(out, w, " address ");
  appendhexbyte(out, d[1]);
  put(out, w, ": ");
  appendbytes(out, d + 2, 8);
}

void ledstatus(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ": ");
  appendbytes(out, d + 1, 3);
}

void tracknumbers(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", row ");
  appendnumber(out, d[0] >> 4u);
  if (d[0] & 0x08) put(out, w, ", second half");
  put(out, w, ": ");
  runlist numbers(out, "", w);
  for (std::size_t i = 1; i <= 8; ++i)
    if (d[i] != 0) numbers.add(d[i] & 0x80 ? 2 : 1, d[i] & 0x7Fu);
  numbers.finish();
}

// Byte k: the GV-2 stem linked to GV-1 stem base + k + 1.
void links(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", stems ");
  appendrange(out, d[0] + 1u, d[0] + 8u);
  put(out, w, ": ");
  bool any = false;
  for (unsigned k = 0; k < 8; ++k) {
    if (d[1 + k] == 0) continue;
    if (any) put(out, w, ", ");
    appendnumber(out, d[0] + k + 1);
    put(out, w, " to ");
    appendnumber(out, d[1 + k]);
    any = true;
  }
  if (!any) put(out, w, "none");
}

// Byte k: the stem number of the row that continues row first + k.
void continuation(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", rows ");
  appendrange(out, d[0], d[0] + 7u);
  put(out, w, ": ");
  bool any = false;
  for (unsigned k = 0; k < 8; ++k) {
    if (d[1 + k] == 0) continue;
    if (any) put(out, w, ", ");
    put(out, w, "row ");
    appendnumber(out, d[0] + k);
    put(out, w, " by stem ");
    appendnumber(out, d[1 + k]);
    any = true;
  }
  if (!any) put(out, w, "none");
}

void indexname(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", ");
  appendtrack(out, d[0], w);
  put(out, w, ": ");
  appendname(out, d + 1, 8);
}

// Bytes first to first + 7 of a track bitmap: bytes 0 to 15 hold the first
// port's tracks, 16 to 23 the second's, bit b of byte k track 8k + b + 1.
void bitmap(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  out += ' ';
  appendrange(out, d[0], d[0] + 7u);
  put(out, w, ": ");
  runlist tracks(out, "tracks ", w);
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned at = d[0] + k;
    if (at >= 24) break;
    for (unsigned b = 0; b < 8; ++b)
      if (d[1 + k] >> b & 1u) tracks.add(at < 16 ? 1 : 2, (at % 16) * 8 + b + 1);
  }
  tracks.finish();
}

void requestrow(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", row ");
  appendnumber(out, d[0] >> 4u);
}

void requesttrack(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", ");
  appendtrack(out, d[0], w);
}

void qreply(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", row ");
  appendnumber(out, d[0] >> 4u);
  put(out, w, ": ");
  appendname(out, d + 1, 8);
}

void rreply(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ", row ");
  appendnumber(out, d[0] >> 4u);
  put(out, w, ", ");
  appendtrack(out, d[1], w);
  put(out, w, ": ");
  appendname(out, d + 2, 8);
}

// Bit r of the two bytes: row r's first track is flagged.
void rowflags(std::string& out, const std::uint8_t* d, std::size_t, const vocabulary* w) {
  put(out, w, ": ");
  runlist rows(out, "rows ", w);
  for (unsigned r = 0; r < 16; ++r)
    if (d[r / 8] >> (r % 8) & 1u) rows.add(1, r);
  rows.finish();
}

struct command {
  std::uint8_t group;  // the high nibble of CMD1
  std::uint8_t cmd2;
  int first;           // the first data byte this entry is for; -1 any
  int count;           // the data count this entry is for; -1 any
  const char* name;
  std::size_t need;    // data bytes its fields read
  fieldwriter fields;  // null: the name says it all
};

// Every command and reply the programs send or handle. For one group and
// CMD2 the entries for a given first byte or count come before the one for
// any.
constexpr std::array<command, 41> commands{{
    // Commands to the unit, both programs.
    {code::command, code::devicetype, -1, -1, "device type request", 0, nullptr},
    {code::command, code::revision, -1, -1, "revision request", 0, nullptr},
    {code::command, code::configwrite, -1, -1, "configuration write", 3, configwrite},
    // The update commands (flashlink).
    {code::command, code::update, code::updateenable, -1, "update enable", 1, nullptr},
    {code::command, code::update, code::updateselected, -1, "image selected", 1, nullptr},
    {code::command, code::update, code::updatedata, 1, "end of image", 1, nullptr},
    {code::command, code::update, code::updatedata, -1, "firmware data", 1, firmwaredata},
    {code::command, code::update, code::updatecommit, -1, "block commit", 2, commit},
    {code::command, code::update, code::updaterestart, -1, "restart", 1, nullptr},
    {code::command, code::update, -1, -1, "update command", 1, firstbyte},
    {code::command, code::maker, code::debugwatch, -1, "debug watch", 4, debugwatch},
    {code::command, code::maker, -1, -1, "maker command", 1, firstbyte},
    // Replies both programs decode.
    {code::reply, code::acknowledge, -1, -1, "acknowledge", 0, nullptr},
    {code::reply, code::devicetype, -1, -1, "device type", 2, devicetype},
    {code::reply, code::revision, -1, -1, "revision", 10, revision},
    {code::reply, code::configdata, -1, -1, "configuration data", 10, configdata},
    {code::reply, code::status, code::ledstatus, -1, "LED status", 4, ledstatus},
    {code::reply, code::status, -1, -1, "status report", 0, nullptr},
    // The unit's requests during an update, and stemdesk's name report.
    {code::reply, code::update, code::updaterequest, -1, "firmware request", 1, nullptr},
    {code::reply, code::update, code::updatenames, -1, "name report", 1, nullptr},
    {code::reply, code::update, -1, -1, "update reply", 1, firstbyte},
    {code::reply, code::gv1ready, -1, -1, "firmware request (GV-1)", 0, nullptr},
    // The stem table write (stemdesk).
    {code::stemcommand, code::stemtest, -1, -1, "test", 0, nullptr},
    {code::stemcommand, code::stembegin, -1, -1, "begin stem table", 0, nullptr},
    {code::stemcommand, code::tracknumbers, -1, -1, "track numbers", 9, tracknumbers},
    {code::stemcommand, code::gv1links1, -1, -1, "GV-1 #1 links", 9, links},
    {code::stemcommand, code::gv1links2, -1, -1, "GV-1 #2 links", 9, links},
    {code::stemcommand, code::stemname, -1, -1, "stem name", 9, indexname},
    {code::stemcommand, code::trackname, -1, -1, "track name", 9, indexname},
    {code::stemcommand, code::solosafe, -1, -1, "solo-safe bitmap", 9, bitmap},
    {code::stemcommand, code::playmaster, -1, -1, "play-master bitmap", 9, bitmap},
    {code::stemcommand, code::continuation, -1, -1, "continuation links", 9, continuation},
    {code::stemcommand, code::stemend, -1, -1, "end stem table", 0, nullptr},
    // The stem table read (stemdesk).
    {code::stemcommand, code::namerequest, -1, -1, "name request", 1, requestrow},
    {code::stemcommand, code::solosaferequest, -1, -1, "solo-safe request", 0, nullptr},
    {code::stemcommand, code::playmasterrequest, -1, -1, "play-master request", 0, nullptr},
    {code::stemcommand, code::trackrequest, -1, -1, "track request", 1, requesttrack},
    // The GV-2's answers to them.
    {code::stemreply, code::namerequest, -1, -1, "Q reply", 9, qreply},
    {code::stemreply, code::trackrequest, -1, -1, "R reply", 10, rreply},
    {code::stemreply, code::solosaferequest, -1, -1, "S reply, solo-safe", 2, rowflags},
    {code::stemreply, code::playmasterrequest, -1, -1, "T reply, play-master", 2, rowflags},
}};

// The entries of each CMD2, chained in table order, so that a line is
// looked up among the few that share its CMD2 instead of among all.
constexpr std::uint8_t none = 0xFF;
struct chains {
  std::array<std::uint8_t, 256> first{};
  std::array<std::uint8_t, commands.size()> next{};
};
constexpr chains chained = [] {
  chains c;
  c.first.fill(none);
  c.next.fill(none);
  for (std::size_t i = commands.size(); i-- > 0;) {
    c.next[i] = c.first[commands[i].cmd2];
    c.first[commands[i].cmd2] = static_cast<std::uint8_t>(i);
  }
  return c;
}();

const command* find(std::uint8_t group, std::uint8_t cmd2, const std::uint8_t* d, std::size_t n) {
  for (std::uint8_t i = chained.first[cmd2]; i != none; i = chained.next[i]) {
    const command& c = commands[i];
    if (c.group != group) continue;
    if (c.count >= 0 && static_cast<std::size_t>(c.count) != n) continue;
    if (c.first >= 0 && (n == 0 || d[0] != c.first)) continue;
    return &c;
  }
  return nullptr;
}

}  // namespace

void appendmeaning(std::string& out, std::span<const std::uint8_t> bytes, const vocabulary* w) {
  if (bytes.empty()) {
    put(out, w, "empty");
    return;
  }
  const std::uint8_t* f = bytes.data();
  const std::size_t size = bytes.size();
  const std::size_t n = f[0] & 0x0Fu;
  const std::size_t length = n + 3;
  if (size != length) {
    if (size < length) {
      put(out, w, "incomplete frame, ");
      appendnumber(out, static_cast<unsigned>(size));
      put(out, w, " of ");
    } else {
      put(out, w, "too long, ");
      appendnumber(out, static_cast<unsigned>(size));
      put(out, w, " bytes for a frame of ");
    }
    appendnumber(out, static_cast<unsigned>(length));
    put(out, w, " bytes");
    return;
  }
  if (!checksumok(bytes)) {
    put(out, w, "bad checksum");
    return;
  }
  const std::uint8_t group = code::groupof(f[0]);
  const std::uint8_t cmd2 = f[1];
  const std::uint8_t* d = f + 2;
  const command* c = find(group, cmd2, d, n);
  if (!c) {
    // The GV-2 acknowledges each command of a write with D0 and the
    // command's CMD2.
    if (const command* request = group == code::stemreply && n == 0 ? find(code::stemcommand, cmd2, d, 0) : nullptr) {
      put(out, w, "acknowledge: ");
      put(out, w, request->name);
      return;
    }
    put(out, w, "unknown");
    return;
  }
  put(out, w, c->name);
  if (n < c->need) {
    put(out, w, ", too short");
    return;
  }
  if (c->fields) c->fields(out, d, n, w);
}

namespace {

// What a group is called in the name of a frame nobody decodes; group 0 is
// another controller's command seen on the line.
const char* groupname(std::uint8_t group) {
  switch (group) {
    case code::command: return "command ";
    case code::reply: return "reply ";
    case code::cyclic: return "cyclic status ";
    case code::stemcommand: return "stem table command ";
    case code::stemreply: return "GV-2 answer ";
    default: return nullptr;
  }
}

}  // namespace

void appendreceived(std::string& out, std::span<const std::uint8_t> bytes, const vocabulary* w) {
  const std::size_t at = out.size();
  appendmeaning(out, bytes, w);
  if (std::string_view(out).substr(at) != (w ? w->words("unknown") : "unknown")) return;
  out.resize(at);
  const std::uint8_t group = code::groupof(bytes[0]);
  const std::size_t n = bytes[0] & 0x0Fu;
  if (const char* name = groupname(group)) {
    put(out, w, name);
  } else {
    put(out, w, "group ");
    out += "0123456789ABCDEF"[group];
    put(out, w, " frame ");
  }
  appendbyte(out, bytes[1]);
  if (n == 0) {
    put(out, w, ", no data");
  } else {
    put(out, w, ", ");
    appendnumber(out, static_cast<unsigned>(n));
    put(out, w, n == 1 ? " byte" : " bytes");
  }
  // The sequencer waits for any answer of the GV-2, not for a given one.
  put(out, w, group == code::stemreply ? " \xE2\x80\x94 ends the wait" : " \xE2\x80\x94 shown only");
}

std::string receivedmeaning(std::span<const std::uint8_t> bytes, const vocabulary* w) {
  std::string text;
  text.reserve(48);
  appendreceived(text, bytes, w);
  return text;
}

std::string meaning(std::span<const std::uint8_t> bytes, const vocabulary* w) {
  std::string text;
  text.reserve(48);
  appendmeaning(text, bytes, w);
  return text;
}

std::string droppedmeaning(std::size_t count, const vocabulary* w) {
  std::string text;
  put(text, w, "bad checksum, ");
  appendnumber(text, static_cast<unsigned>(count));
  put(text, w, count == 1 ? " byte dropped" : " bytes dropped");
  return text;
}

void appendhexline(std::string& out, std::string_view prefix, std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const std::size_t at = out.size();
  out.resize(at + prefix.size() + 3 * bytes.size());
  char* p = out.data() + at;
  for (char c : prefix) *p++ = c;
  for (const std::uint8_t b : bytes) {
    *p++ = digits[b >> 4];
    *p++ = digits[b & 0x0F];
    *p++ = ' ';
  }
}

std::string hexline(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string text;
  appendhexline(text, prefix, bytes);
  return text;
}

std::string quotedname(std::string_view name) {
  std::string out;
  appendname(out, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
  return out;
}

}  // namespace p2sr
