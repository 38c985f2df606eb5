#pragma once
// The serial port of both programs, owned by the link (unitlink.h); nothing
// outside the link uses it.
//
// The port itself lives on the link's reader thread (`serialthread`), which
// reads it, cuts frames out of the bytes and writes every outgoing frame.
// Normally frames are handed to the GUI thread and `parseinput` is raised
// there; while thread reading is on (a firmware download) `parseinput` is
// raised on the reader thread itself, and whatever its handler sends goes
// out from there without a detour. Connect to `parseinput` with
// Qt::DirectConnection so that the handler runs where the frame is handled.
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "deframer.h"
#include "frameroute.h"
#include "p2frame.h"
#include "taskqueue.h"

class QSerialPort;
namespace config {
class store;
}
class QTimer;

class serialthread : public QThread {
  Q_OBJECT
 public:
  std::atomic<bool> p2open{true};
  std::atomic<bool> p2thread{false};

  using QThread::QThread;

  // Set when run() has finished with everything it touched.
  bool ended() const;
  // Returns once run() has begun; Qt has made the thread's event dispatcher
  // by then.
  void waitstarted() const;
  // Ends the event loop; the caller then waits for the thread.
  void stop();

 protected:
  void run() override;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool started_ = false;
  bool ended_ = false;
};

class p2serial : public QObject {
  Q_OBJECT
 public:
  // Frames go out through `wire` while the port is open, and what is read
  // is reported to its watchers. An open port's device is kept in `settings`.
  p2serial(p2sr::wire& wire, config::store& settings, QObject* parent = nullptr);
  ~p2serial() override;

  // The key an open stores its device under.
  static constexpr const char* portkey = "controlport";
  // Whether an open stores its device under portkey; a device named on the
  // command line is used without being remembered.
  bool storeport = true;

  // Shows "Error opening Controller serial port"; a message box by default.
  std::function<void(const QString&)> showmessage;

  // Line settings and a running reader thread.
  void init();
  // Opens port number `index` of portlist(); negative closes the port.
  void portopen(int index);
  void portclose();
  // Runs the deframer on bytes as if they had been read from the port.
  void newrxdata(const QByteArray& bytes);
  void ackpoll();

  // Thread reading: frames are handled on the reader thread while it is on.
  void setthreadreading(bool on);
  bool threadreading() const;

  bool serialopen() const { return serialopen_; }
  QString portname() const { return portname_; }
  // Why the last open failed or the open port was lost, in words a user
  // can act on ("the device is gone", "in use by PID 4242 (minicom)"; the
  // system's own for a reason without such words); empty when there was
  // none.
  QString lasterror() const { return lasterror_; }
  // The device the last open tried or the port lost last.
  QString lastdevice() const { return lastdevice_; }
  serialthread* serialthread1() const { return thread_.get(); }
  bool p2flag() const { return route_.p2flag(); }

  // The platform's serial ports followed by devices named on the command
  // line (pseudo-terminals are not enumerated by the platform).
  QStringList portlist() const;
  int addport(const QString& device);
  // The lock file the serial port takes while `device` is open (in the
  // first lock folder it can use); empty when it can take none.
  static QString lockfile(const QString& device);

  // Quiet time after which an incomplete frame is taken for noise. At 38,400
  // bit/s a whole frame takes under 6 ms.
  static constexpr int staleafter = 100;


 signals:
  // One good frame; see the class comment for the thread it arrives on.
  void parseinput(const p2sr::frame& frame);
  void newname(const QString& name);
  void debugerror(const QString& text);
  // Bytes from the unit made no frame, and why; on the GUI thread, after
  // debugerror and after the good frames read with them or before.
  void lineerror(p2sr::linefault fault);
  // The open port failed (an adapter pulled out); the port is closed.
  void portlost(const QString& name);

 private:
  friend class serialthread;
  void startthread();
  void stopthread();
  void onio_open(const QString& device, bool& ok, QString& reason);
  void onio_close();
  void onio_settings();
  void onio_read();
  void onio_error(int error);
  void flushout();
  void checkstale();
  void onio_stale();
  void sendframe(const std::string& frame);

  p2sr::wire& wire_;
  config::store& settings_;
  std::unique_ptr<serialthread> thread_;
  taskqueue gui_;
  taskqueue* io_ = nullptr;          // lives on the reader thread
  QSerialPort* port_ = nullptr;      // created and used on the reader thread only
  QTimer* stale_ = nullptr;          // reader thread: the line went quiet mid-frame
  p2sr::deframer deframer_;          // reader thread only
  p2sr::frameroute route_;

  std::mutex outlock_;
  std::deque<std::string> out_;
  bool flushposted_ = false;

  bool serialopen_ = false;          // GUI thread
  QString portname_ = "None";        // GUI thread
  QString device_;                   // GUI thread: what is open
  QString lasterror_;                // GUI thread
  QString lastdevice_;               // GUI thread
  QStringList extra_;
};
