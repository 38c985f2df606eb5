/*
 * Simulates a GV-1 or GV-2 unit answering frames: unit::answer sorts each frame by its command
 * group, hands stem-table frames to stemstore (GV-2 only), and itself answers device type,
 * revision, configuration and update commands. stemstore keeps the stemtable that reads are
 * answered from, and also a raw 16-byte record per row, so that a track-number record written in
 * two halves can be put back together. An update collects an image: a GV-2 appends data bytes in
 * order, while a GV-1 fills a 256-byte block at given offsets and copies it into the image when a
 * commit names the block. preload and set shape the unit before it starts answering. The free
 * functions at the end turn a stemtable or discovery settings into text or lists of held tracks.
 */
#include "unit.h"

#include <algorithm>

#include "p2codes.h"
#include "znsr.h"

namespace gvsim {

namespace {

namespace code = p2sr::code;

constexpr std::uint8_t erased = 0xFF;  // bytes of an image that nothing wrote

// The low nibble of the first byte counts the data bytes, so a frame carries at most 15 of them.
// They start at byte 2, after the byte read as cmd2.
int count(const p2sr::frame& f) { return f[0] & 0x0F; }

// Data byte i, 0 past the frame's data.
std::uint8_t arg(const p2sr::frame& f, int i) {
  return i < count(f) ? f[static_cast<std::size_t>(2 + i)] : std::uint8_t{0};
}

std::string reply(std::vector<std::uint8_t> bytes) { return p2sr::makeframe(bytes); }
// Short replies straight into the string, without a vector on the heap: a
// write of a whole table is hundreds of them.
std::string reply(std::initializer_list<std::uint8_t> bytes) {
  std::string f;
  for (const std::uint8_t b : bytes) f.push_back(static_cast<char>(b));
  p2sr::appendsum(f);
  return f;
}

std::string ack() { return p2sr::makeframe({code::cmd1(code::reply, 0), code::acknowledge}); }

// 8 name bytes as stored, blanks when never written. A name set directly
// may have another length; the answer still carries eight.
std::string name8(const std::string& stored) {
  std::string eight = stored.substr(0, 8);
  eight.resize(8, ' ');
  return eight;
}

// The GV-2 answers a read it cannot serve with a group-0xD frame that the
// programs' parsers ignore, so that a waiting reader still moves on.
std::string nothing() { return p2sr::makeframe({code::cmd1(code::stemreply, 0), code::stemnothing}); }

}  // namespace

// A row counts as stored when any of its track numbers is nonzero; rows outside 0 to 15 never are.
bool stemtable::stored(int row) const {
  if (row < 0 || row > 15) return false;
  const auto& r = tracks[static_cast<std::size_t>(row)];
  return std::any_of(r.begin(), r.end(), [](std::uint8_t b) { return b != 0; });
}

void stemtable::clear() {
  for (auto& r : tracks) r.clear();
  for (auto& n : stemnames) n.clear();
  for (auto& n : tracknames) n.clear();
  solosafe = {};
  playmaster = {};
  gv1links = {};
  gv1links2 = {};
  continuation = {};
  complete = false;
}

// Name, track and flag reads are answered from the table. Every other stem frame goes to store,
// and a frame that store accepts is echoed as a reply carrying its cmd2 and no data. A name or
// track request without its data byte, and any frame that store rejects, gets nothing().
std::string stemstore::answer(const p2sr::frame& f) {
  const std::uint8_t cmd2 = f[1];
  switch (cmd2) {
    case code::namerequest:
      // The row is the high nibble of the data byte, so 0x30 asks for row 3.
      if (count(f) >= 1) return name(arg(f, 0) >> 4);
      break;
    case code::trackrequest:
      if (count(f) >= 1) return track(arg(f, 0));
      break;
    case code::solosaferequest:
      return flags(cmd2, table_.solosafe);
    case code::playmasterrequest:
      return flags(cmd2, table_.playmaster);
    default:
      if (store(f)) return reply({code::cmd1(code::stemreply, 0), cmd2});
  }
  return nothing();
}

// Returns whether the frame belongs to a write. Only record frames change the table, and stembegin
// wipes both the table and the records so that a write starts from empty.
bool stemstore::store(const p2sr::frame& f) {
  const std::uint8_t cmd2 = f[1];
  switch (cmd2) {
    case code::stemtest:  // the test frame, which also opens a write
      return true;
    case code::stembegin:
      table_.clear();
      records_ = {};
      return true;
    case code::stemend:
      table_.complete = true;
      return true;
    case code::stemname:
    case code::trackname:
    case code::tracknumbers:
    case code::solosafe:
    case code::playmaster:
    case code::gv1links1:
    case code::gv1links2:
    case code::continuation:
      break;
    default:
      return false;
  }
  // Record frames carry an index byte and eight record bytes; a shorter one
  // is answered but stores nothing.
  if (count(f) < 9) return true;
  // The index is the record's place: row and half for track numbers, byte offset for bitmaps,
  // track index for names.
  const std::uint8_t index = arg(f, 0);
  std::array<std::uint8_t, 8> record{};
  for (int i = 0; i < 8; ++i) record[static_cast<std::size_t>(i)] = arg(f, 1 + i);
  // Copies the eight record bytes from offset first, dropping any that fall past the target's end,
  // so an index near the end of a 24-byte bitmap writes only what fits.
  auto into = [&](auto& target, std::size_t first) {
    for (std::size_t i = 0; i < 8 && first + i < target.size(); ++i) target[first + i] = record[i];
  };
  switch (cmd2) {
    case code::tracknumbers: {
      // Example: index 0x38 is row 3 with bit 3 set, so the eight bytes go to entries 8 to 15, and
      // entries 0 to 7 keep what the earlier frame left there.
      const std::size_t row = index >> 4;
      auto& numbers = records_[row];
      // The first part of a stem's numbers replaces the whole record.
      if ((index & 0x08) == 0) numbers.fill(0);
      into(numbers, (index & 0x08) ? 8 : 0);
      auto& held = table_.tracks[row];
      // The row's tracks are rebuilt from the whole record with zeros dropped, so the held numbers
      // keep record order.
      held.clear();
      for (const std::uint8_t b : numbers)
        if (b != 0) held.push_back(b);
      break;
    }
    case code::gv1links1: into(table_.gv1links, index); break;
    case code::gv1links2: into(table_.gv1links2, index); break;
    case code::continuation: into(table_.continuation, index); break;
    case code::solosafe: into(table_.solosafe, index); break;
    case code::playmaster: into(table_.playmaster, index); break;
    // Names are kept by track index, not by row.
    case code::stemname: table_.stemnames[index].assign(record.begin(), record.end()); break;
    case code::trackname: table_.tracknames[index].assign(record.begin(), record.end()); break;
  }
  return true;
}

// Numbers past the sixteenth in a row are left out of its record but stay in the table.
void stemstore::set(const stemtable& table) {
  table_ = table;
  for (std::size_t row = 0; row < records_.size(); ++row) {
    const auto& held = table_.tracks[row];
    records_[row].fill(0);
    std::copy_n(held.begin(), std::min(held.size(), records_[row].size()), records_[row].begin());
  }
}

// The track index of a row's first track (0 to 254), -1 for an empty row.
int stemstore::firsttrack(int row) const {
  // Zeros are skipped, so a record that starts with zeros still yields its first real track.
  for (std::uint8_t b : table_.tracks[static_cast<std::size_t>(row)])
    if (b != 0) return b - 1;
  return -1;
}

// The stem name is kept under the row's first track index: a row whose first number is 5 answers
// with stemnames[4]. The count of 9 covers the row byte and the eight name bytes.
std::string stemstore::name(int row) const {
  const int first = firsttrack(row);
  if (first < 0) return nothing();
  std::vector<std::uint8_t> r{code::cmd1(code::stemreply, 9), code::namerequest, static_cast<std::uint8_t>(row << 4)};
  for (char c : name8(table_.stemnames[static_cast<std::size_t>(first)])) r.push_back(static_cast<std::uint8_t>(c));
  return reply(r);
}

std::string stemstore::track(std::uint8_t index) const {
  // Track index k is the track number k + 1 of the records (bit 7 the port).
  const auto number = static_cast<std::uint8_t>(index + 1);
  // Index 255 wraps to number 0, which marks an unused entry, so it is never found.
  if (number == 0) return nothing();
  // The first row holding the number answers. Its row goes in the high nibble, as in a name
  // request, and the count of 10 covers row, index and eight name bytes.
  for (int row = 0; row < 16; ++row) {
    const auto& r = table_.tracks[static_cast<std::size_t>(row)];
    if (std::find(r.begin(), r.end(), number) == r.end()) continue;
    std::vector<std::uint8_t> out{code::cmd1(code::stemreply, 10), code::trackrequest, static_cast<std::uint8_t>(row << 4),
                                  index};
    for (char c : name8(table_.tracknames[index])) out.push_back(static_cast<std::uint8_t>(c));
    return reply(out);
  }
  return nothing();
}

// Bit r of the two bytes: the bit of row r's first track in the bitmap.
std::string stemstore::flags(std::uint8_t cmd2, const std::array<std::uint8_t, 24>& bitmap) const {
  std::array<std::uint8_t, 2> rows{};
  for (int row = 0; row < 16; ++row) {
    const int first = firsttrack(row);
    if (first < 0) continue;
    const int number = first + 1;
    // Example: a first number of 0x83 (second port, track 3) reads byte 16, bit 2, and number 10
    // reads byte 1, bit 1. A set bit sets bit row%8 of reply byte row/8.
    const int t = number & 0x7F;
    if (t == 0) continue;
    const int byte = (t - 1) / 8 + ((number & 0x80) ? 16 : 0);
    if (byte < 24 && (bitmap[static_cast<std::size_t>(byte)] >> ((t - 1) % 8) & 1))
      znsr::setbit(rows[static_cast<std::size_t>(row / 8)], row % 8);
  }
  return reply({code::cmd1(code::stemreply, 2), cmd2, rows[0], rows[1]});
}

unit::unit(const options& o)
    : model_(o.unit),
      // The simulator's own choice; a real unit may answer anything.
      devicetype_(o.devicetype.value_or(std::array<std::uint8_t, 2>{'G', o.unit == model::gv1 ? std::uint8_t{'1'}
                                                                                             : std::uint8_t{'2'}})),
      revision_(o.revision),
      enableanswer_(o.enableanswer),
      misplacename_(o.fault.misplacename) {
  // The GV-1 block starts erased, so bytes that no data frame wrote reach the image as erased
  // bytes.
  block_.fill(erased);
}

std::vector<std::string> unit::answer(const p2sr::frame& f) {
  // A shorter frame has no data byte; it is dropped without a reply.
  if (f.size() < 3) return {};
  const std::uint8_t group = code::groupof(f[0]);
  if (group == code::stemcommand) {
    // Only a GV-2 keeps a stem table.
    if (model_ == model::gv2) return {stems_.answer(misplace(f))};
    return {};
  }
  // Replies and anything but commands are not the unit's to answer.
  if (group != code::command) return {};
  switch (f[1]) {
    case code::devicetype:
      return {reply({code::cmd1(code::reply, 2), code::devicetype, devicetype_[0], devicetype_[1]})};
    case code::revision: {
      std::vector<std::uint8_t> r{code::cmd1(code::reply, 10), code::revision};
      r.insert(r.end(), revision_.begin(), revision_.end());
      return {reply(r)};
    }
    case code::update:
      // An empty string from update means no frame is sent, not an empty frame.
      if (auto r = update(f); !r.empty()) return {std::move(r)};
      return {};
    case code::configwrite:
      configure(f);
      return {ack()};
    default:
      // Any other command is acknowledged without effect.
      return {ack()};
  }
}

p2sr::frame unit::misplace(const p2sr::frame& f) {
  // Triggers only on a track name frame long enough to be stored whose index equals the configured
  // one; -1 turns the fault off.
  if (misplacename_ < 0 || f[1] != code::trackname || count(f) < 9 || arg(f, 0) != misplacename_) return f;
  // Cleared first, so only the first matching frame is moved.
  misplacename_ = -1;
  p2sr::frame moved = f;
  // The index byte moves down by one, except that 0 moves up to 1.
  moved[2] = static_cast<std::uint8_t>(moved[2] == 0 ? 1 : moved[2] - 1);
  return moved;
}

void unit::preload(const p2sr::frame& f) {
  if (f.size() < 3) return;
  // The reply is thrown away. Unlike answer, this stores stem frames whatever the model and
  // without misplace.
  if (code::groupof(f[0]) == code::stemcommand) stems_.answer(f);
  else if (code::groupof(f[0]) == code::command && f[1] == code::configwrite) configure(f);
}

void unit::set(const unitstate& state) {
  stems_.set(state.table);
  op2_ = state.op2;
}

void unit::configure(const p2sr::frame& f) {
  // Only a write of the configuration block's O/P 2 item changes op2_, and any nonzero value turns
  // it on.
  if (count(f) >= 3 && arg(f, 0) == code::configblock && arg(f, 1) == code::configop2) op2_ = arg(f, 2) != 0;
}

std::string unit::update(const p2sr::frame& f) {
  const bool gv1 = model_ == model::gv1;
  const std::string gv1ready = p2sr::makeframe({code::cmd1(code::reply, 0), code::gv1ready});
  // An update frame without a subcommand is only acknowledged.
  if (count(f) == 0) return ack();
  switch (arg(f, 0)) {
    case code::updateenable:
      newimage();
      // With none the enable gets no frame. A GV-1 set to answer as its model gets the ready
      // frame, and every other case gets an ack.
      if (enableanswer_ == enablereply::none) return {};
      return gv1 && enableanswer_ == enablereply::asmodel ? gv1ready : ack();
    case code::updateselected:
      newimage();
      return ack();
    case code::updatedata:
      // A data frame with nothing after the subcommand marks the end of the image.
      if (count(f) == 1) {
        endofimage_ = true;
        return ack();
      }
      return data(f);
    case code::updatecommit:  // a GV-1's only
      // A GV-2 acknowledges a commit and keeps nothing of it.
      if (!gv1) return ack();
      commit(arg(f, 1));
      return gv1ready;
    case code::updaterestart:
      ++restarts_;
      return ack();
    default:
      return ack();
  }
}

std::string unit::data(const p2sr::frame& f) {
  // A data frame after the end of an image begins the next download.
  if (endofimage_) newimage();
  // n counts the subcommand too. Data starts at arg 1 for a GV-2, and at arg 2 for a GV-1, whose
  // arg 1 is an offset.
  const int n = count(f);
  if (model_ == model::gv2) {
    // A GV-2 appends up to 14 bytes per frame, in the order they arrive.
    for (int i = 1; i < n; ++i) image_.push_back(arg(f, i));
    return p2sr::makeframe({code::cmd1(code::reply, 1), code::update, code::updaterequest});
  }
  const std::size_t offset = arg(f, 1);
  for (int i = 2; i < n; ++i) {
    const std::size_t at = offset + static_cast<std::size_t>(i - 2);
    // Bytes past the block's 256 are dropped: offset 250 with 13 bytes writes 250 to 255 and sets
    // blockend_ to 256.
    if (at >= block_.size()) break;
    block_[at] = arg(f, i);
    blockend_ = std::max(blockend_, at + 1);
  }
  return p2sr::makeframe({code::cmd1(code::reply, 0), code::gv1ready});
}

void unit::commit(std::uint8_t block) {
  // Block b lands at b*256 in the image.
  const std::size_t base = std::size_t{block} * block_.size();
  if (blockend_ > 0) {
    // Example: block 2 with blockend_ 100 grows the image to at least 612 bytes, erased where no
    // earlier commit wrote, and copies block bytes 0 to 99 to 512 to 611. A commit with nothing
    // written leaves the image alone.
    if (image_.size() < base + blockend_) image_.resize(base + blockend_, erased);
    std::copy_n(block_.begin(), blockend_, image_.begin() + static_cast<std::ptrdiff_t>(base));
  }
  // Resetting here keeps one block's bytes out of the next one.
  block_.fill(erased);
  blockend_ = 0;
}

void unit::newimage() {
  // Runs on enable, on selection and on the first data frame after an end. It drops both the image
  // and any partly filled GV-1 block.
  image_.clear();
  endofimage_ = false;
  block_.fill(erased);
  blockend_ = 0;
}

}  // namespace gvsim

