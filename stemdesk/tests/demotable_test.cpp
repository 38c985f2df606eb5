/*
 * Checks the built-in demo document: four stems, three on the first port and one on the second,
 * with O/P 2 on and no complaint from checkwrite. It also checks the name, length, start, port and
 * flag cells of each row. Finally it checks that the document's write includes frames carrying the
 * second port's data.
 */
#include "demotable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "records.h"
#include "sequencer.h"
#include "testsupport.h"

namespace {

using stemdesk::stemtable;

TEST(demotable, stems_on_both_ports_that_a_write_can_carry) {
  const stemdesk::stemdoc doc = stemdesk::demotable();
  const stemtable& t = doc.table;
  ASSERT_EQ(t.rows(), 4);
  EXPECT_TRUE(doc.op2);
  EXPECT_EQ(stemdesk::checkwrite(doc), "");

  struct want {
    const char* name;
    const char* len;
    const char* start;
    std::string_view port;
  };
  // Starts follow from the lengths on each port: Dx has 1 track at 1, Mx has 2 at 2, so Fx starts
  // at 4; Comp, on port 2, starts again at 1.
  const want rows[] = {{"Dx", "1", "1", stemdesk::port1},
                       {"Mx", "2", "2", stemdesk::port1},
                       {"Fx", "6", "4", stemdesk::port1},
                       {"Comp", "8", "1", stemdesk::port2}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(rows[r].name);
    EXPECT_EQ(t.cell(r, stemtable::t_name), rows[r].name);
    EXPECT_EQ(t.cell(r, stemtable::t_len), rows[r].len);
    EXPECT_EQ(t.cell(r, stemtable::t_start), rows[r].start);
    EXPECT_EQ(t.cell(r, stemtable::t_port), rows[r].port);
    EXPECT_FALSE(t.iscontinuation(r));
  }
  EXPECT_EQ(t.cell(0, stemtable::t_ssafe), "S.Safe");
  EXPECT_EQ(t.cell(2, stemtable::t_pmast), "PM");
  EXPECT_EQ(t.cell(3, stemtable::t_ssafe), "S.Safe");
  EXPECT_EQ(t.cell(3, stemtable::t_pmast), "PM");

  // The write sends the second port's names and its configuration write.
  std::vector<std::string> frames;
  for (const auto& f : stemdesk::writeframes(doc)) frames.push_back(testsupport::hexframe(f));
  auto has = [&](const std::string& prefix) {
    // rfind(prefix, 0) == 0 is a starts-with test; only the presence of each prefix is checked,
    // not its order or count.
    return std::any_of(frames.begin(), frames.end(), [&](const std::string& f) { return f.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("C9 41 87"));  // Comp's eighth track
  EXPECT_TRUE(has("C9 42 87"));
  EXPECT_TRUE(has("03 B1 02 18 01"));
}

}  // namespace
