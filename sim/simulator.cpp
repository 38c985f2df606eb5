#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "deframer.h"
#include "gvsim.h"
#include "p2codes.h"
#include "unit.h"
#include "znsr.h"

namespace gvsim {

namespace {

using steady = std::chrono::steady_clock;

// 38,400 bit/s with 12 bits a byte (start, 8 data, odd parity, 2 stop).
constexpr std::chrono::nanoseconds bytetime{12'000'000'000LL / 38'400};

std::string hex(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (!text.empty()) text += ' ';
    text += znsr::byte2hex(static_cast<std::uint8_t>(c));
  }
  return text;
}

// Bytes due on the line at `due`, written with one write. `frame` is set on
// the chunk that completes a reply, for the log of sent frames.
struct chunk {
  steady::time_point due;
  std::string bytes;
  std::string frame;
};

void closefd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct simulator::impl {
  explicit impl(options o) : opt(std::move(o)), model(opt) {}

  const options opt;

  // Shared with the callers' threads.
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  unit model;
  std::vector<logentry> in;
  std::vector<logentry> out;
  bool vanished = false;
  std::string error;
  std::string device;
  std::uint16_t udpport = 0;
  bool started = false;

  // Opened by start() before the thread runs, closed by stop() after it
  // ended; in between the thread's own.
  int master = -1;
  int slave = -1;
  int udp = -1;
  int wakeread = -1;
  int wakewrite = -1;
  // Opens and closes of the device by programs, to know when the last one
  // has let go of it (-1: not watched).
  int watch = -1;
  std::thread worker;

  // The thread's own.
  p2sr::deframer deframer;
  std::deque<chunk> queue;
  std::string backlog;  // what the pseudo-terminal would not take yet
  std::string backlogframe;
  steady::time_point arrival{};  // when the frame being cut out arrived
  steady::time_point rxline{};   // line-rate model: the last received byte's arrival
  steady::time_point txline{};   // line-rate model: the last sent byte's arrival
  steady::time_point lastdue{};  // the line keeps its order: nothing due before this
  steady::time_point nextled{};
  int frames = 0;
  int answers = 0;  // answers made, for the corrupting and dropping faults
  std::mt19937 hits{opt.fault.corruptseed};
  int corrupted = 0;  // under the lock
  int dropped = 0;    // under the lock
  bool vanishing = false;
  termios settings{};  // the device as made
  int holders = 0;     // programs that have the device open

  bool preload(std::string& why);
  bool open(std::string& why);
  void closeall();
  void run();
  void readline();
  void handle(const p2sr::frame& f);
  void schedule(const std::string& reply, steady::time_point ready);
  // An answer through the line's faults: nothing when it is dropped, with a
  // byte changed when it is hit.
  bool damage(std::string& reply);
  void flush();
  void sent(const std::string& frame);
  void readudp();
  void readwatch();
  void release();
  void hangup();
  void unlink();
  bool silent() const { return opt.fault.silentafter >= 0 && frames >= opt.fault.silentafter; }
  void trace(const char* what, std::string_view text) const {
    if (opt.trace) opt.trace(std::string(what) + " " + std::string(text));
  }
};

bool simulator::impl::preload(std::string& why) {
  if (!opt.state && opt.stemframes.empty()) return true;
  if (opt.unit != gvsim::model::gv2) {
    why = "a GV-1 keeps no stem table";
    return false;
  }
  if (opt.state) model.set(*opt.state);
  for (std::size_t i = 0; i < opt.stemframes.size(); ++i) {
    const std::string& f = opt.stemframes[i];
    const p2sr::frame bytes(f.begin(), f.end());
    if (bytes.size() < 3 || static_cast<int>(bytes.size()) != p2sr::framelength(bytes[0]) ||
        !p2sr::checksumok(bytes)) {
      why = "stem table frame " + std::to_string(i + 1) + " is not a frame: " + hex(f);
      return false;
    }
    model.preload(bytes);
  }
  return true;
}

bool simulator::impl::open(std::string& why) {
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    why = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  device = name;
  tcgetattr(slave, &settings);
  cfmakeraw(&settings);
  tcsetattr(slave, TCSANOW, &settings);
  // Before anyone can know the device, so that every open is seen. Without
  // the watch the device works, only a program killed while it holds the
  // port leaves it exclusive.
  watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch >= 0 && inotify_add_watch(watch, device.c_str(), IN_OPEN | IN_CLOSE) < 0) closefd(watch);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);

  if (!opt.link.empty()) {
    struct stat s {};
    if (lstat(opt.link.c_str(), &s) == 0) {
      // Replace a link left by an earlier run, never a file.
      if (!S_ISLNK(s.st_mode)) {
        why = opt.link + " exists and is not a symbolic link";
        return false;
      }
      ::unlink(opt.link.c_str());
    }
    if (symlink(device.c_str(), opt.link.c_str()) != 0) {
      why = "symlink " + opt.link + ": " + std::strerror(errno);
      return false;
    }
  }

  if (!opt.udp.address.empty()) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(opt.udp.port);
    if (inet_pton(AF_INET, opt.udp.address.c_str(), &a.sin_addr) != 1) {
      why = "not an IPv4 address: " + opt.udp.address;
      return false;
    }
    udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    if (udp < 0 || setsockopt(udp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      why = "UDP " + opt.udp.address + ":" + std::to_string(opt.udp.port) + ": " + std::strerror(errno);
      return false;
    }
    socklen_t size = sizeof a;
    getsockname(udp, reinterpret_cast<sockaddr*>(&a), &size);
    udpport = ntohs(a.sin_port);
  }

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  wakeread = wake[0];
  wakewrite = wake[1];
  return true;
}

