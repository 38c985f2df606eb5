#include "sequencer.h"

#include <algorithm>

namespace stemdesk {

namespace {

constexpr std::uint8_t records = 0xC9;  // every record frame: an index byte and 8 record bytes
constexpr std::uint8_t configblock = 2;
constexpr std::uint8_t configaddress = 0x18;

commsequencer::sequence sequenceof(int mode) {
  if (mode >= 1 && mode <= 15) return commsequencer::sequence::write;
  if (mode >= 16 && mode <= 25) return commsequencer::sequence::read;
  return commsequencer::sequence::none;
}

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

void commsequencer::Timer(std::int64_t now) {
  // Only while a sequence runs: idle, the user scrolls the table freely.
  if (commsmode != 0) view_.scrolltop();
  if (asking_) return;

  if (resume_) {
    // ticks1 is still the time-out's: an acknowledge that never came is
    // counted as soon as its wait is over, as it would have been had the
    // question been answered at once.
    resume_ = false;
  } else {
    const std::int64_t elapsed = now - ticks1;
    if (gv2flag) {
      if (elapsed <= gv2wait) return;
      gv2flag = false;
      ticks1 = now;
      timedout_ = commsmode != 0 ? sequenceof(commsmode) : sequence_;
      commsmode = 0;
      view_.errorcount(++ecount_);
      asking_ = true;
      view_.askrestart();
      // The step goes on once the answer has come.
      if (asking_) return;
      resume_ = false;
    } else if (waitack_ > 0) {
      if (elapsed > ackwait) {
        waitack_ = 0;
        ticks1 = now;
        view_.incnoack();
      }
      return;
    } else {
      ticks1 = now;
    }
  }

  std::string text;
  state(text);
  if (text.empty()) return;
  transmit(text);
  ticks1 = now;
  waitack_ = 10;
  gv2flag = commsmode > 0;
}

void commsequencer::transmit(const std::string& frame) {
  view_.send(frame);
  ++sent_;
}

void commsequencer::state(std::string& text) {
  // A write sends the model of the table as it was when the write began.
  const stemmodel& model = writemodel_;
  auto wheel = [this](bool on) {
    if (wheelshown_ == (on ? 1 : 0)) return;
    wheelshown_ = on ? 1 : 0;
    view_.wheel(on);
  };
  switch (commsmode) {
    case 0:
      view_.idle();
      wheel(false);
      break;
    case 1:
      text = p2sr::makeframe({0xC0, 0x4A});
      commsindex = 0;
      commsmode = 2;
      break;
    case 2:
      view_.wrteemu(configblock, configaddress, 0);
      ++sent_;
      commsindex = 0;
      commsmode = 3;
      break;
    case 3:
      wheel(true);
      commsindex = 0;
      t.clear();
      fmore = false;
      text = p2sr::makeframe({0xC0, 0x40});
      commsmode = 4;
      break;
    case 4:
      trackstate(text);
      break;
    case 5:
    case 6: {
      const bool first = commsmode == 5;
      // The record's first byte is its base, which is the index byte.
      bytes f{records, static_cast<std::uint8_t>(first ? 0x47 : 0x48)};
      const bytes r = buildstempoint(model, first ? 0 : 1, commsindex);
      f.insert(f.end(), r.begin(), r.end());
      text = p2sr::makeframe(f);
      commsindex += 8;
      if (commsindex >= 16) {
        commsindex = 0;
        if (first) {
          commsmode = 6;
        } else {
          trackname = buildstemarray(model, outport::first);
          commsmode = 7;
        }
      }
      break;
    }
    case 7:
      stemnamestate(text, 0);
      break;
    case 8:
      stemnamestate(text, 128);
      break;
    case 9:
      tracknamestate(text, 0);
      break;
    case 10:
      tracknamestate(text, 128);
      break;
    case 11:
    case 12: {
      const bool solosafe = commsmode == 11;
      text = record(solosafe ? 0x44 : 0x45, commsindex,
                    ss_pm(model, solosafe, commsindex));
      commsindex += 8;
      if (commsindex >= 24) {
        commsindex = 0;
        commsmode = solosafe ? 12 : 13;
      }
      break;
    }
    case 13:
      text = record(0x49, commsindex, buildlinks(model, commsindex));
      commsindex += 8;
      if (commsindex >= 16) {
        commsindex = 0;
        commsmode = 14;
      }
      break;
    case 14:
      if (writemodel_.op2) {
        view_.wrteemu(configblock, configaddress, 1);
        ++sent_;
      }
      commsmode = 15;
      break;
    case 15:
      text = p2sr::makeframe({0xC0, 0x46});
      trackname.clear();
      commsmode = 0;
      view_.ended(sequence::write, true);
      break;
    case 20:
      commsindex = 0;
      wheel(true);
      commsmode = 21;
      break;
    case 21:
      text = p2sr::makeframe({0xC1, 0x51, static_cast<std::uint8_t>(commsindex * 16)});
      if (++commsindex >= 16) {
        commsindex = 0;
        trackname.clear();
        commsmode = 22;
      }
      break;
    case 22:
      text = p2sr::makeframe({0xC0, 0x53});
      commsmode = 23;
      break;
    case 23:
      text = p2sr::makeframe({0xC0, 0x54});
      commsmode = 24;
      break;
    case 24:
      text = p2sr::makeframe({0xC1, 0x52, static_cast<std::uint8_t>(commsindex)});
      if (++commsindex >= 256) {
        commsindex = 0;
        commsmode = 25;
      }
      break;
    case 25:
      commsmode = 0;
      finishread();
      break;
    default:
      ++commsmode;
      break;
  }
}

// The track numbers of row commsindex: one frame of up to 8, and the rest in
// the next step.
void commsequencer::trackstate(std::string& text) {
  const std::vector<bytes> frames = trackrecords(writemodel_, commsindex);
  const std::size_t part = fmore ? 1 : 0;
  if (part < frames.size()) {
    bytes data = frames[part];
    data.insert(data.begin(), {records, 0x43});
    text = p2sr::makeframe(data);
  }
  // The numbers past the eighth go in the next step.
  fmore = part == 0 && frames.size() > 1;
  t = fmore ? bytes(frames[1].begin() + 1, frames[1].end()) : bytes{};
  if (!fmore) {
    if (++commsindex >= writerows_) {
      commsindex = 0;
      commsmode = 5;
    }
  }
}

// States 7 and 8: the stem name of every track of the first or second port.
// An empty list sends nothing and goes on.
void commsequencer::stemnamestate(std::string& text, int portoffset) {
  const auto entries = static_cast<int>(trackname.size());
  if (commsindex < entries) {
    text = namerecord(0x41, commsindex + portoffset, trackname[static_cast<std::size_t>(commsindex)]);
    ++commsindex;
  }
  if (commsindex < entries) return;
  commsindex = 0;
  if (portoffset == 0 && writemodel_.op2) {
    trackname = buildstemarray(writemodel_, outport::second);
    commsmode = 8;
  } else {
    trackname = buildtrackarray(writemodel_, outport::first);
    commsmode = 9;
  }
}

// States 9 and 10: the track name of every track of the first or second
// port, an empty one as blanks, so each name lands on its own track.
void commsequencer::tracknamestate(std::string& text, int portoffset) {
  const auto entries = static_cast<int>(trackname.size());
  if (commsindex < entries) {
    text = namerecord(0x42, commsindex + portoffset, trackname[static_cast<std::size_t>(commsindex)]);
    ++commsindex;
  }
  if (commsindex < entries) return;
  commsindex = 0;
  if (portoffset == 0 && writemodel_.op2) {
    trackname = buildtrackarray(writemodel_, outport::second);
    commsmode = 10;
  } else {
    commsmode = 11;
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
  if (const std::string unknown = unknownwords(p.model); !unknown.empty() && !clearunknown_) {
    view_.message("Not written. " + unknown);
    return false;
  }
  stemmodel model = clearunknowns(std::move(p.model));
  if (const std::string refused = checkmodel(model); !refused.empty()) {
    view_.message(refused);
    return false;
  }
  writemodel_ = std::move(model);
  writerows_ = static_cast<int>(holdings(writemodel_).size());
  // What the write sends, as cells: verify compares the unit with it.
  writing_ = renderdoc(writemodel_);
  verifying_ = false;
  sequence_ = sequence::write;
  sent_ = 0;
  total_ = measure_ ? static_cast<int>(writeframes(writing_).size()) : 0;
  commsmode = 1;
  return true;
}

void commsequencer::startread() {
  // The replies fill a table of their own: the user's stays whole until the
  // read has completed.
  staging_ = stemdoc{};
  verifying_ = false;
  sequence_ = sequence::read;
  sent_ = 0;
  total_ = readframes;
  commsmode = 20;
}

void commsequencer::finishread() {
  if (sequence_ != sequence::read) return;
  stemdoc read = std::move(staging_);
  staging_ = stemdoc{};
  if (verifying_) {
    // Rebuilt as a read rebuilds it, continuation rows included, so that
    // verify sees which rows the unit continues.
    view_.verifydone(renderdoc(readmodel(read, writemodel_)));
    view_.ended(sequence::read, true);
    verifying_ = false;
    return;
  }
  // What the unit does not report is taken from the table being replaced
  // where a stem sits in the same row under the same name.
  const parsed before = parse(doc_);
  const stemmodel model = readmodel(read, before ? before.model : stemmodel{});
  // In place: windows hold the table, and its count of row changes must
  // tell them that every row may be another now.
  doc_.table.assign(render(model));
  doc_.op2 = model.op2;
  doc_.op2known = model.op2known;
  view_.readdone();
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
  verifying_ = true;
}

void commsequencer::tick(std::int64_t now) {
  if (paced_ || !running() || waiting()) Timer(now);
  if (!paced_) advance(now);
}

void commsequencer::advance(std::int64_t now) {
  // Each step sends at most one frame and then waits, so this ends at the
  // first frame that asks for an answer.
  while (running() && !asking() && !waiting()) Timer(now);
}

std::string commsequencer::phase() const {
  switch (commsmode) {
    case 0: return {};
    case 1: case 2: case 3: return "Starting the write";
    case 4: return "Writing track numbers";
    case 5: case 6: return "Writing GV-1 links";
    case 7: case 8: return "Writing stem names";
    case 9: case 10: return "Writing track names";
    case 11: case 12: return "Writing solo-safe and play-master tracks";
    case 13: return "Writing continuation links";
    case 14: case 15: return "Ending the write";
    case 20: case 21: return verifying_ ? "Verifying stem names" : "Reading stem names";
    case 22: case 23: return verifying_ ? "Verifying flags" : "Reading flags";
    default: return verifying_ ? "Verifying tracks" : "Reading tracks";
  }
}

void commsequencer::BevelButton4() {
  const sequence stopped = sequenceof(commsmode);
  commsmode = 0;
  waitack_ = 0;
  if (stopped != sequence::none) {
    view_.ended(stopped, false);
    verifying_ = false;
  }
}

void commsequencer::BevelButton1() {
  view_.send(p2sr::makeframe({0xC0, 0x4A}));
  waitack_ = 10;
}

void commsequencer::answer(bool restart) {
  if (!asking_) return;
  asking_ = false;
  resume_ = true;
  if (!restart) {
    if (timedout_ != sequence::none) view_.ended(timedout_, false);
    verifying_ = false;
    return;
  }
  // A read restarts from an empty staging table: the rows it had read so
  // far would otherwise be extended a second time.
  if (timedout_ == sequence::read) {
    const bool verify = verifying_;
    startread();
    verifying_ = verify;
  }
  else if (timedout_ == sequence::write)
    startwrite();
}

bool commsequencer::waiting() const {
  if (asking_) return true;
  if (resume_) return false;
  return gv2flag || waitack_ > 0;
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
    void wrteemu(std::uint8_t block, std::uint8_t address, std::uint8_t value) override {
      frames.push_back(p2sr::makeframe({0x03, 0xB1, block, address, value}));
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
  for (std::int64_t now = 0; s.commsmode != 0 && now < 100000; ++now) {
    s.Timer(now);
    s.gv2flag = false;
    waitack = 0;
  }
  return view.frames;
}

}  // namespace stemdesk
