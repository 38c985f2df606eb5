/*
 * Sorts each good frame by group and CMD2, updates the parser's configuration images and LED data
 * from reply frames, and passes everything else to hooks. The echo decision is taken only after
 * every hook and update for the frame has run, and followup runs after the echo.
 */
#include "p2parse.h"

#include "p2codes.h"

namespace p2sr {

namespace {

using code::acknowledge, code::devicetype, code::configdata, code::status, code::ledstatus;
constexpr std::uint8_t revisionreport = code::revision;

}  // namespace

// CMD1's low nibble n counts the data bytes, which sit at indexes 2 to n+1. For example, CMD1 0x13
// allows indexes 2 to 4. The index is also checked against the real size, so a frame shorter than
// its count never yields a byte.
bool hasbyte(const frame& f, std::size_t index) {
  if (f.empty() || index < 2) return false;
  const std::size_t n = f[0] & 0x0F;
  return index <= n + 1 && index < f.size();
}

bool replyparser::parsep2(const frame& f) {
  if (f.size() < 2) return false;
  const int group = f[0] >> 4;
  const std::uint8_t cmd2 = f[1];
  bool echo = true;
  bool followup = false;

  switch (group) {
    case code::command:
      if (cmd2 == devicetype) echo = showcyclic;
      break;
    case code::reply:
      if (cmd2 == acknowledge) {
        if (hooks.Rxack) hooks.Rxack();
        echo = showcyclic;
      } else if (cmd2 == configdata) {
        // A configuration reply needs indexes 2 to 11: the block number, the start address and
        // eight values.
        if (!hasbyte(f, 11)) break;
        configimage* block = nullptr;
        switch (f[2]) {
          case 0: block = &uconfig; break;
          case 2: block = &bconfig; break;
          case 3: block = &usbconfig; break;
          default: break;
        }
        if (!block) break;
        // Values whose address lies past the image are dropped.
        const std::size_t start = f[3];
        // Example: start 60 writes addresses 60 to 64 and drops the last three values.
        for (std::size_t i = 0; i < 8; ++i)
          if (start + i < configsize) (*block)[start + i] = f[4 + i];
      } else if (cmd2 == revisionreport) {
        if (fullrevision(f) && hooks.revision) hooks.revision(f);
      } else if (cmd2 == status) {
        // An LED report too short for its three bytes keeps echo true and changes nothing.
        if (!hasbyte(f, 2) || f[2] != ledstatus) {
          // The other status replies carry a text nobody shows.
          echo = false;
        } else if (hasbyte(f, 5)) {
          bool changed = false;
          // Only a report that differs from the stored bytes is echoed, so repeated identical
          // reports stay off the monitor.
          for (std::size_t k = 0; k < 3; ++k) {
            if (leddata[k] != f[3 + k]) {
              leddata[k] = f[3 + k];
              changed = true;
            }
          }
          echo = changed;
        }
      } else if (hooks.branch) {
        followup = hooks.branch(f);
      }
      break;
    case code::cyclic:
      echo = showcyclic;
      break;
    case code::stemreply:
      if (hooks.parsegv2) hooks.parsegv2(f);
      break;
    default:
      break;
  }

  // monitorvisible is asked only for frames that would be echoed, and echo needs both hooks
  // present.
  const bool shown = echo && hooks.monitorvisible && hooks.monitorvisible() && hooks.echo;
  if (shown) hooks.echo(f, "Rx-");
  if (followup && hooks.followup) hooks.followup(f);
  return shown;
}

}  // namespace p2sr
