#include "p2serial.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <cerrno>

#include "config.h"
#include "porterrors.h"
#include "portlock.h"

bool serialthread::ended() const {
  std::lock_guard lock(lock_);
  return ended_;
}

void serialthread::waitstarted() const {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [this] { return started_; });
}

void serialthread::stop() {
  p2thread = false;
  p2open = false;
  // quit() wakes the dispatcher, whose descriptor the thread closes as it
  // ends; run() takes this lock after exec(), so ThreadSanitizer sees the
  // wake-up come first.
  std::lock_guard lock(lock_);
  quit();
}

void serialthread::run() {
  {
    std::lock_guard lock(lock_);
    started_ = true;
  }
  changed_.notify_all();
  exec();
  std::lock_guard lock(lock_);
  ended_ = true;
}

namespace {

// The bytes of the deframer's "EParse XX XX " message.
std::vector<std::uint8_t> droppedbytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  for (std::size_t i = text.find(' ') + 1; i + 1 < text.size(); i += 3)
    bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  return bytes;
}

// The device file the serial port opens for `device`: a listed name
// ("ttyUSB0") is under /dev, a typed or command-line device is a path.
QString location(const QString& device) {
  return device.startsWith('/') || device.startsWith("./") || device.startsWith("../") ? device : "/dev/" + device;
}

}  // namespace

// Found as the serial port finds it: in the first lock folder it can read
// that holds the file or that it can write.
QString p2serial::lockfile(const QString& device) {
  const QString name = QString::fromStdString(p2sr::lockname(location(device).toStdString()));
  QStringList folders;
  for (std::size_t i = 0; i < p2sr::lockfoldercount; ++i) folders << QString::fromLatin1(p2sr::lockfolders[i]);
  folders << QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  for (const QString& folder : folders) {
    const QFileInfo info(folder);
    const QString path = folder + "/" + name;
    if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable())) return path;
  }
  return {};
}

namespace {

// A lock file that names no running process (an empty one: a program
// killed while it made it; or one naming a process that has ended) is
// taken away, so that the open need not wait half a minute for it to turn
// stale. A holder keeps its lock file locked, also while it is still
// writing it, and a file locked so is never taken; an empty file made this
// very second is left alone as well.
void clearstalelock(const QString& device) {
  const QString path = p2serial::lockfile(device);
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text);
    const std::string content(text, n > 0 ? static_cast<std::size_t>(n) : 0U);
    const bool young = content.empty() && QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < 1;
    const p2sr::lockfinding found = p2sr::judgelock(content, QSysInfo::machineHostName().toStdString());
    if (found.state == p2sr::lockstate::stale && !young) ::unlink(name.constData());
  }
  ::close(fd);
}

// Why `device` did not open, in words: who holds it, or the system's
// reason as a user can act on it.
QString openfailure(const QString& device, QSerialPort::SerialPortError error, const QString& system) {
  const int code = p2sr::errnoof(system.toStdString());
  if (code == 0 && error == QSerialPort::PermissionError) {
    // The port's own lock refused it: its file says who holds it.
    const QString path = p2serial::lockfile(device);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
      const p2sr::lockfinding found =
          p2sr::judgelock(file.read(512).toStdString(), QSysInfo::machineHostName().toStdString());
      if (const std::string who = p2sr::holderwords(found); !who.empty()) return QString::fromStdString(who);
      // Left alone: made this very second, or not ours to remove.
      return p2serial::tr("locked by %1, which no running program holds; remove it if it stays").arg(path);
    }
  }
  if (code == EBUSY) {
    // Held without a lock file (a program that sets the port exclusive).
    const std::string who = p2sr::holderwords(location(device).toStdString(), static_cast<long>(::getpid()));
    if (!who.empty()) return QString::fromStdString(who);
  }
  return code != 0 ? QString::fromStdString(p2sr::portreason(code, p2sr::portstep::opening)) : system;
}

}  // namespace

