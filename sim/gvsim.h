#pragma once
// A GV-2 or a GV-1 at the other end of a pseudo-terminal.
//
// The simulator runs on its own thread: it reads the frames a program writes
// to the device, answers them as the unit would, and keeps what it was sent
// (a firmware image, a stem table, every frame) for the caller to look at.
// Tests, benchmarks and the programs' --simulate option use it in-process;
// the gvsim tool runs the same thing from the command line.
//
//   gvsim::options o;
//   o.unit = gvsim::model::gv1;
//   gvsim::simulator sim(o);
//   if (!sim.start()) fail(sim.error());
//   openport(sim.device());                  // e.g. /dev/pts/7
//   ...
//   sim.waitfor([&] { return sim.endofimage(); }, std::chrono::seconds(20));
//   auto bytes = sim.image();
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "p2frame.h"

namespace gvsim {

enum class model { gv2, gv1 };

// Misbehaviour on demand; the defaults are a healthy unit.
struct faults {
  // Frames after the first `silentafter` are logged but neither handled nor
  // answered, and LED reports stop (-1: never).
  int silentafter = -1;
  // Every reply goes out this much after its request arrived.
  std::chrono::milliseconds delay{0};
  // Bytes written in front of every reply.
  std::string noise;
  // Every `corruptevery`th answer goes out with one byte changed, as a hit
  // on the line leaves it (1: every answer; 0: none). The byte hit moves
  // along the answer from one hit to the next, CMD1 included, so that most
  // fail their checksum and some claim a length they do not have.
  int corruptevery = 0;
  // Or each answer with this chance (0 to 1), and the byte hit at random,
  // from a generator seeded with `corruptseed`: the same seed hits the same
  // answers in the same places.
  double corruptchance = 0;
  std::uint32_t corruptseed = 1;
  // Every `dropevery`th answer is not sent at all (0: none).
  int dropevery = 0;
  // Replies are written one byte a write, `bytegap` apart.
  bool bytewise = false;
  std::chrono::microseconds bytegap{1000};
  // After this many frames, and once their replies are out, the device
  // vanishes: both ends of the pseudo-terminal and the link are removed
  // (-1: never).
  int vanishafter = -1;
  // The first track name (C9 42) received for this track index, 0 to 255,
  // is stored at the index before (0: at 1), as if the unit had slipped
  // one place; it is answered as usual, and later names for the index are
  // stored where they belong. A stem table given in `stemframes` is stored
  // as sent (-1: never).
  int misplacename = -1;
};

// Answers to the "@ZNdev" discovery datagram.
struct discovery {
  // Address to listen on ("127.0.0.1", "0.0.0.0" to hear broadcasts);
  // empty: no network.
  std::string address;
  // 0 takes any free port (see simulator::udpport).
  std::uint16_t port = 10004;
  std::string keyword = "*ZNdev";
  std::string device;  // empty: "GV-2" or "GV-1"
  std::string builddate = "2024-03-18";
  std::string unitname = "GVSIM";
  std::string format = "5.1";
  std::array<std::uint8_t, 10> serial{0x00, 0x1B, 0x47, 0x56, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67};
  // A reply the parser must survive: the build field without its colon and
  // only four serial bytes.
  bool malformed = false;
};

// The stem table as a GV-2 stores it from the write frames, or as it was
// set.
struct stemtable {
  // Per row: the track numbers of its stem (bit 7: second port), in order;
  // 0 unused. A write gives a row at most 16, a unit set directly any
  // number, and one number may be in several rows.
  std::array<std::vector<std::uint8_t>, 16> tracks{};
  // Per track index (0 to 127 first port, 128 to 255 second): 8 bytes as
  // written, any byte values, empty when never written (answered as blanks).
  std::array<std::string, 256> stemnames;
  std::array<std::string, 256> tracknames;
  // Track bitmaps: track t of the first port is bit (t-1)%8 of byte
  // (t-1)/8, of the second port the same bit of byte 16+(t-1)/8.
  std::array<std::uint8_t, 24> solosafe{};
  std::array<std::uint8_t, 24> playmaster{};
  // Entry k: the GV-2 stem linked to stem k+1 of GV-1 unit 1 or 2, 0 none.
  std::array<std::uint8_t, 16> gv1links{};
  std::array<std::uint8_t, 16> gv1links2{};
  // Entry r: the stem number of the row that continues row r, 0 none.
  std::array<std::uint8_t, 16> continuation{};
  // C0 46 (end of the write) came after the last C0 40.
  bool complete = false;

