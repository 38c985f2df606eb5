/*
 * Checks the layout file code: writelayout renders a stemdoc as a "[Stem]" section of tab-joined
 * rows followed by an "[O/P2]" section holding op2 as true or false; readlayout and islayout parse
 * and vet such text; savelayout and loadlayout move it to and from disk; and zntname adds the .znt
 * extension. Disk tests work in a fresh folder under the system temp directory that TearDown
 * removes, and check that saves leave no extra files, keep permissions and links and refuse
 * read-only targets. Reading tests start from a doc that already holds a row and a chosen op2, so
 * they show what reading replaces and what it keeps.
 */
#include "layoutfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using stemdesk::stemdoc;
using stemdesk::stemtable;

// Collects each row's text through getrow, so two tables compare as plain string vectors.
std::vector<std::string> rowsof(const stemtable& t) {
  std::vector<std::string> rows;
  for (int r = 0; r < t.rows(); ++r) rows.push_back(t.getrow(r));
  return rows;
}

// A row line from its cells; the missing ones are empty.
std::string line(std::vector<std::string> cells) {
  // Pads or cuts to stemtable::columns cells, so every built line has the table's full width; the
  // expected texts below have twelve cells.
  cells.resize(stemtable::columns);
  std::string text;
  for (std::size_t c = 0; c < cells.size(); ++c) text += (c > 0 ? "\t" : "") + cells[c];
  return text;
}

// A 40-track dialogue stem on the first port (one stem row, two
// continuation rows) and a flagged stereo stem on the second.
stemdoc sampledoc() {
  stemdoc doc;
  std::string tracks;
  for (int n = 1; n <= 40; ++n) tracks += (n > 1 ? "," : "") + ("D" + std::to_string(n));
  doc.table.Rowadd(line({"Dialogue Stem", "Dx", "Stem 1", "Stem 1", "0", tracks, "Mono", "40", "1", "", "", "O/P 1"}));
  doc.table.Rowadd(line({"* Dialogue Stem *", "Dx1", "Stem 2", "Stem 2", "6", "", "", "16", "17", "", "", "O/P 1"}));
  doc.table.Rowadd(line({"* Dialogue Stem *", "Dx2", "Stem 3", "Stem 3", "6", "", "", "8", "33", "", "", "O/P 1"}));
  // The fourth row fills every column and holds non-ASCII text, so a round trip shows multi-byte
  // UTF-8 cells survive.
  doc.table.Rowadd(line({"Müsik – ünïcode", "Mx", "Stem 4", "", "1", "L,R", "Stereo", "2", "1", "S.Safe", "PM",
                         "O/P 2 (I/P)"}));
  // Setting op2 makes the written "[O/P2]" section read true, which the load test checks.
  doc.op2 = true;
  return doc;
}

class layoutfiletest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the folder name keeps separate runs from sharing a folder, unless they
    // draw the same number.
    folder = fs::temp_directory_path() / ("gvlayout-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Binary mode keeps the \r bytes and NUL bytes in test texts unchanged; the std::string overload
  // writes its full length, NULs included.
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path folder;
};

// With no rows the output is only the two headers and op2's value, which is false in a default
// stemdoc.
TEST(layoutfile, empty_table_is_three_lines) {
  stemdoc doc;
  EXPECT_EQ(stemdesk::writelayout(doc), "[Stem]\n[O/P2]\nfalse\n");
  doc.op2 = true;
  EXPECT_EQ(stemdesk::writelayout(doc), "[Stem]\n[O/P2]\ntrue\n");
}

TEST(layoutfile, row_line_is_twelve_cells_joined_by_tabs) {
  stemdoc doc;
  doc.table.Rowadd(line({"Dialogue Stem", "Dx", "Stem 1", "Stem 1", "0", "M", "Mono", "1", "1", "", "", "O/P 1"}));
  // addrow adds an empty row, which is still written as eleven tabs so the line keeps its twelve
  // cells.
  doc.table.addrow();
  EXPECT_EQ(stemdesk::writelayout(doc),
            "[Stem]\nDialogue Stem\tDx\tStem 1\tStem 1\t0\tM\tMono\t1\t1\t\t\tO/P 1\n"
            "\t\t\t\t\t\t\t\t\t\t\t\n[O/P2]\nfalse\n");
}

