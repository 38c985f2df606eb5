#include "batch.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "compare.h"
#include "layoutfile.h"
#include "p2parse.h"
#include "roles.h"
#include "savefile.h"
#include "visible.h"
#include "unitlink.h"
#include "replies.h"
#include "sequencer.h"
#include "verify.h"

namespace stemdesk {

namespace {

using clock = std::chrono::steady_clock;
using tickunit = std::chrono::duration<std::int64_t, std::ratio<1, 60>>;

// The sequencer's own period.
constexpr int stepms = 50;
constexpr int groupgv2request = 0xC;
constexpr int groupgv2reply = 0xD;
enum class ending { done, timedout, lost };

// The link, the reply parser and the sequencer, run by an event loop of
// their own: the sequencer's face without a window.
class exchange : public sequencerview {
 public:
  exchange(const batchsettings& settings, unitlink& link, std::FILE* out)
      : link_(link),
        parser_(link.parser()),
        settings_(settings),
        out_(out),
        terminal_(isatty(fileno(out)) != 0) {
    stemdeskreplies replies;
    replies.parsegv2 = [this](const p2sr::frame& f) { sequencer.gv2reply(f); };
    installhooks(parser_.hooks, replies);
    // The reason goes to stderr instead of a message box.
    link_.setmessages([](const QString&) {});
    QObject::connect(&link_, &unitlink::received, &context_, [this](const p2sr::frame& f) { onframe(f); },
                     Qt::DirectConnection);
    // Bytes that made no frame: the answer awaited may have been lost, and
    // its request goes again.
    QObject::connect(&link_, &unitlink::lineerror, &context_,
                     [this](p2sr::linefault f) { sequencer.lineerror(f, now()); });
    QObject::connect(&link_, &unitlink::portlost, &context_, [this](const QString&) {
      lost_ = true;
      finish(ending::lost);
    });
    sequencer.setpaced(!settings_.fast);
  }
  ~exchange() { installhooks(parser_.hooks, {}); }
  exchange(const exchange&) = delete;
  exchange& operator=(const exchange&) = delete;

 private:
  unitlink& link_;
  p2sr::replyparser& parser_;

 public:

  stemdoc doc;
  // The sequencer waits on the link's pending-acknowledge counter. It is
  // cleared where a frame is handled, so a step never sees a wait end before
  // the frame's effects.
  commsequencer sequencer{doc, *this, link_.waitack()};

  // The device named for this run is not remembered.
  bool open() { return link_.opendevice(settings_.port); }
  void close() { link_.closeport(); }
  // The system's reason the port would not open or was lost.
  std::string porterror() const { return link_.lasterror().toStdString(); }
  const std::string& message() const { return message_; }

  // Runs the sequence already started to its end.
  ending run(const char* label, int total) {
    label_ = label;
    total_ = total;
    frames_ = 0;
    ending_.reset();
    timedout_ = false;
    if (lost_) return ending::lost;
    elapsed_.start();
    lastprint_ = 0;
    printed_ = false;
    answered_ = false;

    QEventLoop loop;
    loop_ = &loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(stepms);
    QObject::connect(&timer, &QTimer::timeout, &loop, [this] { tick(); });
    timer.start();
    if (settings_.fast) kick();
    loop.exec();
    loop_ = nullptr;

    if (*ending_ == ending::done)
      progress(true);
    else if (terminal_ && printed_)
      std::fputc('\n', out_);
    return *ending_;
  }

  // A fast write's last request can be acknowledged by the configuration
  // write's acknowledge before its own answer comes. Answers still due must
  // not be taken for answers to the read that follows.
  void settle() {
    if (answers_ <= 0) return;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (answers_ <= 0 || lost_ || waited.elapsed() > commsequencer::gv2wait * 1000 / 60) loop.quit();
    });
    poll.start();
    loop.exec();
  }

