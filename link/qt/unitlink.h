#pragma once
// The link to the unit, one per program, made at start-up and handed by
// reference to every window, batch run and test that needs it. It owns the
// serial port (p2serial), the way frames go to the line (p2sr::wire: the
// send path, its watchers and the pending-acknowledgement counter), the
// reply parser with the program's hooks, and the watchdog. Windows only
// view it: closing one closes nothing here.
//
// The port is opened and closed explicitly (openport, closeport, or a row
// of a chooser through serial()). When the open port is lost (an adapter
// pulled out) the link looks for its device every `pollms` and reopens it
// when it is back.
//
// Each good frame is handled on the thread the port delivers it on: the
// watchdog count and the pending acknowledgement are cleared in that same
// step, then the frame goes to the parser (or to `handler` when the
// program handles frames itself).
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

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
  p2serial& serial() const { return *serial_; }
  p2sr::replyparser& parser() { return parser_; }
  std::atomic<std::int32_t>& waitack() { return wire_.waitack; }

  // The send path; frames go nowhere while the port is closed.
  void p2write(const std::string& frame) { wire_.p2write(frame); }
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
    wire_.writeconfig(block, address, value);
  }

  // Handles each good frame in place of the parser (flashlink, whose
  // handler runs the download); the watchdog count is cleared first.
  std::function<void(const p2sr::frame&)> handler;

  // Nobody is there to answer a box (pictures taken without a user): the
  // link's messages go to stderr, prefixed with `program`, and windows
  // leave them there.
  void setunattended(const QString& program);
  bool unattended() const { return unattended_; }

  // Opens the last device again (the Open key); false when it would not open.
  bool openport();
  // Closes the port; it stays closed until opened again.
  void closeport();
  state linestate() const { return state_; }
  bool isopen() const { return state_ == state::connected; }
  // The device file of the open, closed or lost port; empty before any.
  QString device() const { return device_; }
  // "/dev/ttyUSB0 · 38,400 8O2 · connected", "... · closed",
  // "... · lost, waiting for it to come back".
  QString statustext() const;

  // The watchdog, once per idle tick: with the port open, 00 11 after every
  // `quietticks` calls without a frame; "Connect" dark (coms(false)) from
  // the call after.
  void tick();
  std::int32_t comscheck() const { return comscheck_; }

 signals:
  // The port opened, closed or was lost; statustext() has changed.
  void statechanged();
  // A frame came (true) or the line has been quiet too long (false).
  void coms(bool lit);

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
};

// A status bar label that shows the link's statustext().
class linestatus : public QLabel {
  Q_OBJECT
 public:
  explicit linestatus(unitlink& link, QWidget* parent = nullptr);
};
