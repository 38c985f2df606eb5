#pragma once
// The communications sequencer: writes the whole stem table to a GV-2 and
// reads it back, at most one frame a step.
//
// step(now) is one step, now in ticks of 1/60 s. While a sequence runs each
// frame waits for the GV-2's answer (any group 0xD frame, handed in through
// gv2reply) for 300 ticks; a frame sent while idle, the last frame of a
// write and the Test frame wait for any good frame (which clears the
// waitack counter) for 60 ticks. While idle each step hands over to the
// link's idle tick (its watchdog).
//
// A reply lost on the line shows as bytes that made no frame: the link
// tells lineerror(). When the awaited answer has still not come `lostafter`
// ticks after the last such bytes, it is taken for lost and the same frame
// goes again, up to `resends` times; then the sequence stops as after a
// time-out, and stopreason() names the line errors.
//
// The window runs it under its 50 ms timer, the batch mode under its own
// loop, tests with ticks of their choosing: they all talk to it through
// sequencerview.
#include <atomic>
#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "linefaults.h"
#include "p2frame.h"
#include "records.h"
#include "stemmodel.h"
#include "replies.h"
#include "stemtable.h"
#include "unitread.h"

namespace stemdesk {

// Every frame a write of `doc` sends, in order, checksums included (the
// configuration writes too); empty when the write would be refused.
[[nodiscard]] std::vector<std::string> writeframes(const stemdoc& doc, bool clearunknown = false);

// The two long exchanges with a GV-2.
enum class sequencekind { none, write, read };

// Where the sequencer is: idle, a state of the write (each sends at most one
// frame a step) or of the read. The numbers order the states; tests compare
// them ("still in the track numbers").
enum class commstate {
  idle = 0,
  // The write.
  test = 1,      // C0 4A
  op2off,        // 03 B1 02 18 00: the second port off while the table changes
  begin,         // C0 40
  tracknumbers,  // C9 43 per row, a second frame for a stem of more than 8 tracks
  gv1links1,     // C9 47
  gv1links2,     // C9 48
  stemnames1,    // C9 41, the first port's tracks
  stemnames2,    // C9 41, the second port's
  tracknames1,   // C9 42, the first port's tracks
  tracknames2,   // C9 42, the second port's
  solosafe,      // C9 44
  playmaster,    // C9 45
  continuation,  // C9 49
  op2on,         // 03 B1 02 18 01 when "O/P 2" is set
  end,           // C0 46
  // The read.
  readbegin = 20,
  readnames,       // C1 51 per row
  readsolosafe,    // C0 53
  readplaymaster,  // C0 54
  readtracks,      // C1 52 per track
  readend,
};

class sequencerview {
 public:
  virtual ~sequencerview() = default;
  // One frame, checksum included: write it to the link and mirror it to the
  // monitor.
  virtual void send(const std::string& frame) = 0;
  // The configuration write 03 B1 block address value (wrteemu); it waits
  // for nothing.
  virtual void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) = 0;
  // The progress wheel shown and enabled, or hidden and disabled.
  virtual void wheel(bool on) = 0;
  // The error count beside "Error v ".
  virtual void errorcount(int count) = 0;
  // One acknowledge that never came, counted in the monitor.
  virtual void incnoack() = 0;
  // The idle step: the link's tick (its watchdog) and the discovery's
  // deadline. A poll the watchdog sends sets the waitack counter itself.
  virtual void idle() = 0;
  // Scroll the stem table to its first row.
  virtual void scrolltop() = 0;
  // Ask "Restart" or "Abort" after a time-out. The answer may come later,
  // through commsequencer::answer; no step runs until it has.
  virtual void askrestart() = 0;
  // A message box ("No Stems defined", a refused table).
  virtual void message(const std::string& text) = 0;
  // The frame sent last goes again: its answer was lost on the line. It is
  // not a frame more of the sequence (progress stays), and one answer is
  // due for it, not two.
  virtual void resend(const std::string& frame) { send(frame); }
  // A read has completed: the table (and "O/P 2") the unit holds, made to
  // replace the table read for. The sequencer changes no table itself; the
  // view puts this one where it belongs.
  virtual void readdone(const stemdoc& /*read*/) {}
  // A read back after a write (kverify) has completed: what the unit holds
  // now, in `readback`; the table is left as it is.
  virtual void verifydone(const stemdoc& /*readback*/) {}
  // A backup read (kbackup) has completed: what the unit held, in `unit`.
  virtual void backupdone(const stemdoc& /*unit*/) {}
  // A read to compare with (kcompare) has completed: what the unit holds,
  // made as a backup's is.
  virtual void comparedone(const stemdoc& /*unit*/) {}
  // A sequence has stopped: `complete` when it ran to its end, false when
  // it was aborted (the button, or "Abort" after a time-out). Called after
  // readdone / verifydone.
  virtual void ended(sequencekind /*which*/, bool /*complete*/) {}
};