  // sequencerview
  void readdone(const stemdoc& read) override { doc = read; }
  void send(const std::string& frame) override {
    if (!frame.empty() && static_cast<std::uint8_t>(frame[0]) >> 4 == groupgv2request) ++answers_;
    ++frames_;
    link_.p2write(frame);
  }
  // A request sent again is no new frame, and its answer is the one due.
  void resend(const std::string& frame) override { link_.p2write(frame); }
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) override {
    ++frames_;
    link_.writeconfig(block, address, value);
  }
  void wheel(bool) override {}
  void errorcount(int) override {}
  void incnoack() override {}
  // No watchdog: the batch ends as soon as the sequence does.
  void idle() override {}
  void scrolltop() override {}
  // Nobody to ask: a time-out ends the batch.
  void askrestart() override {
    timedout_ = true;
    sequencer.answer(false);
  }
  void message(const std::string& text) override { message_ = text; }
  void backupdone(const stemdoc& read) override {
    unit = known(read);
    backupfailed_ = savelayout(settings_.backup, unit);
  }
  void comparedone(const stemdoc& read) override { unit = known(read); }
  // What the unit held at the last backup or compare.
  stemdoc unit;
  // Why the backup could not be kept; empty when it was.
  const std::string& backupfailed() const { return backupfailed_; }

 private:
  // A read the table written whole before matches is that table, links
  // and "O/P 2" included.
  stemdoc known(const stemdoc& read) const {
    return settings_.writtenbefore ? knownread(read, settings_.writtenbefore()) : read;
  }

  std::int64_t now() const {
    if (settings_.ticks) return settings_.ticks();
    return std::chrono::duration_cast<tickunit>(clock::now() - start_).count();
  }

  // After the link's parser has handled the frame.
  void onframe(const p2sr::frame& f) {
    answered_ = true;
    if (f[0] >> 4 == groupgv2reply && answers_ > 0) --answers_;
    if (settings_.fast) kick();
  }

  // The 50 ms timer. Fast, it only lets the sequencer notice a time-out or
  // an acknowledge that never came; the steps themselves follow the answers.
  void tick() {
    if (ending_) return;
    sequencer.tick(now());
    check();
    progress(false);
  }

  // Steps once all frames handed over together have been handled.
  void kick() {
    if (kickposted_ || !loop_) return;
    kickposted_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          kickposted_ = false;
          advance();
        },
        Qt::QueuedConnection);
  }

  void advance() {
    if (!loop_ || ending_) return;
    sequencer.advance(now());
    check();
  }

  void check() {
    if (ending_) return;
    if (timedout_)
      finish(ending::timedout);
    else if (!sequencer.running() && !sequencer.waiting())
      finish(ending::done);
  }

  void finish(ending e) {
    if (ending_ || !loop_) return;
    ending_ = e;
    loop_->quit();
  }

  void progress(bool last) {
    const qint64 ms = elapsed_.elapsed();
    if (!last && ms - lastprint_ < (terminal_ ? 200 : 1000)) return;
    lastprint_ = ms;
    printed_ = true;
    const double fraction = sequencer.progress();
    const double seconds = static_cast<double>(ms) / 1000.0;
    char text[160];
    if (last)
      std::snprintf(text, sizeof text, "%-6s %3d%%  %d/%d frames  %.1f s", label_, 100, frames_, total_, seconds);
    else if (fraction > 0 && answered_)
      // Only an answer gives a pace to tell the time left by.
      std::snprintf(text, sizeof text, "%-6s %3d%%  %d/%d frames  %.0f s left", label_,
                    static_cast<int>(fraction * 100), frames_, total_, seconds / fraction * (1 - fraction));
    else
      std::snprintf(text, sizeof text, "%-6s %3d%%  %d/%d frames", label_, static_cast<int>(fraction * 100),
                    frames_, total_);
    if (terminal_)
      std::fprintf(out_, "\rstemdesk: %-60s%s", text, last ? "\n" : "");
    else
      std::fprintf(out_, "stemdesk: %s\n", text);
    std::fflush(out_);
  }

  const batchsettings& settings_;
  std::FILE* out_;
  bool terminal_;
  const clock::time_point start_ = clock::now();
  std::string message_;
  std::string backupfailed_;

  // Connections and queued steps of this run end with it.
  QObject context_;

  QEventLoop* loop_ = nullptr;
  std::optional<ending> ending_;
  bool timedout_ = false;
  bool lost_ = false;
  bool kickposted_ = false;
  // GV-2 answers still due: every request of group 0xC gets one.
  int answers_ = 0;

  const char* label_ = "";
  int frames_ = 0;
  int total_ = 0;
  QElapsedTimer elapsed_;
  qint64 lastprint_ = 0;
  bool printed_ = false;
  bool answered_ = false;
};

}  // namespace