TEST_F(layoutfiletest, saved_table_loads_back_row_for_row) {
  const stemdoc saved = sampledoc();
  const fs::path file = folder / "mylayout.znt";
  // savelayout returns an empty string on success and a message otherwise.
  ASSERT_EQ(stemdesk::savelayout(file.string(), saved), "");
  EXPECT_EQ(contents(file), stemdesk::writelayout(saved));

  const auto loaded = stemdesk::loadlayout(file.string(), false);
  // The load result tests true when it holds a doc; its error text carries the reason otherwise.
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(rowsof(loaded.doc->table), rowsof(saved.table));
  EXPECT_TRUE(loaded.doc->op2);
  EXPECT_TRUE(loaded.doc->table.iscontinuation(2));
  EXPECT_EQ(loaded.doc->table.cell(3, stemtable::t_desc), "Müsik – ünïcode");
  EXPECT_EQ(entries(), std::vector<std::string>{"mylayout.znt"});  // no temporary left behind
}

TEST_F(layoutfiletest, saving_replaces_an_older_file_and_keeps_its_permissions) {
  const fs::path file = folder / "old.znt";
  // The old file is far larger than the new text, so any leftover bytes would show if the save
  // kept part of the old file.
  put(file, std::string(100000, 'x'));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(stemdesk::savelayout(file.string(), stemdoc{}), "");
  EXPECT_EQ(contents(file), "[Stem]\n[O/P2]\nfalse\n");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(layoutfile, save_names) {
  struct namecase {
    const char* name;
    std::string chosen;
    std::string saved;
  };
  // zntname adds .znt only when the last path component does not already end in it, in any letter
  // case; dots or .znt in folder names do not count.
  const namecase cases[] = {
      {"plain_name_gets_the_extension", "mylayout", "mylayout.znt"},
      {"extension_kept", "mylayout.znt", "mylayout.znt"},
      {"extension_in_other_case_kept", "/home/u/MyLayout.ZNT", "/home/u/MyLayout.ZNT"},
      {"other_extension_gets_it_added", "mylayout.txt", "mylayout.txt.znt"},
      {"folder_with_a_dot", "/home/u.v/mylayout", "/home/u.v/mylayout.znt"},
      {"folder_holding_the_extension", "/home/u/my.znt.d/table", "/home/u/my.znt.d/table.znt"},
      {"folder_ending_in_the_extension", "/home/u/old.znt/table", "/home/u/old.znt/table.znt"},
      {"extension_inside_the_name_gets_it_added", "mylayout.znt.bak", "mylayout.znt.bak.znt"},
      {"relative_folder_holding_the_extension", "x.ZNT/mylayout.ZnT", "x.ZNT/mylayout.ZnT"},
  };
  for (const auto& c : cases) EXPECT_EQ(stemdesk::zntname(c.chosen), c.saved) << c.name;
}

// What loading makes of a file's text: the rows (as row text) and the
// "O/P 2" state, from a doc that held a row and had "O/P 2" as given.
TEST(layoutfile, reading) {
  struct readcase {
    const char* name;
    std::string text;
    bool op2before;
    std::vector<std::string> rows;
    bool op2after;
  };
  // a is the three-cell row a,b,c padded to full width, which most cases expect.
  const std::string a = line({"a", "b", "c"});
  // Lines before the first header are rows, headers match in any letter case, only the last line
  // of an [O/P2] section decides op2 (true after trimming blanks, anything else false), \r\n, \r
  // and \n all end lines, unknown sections and empty lines are skipped, fields past the twelfth
  // are dropped, and a leading byte order mark is skipped only at the very start. Fields are
  // trimmed, except that a line with all twelve fields keeps the blank in its last cell.
  const readcase cases[] = {
      {"lines_before_the_first_header_are_rows", "a\tb\tc\n[Stem]\nd\n[O/P2]\ntrue\n", false,
       {a, line({"d"})}, true},
      {"header_on_the_last_line_only", "a\tb\tc\nd\n[Stem]", false, {a, line({"d"})}, false},
      {"trailing_tab_reads_as_without", "[Stem]\na\tb\tc\t\na\tb\tc\n", false, {a, a}, false},
      {"false_clears_op2", "[Stem]\n[O/P2]\nfalse\n", true, {}, false},
      {"other_text_clears_op2_and_the_last_line_counts", "[Stem]\n[O/P2]\ntrue\nyes\n", true, {}, false},
      {"blanks_around_true", "[Stem]\n[O/P2]\n true \n", false, {}, true},
      {"letter_case_ignored_in_headers_and_true", "[stem]\na\tb\tc\n[o/p2]\nTRUE\n", false, {a}, true},
      {"no_op2_section_keeps_the_check_box", "[Stem]\na\tb\tc\n", true, {a}, true},
      {"bracket_description_is_a_row", "[Stem]\n[Dx] dialogue\tDx\n[Mx\tMx\n[O/P2]\ntrue\n", false,
       {line({"[Dx] dialogue", "Dx"}), line({"[Mx", "Mx"})}, true},
      {"crlf_line_ends", "[Stem]\r\na\tb\tc\r\n[O/P2]\r\ntrue\r\n", false, {a}, true},
      {"lone_cr_line_ends", "[Stem]\ra\tb\tc\r[O/P2]\rtrue\r", false, {a}, true},
      {"mixed_line_ends_and_no_end_on_the_last_line", "a\tb\tc\r\n\ra\tb\tc\n[Stem]\r[O/P2]\ntrue", false,
       {a, a}, true},
      {"unknown_sections_skipped", "[Stem]\na\tb\tc\n[Extra]\nx\ty\n[O/P2]\ntrue\n[Stem]\na\tb\tc\n", false,
       {a, a}, true},
      {"empty_lines_skipped", "\n\n[Stem]\n\na\tb\tc\n\n[O/P2]\n\ntrue\n\n", false, {a}, true},
      {"fields_beyond_the_twelfth_ignored",
       "[Stem]\n" + line({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}) + "\t12\t13\n", false,
       {line({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})}, false},
      {"fields_trimmed_and_a_full_line_keeps_its_last_cell", "[Stem]\n a \t b \n" + line({"x"}) + " \n", false,
       {line({"a", "b"}), line({"x", "", "", "", "", "", "", "", "", "", "", " "})}, false},
      {"columns_taken_as_they_stand", "[Stem]\nDx\tDx\t\t\t6\t\t\t99\t42\n", false,
       {line({"Dx", "Dx", "", "", "6", "", "", "99", "42"})}, false},
      {"utf8_bytes_kept", "[Stem]\nÜnïcode\t\xff\xfe\n", false, {line({"Ünïcode", "\xff\xfe"})}, false},
      {"byte_order_mark_skipped", "\xEF\xBB\xBF[Stem]\na\tb\tc\n[O/P2]\ntrue\n", false, {a}, true},
      {"byte_order_mark_before_a_row_skipped", "\xEF\xBB\xBF" "a\tb\tc\n[Stem]\n", false, {a}, false},
      {"byte_order_mark_past_the_start_kept", "[Stem]\n\xEF\xBB\xBF" "a\n", false, {line({"\xEF\xBB\xBF" "a"})},
       false},
  };
  for (const auto& c : cases) {
    stemdoc doc;
    // The old row and the given op2 show that a successful read replaces the rows, while op2
    // changes only when an [O/P2] section is read.
    doc.table.Rowadd("old row");
    doc.op2 = c.op2before;
    EXPECT_TRUE(stemdesk::islayout(c.text)) << c.name;
    EXPECT_TRUE(stemdesk::readlayout(c.text, doc)) << c.name;
    EXPECT_EQ(rowsof(doc.table), c.rows) << c.name;
    EXPECT_EQ(doc.op2, c.op2after) << c.name;
  }
}

// Four kilobytes of noise, as a picture or a program would be.
std::string binary() {
  // A fixed seed gives the same noise on every run, so a failure repeats.
  std::mt19937 noise(7);
  std::string bytes(4096, '\0');
  for (char& b : bytes) b = static_cast<char>(noise() & 0xffu);
  return bytes;
}

// Texts that are not layout files: reading them leaves the doc as it was.
TEST(layoutfile, refused) {
  struct refusedcase {
    const char* name;
    std::string text;
  };
  // A text is refused unless a "[Stem]" line stands alone at a line start, bar one leading byte
  // order mark; empty text, a lone mark, two marks and any NUL byte are refused too. The s suffix
  // on the NUL cases makes std::string literals that keep the bytes past the NUL.
  const refusedcase cases[] = {
      {"binary", binary()},
      {"binary_after_a_header", "[Stem]\n" + binary()},
      {"prose", "Dear all,\nthe stems for reel 3 are below.\n"},
      {"rows_without_a_header", "a\tb\tc\n[O/P2]\ntrue\n"},
      {"empty", ""},
      {"byte_order_mark_alone", "\xEF\xBB\xBF"},
      {"nul_in_a_row", "[Stem]\na\tb\0c\n[O/P2]\ntrue\n"s},
      {"nul_at_the_end", "[Stem]\n\0"s},
      {"header_with_a_blank", "[Stem] \na\tb\n"},
      {"header_with_a_tab", "[Stem]\t\na\tb\n"},
      {"header_inside_a_line", "x[Stem]\na\tb\n"},
      {"two_byte_order_marks", "\xEF\xBB\xBF\xEF\xBB\xBF[Stem]\n"},
  };
  for (const auto& c : cases) {
    stemdoc doc;
    doc.table.Rowadd("old\trow");
    doc.op2 = true;
    EXPECT_FALSE(stemdesk::islayout(c.text)) << c.name;
    EXPECT_FALSE(stemdesk::readlayout(c.text, doc)) << c.name;
    EXPECT_EQ(rowsof(doc.table), std::vector<std::string>{line({"old", "row"})}) << c.name;
    EXPECT_TRUE(doc.op2) << c.name;
    // The overload taking only text returns an empty optional for the same inputs.
    EXPECT_FALSE(stemdesk::readlayout(c.text).has_value()) << c.name;
  }
}

// A name as the unit sent it may hold NUL bytes; the file written from it
// must load again.
TEST(layoutfile, nul_in_a_cell_is_written_as_a_space) {
  stemdoc doc;
  doc.table.Rowadd(line({"", "Mx"}));
  // The s literal stores two NUL bytes in the name cell; writelayout writes them as two spaces,
  // and reading trims those off again, leaving "Mx".
  doc.table.setcell(0, stemtable::t_name, "Mx\0\0"s);
  const std::string text = stemdesk::writelayout(doc);
  EXPECT_EQ(text, "[Stem]\n\tMx  \t\t\t\t\t\t\t\t\t\t\n[O/P2]\nfalse\n");
  const auto read = stemdesk::readlayout(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->table.cell(0, stemtable::t_name), "Mx");
}

// Reading what was written gives the same table, even from hand-made lines
// whose last field has blanks around it.
TEST(layoutfile, written_text_reads_back_the_same) {
  // Each text is read after a "[Stem]" header, written and read again, and both reads must give
  // the same rows and op2, including a line of blanks and a complete layout of its own.
  for (const std::string text : {" a \t b \n", "x\t \n[O/P2]\ntrue\n", "   \n", "[Stem]\n[O/P2]\nfalse\n"}) {
    const auto first = stemdesk::readlayout("[Stem]\n" + text);
    ASSERT_TRUE(first.has_value()) << text;
    const auto second = stemdesk::readlayout(stemdesk::writelayout(*first));
    ASSERT_TRUE(second.has_value()) << text;
    EXPECT_EQ(rowsof(second->table), rowsof(first->table)) << text;
    EXPECT_EQ(second->op2, first->op2) << text;
  }
}

TEST_F(layoutfiletest, unwritable_path_is_named_and_nothing_is_left) {
  // A folder named taken.znt with a file inside makes the target a non-empty directory, which a
  // save cannot replace.
  fs::create_directory(folder / "taken.znt");
  put(folder / "taken.znt" / "inside", "x");
  struct savecase {
    const char* name;
    fs::path path;
  };
  const savecase cases[] = {
      {"missing_folder", folder / "absent" / "mylayout.znt"},
      {"path_is_a_folder", folder / "taken.znt"},
  };
  for (const auto& c : cases) {
    const std::string message = stemdesk::savelayout(c.path.string(), sampledoc());
    // Each failure message contains the path; the checks after the loop show the folder's file
    // untouched and no temporary left.
    EXPECT_NE(message.find(c.path.string()), std::string::npos) << c.name << ": " << message;
  }
  EXPECT_EQ(contents(folder / "taken.znt" / "inside"), "x");
  EXPECT_EQ(entries(), std::vector<std::string>{"taken.znt"});
}

// A save that runs out of room half way (here a file size limit) must not
// have destroyed the file it was replacing.
TEST_F(layoutfiletest, failed_write_leaves_the_old_file_whole) {
  const fs::path file = folder / "mylayout.znt";
  const stemdoc old = sampledoc();
  ASSERT_EQ(stemdesk::savelayout(file.string(), old), "");
  stemdoc big;
  // Two thousand rows make the text well over the 4096-byte limit set below.
  for (int n = 0; n < 2000; ++n) big.table.Rowadd(line({"Stem " + std::to_string(n), "S"}));

  // RLIMIT_FSIZE at 4096 bytes makes writes past that size fail, and SIGXFSZ is ignored so the
  // process gets an error instead of being ended by the signal; both are put back right after the
  // save, before the checks.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = stemdesk::savelayout(file.string(), big);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  // The old file still holds exactly what the first save wrote.
  EXPECT_EQ(contents(file), stemdesk::writelayout(old));
  EXPECT_EQ(entries(), std::vector<std::string>{"mylayout.znt"});
}

TEST_F(layoutfiletest, unreadable_file_is_named) {
  struct loadcase {
    const char* name;
    fs::path path;
  };
  const loadcase cases[] = {
      {"missing_file", folder / "absent.znt"},
      {"path_is_a_folder", folder},
  };
  for (const auto& c : cases) {
    const auto loaded = stemdesk::loadlayout(c.path.string(), true);
    EXPECT_FALSE(loaded) << c.name;
    // For both a missing file and a directory, the error names the path.
    EXPECT_NE(loaded.error.find(c.path.string()), std::string::npos) << c.name << ": " << loaded.error;
  }
}

// A file that is not a layout file is refused by name, and the caller's
// table, which only a doc it is handed could replace, stays as it was.
TEST_F(layoutfiletest, file_that_is_not_a_layout_is_refused_by_name) {
  struct loadcase {
    const char* name;
    std::string text;
  };
  const loadcase cases[] = {
      {"binary", binary()},
      {"prose", "Dear all,\nthe stems for reel 3 are below.\n"},
      {"empty", ""},
      {"nul_in_the_middle", "[Stem]\na\tb\0c\n"s},
  };
  for (const auto& c : cases) {
    const fs::path file = folder / (std::string(c.name) + ".txt");
    put(file, c.text);
    const auto loaded = stemdesk::loadlayout(file.string(), true);
    EXPECT_FALSE(loaded.doc.has_value()) << c.name;
    // The message is exact: the path followed by " is not a stemdesk layout file".
    EXPECT_EQ(loaded.error, file.string() + " is not a stemdesk layout file") << c.name;
  }
}

TEST_F(layoutfiletest, lower_case_header_and_byte_order_mark_load) {
  const fs::path file = folder / "notepad.znt";
  // A byte order mark, a row before a lower-case header and \r\n line ends, as a hand-edited file
  // may have.
  put(file, "\xEF\xBB\xBF" "a\tb\r\n[stem]\r\nc\td\r\n[O/P2]\r\ntrue\r\n");
  const auto loaded = stemdesk::loadlayout(file.string(), false);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(rowsof(loaded.doc->table), (std::vector<std::string>{line({"a", "b"}), line({"c", "d"})}));
  EXPECT_TRUE(loaded.doc->op2);
}

// A file the user may not write is not replaced behind its back through the
// rename (which asks only the folder), root included: a file without any
// write bit was made read-only on purpose.
TEST_F(layoutfiletest, read_only_file_is_refused_with_the_reason) {
  const std::string old = "[Stem]\nold\n[O/P2]\nfalse\n";
  struct readonlycase {
    const char* name;
    fs::path path;
  };
  const readonlycase cases[] = {
      {"read_only_file", folder / "locked.znt"},
      {"link_to_a_read_only_file", folder / "link.znt"},
  };
  put(folder / "locked.znt", old);
  fs::permissions(folder / "locked.znt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("locked.znt", folder / "link.znt");
  for (const auto& c : cases) {
    const std::string message = stemdesk::savelayout(c.path.string(), sampledoc());
    // The message carries strerror(EACCES), and the save is refused even though the folder itself
    // allows a rename.
    EXPECT_EQ(message, "Cannot save the layout to " + c.path.string() + ": " + std::strerror(EACCES)) << c.name;
    EXPECT_EQ(contents(folder / "locked.znt"), old) << c.name;
    // The link survives as a link, and the locked file it points at keeps its old text.
    EXPECT_TRUE(fs::is_symlink(folder / "link.znt")) << c.name;
  }
  std::vector<std::string> names = entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.znt", "locked.znt"}));
}

TEST_F(layoutfiletest, saving_through_a_link_replaces_the_file_it_points_at) {
  fs::create_directory(folder / "real");
  put(folder / "real" / "table.znt", "[Stem]\nold\n");
  fs::create_symlink("real/table.znt", folder / "link.znt");
  ASSERT_EQ(stemdesk::savelayout((folder / "link.znt").string(), sampledoc()), "");
  EXPECT_TRUE(fs::is_symlink(folder / "link.znt"));
  EXPECT_EQ(contents(folder / "real" / "table.znt"), stemdesk::writelayout(sampledoc()));
  // Only the target inside real changes; one entry in that folder shows no temporary stayed beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);  // no temporary left
}

}  // namespace
