#include "sequencer.h"

#include <algorithm>

#include "p2codes.h"

namespace stemdesk {

namespace {

namespace code = p2sr::code;

// Every record frame: an index byte and 8 record bytes.
constexpr std::uint8_t records = code::records;

commsequencer::sequence sequenceof(commstate state) {
  if (state == commstate::idle) return commsequencer::sequence::none;
  return state < commstate::readbegin ? commsequencer::sequence::write : commsequencer::sequence::read;
}

std::string stemframe(std::uint8_t cmd2) { return p2sr::makeframe({code::cmd1(code::stemcommand, 0), cmd2}); }

std::string record(std::uint8_t cmd2, int index, const bytes& data) {
  bytes f{records, cmd2, static_cast<std::uint8_t>(index)};
  f.insert(f.end(), data.begin(), data.end());
  return p2sr::makeframe(f);
}

std::string namerecord(std::uint8_t cmd2, int index, const std::string& name) {
  const std::string eight = name8(name);
  return record(cmd2, index, bytes(eight.begin(), eight.end()));
}

}  // namespace

void commsequencer::step(std::int64_t now) {
  // Only while a sequence runs: idle, the user scrolls the table freely.
  if (running()) view_.scrolltop();
  if (asking_) return;

  if (resume_) {
    // lastsend_ is still the time-out's: an acknowledge that never came is
    // counted as soon as its wait is over, as it would have been had the
    // question been answered at once.
    resume_ = false;
  } else {
    const std::int64_t elapsed = now - lastsend_;
    if (gv2wait_) {
      if (elapsed <= gv2wait) {
        if (!lostanswer(now)) return;
      } else {
        stop(now, "no answer from the GV-2 for 5 s" + (lost_ > 0 ? ", after " + lostwords() : std::string()));
      }
      // The step goes on once the answer has come.
      if (asking_) return;
      resume_ = false;
    } else if (waitack_ > 0) {
      if (elapsed > ackwait) {
        waitack_ = 0;
        lastsend_ = now;
        view_.incnoack();
      }
      return;
    } else {
      lastsend_ = now;
    }
  }

  std::string text;
  act(text);
  if (text.empty()) return;
  transmit(text);
  lastsend_ = now;
  waitack_ = 10;
  gv2wait_ = running();
  awaited_ = gv2wait_ ? text : std::string();
  tries_ = 0;
  suspect_ = false;
  suspectfaults_ = 0;
}

void commsequencer::stop(std::int64_t now, std::string reason) {
  gv2wait_ = false;
  suspect_ = false;
  lastsend_ = now;
  stopreason_ = std::move(reason);
  timedout_ = running() ? sequenceof(state_) : sequence_;
  state_ = commstate::idle;
  view_.errorcount(++ecount_);
  asking_ = true;
  view_.askrestart();
}

bool commsequencer::lostanswer(std::int64_t now) {
  if (!suspect_ || now - suspectat_ <= lostafter) return false;
  suspect_ = false;
  ++lost_;
  faults_ |= suspectfaults_;
  suspectfaults_ = 0;
  if (tries_ < resends && p2sr::repeatable(awaited_)) {
    // A new wait for the same answer, the time-out's too.
    ++tries_;
    ++resent_;
    view_.resend(awaited_);
    lastsend_ = now;
    waitack_ = 10;
    return false;
  }
  std::string reason = std::to_string(tries_ + 1) + " replies in a row lost to line errors (" + faultwords() + ")";
  if (lost_ > tries_ + 1) reason += ", " + std::to_string(lost_) + " in all";
  stop(now, std::move(reason));
  return true;
}

void commsequencer::lineerror(p2sr::linefault fault, std::int64_t now) {
  // Only an answer a running sequence waits for can be lost: after Abort
  // the wait runs out into the question as it always has.
  if (!gv2wait_ || !running()) return;
  suspect_ = true;
  suspectat_ = now;
  suspectfaults_ |= 1U << static_cast<unsigned>(fault);
}

std::string commsequencer::faultwords() const {
  std::string kinds;
  for (const auto fault : {p2sr::linefault::badchecksum, p2sr::linefault::incomplete}) {
    if ((faults_ & (1U << static_cast<unsigned>(fault))) == 0) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += p2sr::faultword(fault);
  }
  return kinds;
}

std::string commsequencer::lostwords() const {
  if (lost_ == 0) return {};
  return lost_ == 1 ? "1 reply lost to a line error (" + faultwords() + ")"
                    : std::to_string(lost_) + " replies lost to line errors (" + faultwords() + ")";
}

void commsequencer::restartcounts() {
  lost_ = 0;
  resent_ = 0;
  faults_ = 0;
  suspect_ = false;
  suspectfaults_ = 0;
  stopreason_.clear();
}

void commsequencer::transmit(const std::string& frame) {
  view_.send(frame);
  ++sent_;
}

void commsequencer::act(std::string& text) {
  // A write sends the model of the table as it was when the write began.
  const stemmodel& model = writemodel_;
  auto wheel = [this](bool on) {
    if (wheelshown_ == (on ? 1 : 0)) return;
    wheelshown_ = on ? 1 : 0;
    view_.wheel(on);
  };
  switch (state_) {
    case commstate::idle:
      view_.idle();
      wheel(false);
      break;
    case commstate::test:
      text = stemframe(code::stemtest);
      index_ = 0;
      state_ = commstate::op2off;
      break;
    case commstate::op2off:
      view_.writeconfig(code::configblock, code::configop2, 0);
      ++sent_;
      index_ = 0;
      state_ = commstate::begin;
      break;
    case commstate::begin:
      wheel(true);
      index_ = 0;
      rest_.clear();
      more_ = false;
      text = stemframe(code::stembegin);
      state_ = commstate::tracknumbers;
      break;
    case commstate::tracknumbers:
      trackstate(text);
      break;
    case commstate::gv1links1:
    case commstate::gv1links2: {
      const bool first = state_ == commstate::gv1links1;
      // The record's first byte is its base, which is the index byte.
      bytes f{records, first ? code::gv1links1 : code::gv1links2};
      const bytes r = buildstempoint(model, first ? 0 : 1, index_);
      f.insert(f.end(), r.begin(), r.end());
      text = p2sr::makeframe(f);
      index_ += 8;
      if (index_ >= 16) {
        index_ = 0;
        if (first) {
          state_ = commstate::gv1links2;
        } else {
          names_ = buildstemarray(model, outport::first);
          state_ = commstate::stemnames1;
        }
      }
      break;
    }
    case commstate::stemnames1:
      stemnamestate(text, 0);
      break;
    case commstate::stemnames2:
      stemnamestate(text, 128);
      break;
    case commstate::tracknames1:
      tracknamestate(text, 0);
      break;
    case commstate::tracknames2:
      tracknamestate(text, 128);
      break;
    case commstate::solosafe:
    case commstate::playmaster: {
      const bool solosafe = state_ == commstate::solosafe;
      text = record(solosafe ? code::solosafe : code::playmaster, index_, ss_pm(model, solosafe, index_));
      index_ += 8;
      if (index_ >= 24) {
        index_ = 0;
        state_ = solosafe ? commstate::playmaster : commstate::continuation;
      }
      break;
    }
    case commstate::continuation:
      text = record(code::continuation, index_, buildlinks(model, index_));
      index_ += 8;
      if (index_ >= 16) {
        index_ = 0;
        state_ = commstate::op2on;
      }
      break;
    case commstate::op2on:
      if (writemodel_.op2) {
        view_.writeconfig(code::configblock, code::configop2, 1);
        ++sent_;
      }
      state_ = commstate::end;
      break;
    case commstate::end:
      text = stemframe(code::stemend);
      names_.clear();
      state_ = commstate::idle;
      unitholds_ = writemodel_;
      view_.ended(sequence::write, true);
      break;
    case commstate::readbegin:
      index_ = 0;
      wheel(true);
      state_ = commstate::readnames;
      break;
    case commstate::readnames:
      text = p2sr::makeframe(
          {code::cmd1(code::stemcommand, 1), code::namerequest, static_cast<std::uint8_t>(index_ * 16)});
      if (++index_ >= 16) {
        index_ = 0;
        names_.clear();
        state_ = commstate::readsolosafe;
      }
      break;
    case commstate::readsolosafe:
      text = stemframe(code::solosaferequest);
      state_ = commstate::readplaymaster;
      break;
    case commstate::readplaymaster:
      text = stemframe(code::playmasterrequest);
      state_ = commstate::readtracks;
      break;
    case commstate::readtracks:
      text = p2sr::makeframe(
          {code::cmd1(code::stemcommand, 1), code::trackrequest, static_cast<std::uint8_t>(index_)});
      if (++index_ >= 256) {
        index_ = 0;
        state_ = commstate::readend;
      }
      break;
    case commstate::readend:
      state_ = commstate::idle;
      finishread();
      break;
  }
}

// The track numbers of row index_: one frame of up to 8, and the rest in
// the next step.
void commsequencer::trackstate(std::string& text) {
  const std::vector<bytes> frames = trackrecords(writemodel_, index_);
  const std::size_t part = more_ ? 1 : 0;
  if (part < frames.size()) {
    bytes data = frames[part];
    data.insert(data.begin(), {records, code::tracknumbers});
    text = p2sr::makeframe(data);
  }
  // The numbers past the eighth go in the next step.
  more_ = part == 0 && frames.size() > 1;
  rest_ = more_ ? bytes(frames[1].begin() + 1, frames[1].end()) : bytes{};
  if (!more_) {
    if (++index_ >= writerows_) {
      index_ = 0;
      state_ = commstate::gv1links1;
    }
  }
}

// stemnames1 and stemnames2: the stem name of every track of the first or second port.
// An empty list sends nothing and goes on.
void commsequencer::stemnamestate(std::string& text, int portoffset) {
  const auto entries = static_cast<int>(names_.size());
  if (index_ < entries) {
    text = namerecord(code::stemname, index_ + portoffset, names_[static_cast<std::size_t>(index_)]);
    ++index_;
  }
  if (index_ < entries) return;
  index_ = 0;
  if (portoffset == 0 && writemodel_.op2) {
    names_ = buildstemarray(writemodel_, outport::second);
    state_ = commstate::stemnames2;
  } else {
    names_ = buildtrackarray(writemodel_, outport::first);
    state_ = commstate::tracknames1;
  }
}

// tracknames1 and tracknames2: the track name of every track of the first or second
// port, an empty one as blanks, so each name lands on its own track.
void commsequencer::tracknamestate(std::string& text, int portoffset) {
  const auto entries = static_cast<int>(names_.size());
  if (index_ < entries) {
    text = namerecord(code::trackname, index_ + portoffset, names_[static_cast<std::size_t>(index_)]);
    ++index_;
  }
  if (index_ < entries) return;
  index_ = 0;
  if (portoffset == 0 && writemodel_.op2) {
    names_ = buildtrackarray(writemodel_, outport::second);
    state_ = commstate::tracknames2;
  } else {
    state_ = commstate::solosafe;
  }
}

bool commsequencer::startwrite() {
  if (doc_.table.rows() == 0) {
    view_.message("No Stems defined");
    return false;
  }
  parsed p = parse(doc_);
  if (!p) {
    view_.message(p.error);
    return false;
  }
  if (const std::string unknown = unknownwords(p.model, p.rows); !unknown.empty() && !clearunknown_) {
    view_.message("Not written. " + unknown);
    return false;
  }
  stemmodel model = clearunknowns(std::move(p.model));
  if (const std::string refused = checkmodel(model, p.rows); !refused.empty()) {
    view_.message(refused);
    return false;
  }
  writemodel_ = std::move(model);
  // From the first frame on the unit holds what no read can tell apart.
  unitholds_.reset();
  writerows_ = static_cast<int>(holdings(writemodel_).size());
  // What the write sends, as cells: verify compares the unit with it.
  writing_ = renderdoc(writemodel_);
  readfor_ = readpurpose::table;
  restartcounts();
  sequence_ = sequence::write;
  sent_ = 0;
  total_ = measure_ ? static_cast<int>(writeframes(writing_).size()) : 0;
  state_ = commstate::test;
  return true;
}

void commsequencer::gv2reply(const p2sr::frame& f) {
  parsegv2(staging_, f, gv2wait_);
  // Whatever was dropped before it, the answer came.
  suspect_ = false;
}

void commsequencer::startread() {
  // The replies fill a table of their own: the user's stays whole until the
  // read has completed.
  staging_ = unitread{};
  readfor_ = readpurpose::table;
  restartcounts();
  sequence_ = sequence::read;
  sent_ = 0;
  total_ = readframes;
  state_ = commstate::readbegin;
}

void commsequencer::finishread() {
  if (sequence_ != sequence::read) return;
  const unitread read = std::move(staging_);
  staging_ = unitread{};
  if (readfor_ == readpurpose::verify) {
    // Rebuilt as a read rebuilds it, continuation rows included, so that
    // verify sees which rows the unit continues.
    readresult r = readmodel(read, writemodel_);
    readnotes_ = std::move(r.notes);
    readfor_ = readpurpose::table;
    view_.verifydone(renderdoc(r.model));
    view_.ended(sequence::read, true);
    return;
  }
  if (readfor_ == readpurpose::backup || readfor_ == readpurpose::compare) {
    // What a read cannot learn comes from the last write, whole, of this
    // program, where the stems read match it; otherwise it stays unknown.
    readresult r = readmodel(read, unitholds_ ? *unitholds_ : stemmodel{});
    readnotes_ = std::move(r.notes);
    const bool compare = readfor_ == readpurpose::compare;
    readfor_ = readpurpose::table;
    if (compare)
      view_.comparedone(renderdoc(r.model));
    else
      view_.backupdone(renderdoc(r.model));
    view_.ended(sequence::read, true);
    return;
  }
  // What the unit does not report is taken from the table being replaced
  // where a stem sits in the same row under the same name.
  const parsed before = parse(doc_);
  readresult r = readmodel(read, before ? before.model : stemmodel{});
  readnotes_ = std::move(r.notes);
  view_.readdone(renderdoc(r.model));
  view_.ended(sequence::read, true);
}


bool commsequencer::kwrite(bool clearunknown) {
  clearunknown_ = clearunknown;
  if (!startwrite()) return false;
  ecount_ = 0;
  view_.errorcount(0);
  return true;
}

void commsequencer::kread() {
  startread();
  ecount_ = 0;
  view_.errorcount(0);
}

void commsequencer::kverify() {
  startread();
  readfor_ = readpurpose::verify;
}

void commsequencer::kbackup() {
  startread();
  readfor_ = readpurpose::backup;
}

void commsequencer::kcompare() {
  startread();
  readfor_ = readpurpose::compare;
}

void commsequencer::tick(std::int64_t now) {
  if (paced_ || !running() || waiting()) step(now);
  if (!paced_) advance(now);
}

void commsequencer::advance(std::int64_t now) {
  // Each step sends at most one frame and then waits, so this ends at the
  // first frame that asks for an answer.
  while (running() && !asking() && !waiting()) step(now);
}

std::string commsequencer::phase() const {
  using enum commstate;
  switch (state_) {
    case idle: return {};
    case test: case op2off: case begin: return "Starting the write";
    case tracknumbers: return "Writing track numbers";
    case gv1links1: case gv1links2: return "Writing GV-1 links";
    case stemnames1: case stemnames2: return "Writing stem names";
    case tracknames1: case tracknames2: return "Writing track names";
    case solosafe: case playmaster: return "Writing solo-safe and play-master tracks";
    case continuation: return "Writing continuation links";
    case op2on: case end: return "Ending the write";
    case readbegin: case readnames: return readword() + " stem names";
    case readsolosafe: case readplaymaster: return readword() + " flags";
    case readtracks: case readend: break;
  }
  return readword() + " tracks";
}

std::string commsequencer::readword() const {
  switch (readfor_) {
    case readpurpose::verify: return "Verifying";
    case readpurpose::backup: return "Backing up";
    case readpurpose::compare: return "Comparing";
    case readpurpose::table: break;
  }
  return "Reading";
}

void commsequencer::abort() {
  const sequence stopped = sequenceof(state_);
  state_ = commstate::idle;
  waitack_ = 0;
  suspect_ = false;
  stopreason_.clear();
  // The Restart/Abort question has nothing left to restart.
  asking_ = false;
  if (stopped != sequence::none) {
    view_.ended(stopped, false);
    readfor_ = readpurpose::table;
  }
}

void commsequencer::test() {
  view_.send(stemframe(code::stemtest));
  waitack_ = 10;
}

void commsequencer::answer(bool restart) {
  if (!asking_) return;
  asking_ = false;
  resume_ = true;
  if (!restart) {
    if (timedout_ != sequence::none) view_.ended(timedout_, false);
    readfor_ = readpurpose::table;
    return;
  }
  // A read restarts from an empty staging table: the rows it had read so
  // far would otherwise be extended a second time.
  if (timedout_ == sequence::read) {
    const readpurpose purpose = readfor_;
    startread();
    readfor_ = purpose;
  }
  else if (timedout_ == sequence::write)
    startwrite();
}

bool commsequencer::waiting() const {
  if (asking_) return true;
  if (resume_) return false;
  return gv2wait_ || waitack_ > 0;
}

double commsequencer::progress() const {
  if (total_ <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(sent_) / total_);
}

std::vector<std::string> writeframes(const stemdoc& doc, bool clearunknown) {
  // A view that records the frames; the unit answers every one at once.
  struct recorder : sequencerview {
    std::vector<std::string> frames;
    void send(const std::string& frame) override { frames.push_back(frame); }
    void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) override {
      frames.push_back(p2sr::makeframe({code::cmd1(code::command, 3), code::configwrite, block, address, value}));
    }
    void wheel(bool) override {}
    void errorcount(int) override {}
    void incnoack() override {}
    void idle() override {}
    void scrolltop() override {}
    void askrestart() override {}
    void message(const std::string&) override {}
  } view;
  stemdoc copy = doc;
  std::atomic<std::int32_t> waitack{0};
  commsequencer s(copy, view, waitack);
  s.measure_ = false;
  if (!s.kwrite(clearunknown)) return {};
  // Every state moves on within a bounded number of steps; the bound only
  // guards against a table that the records cannot describe.
  for (std::int64_t now = 0; s.running() && now < 100000; ++now) {
    s.step(now);
    s.endgv2wait();
    waitack = 0;
  }
  return view.frames;
}

}  // namespace stemdesk