class commsequencer {
 public:
  using sequence = sequencekind;

  // Waits, in ticks.
  static constexpr std::int64_t gv2wait = 300;
  static constexpr std::int64_t ackwait = 60;
  // An answer still missing this long after bytes that made no frame is
  // taken for lost: longer than the link takes to give up on a frame that
  // stopped half-way (100 ms), so that every byte of the lost answer has
  // been reported, and far less than any time-out.
  static constexpr std::int64_t lostafter = 9;
  // Times one frame is sent again after its answer was lost.
  static constexpr int resends = 3;
  // Frames of a read: 16 stem names, the two flag requests, 256 tracks.
  static constexpr int readframes = 16 + 2 + 256;

  // `doc` is the table a write sends and a read is matched against (what
  // the unit does not report is taken from it); it is only read.
  commsequencer(const stemdoc& doc, sequencerview& view, std::atomic<std::int32_t>& waitack)
      : doc_(doc), view_(view), waitack_(waitack) {}
  commsequencer(const commsequencer&) = delete;
  commsequencer& operator=(const commsequencer&) = delete;

  // One step of the window's or the batch mode's timer.
  void step(std::int64_t now);
  // The timer's tick. Paced, one step a tick. Answer-paced (setpaced(false)),
  // the tick only lets a wait run out (a time-out, a missing acknowledge)
  // and keeps the idle watchdog going; the steps follow the answers through
  // advance(). Frames and their order are the same either way.
  void tick(std::int64_t now);
  // Answer-paced: steps at once while a sequence runs and nothing is
  // awaited. Call it after the frames that came in together are handled.
  void advance(std::int64_t now);
  void setpaced(bool paced) { paced_ = paced; }
  bool paced() const { return paced_; }

  // "Write": starts the write unless the table is empty ("No Stems defined"),
  // its cells mean nothing a unit can hold (parse's message), it holds
  // values a read could not learn (unknowns; unless `clearunknown`, which
  // sends them as "none") or does not fit the records (checkmodel's
  // message); false then, and nothing is sent.
  [[nodiscard]] bool kwrite(bool clearunknown = false);
  // "Read": starts the read into a staging table; the table is replaced by
  // what was read only when the read completes, keeping what the unit does
  // not report (keepunreported). Abort, a time-out or a lost port leave it
  // as it was.
  void kread();
  // Reads the table back after a write into the staging table, leaving the
  // user's table alone; verifydone gets what was read.
  void kverify();
  // Reads the unit's table before a write, leaving the user's table alone;
  // backupdone gets what was read, with what a read cannot learn (GV-1
  // links, sometimes "O/P 2") unknown.
  void kbackup();
  // Reads the unit's table to compare it with the table, leaving the table
  // alone; comparedone gets what was read, made as for a backup.
  void kcompare();
  // "Abort" (BevelButton4): back to idle at once. An answer still awaited
  // stays awaited, so a silent unit still ends in the time-out question.
  void abort();
  // "Test" (BevelButton1): C0 4A outside any sequence.
  void test();
  // The answer to askrestart. "Restart" begins again the sequence that
  // timed out; "Abort" stays idle.
  void answer(bool restart);