p2serial::p2serial(p2sr::wire& wire, config::store& settings, QObject* parent)
    : QObject(parent), wire_(wire), settings_(settings) {
  showmessage = [](const QString& text) { QMessageBox::warning(nullptr, QString(), text); };
  // The line's watchers (the trace, the monitor's line use) see each frame
  // as it is cut out, before it is handled and answered.
  deframer_.parseinput = [this](const p2sr::frame& f) {
    wire_.arrived(f);
    route_.arrive(f);
  };
  deframer_.debugerror = [this](const std::string& text) {
    wire_.dropped(droppedbytes(text));
    gui_.post([this, t = QString::fromStdString(text)] { emit debugerror(t); });
  };
  deframer_.fault = [this](p2sr::linefault fault, std::size_t) { gui_.post([this, fault] { emit lineerror(fault); }); };
  route_.parseinput = [this](const p2sr::frame& f) { emit parseinput(f); };
  route_.wake = [this] { gui_.post([this] { route_.deliver(); }); };
}

p2serial::~p2serial() {
  wire_.setport(nullptr);
  stopthread();
}

void p2serial::startthread() {
  if (thread_ && thread_->isRunning()) return;
  stopthread();
  thread_ = std::make_unique<serialthread>();
  // The port and the reader's task queue are made on the reader thread
  // itself, so that they belong to it from the start.
  auto* queue = new taskqueue;
  queue->moveToThread(thread_.get());
  {
    std::lock_guard lock(outlock_);
    io_ = queue;
  }
  thread_->start();
  // Waking the thread writes to its dispatcher's event descriptor; waiting
  // here through our own lock lets ThreadSanitizer see that the descriptor
  // was made first (Qt's own hand-over is not instrumented).
  thread_->waitstarted();
  io_->call([this] {
    port_ = new QSerialPort(io_);
    stale_ = new QTimer(io_);
    stale_->setSingleShot(true);
    stale_->setInterval(staleafter);
    connect(stale_, &QTimer::timeout, io_, [this] { onio_stale(); });
    connect(port_, &QSerialPort::readyRead, io_, [this] { onio_read(); });
    connect(port_, &QSerialPort::errorOccurred, io_,
            [this](QSerialPort::SerialPortError e) { onio_error(static_cast<int>(e)); });
  });
}

void p2serial::stopthread() {
  if (!thread_) return;
  if (thread_->isRunning()) {
    io_->call([this] {
      if (port_) {
        flushout();
        onio_close();
        delete port_;
        port_ = nullptr;
        delete stale_;
        stale_ = nullptr;
      }
    });
    thread_->stop();
    thread_->wait();
  }
  (void)thread_->ended();  // orders the thread's last steps before what follows
  thread_.reset();
  std::lock_guard lock(outlock_);
  delete io_;
  io_ = nullptr;
}

void p2serial::init() {
  startthread();
  io_->call([this] { onio_settings(); });
}

QStringList p2serial::portlist() const {
  QStringList names;
  for (const auto& info : QSerialPortInfo::availablePorts()) names << info.portName();
  names << extra_;
  return names;
}

int p2serial::addport(const QString& device) {
  const QStringList platform = portlist();
  const int found = static_cast<int>(platform.indexOf(device));
  if (found >= 0) return found;
  extra_ << device;
  return static_cast<int>(platform.size());
}

void p2serial::portopen(int index) {
  // Nothing goes to the line, traced or shown, until the port is open again.
  wire_.setport(nullptr);
  if (thread_ && thread_->isRunning()) io_->call([this] { onio_close(); });
  init();
  const QStringList names = portlist();
  if (index < 0 || index >= names.size()) {
    // An index past the list is a port that has gone: the same as a failed open.
    serialopen_ = false;
    portname_ = "None";
    device_.clear();
    if (index >= 0) showmessage(tr("Error opening Controller serial port"));
  } else {
    QString device = names[index];
    bool ok = false;
    QString reason;
    io_->call([&] { onio_open(device, ok, reason); });
    lastdevice_ = device;
    lasterror_ = reason;
    if (ok) {
      serialopen_ = true;
      portname_ = device;
      device_ = device;
      wire_.setport([this](const std::string& f) { sendframe(f); });
      if (storeport) settings_.putconfig(portkey, device.toStdString());
    } else {
      serialopen_ = false;
      portname_ = "None";
      device_.clear();
      // The system's own words after the fixed ones: which device, and why.
      showmessage(tr("Error opening Controller serial port") + "\n" + device +
                  (reason.isEmpty() ? QString() : ": " + reason));
    }
  }
  emit newname(portname_);
}

void p2serial::portclose() {
  wire_.setport(nullptr);
  stopthread();
  serialopen_ = false;
  portname_ = "None";
  device_.clear();
  route_.setthreadreading(false);
}

