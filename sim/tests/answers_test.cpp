// What the simulated units answer to each request, as a program sees it on
// the line.
#include <gtest/gtest.h>

#include "gvsim.h"
#include "line.h"

namespace {

using gvsim::model;
using gvsimtest::frame;

// One request and what the program should see for it, with no state carried over from other cases.
struct answercase {
  const char* name;
  model unit;
  std::string request;  // hex, without checksum
  // Each frame that came back before the marker reply, as hex without checksum. Empty means the
  // unit stayed silent.
  std::vector<std::string> replies;
  // Left unset, the unit gives its model's own two bytes ("47 32" for a GV-2, "47 31" for a GV-1).
  // Set to {0xAB, 0xCD}, it answers "12 11 AB CD" instead.
  std::optional<std::array<std::uint8_t, 2>> devicetype = std::nullopt;
};

// Found by gtest through argument lookup in this namespace, so a failing case prints its name and
// not its raw bytes.
void PrintTo(const answercase& c, std::ostream* out) { *out << c.name; }

class gvsimanswers : public ::testing::TestWithParam<answercase> {};

// A new simulator for each case, so earlier requests leave nothing behind (no stem table, no
// image).
TEST_P(gvsimanswers, reply_on_the_line) {
  const auto& c = GetParam();
  gvsim::options o;
  o.unit = c.unit;
  o.devicetype = c.devicetype;
  // Both readversion cases expect exactly these ten bytes after "1A B3".
  o.revision = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  gvsim::simulator sim(o);
  // Stops the case at once if the simulator cannot start, and shows its error text.
  ASSERT_TRUE(sim.start()) << sim.error();
  gvsimtest::line program(sim.device());
  ASSERT_TRUE(program.isopen());
  // ask also sends 00 11 after the request and stops at its reply, so this compares only what the
  // request itself drew.
  EXPECT_EQ(program.ask(frame(c.request)), c.replies);
}

// Eight space-padded name bytes, as the stem and track name writes carry them after their index
// byte.
const std::string name8 = "44 58 20 20 20 20 20 20";  // "DX      "
// Starts with a space so it joins straight onto the two command bytes. An index byte of 00 comes
// first, then eight track bytes whose zeros count as unused.
const std::string record = " 00 01 02 03 00 00 00 00 00";

// The expected replies show the split between models: a GV-1 answers enable, data and commit with
// 10 CB, where a GV-2 gives 10 01 or 11 B0 01. Frames that are themselves replies (10, D0) get
// nothing. A stem write gets D0 plus its command byte, and a stem read that finds nothing, or an
// unknown stem command, gets D0 5A. Each case name becomes the test name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    requests, gvsimanswers,
    ::testing::Values(
        answercase{"gv2_devicetype", model::gv2, "00 11", {"12 11 47 32"}},
        answercase{"gv1_devicetype", model::gv1, "00 11", {"12 11 47 31"}},
        answercase{"configured_devicetype", model::gv2, "00 11", {"12 11 AB CD"}, std::array<std::uint8_t, 2>{0xAB, 0xCD}},
        answercase{"gv2_readversion", model::gv2, "00 B3", {"1A B3 01 02 03 04 05 06 07 08 09 0A"}},
        answercase{"gv1_readversion", model::gv1, "00 B3", {"1A B3 01 02 03 04 05 06 07 08 09 0A"}},
        answercase{"gv2_enable", model::gv2, "01 B0 00", {"10 01"}},
        answercase{"gv1_enable", model::gv1, "01 B0 00", {"10 CB"}},
        answercase{"gv2_imageselected", model::gv2, "02 B0 0B 00", {"10 01"}},
        answercase{"gv1_imageselected", model::gv1, "02 B0 0B 00", {"10 01"}},
        answercase{"gv2_data", model::gv2, "09 B0 01 11 22 33 44 55 66 77 88", {"11 B0 01"}},
        answercase{"gv2_shortdata", model::gv2, "02 B0 01 11", {"11 B0 01"}},
        answercase{"gv1_data", model::gv1, "0A B0 01 08 11 22 33 44 55 66 77 88", {"10 CB"}},
        answercase{"gv1_commit", model::gv1, "03 B0 02 00 00", {"10 CB"}},
        answercase{"gv2_commit", model::gv2, "03 B0 02 00 00", {"10 01"}},
        answercase{"gv2_endofimage", model::gv2, "01 B0 01", {"10 01"}},
        answercase{"gv1_endofimage", model::gv1, "01 B0 01", {"10 01"}},
        answercase{"gv2_restart", model::gv2, "01 B0 04", {"10 01"}},
        answercase{"gv1_restart", model::gv1, "01 B0 04", {"10 01"}},
        answercase{"configwrite", model::gv2, "03 B1 02 18 00", {"10 01"}},
        answercase{"gv2_debugwatch", model::gv2, "04 A0 9A 01 A2 03", {"10 01"}},
        answercase{"gv1_debugwatch", model::gv1, "04 A0 9A 00 00 00", {"10 01"}},
        answercase{"othercommand", model::gv2, "00 20", {"10 01"}},
        answercase{"replyunanswered", model::gv2, "10 01", {}},
        answercase{"gv2replyunanswered", model::gv2, "D0 4A", {}},
        answercase{"write_test", model::gv2, "C0 4A", {"D0 4A"}},
        answercase{"write_newtable", model::gv2, "C0 40", {"D0 40"}},
        answercase{"write_tracknumbers", model::gv2, "C9 43" + record, {"D0 43"}},
        answercase{"write_gv1links", model::gv2, "C9 47" + record, {"D0 47"}},
        answercase{"write_gv1links2", model::gv2, "C9 48" + record, {"D0 48"}},
        answercase{"write_stemname", model::gv2, "C9 41 00 " + name8, {"D0 41"}},
        answercase{"write_trackname", model::gv2, "C9 42 80 " + name8, {"D0 42"}},
        answercase{"write_solosafe", model::gv2, "C9 44" + record, {"D0 44"}},
        answercase{"write_playmaster", model::gv2, "C9 45" + record, {"D0 45"}},
        answercase{"write_continuation", model::gv2, "C9 49" + record, {"D0 49"}},
        answercase{"write_end", model::gv2, "C0 46", {"D0 46"}},
        answercase{"read_name_of_empty_row", model::gv2, "C1 51 00", {"D0 5A"}},
        answercase{"read_solosafe_of_empty_table", model::gv2, "C0 53", {"D2 53 00 00"}},
        answercase{"read_playmaster_of_empty_table", model::gv2, "C0 54", {"D2 54 00 00"}},
        answercase{"read_track_of_no_row", model::gv2, "C1 52 00", {"D0 5A"}},
        answercase{"read_without_index", model::gv2, "C0 51", {"D0 5A"}},
        answercase{"unknown_stem_command", model::gv2, "C0 7F", {"D0 5A"}},
        answercase{"gv1_has_no_stem_table", model::gv1, "C1 51 00", {}}),
    [](const ::testing::TestParamInfo<answercase>& p) { return std::string(p.param.name); });

}  // namespace
