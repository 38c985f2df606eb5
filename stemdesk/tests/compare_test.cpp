// The table against the unit's: every kind of difference, worded by hand.
#include <gtest/gtest.h>

#include <functional>

#include "compare.h"
#include "stemfixture.h"

using namespace stemdesk;
using stemfixture::document;

namespace {

// Parses a fixture document and returns its model; a failed parse is only a non-fatal expectation
// carrying p.error, so the test goes on with whatever model the parse left.
stemmodel modelof(const stemdoc& doc) {
  const parsed p = parse(doc);
  EXPECT_TRUE(p) << p.error;
  return p.model;
}

// One row of the parameterised table: the stems of each side, an edit applied to the unit's model
// after parsing, and the expected wording of each difference and of the summary built from them.
struct comparecase {
  const char* name;
  std::vector<stemfixture::stem> table;
  std::vector<stemfixture::stem> unit;
  // What a read learns differently from the table (links, "O/P 2").
  std::function<void(stemmodel&)> onunit;
  std::vector<std::string> lines;
  std::string summary;
  std::vector<int> rows = {};  // the table rows marked, in the order of the lines; empty: not checked
};

class compares : public testing::TestWithParam<comparecase> {};

// Builds both models from fixtures and lets the case alter only the unit side. It then checks the
// worded lines, the summary and, when listed, the table row of each difference; -1 marks a stem
// with no table row, as in the removed case.
TEST_P(compares, wordsEveryDifference) {
  const comparecase& c = GetParam();
  const stemmodel table = modelof(document(c.table));
  stemmodel unit = modelof(document(c.unit));
  // Most cases give {} here, and calling an empty std::function would throw
  // std::bad_function_call.
  if (c.onunit) c.onunit(unit);
  const comparison result = comparemodels(table, unit);
  std::vector<std::string> lines;
  std::vector<int> rows;
  for (const difference& d : result.differences) {
    lines.push_back(describe(d));
    rows.push_back(d.row);
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(summarize(result), c.summary);
  if (!c.rows.empty()) {
    EXPECT_EQ(rows, c.rows);
  }
  EXPECT_EQ(result.same(), c.lines.empty());
}

// Tracks number on from the stem before, so in added Dx holds 1–2 and Mx 3–5. In trackNamesInRuns,
// names differ at tracks 3, 4 and 6, worded as the run 3–4 and then 6. In twoOfOneNamePairInOrder,
// the first table Dx pairs with the unit's and the second is added. In manyAtOnce, the unit's Dx
// has one track fewer, so Fx and Mx sit one track lower there and are worded as moved; the summary
// shows two lines and then an ellipsis.
const std::vector<comparecase> cases = {
    {"same", {{"Dx", "L,R"}, {"Mx", "a,b,c"}}, {{"Dx", "L,R"}, {"Mx", "a,b,c"}}, {}, {}, "the unit holds this table"},
    {"trackNamesInRuns",
     {{"Fx", "a,b,X,Y,e,Z"}},
     {{"Fx", "a,b,c,d,e,f"}},
     {},
     {"\"Fx\": O/P 1 tracks 3\u20134, 6 renamed"},
     "1 stem changed: \"Fx\": O/P 1 tracks 3\u20134, 6 renamed",
     {0}},
    {"namesAsTheUnitHoldsThem", {{"Dx  ", "Longname9,b"}}, {{"Dx", "Longname,b"}}, {}, {}, "the unit holds this table"},
    {"added",
     {{"Dx", "L,R"}, {"Mx", "a,b,c"}},
     {{"Dx", "L,R"}},
     {},
     {"\"Mx\": added, O/P 1 tracks 3\u20135"},
     "1 stem added: \"Mx\": added, O/P 1 tracks 3\u20135",
     {1}},
    {"removed",
     {{"Dx", "L,R"}},
     {{"Dx", "L,R"}, {"Mx", "a"}},
     {},
     {"\"Mx\": removed, O/P 1 track 3 on the unit"},
     "1 stem removed: \"Mx\": removed, O/P 1 track 3 on the unit",
     {-1}},
    {"renamedInPlace",
     {{"Gx", "a,b"}},
     {{"Fx", "a,b"}},
     {},
     {"\"Gx\": renamed from \"Fx\" on the unit"},
     "1 stem changed: \"Gx\": renamed from \"Fx\" on the unit"},
    {"movedToTheOtherPort",
     {{"Dx", "L,R"}, {"Mx", "a,b", stemdesk::port2}},
     {{"Dx", "L,R"}, {"Mx", "a,b"}},
     {},
     {"\"Mx\": moved from O/P 1 tracks 3\u20134 to O/P 2 tracks 1\u20132"},
     "1 stem changed: \"Mx\": moved from O/P 1 tracks 3\u20134 to O/P 2 tracks 1\u20132"},
    {"resized",
     {{"Dx", "L,R,C"}},
     {{"Dx", "L,R"}},
     {},
     {"\"Dx\": 2 tracks on the unit, 3 in the table (O/P 1 tracks 1\u20133)"},
     "1 stem changed: \"Dx\": 2 tracks on the unit, 3 in the table (O/P 1 tracks 1\u20133)"},
    {"flags",
     {{"Dx", "L,R", stemdesk::port1, true, false}},
     {{"Dx", "L,R", stemdesk::port1, false, true}},
     {},
     {"\"Dx\": solo-safe on in the table, off on the unit", "\"Dx\": play-master off in the table, on on the unit"},
     "1 stem changed: \"Dx\": solo-safe on in the table, off on the unit; \"Dx\": play-master off in the table, on on the "
     "unit"},
    {"linksKnownOnBothSides",
     {{"Dx", "L,R"}},
     {{"Dx", "L,R"}},
     [](stemmodel& m) { m.stems[0].links[1].stem = 0; },
     {"\"Dx\": GV-1 #2 link Stem 1 in the table, none on the unit"},
     "1 stem changed: \"Dx\": GV-1 #2 link Stem 1 in the table, none on the unit"},
    {"linksTheUnitDoesNotReport",
     {{"Dx", "L,R"}},
     {{"Dx", "L,R"}},
     [](stemmodel& m) {
       // Both GV-1 links and the O/P 2 setting are marked unknown, as a read leaves them; the case
       // expects no differences, only a note in the summary.
       m.stems[0].links = {gv1link{false, 0}, gv1link{false, 0}};
       m.op2known = false;
     },
     {},
     "the unit holds this table; GV-1 links and O/P 2 are not reported by the unit"},
    {"op2",
     {{"Dx", "L,R"}},
     {{"Dx", "L,R"}},
     [](stemmodel& m) { m.op2 = true; },
     {"O/P 2: off in the table, on on the unit"},
     "O/P 2: off in the table, on on the unit"},
    {"twoOfOneNamePairInOrder",
     {{"Dx", "a"}, {"Dx", "b"}},
     {{"Dx", "a"}},
     {},
     {"\"Dx\": added, O/P 1 track 2"},
     "1 stem added: \"Dx\": added, O/P 1 track 2",
     {1}},
    {"manyAtOnce",
     {{"Dx", "L,R"}, {"Fx", "a,b,X"}, {"Mx", "m"}, {"Vox", "v"}},
     {{"Dx", "L"}, {"Fx", "a,b,c"}, {"Mx", "q"}},
     [](stemmodel& m) { m.stems[2].solosafe = true; },
     {"\"Dx\": 1 track on the unit, 2 in the table (O/P 1 tracks 1\u20132)",
      "\"Fx\": moved from O/P 1 tracks 2\u20134 to O/P 1 tracks 3\u20135", "\"Fx\": O/P 1 track 5 renamed",
      "\"Mx\": moved from O/P 1 track 5 to O/P 1 track 6", "\"Mx\": O/P 1 track 6 renamed",
      "\"Mx\": solo-safe off in the table, on on the unit", "\"Vox\": added, O/P 1 track 7"},
     "3 stems changed, 1 added: \"Dx\": 1 track on the unit, 2 in the table (O/P 1 tracks 1\u20132); \"Fx\": moved "
     "from O/P 1 tracks 2\u20134 to O/P 1 tracks 3\u20135; \u2026",
     {0, 1, 1, 2, 2, 2, 3}},
};

// Each case's name becomes its test name, so names must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(stemsAndTracks, compares, testing::ValuesIn(cases),
                         [](const auto& testrow) { return std::string(testrow.param.name); });

// A length cell of "many" is not a number, and the table is expected to compare as holding no
// stems. The unit's one stem is then the single difference, worded as removed.
TEST(compare, aTableWhoseCellsMeanNothingComparesAsNoStems) {
  stemdoc broken = document({{"Dx", "L,R"}});
  broken.table.setcell(0, stemtable::t_len, "many");
  const comparison c = comparedocs(broken, document({{"Dx", "L,R"}}));
  ASSERT_EQ(c.differences.size(), 1U);
  EXPECT_EQ(c.differences[0].what, change::removed);
}

// One lookup: the earlier writes to search and the index in written of the one matchingwrite
// should pick, or nullopt for none.
struct matchcase {
  const char* name;
  std::vector<stemdoc> written;  // newest first
  std::optional<std::size_t> expected;
};

class matches : public testing::TestWithParam<matchcase> {};

// Renders the same two stems the cases write, but with every GV-1 link and O/P 2 unknown, so a
// match has to pass over what a read cannot learn.
stemdoc unitread() {
  // What a read gives of the unit: no links known.
  stemmodel m = modelof(document({{"Dx", "L,R"}, {"Mx", "a,b"}}));
  for (stem& s : m.stems) s.links = {gv1link{false, 0}, gv1link{false, 0}};
  m.op2known = false;
  return renderdoc(m);
}

// A written document whose own second stem has an unknown link; the case using it expects no match
// even though its stems equal the read's.
stemdoc withunknownlink() {
  stemmodel m = modelof(document({{"Dx", "L,R"}, {"Mx", "a,b"}}));
  m.stems[1].links[0].known = false;
  return renderdoc(m);
}

TEST_P(matches, theNewestWriteTheReadMatches) {
  EXPECT_EQ(matchingwrite(unitread(), GetParam().written), GetParam().expected);
}

// In anOlderOne, the newest write names Mx's second track X, so the older index 1 is picked. In
// onlyOthers, the second write has the same stems in the other order and still does not match.
INSTANTIATE_TEST_SUITE_P(
    writesBefore, matches,
    testing::ValuesIn(std::vector<matchcase>{
        {"none", {}, std::nullopt},
        {"theOnlyOne", {document({{"Dx", "L,R"}, {"Mx", "a,b"}})}, 0},
        {"anOlderOne", {document({{"Dx", "L,R"}, {"Mx", "a,X"}}), document({{"Dx", "L,R"}, {"Mx", "a,b"}})}, 1},
        {"onlyOthers", {document({{"Dx", "L,R"}}), document({{"Mx", "a,b"}, {"Dx", "L,R"}})}, std::nullopt},
        {"notOneWithUnknownLinks", {withunknownlink()}, std::nullopt},
    }),
    [](const auto& testrow) { return std::string(testrow.param.name); });

}  // namespace
