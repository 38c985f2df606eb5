#pragma once
// The CMD1/CMD2 codes both programs, the simulator and the monitor speak, by
// what they mean. Frames are built from these and nothing else, so a code
// is written down once.
//
// CMD1 holds the group in its high nibble and the data count in its low
// one (cmd1()); CMD2 says what the frame is within its group. The update
// and maker commands say which step they are in their first data byte.
#include <cstdint>

namespace p2sr::code {

constexpr std::uint8_t cmd1(std::uint8_t group, std::uint8_t count) {
  return static_cast<std::uint8_t>(group << 4 | (count & 0x0F));
}
constexpr std::uint8_t groupof(std::uint8_t cmd1) { return static_cast<std::uint8_t>(cmd1 >> 4); }

// Groups.
constexpr std::uint8_t command = 0x0;      // a program to the unit
constexpr std::uint8_t reply = 0x1;        // the unit to a program
constexpr std::uint8_t cyclic = 0x6;       // the unit's own cyclic reports
constexpr std::uint8_t stemcommand = 0xC;  // stemdesk's stem table write and read
constexpr std::uint8_t stemreply = 0xD;    // the GV-2's answers to them

// CMD2 of the commands (group 0) and their replies (group 1).
constexpr std::uint8_t acknowledge = 0x01;  // 10 01
constexpr std::uint8_t devicetype = 0x11;   // 00 11, answered 12 11 and two bytes
constexpr std::uint8_t revision = 0xB3;     // 00 B3, answered 1A B3 and ten bytes
constexpr std::uint8_t configwrite = 0xB1;  // 03 B1 block address value
constexpr std::uint8_t configdata = 0xB2;   // 1A B2 block address and 8 values
constexpr std::uint8_t update = 0xB0;       // the update steps below, both ways
constexpr std::uint8_t maker = 0xA0;        // maker commands, the step in D0
constexpr std::uint8_t status = 0xB9;       // status reports, the kind in D0
constexpr std::uint8_t gv1ready = 0xCB;     // 10 CB: a GV-1 asks for the next frame

// The first data byte of an update frame (CMD2 update).
constexpr std::uint8_t updateenable = 0x00;    // 01 B0 00
constexpr std::uint8_t updatedata = 0x01;      // image bytes; alone (01 B0 01) the end of the image
constexpr std::uint8_t updatecommit = 0x02;    // 03 B0 02 block 00, a GV-1's
constexpr std::uint8_t updatenames = 0x03;     // 11 B0 03: stemdesk's name report
constexpr std::uint8_t updaterestart = 0x04;   // 01 B0 04
constexpr std::uint8_t updateselected = 0x0B;  // 02 B0 0B 00
// Reply 11 B0 01: a GV-2 asks for the next data frame.
constexpr std::uint8_t updaterequest = updatedata;

// The first data byte of a maker command and of a status report.
constexpr std::uint8_t debugwatch = 0x9A;  // A0 9A address length
constexpr std::uint8_t ledstatus = 0x0A;   // 14 B9 0A and three LED bytes

// Configuration: block 2 address 0x18 switches the second output port,
// address 0x0C the stem and track display.
constexpr std::uint8_t configblock = 2;
constexpr std::uint8_t configop2 = 0x18;
constexpr std::uint8_t configdisplay = 0x0C;

// CMD2 of the stem table write (group C, records with CMD1 C9: an index
// byte and 8 record bytes). The GV-2 answers each with D0 and the same CMD2.
constexpr std::uint8_t stemtest = 0x4A;          // C0 4A, also outside a write
constexpr std::uint8_t stembegin = 0x40;         // C0 40
constexpr std::uint8_t stemname = 0x41;          // per track
constexpr std::uint8_t trackname = 0x42;         // per track
constexpr std::uint8_t tracknumbers = 0x43;      // per row
constexpr std::uint8_t solosafe = 0x44;          // track bitmap
constexpr std::uint8_t playmaster = 0x45;        // track bitmap
constexpr std::uint8_t stemend = 0x46;           // C0 46
constexpr std::uint8_t gv1links1 = 0x47;         // links to GV-1 #1
constexpr std::uint8_t gv1links2 = 0x48;         // links to GV-1 #2
constexpr std::uint8_t continuation = 0x49;      // rows continued by another stem
constexpr std::uint8_t stemnothing = 0x5A;       // D0 5A: the GV-2 had nothing to say
constexpr std::uint8_t records = cmd1(stemcommand, 9);

// CMD2 of the stem table read (group C) and of the GV-2's answers (group D)
// alike: "Q" names, "R" tracks, "S" solo-safe and "T" play-master flags.
constexpr std::uint8_t namerequest = 0x51;        // C1 51 row, answered D9 51
constexpr std::uint8_t trackrequest = 0x52;       // C1 52 track, answered DA 52
constexpr std::uint8_t solosaferequest = 0x53;    // C0 53, answered D2 53
constexpr std::uint8_t playmasterrequest = 0x54;  // C0 54, answered D2 54

}  // namespace p2sr::code
