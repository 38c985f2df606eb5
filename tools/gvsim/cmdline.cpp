/*
 * Turns gvsim's arguments into a cmdline: the simulator's options in c.sim, the chosen source of
 * the stem table, the output files and the help, version and verbose flags, with the first problem
 * found kept as a message in c.error. parsecmdline reads the arguments from left to right and
 * stops at the first error, then checks the options against each other and against their ranges.
 * loadstate is called after that and fills c.sim.state from a random seed or from a state file.
 * The helpers turn text into bytes and numbers and refuse any text they do not use up entirely.
 */
#include "cmdline.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace gvsim {

// Every option listed here has a branch in parsecmdline; -h is accepted there too without being
// listed.
const char* const usage = R"(Usage: gvsim --unit gv2|gv1 [options]

Plays a GV-2 or a GV-1 at the other end of a pseudo-terminal. Prints the
device on the first line of stdout, answers until SIGINT or SIGTERM, then
writes what it received. HEX arguments are hexadecimal bytes (blanks, colons
and commas between them allowed); an option takes its value as the next
argument or after "=".

Options:
  --unit gv2|gv1       the unit to play (default gv2)
  --link PATH          make PATH a symbolic link to the device
  --device-type HEX    the 2 bytes after 12 11 (default 47 32, GV-1 47 31; the
                       programs only show them)
  --enable-answer WAY  how Enable is answered: model (a GV-1 0xCB, a GV-2 an
                       acknowledge; the default), ack, or none
  --revision HEX       the 10 bytes after 1A B3 (default 00 03 01 07 00 2A 02 11 01 05)
  --line-rate          pace both directions at 38,400 bit/s, 12 bits a byte
  --led MS             send the LED status report 14 B9 0A every MS ms
  --led-status HEX     its 3 status bytes (default 01 00 00)

Stem table (GV-2), as if stemdesk had written it:
  --layout FILE.znt    the table of a stemdesk layout file
  --demo               stemdesk's built-in demo table
Or any unit, also one no write would leave (one of these four only):
  --state FILE         the stem table and O/P 2 of a state file (below), as
                       --dump-table writes it
  --random-state SEED  a random unit, the same for the same SEED (0 to
                       4294967295): rows of 0 to 60 tracks on either port,
                       rows sharing tracks, names of any bytes, random flag
                       bits, links, continuations and O/P 2

Faults:
  --silent-after N     answer the first N frames only (LED reports stop too)
  --delay MS           send every reply MS ms after its request arrived
  --noise N            write N noise bytes (F0) before every reply
  --corrupt-every N    change one byte of every Nth answer (1: of all), as a
                       hit on the line would; the byte moves along the answer
                       from hit to hit, its length byte too
  --corrupt-chance P   or of each answer with the chance P (0 to 1), the byte
                       at random
  --corrupt-seed SEED  the seed of those chances (default 1): the same seed
                       hits the same answers
  --drop-every N       send every Nth answer not at all
  --bytewise           write replies one byte a write
  --byte-gap US        microseconds between those writes (default 1000)
  --vanish-after N     after N frames and their replies, close the device
  --misplace-name K    store the first track name written for track index K
                       (0-255) at the index before (0: at 1)

Discovery:
  --udp ADDR           answer "@ZNdev" datagrams arriving on ADDR (0.0.0.0
                       also hears broadcasts), to the sender's address and port
  --udp-port PORT      the port listened on (default 10004; 0 any free port,
                       printed on stderr)
  --udp-keyword WORD   answer with WORD instead of *ZNdev
  --udp-malformed      answer without the build date's colon and with only
                       4 serial bytes
  --udp-device TEXT    device field (default GV-2 or GV-1)
  --udp-date TEXT      build date (default 2024-03-18), sent as build:TEXT
  --udp-name TEXT      unit name (default GVSIM)
  --udp-format TEXT    format (default 5.1)
  --udp-serial HEX     the 10 serial bytes, sent as serial:BYTES
                       (default 00 1B 47 56 00 00 01 23 45 67)

Output:
  --dump-image FILE    on exit, write the firmware image received
  --dump-table FILE    on exit, write the unit's stem table and O/P 2 as a
                       state file, which --state reads back as it was
  --verbose            list every frame in and out on stderr
  --help, --version    show this text or the version, and exit

