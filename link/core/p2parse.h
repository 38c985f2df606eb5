#pragma once
// The reply parser of both programs.
//
// Every good frame the link delivers goes to `replyparser::parsep2`. The
// parser sorts it by group (the high nibble of CMD1) and CMD2, decodes the
// replies both programs treat alike, decides whether the frame is echoed to
// the communications monitor with the prefix "Rx-", and leaves everything
// else to the program through `replyhooks`.
//
// Hooks, in the order parsep2 may call them for one frame (an empty hook
// does nothing, and returns false where it returns a flag):
//
//   group 1, CMD2 0x01   Rxack()                      echo: showcyclic
//   group 1, CMD2 0xB3   revision(frame)              only with the ten
//                        revision bytes present; the program builds its
//                        label texts from them
//   group 1, other CMD2  branch(frame) -> bool        CMD2 values the parser
//                        does not decode itself (0x01, 0xB2, 0xB3, 0xB9)
//                        go to the program: stemdesk's 0xB0 name report,
//                        flashlink's 0xCB GV-1 step run here, before the
//                        echo. Return true when a follow-up is due after the
//                        echo (flashlink's 0xB0 with D0 0x01).
//   group 13             parsegv2(frame)              stemdesk's GV-2 replies
//   any echoed frame     monitorvisible() -> bool, then
//                        echo(frame, "Rx-")           only when visible
//   after the echo       followup(frame)              only when branch()
//                        returned true for this frame
//
// Frames are p2sr::frame as the deframer delivers them: exactly n + 3 bytes,
// checksum included. A reply shorter than its layout changes nothing (it is
// never decoded from bytes that are not in the frame) and is echoed as usual.
//
// Threads: the parser runs on whichever thread handles frames (the GUI
// thread, or the link's reader thread during a firmware download), one frame
// at a time; the link's frame route orders the hand-over, so the state below
// needs no lock. Hooks run on that same thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "p2frame.h"

namespace p2sr {

struct replyhooks {
  std::function<void()> Rxack;
  std::function<void(const frame&)> revision;
  std::function<bool(const frame&)> branch;
  std::function<void(const frame&)> followup;
  std::function<void(const frame&)> parsegv2;
  std::function<bool()> monitorvisible;
  std::function<void(const frame&, const std::string& prefix)> echo;
};

class replyparser {
 public:
  static constexpr std::size_t configsize = 65;  // indexes 0 to 64
  using configimage = std::array<std::uint8_t, configsize>;

  replyhooks hooks;

  // Echo switch for cyclic traffic (acknowledges, device type requests,
  // group 6); nothing in either program turns it off.
  bool showcyclic = true;
  // The last LED status report; indexes 0 to 2 hold its three bytes.
  std::array<std::uint8_t, 4> leddata{};
  // Images of the unit's configuration blocks 0 to 3; block 1 (aconfig) is
  // never filled.
  configimage uconfig{};
  configimage aconfig{};
  configimage bconfig{};
  configimage usbconfig{};

  // Decodes one frame; returns whether it was echoed (for tests and logs).
  bool parsep2(const frame& f);
};

// True when data byte `index` (2 and up) is part of the frame as its CMD1
// counts it. Hooks use it before reading a byte of their own layouts.
bool hasbyte(const frame& f, std::size_t index);

// True when the revision report holds all ten revision bytes (indexes 2 to 11).
inline bool fullrevision(const frame& f) { return hasbyte(f, 11); }

}  // namespace p2sr
