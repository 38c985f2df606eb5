#pragma once
// The link to the unit, one per program, made at start-up and handed by
// reference to every window, batch run and test that needs it. It owns the
// serial port (p2serial, which nothing outside the link touches), the way
// frames go to the line (p2sr::wire: the send path, its watchers and the
// pending-acknowledgement counter), the reply parser with the program's
// hooks, the idle tick and its watchdog. Windows only view it: closing one
// closes nothing here.
//
// Every open goes through the link: a chooser's row (openindex), a device
// (opendevice), the Open key (openport) and, when the open port is lost (an
// adapter pulled out), the link itself, which looks for the device every
// `pollms` and reopens it when it is back.
//
// Each good frame takes one path: on the thread the port delivers it on
// (the GUI thread, or the reader thread while thread reading is on), the
// watchdog count and the pending acknowledgement are cleared, the parser
// handles it (its hooks run), and then `received` is raised once for the
// other subscribers. Connect to `received` with Qt::DirectConnection to
// handle a frame where it came in; queued subscribers see it afterwards.
#include <QLabel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "linefaults.h"
#include "p2frame.h"
#include "p2parse.h"

class p2serial;
namespace config {
class store;
}

class unitlink : public QObject {
  Q_OBJECT
 public:
  enum class state { closed, connected, lost };

  // How often a lost device is looked for.
  static constexpr int pollms = 250;
  // Idle ticks without a frame after which the watchdog asks for the device
  // type; "Connect" goes dark from the tick after.
  static constexpr std::int32_t quietticks = 50;

  // The port's device is remembered in `settings`, which outlives the link.
  explicit unitlink(config::store& settings, QObject* parent = nullptr);
  ~unitlink() override;

  p2sr::wire& wire() { return wire_; }
  p2sr::replyparser& parser() { return parser_; }
  std::atomic<std::int32_t>& waitack() { return wire_.waitack; }

  // The send path; frames go nowhere while the port is closed.
  void p2write(const std::string& frame) { wire_.p2write(frame); }
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
    wire_.writeconfig(block, address, value);
  }

  // Where the port's messages go ("Error opening Controller serial port"
  // and the system's reason): a message box unless replaced.
  void setmessages(std::function<void(const QString&)> show);
  // Nobody is there to answer a box (pictures taken without a user): the
  // link's messages go to stderr, prefixed with `program`, and windows
  // leave them there.
  void setunattended(const QString& program);
  bool unattended() const { return unattended_; }

  // The platform's serial ports followed by devices added with addport
  // (pseudo-terminals are not enumerated by the platform).
  QStringList portlist() const;
  // The index of `device` in portlist(), added at the end when not listed.
  int addport(const QString& device);
  // Opens port `index` of portlist() (a chooser's row); a negative index
  // closes the port. `remember` stores the device as the one to reopen.
  void openindex(int index, bool remember = true);
  // Opens `device` (a listed name or a path); true when it is open.
  bool opendevice(const QString& device, bool remember = false);
  // Opens the last device again (the Open key); false when it would not open.
  bool openport();
  // Closes the port; it stays closed until opened again.
  void closeport();
  state linestate() const { return state_; }
  bool isopen() const { return state_ == state::connected; }
  // The device file of the open, closed or lost port; empty before any.
  QString device() const { return device_; }
  // Why the last open failed or the open port was lost, in words a user
  // can act on ("the device is gone", "in use by PID 4242 (minicom)"; the
  // system's own for a reason without such words); empty when there was
  // none.
  QString lasterror() const;
  // The device the last open tried or the port lost last, as opened.
  QString lastdevice() const;
  // "/dev/ttyUSB0 · 38,400 8O2 · connected", "... · closed",
  // "... · lost, waiting for it to come back".
  QString statustext() const;

  // Thread reading (a download): frames are handled on the reader thread,
  // and what their subscribers send goes out from there.
  void setthreadreading(bool on);
  bool threadreading() const;

  // The idle tick, once per step of the program's timer: with the port open,
  // 00 11 after every `quietticks` calls without a frame; "Connect" dark
  // (coms(false)) from the call after.
  void tick();
  std::int32_t comscheck() const { return comscheck_; }

 signals:
  // The port opened, closed or was lost; statustext() has changed.
  void statechanged();
  // A frame came after a quiet spell (true), or the line has been quiet too
  // long or is closed or lost (false).
  void coms(bool lit);
  // One good frame, after the parser has handled it; see the class comment.
  void received(const p2sr::frame& frame);
  // The open port failed; it is closed and lasterror() says why.
  void portlost(const QString& device);
  // Bytes from the unit made no frame (noise, a reply hit on the line), and
  // why. Always on the GUI thread, after the frames read with them or
  // before: a program waiting for an answer learns that it may have been
  // lost, and an answer that came is handled before the noise around it.
  void lineerror(p2sr::linefault fault);

 private:
  void onframe(const p2sr::frame& frame);
  void follow();
  void lost(const QString& name);
  void poll();
  void setstate(state s);

  p2sr::wire wire_;
  p2sr::replyparser parser_;
  p2serial* serial_;
  QTimer poll_;
  state state_ = state::closed;
  QString device_;
  bool reopening_ = false;
  bool unattended_ = false;
  // Cleared by the frame handler, which may run on the reader thread.
  std::atomic<std::int32_t> comscheck_{0};
  std::atomic<bool> lit_{false};
};

// A status bar label that shows the link's statustext().
class linestatus : public QLabel {
  Q_OBJECT
 public:
  explicit linestatus(unitlink& link, QWidget* parent = nullptr);
};