void p2serial::newrxdata(const QByteArray& bytes) {
  init();
  io_->post([this, b = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))] {
    deframer_.newrxdata(b);
    checkstale();
  });
}

void p2serial::ackpoll() {
  std::int32_t n = wire_.waitack.load();
  while (n > 0 && !wire_.waitack.compare_exchange_weak(n, n - 1)) {
  }
}

void p2serial::setthreadreading(bool on) {
  if (thread_) thread_->p2thread = on;
  route_.setthreadreading(on);
}

bool p2serial::threadreading() const { return route_.threadreading(); }

void p2serial::sendframe(const std::string& frame) {
  bool here = false;
  {
    std::lock_guard lock(outlock_);
    if (!io_) return;  // no port: the frame goes nowhere, as on a closed line
    out_.push_back(frame);
    here = io_->onthread();
    if (!here && !flushposted_) {
      flushposted_ = true;
      io_->post([this] { flushout(); });
    }
  }
  if (here) flushout();
}

void p2serial::flushout() {
  std::deque<std::string> frames;
  {
    std::lock_guard lock(outlock_);
    frames.swap(out_);
    flushposted_ = false;
  }
  if (!port_ || !port_->isOpen()) return;
  for (const auto& f : frames) port_->write(f.data(), static_cast<qint64>(f.size()));
  port_->flush();
}

void p2serial::onio_settings() {
  if (!port_) return;
  port_->setBaudRate(38400);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::OddParity);
  port_->setStopBits(QSerialPort::TwoStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  port_->clearError();
}

void p2serial::onio_open(const QString& device, bool& ok, QString& reason) {
  onio_close();
  clearstalelock(device);
  port_->setPortName(device);
  onio_settings();
  ok = port_->open(QIODevice::ReadWrite);
  if (!ok) reason = openfailure(device, port_->error(), port_->errorString());
  if (ok) {
    onio_settings();
    // DTR stays low; a pseudo-terminal cannot set it, which is not an error.
    port_->setDataTerminalReady(false);
    port_->clearError();
    deframer_.clear();
  }
}

void p2serial::onio_close() {
  if (port_ && port_->isOpen()) {
    // What the last steps wrote (an end of image, a restart) still goes out.
    if (port_->bytesToWrite() > 0) port_->waitForBytesWritten(1000);
    port_->close();
  }
  std::lock_guard lock(outlock_);
  out_.clear();
}

void p2serial::onio_read() {
  const QByteArray bytes = port_->readAll();
  if (!bytes.isEmpty())
    deframer_.newrxdata(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
  checkstale();
}

void p2serial::onio_stale() {
  // A busy thread may see the timer before bytes that did arrive: look at
  // the port once more before calling the line quiet.
  if (port_ && port_->isOpen() && (port_->bytesAvailable() > 0 || port_->waitForReadyRead(0))) {
    if (port_->bytesAvailable() > 0) onio_read();
    checkstale();
    return;
  }
  deframer_.flushstale();
}

void p2serial::checkstale() {
  if (!stale_) return;
  if (deframer_.pending() > 0)
    stale_->start();
  else
    stale_->stop();
}

void p2serial::onio_error(int error) {
  // A pulled adapter shows as a resource error; a hung-up line (a closed
  // pseudo-terminal) as failing reads or writes. Either way the line is gone:
  // close it and tell the GUI thread once.
  if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
    return;
  if (!port_->isOpen()) return;
  // A device removed while open fails whatever way it is used (a closed
  // pseudo-terminal says "Inappropriate ioctl for device"): it is gone.
  const QString reason =
      error == QSerialPort::ResourceError
          ? QString::fromStdString(p2sr::portreason(EIO, p2sr::portstep::open))
          : QString::fromStdString(p2sr::portwords(port_->errorString().toStdString(), p2sr::portstep::open));
  // The error may come out of a write that the wire is still making (a
  // download writes from this thread, under the wire's send lock): the wire
  // lets go of the port once that write has returned. Frames sent meanwhile
  // meet a closed port and go nowhere.
  io_->post([this] { wire_.setport(nullptr); });
  port_->close();
  gui_.post([this, reason] {
    if (!serialopen_) return;
    const QString name = portname_;
    lasterror_ = reason;
    lastdevice_ = name;
    serialopen_ = false;
    portname_ = "None";
    device_.clear();
    route_.setthreadreading(false);
    if (thread_) thread_->p2thread = false;
    emit newname(portname_);
    emit portlost(name);
  });
}
