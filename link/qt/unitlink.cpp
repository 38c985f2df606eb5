#include "unitlink.h"

#include <cstdio>

#include <QFileInfo>

#include "p2serial.h"

namespace {

// The device file of a port: the platform lists names ("ttyUSB0"), a typed
// or command-line device is a path already.
QString location(const QString& device) { return device.startsWith('/') ? device : "/dev/" + device; }

}  // namespace

unitlink::unitlink(config::store& settings, QObject* parent)
    : QObject(parent), serial_(new p2serial(wire_, settings, this)) {
  setObjectName("unitlink");
  serial_->setObjectName("p2serial1");
  poll_.setInterval(pollms);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  connect(serial_, &p2serial::parseinput, this, [this](const p2sr::frame& f) { onframe(f); }, Qt::DirectConnection);
  connect(serial_, &p2serial::newname, this, [this] { follow(); });
  connect(serial_, &p2serial::portlost, this, [this](const QString& name) { lost(name); });
  connect(serial_, &p2serial::lineerror, this, &unitlink::lineerror);
}

void unitlink::setmessages(std::function<void(const QString&)> show) {
  if (!unattended_) serial_->showmessage = std::move(show);
}

void unitlink::setunattended(const QString& program) {
  unattended_ = true;
  serial_->showmessage = [program](const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(text));
  };
}

unitlink::~unitlink() {
  // The port stops before the parser and the wire it reports to go.
  delete serial_;
  serial_ = nullptr;
}

void unitlink::onframe(const p2sr::frame& frame) {
  comscheck_ = 0;
  // Cleared here, with the frame's own effects, so that a sequencer never
  // sees the answer as come before it has been handled.
  wire_.waitack = 0;
  // Lit once, not once a frame: a download brings hundreds a second.
  if (!lit_.exchange(true)) emit coms(true);
  parser_.parsep2(frame);
  emit received(frame);
}

void unitlink::tick() {
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(comscheck_.load()) + 1U);
  comscheck_ = count;
  if (count % quietticks == 0 && isopen()) {
    wire_.waitack = 10;
    wire_.p2write(p2sr::devicetyperequest());
  }
  if (count > quietticks) {
    lit_ = false;
    emit coms(false);
  }
}

QStringList unitlink::portlist() const { return serial_->portlist(); }

int unitlink::addport(const QString& device) { return serial_->addport(device); }

void unitlink::openindex(int index, bool remember) {
  poll_.stop();
  serial_->storeport = remember;
  serial_->portopen(index);
  serial_->storeport = true;
}

bool unitlink::opendevice(const QString& device, bool remember) {
  openindex(addport(device), remember);
  return isopen();
}

bool unitlink::openport() {
  if (isopen()) return true;
  if (device_.isEmpty()) return false;
  return opendevice(device_, true);
}

void unitlink::closeport() {
  poll_.stop();
  serial_->portclose();
  setstate(state::closed);
}

QString unitlink::lasterror() const { return serial_->lasterror(); }

QString unitlink::lastdevice() const { return serial_->lastdevice(); }

void unitlink::setthreadreading(bool on) { serial_->setthreadreading(on); }

bool unitlink::threadreading() const { return serial_->threadreading(); }

void unitlink::follow() {
  if (reopening_) return;
  if (serial_->serialopen()) {
    poll_.stop();
    device_ = location(serial_->portname());
    setstate(state::connected);
  } else if (state_ != state::lost) {
    if (!serial_->lastdevice().isEmpty()) device_ = location(serial_->lastdevice());
    setstate(state::closed);
  }
}

void unitlink::lost(const QString& name) {
  device_ = location(name);
  setstate(state::lost);
  poll_.start();
  emit portlost(name);
}

void unitlink::poll() {
  if (state_ != state::lost || !QFileInfo::exists(device_)) return;
  // Quietly: a device that is back but not ready yet is tried again at the
  // next poll, without a message and without touching the stored port.
  reopening_ = true;
  const auto message = serial_->showmessage;
  serial_->showmessage = [](const QString&) {};
  serial_->storeport = false;
  serial_->portopen(serial_->addport(device_));
  serial_->storeport = true;
  serial_->showmessage = message;
  reopening_ = false;
  if (serial_->serialopen()) {
    poll_.stop();
    setstate(state::connected);
  }
}

void unitlink::setstate(state s) {
  // Told also when the state stays: the device may have changed.
  state_ = s;
  emit statechanged();
  // No line, no traffic: "Connect" goes dark at once, not after the
  // watchdog's quiet ticks (which do not run on a closed line).
  if (s != state::connected) {
    lit_ = false;
    emit coms(false);
  }
}

QString unitlink::statustext() const {
  static const QString line = QString::fromUtf8("38,400 8O2");
  static const QString dot = QString::fromUtf8(" \u00B7 ");
  QString what;
  switch (state_) {
    case state::connected: what = tr("connected"); break;
    case state::closed: what = tr("closed"); break;
    case state::lost: what = tr("lost, waiting for it to come back"); break;
  }
  return (device_.isEmpty() ? QString() : device_ + dot) + line + dot + what;
}

linestatus::linestatus(unitlink& link, QWidget* parent) : QLabel(parent) {
  setObjectName("linestatus");
  setText(link.statustext());
  connect(&link, &unitlink::statechanged, this, [this, &link] { setText(link.statustext()); });
}