int runbatch(const batchsettings& settings, unitlink& link) {
  std::FILE* out = settings.messages ? settings.messages : stderr;
  // A compare's trouble is 2, as diff's is: 1 says the unit differs.
  const int trouble = settings.compare ? 2 : 1;
  const auto fail = [out, trouble](const std::string& reason) {
    std::fprintf(out, "stemdesk: %s\n", reason.c_str());
    std::fflush(out);
    return trouble;
  };
  const auto record = [&settings](const char* kind, bool ok, const std::string& result, const stemdoc* table) {
    if (settings.record) settings.record(kind, ok, result, table);
  };
  const std::string& path = settings.layout;
  const std::string device = settings.port.toStdString();
  const char* sequence = settings.compare ? "compare" : settings.write ? "write" : "read";

  // Roles that share a file would destroy one of them.
  if (const std::string shared = files::sharedfile({{settings.write ? "--write" : "--read", path}, {"--backup", settings.backup}});
      !shared.empty())
    return fail(shared);
  // A read ends in a save: one that cannot be saved is said before it starts.
  if (!settings.write && !settings.compare)
    if (const std::error_code cannot = files::cansave(path))
      return fail("cannot save the table read in " + gvtext::visible(path) + ": " + cannot.message());
  if (!settings.backup.empty())
    if (const std::error_code cannot = files::cansave(settings.backup))
      return fail("not written: the unit's table could not be backed up in " + gvtext::visible(settings.backup) + ": " +
                  cannot.message());

  exchange x(settings, link, out);
  stemdoc written;
  stemdoc compared;
  if (settings.compare) {
    auto load = loadlayout(path, false);
    if (!load) return fail(load.error);
    compared = std::move(*load.doc);
  }
  if (settings.write) {
    auto load = loadlayout(path, false);
    if (!load) return fail(load.error);
    x.doc = std::move(*load.doc);
    // Refused before the port opens: nothing goes out for such a table.
    if (!x.sequencer.kwrite(settings.clearunknown)) {
      std::string why = x.message();
      if (!settings.clearunknown && why.rfind("Not written. The unit does not report", 0) == 0)
        why += " (--clear-unknown writes anyway)";
      return fail(why);
    }
    // What goes out: continuation rows made, unknowns cleared.
    written = x.sequencer.written();
  }
  if (!x.open()) {
    const std::string reason = x.porterror();
    return fail("cannot open serial port " + device + (reason.empty() ? "" : ": " + reason));
  }

  auto failure = [&](ending e, const char* during) {
    x.close();
    std::string why;
    if (e == ending::timedout) {
      why = x.sequencer.stopreason();
      why = (why.empty() ? std::string("no answer from the GV-2 for 5 s") : why) + " during the " + during;
    } else {
      const std::string reason = x.porterror();
      why = "serial port " + device + " failed during the " + during + (reason.empty() ? "" : ": " + reason);
    }
    record(sequence, false, why, nullptr);
    return fail(why);
  };
  const auto notes = [&] {
    for (const auto& note : x.sequencer.readnotes()) std::fprintf(out, "stemdesk: %s\n", note.c_str());
  };

  if (settings.compare) {
    x.sequencer.kcompare();
    if (const ending e = x.run("compare", commsequencer::readframes); e != ending::done) return failure(e, "compare");
    x.close();
    notes();
    const comparison c = comparedocs(compared, x.unit);
    std::FILE* lines = settings.lines ? settings.lines : stdout;
    for (const difference& d : c.differences) std::fprintf(lines, "%s\n", describe(d).c_str());
    std::fflush(lines);
    std::fprintf(out, "stemdesk: %s\n", summarize(c).c_str());
    std::fflush(out);
    record("compare", true, summarize(c), &x.unit);
    return c.same() ? 0 : 1;
  }

  if (settings.write && (!settings.backup.empty() || settings.dryrun)) {
    // The unit's table (into the backup file when there is one) before
    // anything of the new table goes out; the write checked above is then
    // started again.
    if (!settings.backup.empty()) {
      x.sequencer.kbackup();
      if (const ending e = x.run("backup", commsequencer::readframes); e != ending::done) return failure(e, "backup");
      if (!x.backupfailed().empty()) {
        x.close();
        return fail("not written: the unit's table could not be backed up: " + x.backupfailed());
      }
    } else {
      x.sequencer.kcompare();
      if (const ending e = x.run("read", commsequencer::readframes); e != ending::done) return failure(e, "read");
    }
    // What the write will change, before it does.
    const comparison c = comparedocs(written, x.unit);
    // Links the unit does not report may be what changed: only a table
    // whose every part was compared counts as held already.
    const bool held = c.same() && !c.unreported;
    std::fprintf(out, "stemdesk: %s%s\n", held ? "" : "the write changes: ", summarize(c).c_str());
    for (const difference& d : c.differences) std::fprintf(out, "stemdesk:   %s\n", describe(d).c_str());
    std::fflush(out);
    if (settings.dryrun || (held && !settings.force)) {
      x.close();
      std::fprintf(out, "stemdesk: nothing written%s\n",
                   settings.dryrun ? " (--dry-run)" : ": the unit holds this table already (--force writes it)");
      std::fflush(out);
      record("compare", true, summarize(c), &x.unit);
      return 0;
    }
    x.settle();
    if (!x.sequencer.kwrite(settings.clearunknown)) return fail(x.message());
  }

  int total = commsequencer::readframes;
  if (settings.write) {
    total = static_cast<int>(writeframes(x.doc, settings.clearunknown).size());
  } else {
    // What the unit does not report (descriptions, GV-1 links) is kept from
    // the file the read replaces, when that is a layout file.
    if (auto old = loadlayout(path, false)) x.doc = std::move(*old.doc);
    x.sequencer.kread();
  }
  if (const ending e = x.run(sequence, total); e != ending::done) return failure(e, sequence);

  if (settings.write && settings.verify) {
    x.settle();
    x.sequencer.kread();
    if (const ending e = x.run("verify", commsequencer::readframes); e != ending::done)
      return failure(e, "read back");
    x.close();
    // Track by track against what the table says the unit holds, worked out
    // apart from the builders that made the write.
    const verifyresult r = verifytracks(written, x.doc);
    record("write", r.ok, r.summary, &written);
    if (!r.ok) {
      fail(r.summary);
      for (const auto& line : r.lines) std::fprintf(out, "stemdesk:   %s\n", line.c_str());
      std::fflush(out);
      return 1;
    }
    std::fprintf(out, "stemdesk: %s\n", r.summary.c_str());
    std::fflush(out);
    return 0;
  }
  // The last frame of a write is done once any answer has come; the unit's
  // own answer to it is taken before the port closes.
  if (settings.write) x.settle();
  x.close();

  if (settings.write) {
    record("write", true, "written", &written);
    return 0;
  }
  notes();
  if (const std::string error = savelayout(path, x.doc); !error.empty()) {
    record("read", false, error, &x.doc);
    return fail(error);
  }
  record("read", true, "read " + std::to_string(stemcount(x.doc)) + " stems", &x.doc);
  return 0;
}

}  // namespace stemdesk