void simulator::impl::closeall() {
  unlink();
  closefd(master);
  closefd(slave);
  closefd(udp);
  closefd(wakeread);
  closefd(wakewrite);
  closefd(watch);
}

void simulator::impl::unlink() {
  if (opt.link.empty()) return;
  // Only our own link: another simulator may have taken the name since.
  char target[256] = {};
  const ssize_t n = readlink(opt.link.c_str(), target, sizeof target - 1);
  if (n > 0 && device == std::string(target, static_cast<std::size_t>(n))) ::unlink(opt.link.c_str());
}

void simulator::impl::run() {
  // The paced line wakes for every byte; the kernel's default timer slack
  // (50 us) would add to each of them.
  if (opt.linerate) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  deframer.parseinput = [this](const p2sr::frame& f) { handle(f); };
  deframer.debugerror = [this](const std::string& text) { trace("Rx", text); };
  namespace code = p2sr::code;
  const auto led = p2sr::makeframe({code::cmd1(code::reply, 4), code::status, code::ledstatus, opt.ledstatus[0],
                                    opt.ledstatus[1], opt.ledstatus[2]});
  const bool leds = opt.ledperiod.count() > 0;
  nextled = steady::now() + opt.ledperiod;
  vanishing = opt.fault.vanishafter == 0;
  for (;;) {
    flush();
    if (vanishing && master >= 0 && queue.empty() && backlog.empty()) hangup();
    const auto now = steady::now();
    if (leds && master >= 0 && now >= nextled) {
      // Reports nobody reads are dropped rather than piled up.
      if (!silent() && backlog.empty()) schedule(led, now);
      nextled += opt.ledperiod;
      if (nextled <= now) nextled = now + opt.ledperiod;
      continue;
    }

    std::optional<steady::time_point> wakeat;
    if (master >= 0 && backlog.empty() && !queue.empty()) wakeat = queue.front().due;
    if (leds && master >= 0) wakeat = wakeat ? std::min(*wakeat, nextled) : nextled;
    timespec wait{};
    if (wakeat) {
      const auto left = std::max(std::chrono::nanoseconds(0), *wakeat - now);
      wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    }

    pollfd fds[4] = {{wakeread, POLLIN, 0}, {master, POLLIN, 0}, {udp, POLLIN, 0}, {watch, POLLIN, 0}};
    if (!backlog.empty()) fds[1].events |= POLLOUT;
    // A negative descriptor is skipped by poll.
    if (ppoll(fds, 4, wakeat ? &wait : nullptr, nullptr) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    // Before the line: a program that has just opened the device must not
    // lose its settings to the close of the one before it.
    if (watch >= 0 && (fds[3].revents & POLLIN)) readwatch();
    if (master >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readline();
    if (udp >= 0 && (fds[2].revents & POLLIN)) readudp();
  }
}

void simulator::impl::readline() {
  std::uint8_t bytes[4096];
  const ssize_t n = ::read(master, bytes, sizeof bytes);
  if (n <= 0) {
    // The master only fails once the device is gone.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) hangup();
    return;
  }
  const auto now = steady::now();
  if (!opt.linerate) {
    arrival = now;
    deframer.newrxdata(bytes, static_cast<std::size_t>(n));
    return;
  }
  // On the line each byte takes its time, so a frame arrives when its last
  // byte would have, and nothing can be answered before that.
  rxline = std::max(rxline, now);
  for (ssize_t i = 0; i < n; ++i) {
    rxline += bytetime;
    arrival = rxline;
    deframer.newrxdata(&bytes[i], 1);
  }
}

void simulator::impl::handle(const p2sr::frame& f) {
  ++frames;
  trace("Rx", hex(std::string_view(reinterpret_cast<const char*>(f.data()), f.size())));
  const bool answer = opt.fault.silentafter < 0 || frames <= opt.fault.silentafter;
  std::vector<std::string> replies;
  {
    std::lock_guard l(lock);
    in.push_back({arrival, f});
    if (answer) replies = model.answer(f);
  }
  changed.notify_all();
  for (auto& r : replies)
    if (damage(r)) schedule(r, arrival + opt.fault.delay);
  if (opt.fault.vanishafter >= 0 && frames >= opt.fault.vanishafter) vanishing = true;
}

bool simulator::impl::damage(std::string& reply) {
  const faults& f = opt.fault;
  ++answers;
  if (f.dropevery > 0 && answers % f.dropevery == 0) {
    trace("Drop", hex(reply));
    std::lock_guard l(lock);
    ++dropped;
    return false;
  }
  std::size_t at = reply.size();
  if (f.corruptevery > 0 && answers % f.corruptevery == 0) {
    std::lock_guard l(lock);
    at = static_cast<std::size_t>(corrupted) % reply.size();
  } else if (f.corruptchance > 0 && hits() % 1'000'000 < static_cast<std::uint32_t>(f.corruptchance * 1'000'000)) {
    at = hits() % reply.size();
  }
  if (at >= reply.size()) return true;
  // Two bits: CMD1's count changes with the low one, any byte's sum.
  reply[at] = static_cast<char>(reply[at] ^ 0x21);
  trace("Hit", hex(reply));
  std::lock_guard l(lock);
  ++corrupted;
  return true;
}

void simulator::impl::schedule(const std::string& reply, steady::time_point ready) {
  const std::string bytes = opt.fault.noise + reply;
  if (opt.linerate) {
    // Each byte is written when its last bit would have arrived.
    auto at = std::max(txline, ready);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      at += bytetime;
      queue.push_back({at, bytes.substr(i, 1), i + 1 == bytes.size() ? reply : std::string()});
    }
    txline = lastdue = at;
  } else if (opt.fault.bytewise) {
    auto at = std::max(lastdue, ready);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      queue.push_back({at, bytes.substr(i, 1), i + 1 == bytes.size() ? reply : std::string()});
      at += opt.fault.bytegap;
    }
    lastdue = at;
  } else {
    lastdue = std::max(lastdue, ready);
    queue.push_back({lastdue, bytes, reply});
  }
}