  // A row holds a stem when it has at least one track number.
  bool stored(int row) const;
  // Back to a table nothing was written to, keeping the names' room.
  void clear();
  bool operator==(const stemtable&) const = default;
};

// All a GV-2 holds that a program reads or writes: the stem table and the
// O/P 2 switch (the configuration write 03 B1 02 18 v, on when v is not 0).
// The switch is sent apart from the table, so a new table (C0 40) keeps it.
struct unitstate {
  stemtable table;
  bool op2 = false;
  bool operator==(const unitstate&) const = default;
};

// The unit state as text, one record per line, that readstate() takes back
// as it was: every byte of a name survives.
//
//   gvsim state 1                      first, always
//   op2 on|off
//   complete yes|no
//   row R NN NN ...                    row 0 to 15, its track numbers 01 to FF
//   stemname K NN NN NN NN NN NN NN NN track index 0 to 255, the 8 name bytes
//   trackname K NN NN NN NN NN NN NN NN
//   solosafe NN x24, playmaster NN x24
//   gv1links NN x16, gv1links2 NN x16, continuation NN x16
//
// NN is one byte in two hexadecimal digits, R and K are decimal. Blank lines
// and lines starting with # are skipped. A record not given is empty or 0;
// none may come twice.
std::string writestate(const unitstate& state);
// The state a text of writestate()'s format gives; nullopt, with `error`
// saying what is wrong on which line ("line 4: ..."), when it is malformed.
std::optional<unitstate> readstate(std::string_view text, std::string& error);
// A unit that answers every read with well-formed frames but holds what no
// write would give: rows of 0 to 60 tracks on either port and in several
// rows, names of any bytes or never written, random bitmap bits, links,
// continuations and O/P 2. The same seed gives the same unit.
unitstate randomstate(std::uint32_t seed);

// How the unit answers Enable (01 B0 00). The programs learn a GV-1 only
// from its 0xCB answer; a unit may also acknowledge it, or say nothing.
enum class enablereply { asmodel, acknowledge, none };

struct options {
  model unit = model::gv2;
  // asmodel: a GV-1 answers 0xCB, a GV-2 acknowledges.
  enablereply enableanswer = enablereply::asmodel;
  // The two bytes after 12 11; unset: 47 32 for a GV-2, 47 31 for a GV-1.
  std::optional<std::array<std::uint8_t, 2>> devicetype;
  // The ten bytes after 1A B3: PCB revision, core revision, core build, main
  // revision, main build, two bytes each.
  std::array<std::uint8_t, 10> revision{0x00, 0x03, 0x01, 0x07, 0x00, 0x2A, 0x02, 0x11, 0x01, 0x05};
  // Both directions paced at 38,400 bit/s, 12 bits a byte.
  bool linerate = false;
  faults fault;
  discovery udp;
  // LED status reports 14 B9 0A s0 s1 s2 at this period (0: none).
  std::chrono::milliseconds ledperiod{0};
  std::array<std::uint8_t, 3> ledstatus{0x01, 0x00, 0x00};
  // A symbolic link made to the device while it exists (empty: none).
  std::string link;
  // A GV-2 to start as, set directly: any table a unit can hold, also one
  // no write produces (see readstate() and randomstate()). Taken before
  // `stemframes`.
  std::optional<unitstate> state;
  // A GV-2's stem table to start with: the frames of a write (checksums
  // included), applied in order before the device exists. Of the frames
  // outside group 0xC only the O/P 2 configuration write is kept; the others
  // are passed over. stemdesk's writeframes() gives them for a table.
  std::vector<std::string> stemframes;
  // Called on the simulator's thread with one line per frame in and out
  // ("Rx 00 11 11", "Tx 12 11 47 32 8C").
  std::function<void(std::string_view)> trace;
};

// One frame as it crossed the line, checksum included. `when` is when its
// last byte arrived (received frames; with the line-rate model, when it
// would have arrived) or was written (sent frames).
struct logentry {
  std::chrono::steady_clock::time_point when;
  p2sr::frame frame;
};

// The stored table as text for people, one line per stored row and per
// named track, then the bitmaps and links in hexadecimal (writestate() is
// the text to load again).
std::string describe(const stemtable& table);

// One track of a stored row as a read finds it: its names without the blanks
// (white space) they were padded with at either end, and its own bits in the
// two bitmaps.
struct heldtrack {
  int row = 0;
  int port = 1;   // 1 or 2: bit 7 of the track number
  int track = 0;  // the number within the port, 1 to 127
  std::string stem;
  std::string name;
  bool solosafe = false;
  bool playmaster = false;
};
// Every track number of every row, row by row; a number stored in two rows
// comes twice.
std::vector<heldtrack> heldtracks(const stemtable& table);

class simulator {
 public:
  explicit simulator(options o = {});
  ~simulator();
  simulator(const simulator&) = delete;
  simulator& operator=(const simulator&) = delete;

  // Creates the pseudo-terminal (and the link and the UDP socket when asked
  // for) and starts the thread. False, with error(), when any of it failed.
  // A simulator runs once: start() after stop() fails.
  bool start();
  // Ends the thread and removes the device; what was received stays readable.
  void stop();
  std::string error() const;

  // The device a program opens as its serial port.
  std::string device() const;
  // The UDP port discovery listens on (0 when there is none).
  std::uint16_t udpport() const;
  // The vanishing-port fault has closed the device.
  bool vanished() const;

  // The firmware image so far. A GV-2 appends the bytes of every data frame;
  // a GV-1 keeps a block once its commit came. A data frame after the end of
  // image, an enable or an image selected starts a new image.
  std::vector<std::uint8_t> image() const;
  bool endofimage() const;
  // Answers corrupted and answers dropped so far by the faults above.
  int corrupted() const;
  int dropped() const;
  int restarts() const;
  stemtable table() const;
  // The table and the O/P 2 switch, as writestate() writes them.
  unitstate state() const;

  // Every frame received and every frame sent (noise not included; a
  // corrupted answer as it went), in order.
  std::vector<logentry> received() const;
  std::vector<logentry> sent() const;
  std::size_t receivedcount() const;

  // Waits until `ready` holds, checking it at once and after every frame
  // received; false when the deadline passed first. `ready` may call the
  // accessors above.
  bool waitfor(const std::function<bool()>& ready, std::chrono::milliseconds deadline) const;

 private:
  struct impl;
  std::unique_ptr<impl> d_;
};

}  // namespace gvsim
