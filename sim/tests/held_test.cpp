// What a read finds per track of a stored table, and a table cleared for
// the next write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gvsim.h"

namespace {

std::vector<std::string> lines(const gvsim::stemtable& t) {
  std::vector<std::string> out;
  for (const auto& h : gvsim::heldtracks(t))
    out.push_back("row " + std::to_string(h.row) + " " + std::to_string(h.port) + "/" + std::to_string(h.track) +
                  " [" + h.stem + "] [" + h.name + "]" + (h.solosafe ? " S" : "") + (h.playmaster ? " P" : ""));
  return out;
}

TEST(gvsimheld, each_track_with_its_names_and_bits) {
  gvsim::stemtable t;
  t.tracks[0] = {1, 2};
  t.tracks[3] = {0x81, 0xFF};
  t.tracks[5] = {2};  // the same track number as row 0's second
  t.stemnames[0] = "Dx      ";
  t.stemnames[1] = " Dx \t   ";
  t.tracknames[1] = "L R     ";
  t.tracknames[128] = "        ";
  t.stemnames[254] = "Comp    ";
  t.solosafe[0] = 0x02;      // first port, track 2
  t.solosafe[15] = 0x80;     // first port, track 128: no track carries it
  t.playmaster[16] = 0x01;   // second port, track 1
  t.playmaster[0] = 0x01;    // first port, track 1
  EXPECT_EQ(lines(t), (std::vector<std::string>{"row 0 1/1 [Dx] [] P", "row 0 1/2 [Dx] [L R] S",
                                                "row 3 2/1 [] [] P", "row 3 2/127 [Comp] []",
                                                "row 5 1/2 [Dx] [L R] S"}));
}

TEST(gvsimheld, a_cleared_table_is_a_new_one) {
  gvsim::stemtable t;
  t.tracks[2] = {5};
  t.stemnames[4] = "Fx      ";
  t.tracknames[4] = "C       ";
  t.solosafe[3] = 1;
  t.playmaster[20] = 2;
  t.gv1links[1] = 3;
  t.gv1links2[2] = 4;
  t.continuation[0] = 2;
  t.complete = true;
  t.clear();
  EXPECT_EQ(gvsim::describe(t), gvsim::describe(gvsim::stemtable{}));
  EXPECT_TRUE(lines(t).empty());
}

}  // namespace