void simulator::impl::flush() {
  if (master < 0) return;
  if (!backlog.empty()) {
    const ssize_t n = ::write(master, backlog.data(), backlog.size());
    if (n < 0) {
      if (errno != EAGAIN && errno != EINTR) hangup();
      return;
    }
    backlog.erase(0, static_cast<std::size_t>(n));
    if (!backlog.empty()) return;
    if (!backlogframe.empty()) sent(backlogframe);
  }
  const auto now = steady::now();
  while (!queue.empty() && queue.front().due <= now) {
    chunk c = std::move(queue.front());
    queue.pop_front();
    ssize_t n = ::write(master, c.bytes.data(), c.bytes.size());
    if (n < 0) {
      if (errno != EAGAIN && errno != EINTR) {
        hangup();
        return;
      }
      n = 0;
    }
    if (static_cast<std::size_t>(n) < c.bytes.size()) {
      backlog = c.bytes.substr(static_cast<std::size_t>(n));
      backlogframe = c.frame;
      return;
    }
    if (!c.frame.empty()) sent(c.frame);
  }
}

void simulator::impl::sent(const std::string& frame) {
  trace("Tx", hex(frame));
  std::lock_guard l(lock);
  out.push_back({steady::now(), p2sr::frame(frame.begin(), frame.end())});
}

