#pragma once
// What a unit answers to each frame, and what it keeps of them. No threads
// and no I/O here: the simulator feeds frames in and writes the replies out.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gvsim.h"

namespace gvsim {

// The GV-2's stem table: every group-0xC frame gets exactly one group-0xD
// frame back.
class stemstore {
 public:
  std::string answer(const p2sr::frame& f);
  const stemtable& table() const { return table_; }
  // The table as given; a row's first 16 numbers count as its written
  // record, which a second-part C9 43 frame then overwrites from entry 8.
  void set(const stemtable& table);

 private:
  bool store(const p2sr::frame& f);
  std::string name(int row) const;
  std::string track(std::uint8_t index) const;
  std::string flags(std::uint8_t cmd2, const std::array<std::uint8_t, 24>& bitmap) const;
  int firsttrack(int row) const;

  stemtable table_;
  // Per row the 16-byte track-number record as its C9 43 frames left it, 0
  // unused; the table's row is its numbers other than 0. A frame for the
  // second half leaves the first as it was, zeros and all.
  std::array<std::array<std::uint8_t, 16>, 16> records_{};
};

class unit {
 public:
  explicit unit(const options& o);

  // The frames to send back for one good frame, checksums included.
  std::vector<std::string> answer(const p2sr::frame& f);
  // A frame of a write taken into the stem table unanswered, before the
  // unit starts; of the frames of other groups only the O/P 2
  // configuration write is kept.
  void preload(const p2sr::frame& f);
  // Becomes the unit `state` describes, before it starts.
  void set(const unitstate& state);

  const std::vector<std::uint8_t>& image() const { return image_; }
  bool endofimage() const { return endofimage_; }
  int restarts() const { return restarts_; }
  const stemtable& table() const { return stems_.table(); }
  unitstate state() const { return {stems_.table(), op2_}; }

 private:
  // A configuration write: the unit keeps the O/P 2 switch.
  void configure(const p2sr::frame& f);
  std::string update(const p2sr::frame& f);
  std::string data(const p2sr::frame& f);
  void commit(std::uint8_t block);
  void newimage();

  // The track name frame to store one place off, once; the frame as stored.
  p2sr::frame misplace(const p2sr::frame& f);

  model model_;
  std::array<std::uint8_t, 2> devicetype_;
  std::array<std::uint8_t, 10> revision_;
  enablereply enableanswer_;
  stemstore stems_;
  bool op2_ = false;
  int misplacename_ = -1;

  std::vector<std::uint8_t> image_;
  bool endofimage_ = false;
  int restarts_ = 0;
  // A GV-1 collects a block here until its commit names the block.
  std::array<std::uint8_t, 256> block_{};
  std::size_t blockend_ = 0;
};

// The text of the reply to a discovery request.
std::string discoveryreply(const discovery& d, model unit);

}  // namespace gvsim