  // An answer is still awaited: the user's, the GV-2's or the link's. A
  // batch mode steps again as soon as this turns false.
  bool waiting() const;
  // The Restart/Abort question is open.
  bool asking() const { return asking_; }
  bool running() const { return state_ != commstate::idle; }
  commstate state() const { return state_; }
  int ecount() const { return ecount_; }
  // Fraction of the current (or last) sequence done, 0 to 1, counted in
  // frames sent.
  double progress() const;
  // The sequence started last (a restart included).
  sequence current() const { return sequence_; }
  // Frames the sequence sends in all, and those sent so far.
  int total() const { return total_; }
  int sent() const { return sent_; }
  // What the running sequence does now, in words ("Writing track names").
  std::string phase() const;
  // The table the last write sent, as it was when the write began, its
  // continuation rows made and its unknowns cleared.
  const stemdoc& written() const { return writing_; }
  // The read running is a read back after a write.
  bool verifying() const { return readfor_ == readpurpose::verify; }
  // The read running is the backup before a write.
  bool backingup() const { return readfor_ == readpurpose::backup; }
  // The read running is a read to compare with.
  bool comparing() const { return readfor_ == readpurpose::compare; }
  // This sequencer wrote the table the unit holds, whole: the backup read
  // completes its links and "O/P 2" from that write.
  bool knowsunit() const { return unitholds_.has_value(); }
  // What an earlier run of the program wrote to the unit, whole; only
  // where nothing has been written since.
  void knowunit(stemmodel written) {
    if (!unitholds_) unitholds_ = std::move(written);
  }
  // One GV-2 reply (group 0xD): into the read running, and the wait for it
  // is over whatever it holds.
  void gv2reply(const p2sr::frame& f);
  // What the last read found that the table cannot hold as the unit does,
  // a sentence a row ("row 3: 20 tracks in one row; ..."); empty when
  // nothing was odd.
  const std::vector<std::string>& readnotes() const { return readnotes_; }
  // A group 0xD frame is awaited.
  bool awaitinggv2() const { return gv2wait_; }
  // The awaited GV-2 answer came, or can no longer come (the port is gone).
  void endgv2wait() {
    gv2wait_ = false;
    suspect_ = false;
  }
  // Bytes from the unit made no frame (the link's report), at tick `now`.
  // While a sequence awaits an answer, the answer may have been lost.
  void lineerror(p2sr::linefault fault, std::int64_t now);
  // Answers of the current (or last) sequence lost to line errors: each
  // one's frame was sent again, or the sequence gave up after it.
  int lost() const { return lost_; }
  // The frames sent again in it.
  int resent() const { return resent_; }
  // "2 replies lost to line errors (bad checksum)"; empty when none was.
  std::string lostwords() const;
  // Why the last sequence that stopped without completing did: "no answer
  // from the GV-2 for 5 s" (", after 2 replies lost to line errors (bad
  // checksum)" when answers were lost before), or "4 replies in a row lost
  // to line errors (bad checksum)" when one frame's answer was lost every
  // time it went. Empty after Abort.
  const std::string& stopreason() const { return stopreason_; }
  // The per-track names the name states are sending.
  const std::vector<std::string>& names() const { return names_; }

 private:
  friend std::vector<std::string> writeframes(const stemdoc& doc, bool clearunknown);

  void transmit(const std::string& frame);
  void act(std::string& text);
  void trackstate(std::string& text);
  void stemnamestate(std::string& text, int portoffset);
  void tracknamestate(std::string& text, int portoffset);
  bool startwrite();
  void startread();
  void finishread();
  void restartcounts();
  // The reasons seen, "bad checksum, incomplete frame".
  std::string faultwords() const;
  // The wait for the GV-2 is over without an answer: the question.
  void stop(std::int64_t now, std::string reason);
  // Once the awaited answer is taken for lost, the frame goes again, or
  // the sequence stops (true); false while the wait goes on.
  bool lostanswer(std::int64_t now);

  commstate state_ = commstate::idle;
  // Position inside the state: row, record base, list index or track.
  int index_ = 0;
  // Tick of the last send, time-out, given-up wait or step that found
  // nothing to wait for.
  std::int64_t lastsend_ = 0;
  bool gv2wait_ = false;
  // The frame that awaits its answer, and how often it has gone again.
  std::string awaited_;
  int tries_ = 0;
  // Bytes that made no frame came while the answer was awaited: at
  // suspectat_, for the reasons in suspectfaults_ (a bit per linefault).
  bool suspect_ = false;
  std::int64_t suspectat_ = 0;
  unsigned suspectfaults_ = 0;
  // The current sequence's answers lost, frames sent again and the
  // reasons seen (a bit per linefault).
  int lost_ = 0;
  int resent_ = 0;
  unsigned faults_ = 0;
  std::string stopreason_;
  std::vector<std::string> names_;
  // The track numbers of the stem being sent that did not fit its first
  // frame, and whether they are still to go.
  bytes rest_;
  bool more_ = false;

  const stemdoc& doc_;
  // The model a write sends, and the rows it takes.
  stemmodel writemodel_;
  int writerows_ = 0;
  bool clearunknown_ = false;
  // The table a write sends: a copy taken when it started, so that nothing
  // done to the table meanwhile reaches the unit half-way.
  stemdoc writing_;
  // The model of the last write that ended complete: what the unit holds
  // beyond what a read learns (GV-1 links, "O/P 2"), until another write
  // starts. A backup read takes them from it where its stems match.
  std::optional<stemmodel> unitholds_;
  // What the read running has heard.
  unitread staging_;
  std::vector<std::string> readnotes_;
  sequencerview& view_;
  std::atomic<std::int32_t>& waitack_;
  int ecount_ = 0;
  sequence sequence_ = sequence::none;
  sequence timedout_ = sequence::none;
  bool asking_ = false;
  // The answer came: the next step goes on from the state action, as the
  // step that asked would have.
  bool resume_ = false;
  int wheelshown_ = -1;  // unknown until the first call
  int sent_ = 0;         // frames of this sequence so far
  int total_ = 0;        // frames the sequence sends
  bool measure_ = true;  // writeframes' own run does not measure itself
  bool paced_ = true;
  // What the read running is for.
  enum class readpurpose { table, verify, backup, compare };
  readpurpose readfor_ = readpurpose::table;
  std::string readword() const;
};

}  // namespace stemdesk