void simulator::impl::readudp() {
  char buffer[2048];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t n = recvfrom(udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (n < 0) return;
  const std::string_view datagram(buffer, static_cast<std::size_t>(n));
  char address[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
  trace("Udp", std::string(address) + ":" + std::to_string(ntohs(from.sin_port)) + " " + std::string(datagram));
  if (datagram != "@ZNdev") return;
  const std::string reply = discoveryreply(opt.udp, opt.unit);
  sendto(udp, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
}

// Programs opening and closing the device. On a real serial port the last
// close ends the tty, with its exclusive mode (TIOCEXCL, which QSerialPort
// sets and only its own close clears), its line settings and its unread
// input; the next open starts afresh. Here the device lives on in the
// simulator's own descriptor, so a program killed while it held the port
// would leave it exclusive, refused to the next run with EBUSY, and that
// run would read the replies meant for the dead one. The last close puts
// the device back as it was made; a first open finds nothing written while
// nobody held it.
//
// Events are taken before the line is read in the same turn, so nothing has
// been answered to a program whose open is still unseen.
void simulator::impl::readwatch() {
  alignas(inotify_event) char buffer[4096];
  bool closed = false;
  for (;;) {
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->mask & IN_OPEN) {
        if (holders++ == 0 && slave >= 0) tcflush(slave, TCIFLUSH);
      }
      if ((e->mask & IN_CLOSE) && holders > 0) {
        --holders;
        closed = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  // Only when nobody holds it now: a program that opened it since has its
  // own settings on it.
  if (closed && holders == 0) release();
}

void simulator::impl::release() {
  if (slave < 0) return;
  ioctl(slave, TIOCNXCL);
  tcsetattr(slave, TCSANOW, &settings);
  tcflush(slave, TCIFLUSH);
  // What the last program wrote is taken as it stands; a frame it never
  // finished is dropped, so that it cannot swallow the next run's first ones.
  if (master >= 0) readline();
  deframer.clear();
  trace("Free", device);
}

void simulator::impl::hangup() {
  unlink();
  closefd(master);
  closefd(slave);
  closefd(watch);
  queue.clear();
  backlog.clear();
  trace("Gone", device);
  {
    std::lock_guard l(lock);
    vanished = true;
  }
  changed.notify_all();
}

simulator::simulator(options o) : d_(std::make_unique<impl>(std::move(o))) {}

simulator::~simulator() { stop(); }

bool simulator::start() {
  if (d_->worker.joinable()) return true;
  std::string why;
  {
    std::lock_guard l(d_->lock);
    // What it received stays readable after stop(), so it never restarts.
    if (d_->started) {
      d_->error = "a simulator starts only once";
      return false;
    }
    d_->started = true;
    if (!d_->preload(why) || !d_->open(why)) {
      d_->error = why;
      d_->closeall();
      return false;
    }
    d_->error.clear();
  }
  d_->worker = std::thread([this] { d_->run(); });
  return true;
}

void simulator::stop() {
  if (!d_->worker.joinable()) return;
  const char wake = 1;
  (void)!::write(d_->wakewrite, &wake, 1);
  d_->worker.join();
  std::lock_guard l(d_->lock);
  d_->closeall();
}

std::string simulator::error() const {
  std::lock_guard l(d_->lock);
  return d_->error;
}

std::string simulator::device() const {
  std::lock_guard l(d_->lock);
  return d_->device;
}

std::uint16_t simulator::udpport() const {
  std::lock_guard l(d_->lock);
  return d_->udpport;
}

bool simulator::vanished() const {
  std::lock_guard l(d_->lock);
  return d_->vanished;
}

std::vector<std::uint8_t> simulator::image() const {
  std::lock_guard l(d_->lock);
  return d_->model.image();
}

bool simulator::endofimage() const {
  std::lock_guard l(d_->lock);
  return d_->model.endofimage();
}

int simulator::corrupted() const {
  std::lock_guard l(d_->lock);
  return d_->corrupted;
}

int simulator::dropped() const {
  std::lock_guard l(d_->lock);
  return d_->dropped;
}

int simulator::restarts() const {
  std::lock_guard l(d_->lock);
  return d_->model.restarts();
}

stemtable simulator::table() const {
  std::lock_guard l(d_->lock);
  return d_->model.table();
}

unitstate simulator::state() const {
  std::lock_guard l(d_->lock);
  return d_->model.state();
}

std::vector<logentry> simulator::received() const {
  std::lock_guard l(d_->lock);
  return d_->in;
}

std::vector<logentry> simulator::sent() const {
  std::lock_guard l(d_->lock);
  return d_->out;
}

std::size_t simulator::receivedcount() const {
  std::lock_guard l(d_->lock);
  return d_->in.size();
}

bool simulator::waitfor(const std::function<bool()>& ready, std::chrono::milliseconds deadline) const {
  const auto end = steady::now() + deadline;
  std::unique_lock l(d_->lock);
  for (;;) {
    const std::size_t seen = d_->in.size();
    const bool gone = d_->vanished;
    l.unlock();
    if (ready()) return true;
    l.lock();
    if (!d_->changed.wait_until(l, end, [&] { return d_->in.size() != seen || d_->vanished != gone; })) break;
  }
  l.unlock();
  return ready();
}

}  // namespace gvsim