Answers:
  00 11                12 11 and the two device type bytes
  00 B3                1A B3 and the ten revision bytes
  01 B0 00             enable; GV-1: 10 CB, GV-2: 10 01; the image starts anew
  n+1 B0 01 ...        a GV-2 data frame: 11 B0 01, the bytes are appended to
                       the image
  n+2 B0 01 o ...      a GV-1 data frame: 10 CB, the bytes go to offset o of
                       the block
  03 B0 02 b 00        GV-1: 10 CB, the block becomes block b of the image
  other group 0        02 B0 0B 00, 01 B0 01 (end of image), 01 B0 04
                       (restart), 03 B1 ..., 04 A0 9A ... and any other
                       group-0 command: 10 01; 03 B1 02 18 v turns O/P 2 on
                       (v not 0) or off
  group 0xC            exactly one group-0xD frame: the writes C0 4A, C0 40
                       (new table), C9 43/47/48/41/42/44/45/49 and C0 46 are
                       stored and answered D0 and the same CMD2;
                       C1 51 r*16: D9 51 r*16 and the stem name of the row's
                       first track; C0 53 / C0 54: D2 53 / D2 54 and the rows
                       whose first track is solo-safe / play-master;
                       C1 52 k: DA 52 r*16 k and the track's name when
                       track k belongs to stored row r (the first row
                       holding it); a read of a row or track that is not
                       stored, and any other group-0xC frame: D0 5A
  other groups         no answer

State file (--state, --dump-table):
  One record per line; blank lines and lines starting with # are skipped. NN
  is a byte in two hexadecimal digits, R and K are decimal. The first record
  is "gvsim state 1"; any other may be left out (empty or 0), none twice.

  op2 on|off           the O/P 2 switch
  complete yes|no      the last write ended with C0 46
  row R NN ...         row R (0-15): its track numbers, 0 to 255 of them,
                       01-7F O/P 1, 81-FF O/P 2 (track + 80)
  stemname K NN x8     the stem name stored for track index K (0-255, track
                       number K+1), the 8 bytes the unit answers
  trackname K NN x8    the track name stored for track index K
  solosafe NN x24      the solo-safe track bitmap: O/P 1 track t is bit
                       (t-1)%8 of byte (t-1)/8, O/P 2 track t the same bit
                       of byte 16+(t-1)/8
  playmaster NN x24    the play-master track bitmap, alike
  gv1links NN x16      the GV-2 stem linked to each stem of GV-1 #1
  gv1links2 NN x16     the same for GV-1 #2
  continuation NN x16  per row, the stem that continues it
)";

namespace {

// Separators may appear anywhere, even inside a byte, so "4:7" gives 0x47. Text that is empty or
// holds only separators gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> hexbytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  // half holds the high digit of the byte being read, or -1 when no byte is under way.
  int half = -1;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // For example, 'b' becomes 'B' - 'A' + 10 = 11.
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    if (half < 0) {
      half = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(half * 16 + v));
      half = -1;
    }
  }
  // An odd number of digits leaves half set, and the whole text fails: "47 3" is refused.
  if (half >= 0) return std::nullopt;
  return bytes;
}

// Any length other than exactly n fails and leaves out untouched, so "47" given for the 2 device
// type bytes is refused.
template <std::size_t n>
bool hexarray(std::string_view text, std::array<std::uint8_t, n>& out) {
  const auto bytes = hexbytes(text);
  if (!bytes || bytes->size() != n) return false;
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return true;
}