namespace gvsim {

std::string discoveryreply(const discovery& d, model unit) {
  // An empty device string falls back to the model's name.
  const std::string device = d.device.empty() ? (unit == model::gv1 ? "GV-1" : "GV-2") : d.device;
  std::string text = d.keyword + "," + device + ",";
  // The malformed form drops the build: label and keeps only the serial's first four characters.
  if (d.malformed) {
    text += d.builddate + "," + d.unitname + "," + d.format + ",serial:";
    text.append(d.serial.begin(), d.serial.begin() + 4);
  } else {
    text += "build:" + d.builddate + "," + d.unitname + "," + d.format + ",serial:";
    text.append(d.serial.begin(), d.serial.end());
  }
  return text;
}

std::vector<heldtrack> heldtracks(const stemtable& table) {
  // Strips leading and trailing whitespace; a name made only of blanks becomes empty.
  const auto trimmed = [](const std::string& stored) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = stored.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return stored.substr(first, stored.find_last_not_of(blanks) - first + 1);
  };
  // The second port's tracks 1 to 64 start at byte 16; the first port's
  // bytes end there.
  const auto bit = [](const std::array<std::uint8_t, 24>& bitmap, int port, int track) {
    // The first port has tracks 1 to 128 in bytes 0 to 15, the second 1 to 64 from byte 16;
    // anything out of range reads as off.
    const int b = track - 1;
    if (b < 0 || b >= (port == 1 ? 128 : 64)) return false;
    return (bitmap[static_cast<std::size_t>((port == 1 ? 0 : 16) + b / 8)] >> (b % 8) & 1) != 0;
  };
  std::vector<heldtrack> held;
  for (int row = 0; row < 16; ++row)
    for (const std::uint8_t number : table.tracks[static_cast<std::size_t>(row)]) {
      if (number == 0) continue;
      heldtrack h;
      h.row = row;
      // Example: number 0x85 is port 2, track 5, with its names at index 132 and its flags in byte
      // 16, bit 4.
      h.port = (number & 0x80) ? 2 : 1;
      h.track = number & 0x7F;
      const std::size_t index = number - 1u;
      h.stem = trimmed(table.stemnames[index]);
      h.name = trimmed(table.tracknames[index]);
      h.solosafe = bit(table.solosafe, h.port, h.track);
      h.playmaster = bit(table.playmaster, h.port, h.track);
      held.push_back(std::move(h));
    }
  return held;
}

std::string describe(const stemtable& table) {
  auto hexline = [](const char* label, const auto& bytes) {
    std::string line = label;
    for (std::uint8_t b : bytes) line += " " + znsr::byte2hex(b);
    return line + "\n";
  };
  // Names are cut or padded to eight characters, as the unit answers them.
  auto quoted = [](const std::string& name) { return "\"" + name8(name) + "\""; };
  std::string text = std::string("complete ") + (table.complete ? "yes" : "no") + "\n";
  for (int row = 0; row < 16; ++row) {
    if (!table.stored(row)) continue;
    text += "row " + std::to_string(row) + " tracks";
    // Second-port tracks are shown as 2:t.
    for (std::uint8_t b : table.tracks[static_cast<std::size_t>(row)]) {
      if (b == 0) continue;
      text += (b & 0x80) ? " 2:" + std::to_string(b & 0x7F) : " " + std::to_string(b);
    }
    text += "\n";
  }
  for (std::size_t k = 0; k < 256; ++k) {
    // A track index is listed only when it has a stem name or a track name.
    if (table.stemnames[k].empty() && table.tracknames[k].empty()) continue;
    text += "track " + std::to_string(k) + " stem " + quoted(table.stemnames[k]) + " name " +
            quoted(table.tracknames[k]) + "\n";
  }
  text += hexline("solosafe", table.solosafe);
  text += hexline("playmaster", table.playmaster);
  text += hexline("gv1links", table.gv1links);
  text += hexline("gv1links2", table.gv1links2);
  text += hexline("continuation", table.continuation);
  return text;
}

}  // namespace gvsim