// from_chars must succeed and also use up the whole text, so "12x", " 12" and "+12" all fail. A
// value out of range fails too, so "4294967296" is refused for a uint32_t seed.
template <typename number>
bool whole(std::string_view text, number& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

cmdline parsecmdline(int argc, const char* const* argv) {
  cmdline c;
  options& o = c.sim;
  // The loop ends at the first error, and no later argument is read.
  for (int i = 1; i < argc && c.error.empty(); ++i) {
    std::string name = argv[i];
    std::optional<std::string> inline_value;
    // Only arguments that begin with "--" are split, and only at the first '=': "--udp-date=a=b"
    // gives the value "a=b", while "-h=x" stays whole and counts as an unknown option.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Without an inline value, the next argument is used up by advancing i, even one that looks
    // like an option. In "--delay --verbose", "--verbose" becomes the value of --delay and whole
    // refuses it.
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 < argc) return std::string(argv[++i]);
      // At the last argument, this sets the error and returns nullopt, so the callers below skip
      // their own bad() message.
      c.error = name + " needs a value";
      return std::nullopt;
    };
    auto bad = [&](const std::string& v) { c.error = "bad value for " + name + ": " + v; };
    auto bytesof = [&](auto& target) {
      // The message names the number of bytes wanted, for example "bad value for --revision: 01 02
      // (10 bytes)".
      if (const auto v = value(); v && !hexarray(*v, target)) bad(*v + " (" + std::to_string(target.size()) + " bytes)");
    };
    auto numberof = [&](auto& target) {
      if (const auto v = value(); v && !whole(*v, target)) bad(*v);
    };
    auto textof = [&](std::string& target) {
      if (const auto v = value()) target = *v;
    };
    // The number is parsed as an int and assigned even when parsing failed; in that case c.error
    // is already set and the loop ends. Negative values pass here and are refused after the loop.
    auto msof = [&](std::chrono::milliseconds& target) {
      int ms = 0;
      numberof(ms);
      target = std::chrono::milliseconds(ms);
    };
    // Only the "--flag=value" form is refused; a flag never uses up the argument after it.
    auto flagonly = [&] {
      if (inline_value) c.error = name + " takes no value";
    };

    if (name == "--unit") {
      if (const auto v = value()) {
        if (*v == "gv2") o.unit = model::gv2;
        else if (*v == "gv1") o.unit = model::gv1;
        else bad(*v);
      }
    } else if (name == "--link") {
      textof(o.link);
    } else if (name == "--device-type") {
      // t starts as zeros and is assigned even when parsing failed, in which case c.error is set.
      std::array<std::uint8_t, 2> t{};
      bytesof(t);
      o.devicetype = t;
    } else if (name == "--enable-answer") {
      if (const auto v = value()) {
        if (*v == "model") o.enableanswer = enablereply::asmodel;
        else if (*v == "ack") o.enableanswer = enablereply::acknowledge;
        else if (*v == "none") o.enableanswer = enablereply::none;
        else bad(*v);
      }
    } else if (name == "--revision") {
      bytesof(o.revision);
    } else if (name == "--line-rate") {
      flagonly();
      o.linerate = true;
    } else if (name == "--led") {
      msof(o.ledperiod);
    } else if (name == "--led-status") {
      bytesof(o.ledstatus);
    } else if (name == "--silent-after") {
      numberof(o.fault.silentafter);
    } else if (name == "--delay") {
      msof(o.fault.delay);
    } else if (name == "--noise") {
      int n = 0;
      numberof(n);
      // A negative count gives no noise bytes rather than an error: "--noise -3" stores an empty
      // string.
      o.fault.noise.assign(static_cast<std::size_t>(std::max(n, 0)), static_cast<char>(0xF0));
    } else if (name == "--corrupt-every") {
      numberof(o.fault.corruptevery);
    } else if (name == "--corrupt-chance") {
      // The negated >= also refuses NaN, which from_chars can read from "nan", since NaN >= 0 is
      // false.
      if (const auto v = value(); v && (!whole(*v, o.fault.corruptchance) || !(o.fault.corruptchance >= 0) ||
                                        o.fault.corruptchance > 1))
        bad(*v + " (a chance, 0 to 1)");
    } else if (name == "--corrupt-seed") {
      if (const auto v = value(); v && !whole(*v, o.fault.corruptseed)) bad(*v + " (a seed, 0 to 4294967295)");
    } else if (name == "--drop-every") {
      numberof(o.fault.dropevery);
    } else if (name == "--bytewise") {
      flagonly();
      o.fault.bytewise = true;
    } else if (name == "--byte-gap") {
      int us = 0;
      numberof(us);
      o.fault.bytegap = std::chrono::microseconds(us);
    } else if (name == "--vanish-after") {
      numberof(o.fault.vanishafter);
    } else if (name == "--misplace-name") {
      // "256" parses as a number but fails the range check.
      if (const auto v = value(); v && (!whole(*v, o.fault.misplacename) || o.fault.misplacename < 0 ||
                                        o.fault.misplacename > 255))
        bad(*v + " (a track index, 0 to 255)");
    } else if (name == "--udp") {
      textof(o.udp.address);
    } else if (name == "--udp-port") {
      numberof(o.udp.port);
    } else if (name == "--udp-keyword") {
      textof(o.udp.keyword);
    } else if (name == "--udp-malformed") {
      flagonly();
      o.udp.malformed = true;
    } else if (name == "--udp-device") {
      textof(o.udp.device);
    } else if (name == "--udp-date") {
      textof(o.udp.builddate);
    } else if (name == "--udp-name") {
      textof(o.udp.unitname);
    } else if (name == "--udp-format") {
      textof(o.udp.format);
    } else if (name == "--udp-serial") {
      bytesof(o.udp.serial);
    } else if (name == "--layout") {
      textof(c.layout);
    } else if (name == "--demo") {
      flagonly();
      c.demo = true;
    } else if (name == "--state") {
      textof(c.statefile);
      // "--state=" gives an empty name, and an empty statefile would look like no --state at all
      // to the table check below and to loadstate.
      if (c.error.empty() && c.statefile.empty()) bad("\"\" (a file)");
    } else if (name == "--random-state") {
      std::uint32_t seed = 0;
      // Zero is a real seed: randomseed is later tested for being set, not for its value.
      if (const auto v = value(); v && !whole(*v, seed)) bad(*v + " (a seed, 0 to 4294967295)");
      c.randomseed = seed;
    } else if (name == "--dump-image") {
      textof(c.dumpimage);
    } else if (name == "--dump-table") {
      textof(c.dumptable);
    } else if (name == "--verbose") {
      flagonly();
      c.verbose = true;
    } else if (name == "--help" || name == "-h") {
      // --help does not stop the parsing, so an unknown option after it still sets the error.
      c.help = true;
    } else if (name == "--version") {
      c.version = true;
    } else {
      // A bare value with no option before it also ends up here.
      c.error = "unknown option " + name;
    }
  }
  // Each gives the unit its table: only one may.
  std::vector<std::string> tables;
  // The checks run in a fixed order, and only the first two table sources found are named: "--demo
  // --state f --layout x" gives "--layout and --demo exclude each other".
  if (!c.layout.empty()) tables.push_back("--layout");
  if (c.demo) tables.push_back("--demo");
  if (!c.statefile.empty()) tables.push_back("--state");
  if (c.randomseed) tables.push_back("--random-state");
  if (c.error.empty() && tables.size() > 1) c.error = tables[0] + " and " + tables[1] + " exclude each other";
  // Times are parsed from plain ints, so negative values are only refused here, once all arguments
  // have been read.
  if (c.error.empty() && (o.fault.delay.count() < 0 || o.ledperiod.count() < 0 || o.fault.bytegap.count() < 0))
    c.error = "times cannot be negative";
  // Zero is accepted for both counts.
  if (c.error.empty() && (o.fault.corruptevery < 0 || o.fault.dropevery < 0))
    c.error = "--corrupt-every and --drop-every count answers: 0 or more";
  return c;
}

// Returns an empty string on success or when no state was asked for, and otherwise the reason. The
// random seed is checked first, though a parse without errors never sets both the seed and a state
// file.
std::string loadstate(cmdline& c) {
  if (c.randomseed) {
    c.sim.state = randomstate(*c.randomseed);
    return {};
  }
  if (c.statefile.empty()) return {};
  std::ifstream file(c.statefile, std::ios::binary);
  std::ostringstream text;
  // The whole file is read into memory first. An empty file copies no characters, which fails the
  // stream, so it is reported as unreadable as well.
  if (!file || !(text << file.rdbuf())) return "cannot read " + c.statefile;
  std::string why;
  c.sim.state = readstate(text.str(), why);
  // An unset state means readstate failed and put its reason in why; the file name is placed in
  // front of that reason.
  return c.sim.state ? std::string() : c.statefile + ": " + why;
}

}  // namespace gvsim
