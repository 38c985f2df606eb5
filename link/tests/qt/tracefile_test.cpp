/*
 * Tests that a tracefile attached to a p2sr::wire writes each frame sent and arrived as a
 * timestamped, tab-separated line while the program runs, writes what it still holds when it is
 * destroyed, and sees nothing on the line after that; also that open gives a non-empty reason when
 * the file cannot be made.
 */
#include "tracefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "p2frame.h"
#include "qtsupport.h"

namespace {

// Reads the file afresh on each call; a file that cannot be opened gives an empty list, so polling
// just sees zero lines.
QStringList lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The trace reaches its file by itself while the program runs, and the
// rest when it goes; after that it sees nothing more.
TEST(tracefile, writes_as_the_program_runs_and_at_the_end) {
  QTemporaryDir folder;
  const QString path = folder.filePath("trace.txt");
  p2sr::wire line;
  // Gives p2write a port to write to; the bytes are discarded.
  line.setport([](const std::string&) {});
  auto trace = std::make_unique<tracefile>(line);
  ASSERT_EQ(trace->open(path), "");
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  const std::string reply = p2sr::makeframe({0x10, 0x01});
  line.arrived({reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()});
  // Both records reach the file with no explicit flush, so this polls until they are there.
  ASSERT_TRUE(testsupport::waitfor([&] { return lines(path).size() == 2; }));
  // Each record is a millisecond timestamp, TAB, the bytes in hex each followed by a blank ("Rx-"
  // first for incoming ones), TAB, and the frame in words.
  const QRegularExpression record(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\t(.*)\t(.*)$)");
  const auto first = record.match(lines(path)[0]);
  const auto second = record.match(lines(path)[1]);
  ASSERT_TRUE(first.hasMatch() && second.hasMatch()) << lines(path).join('|').toStdString();
  EXPECT_EQ(first.captured(1), "00 11 11 ");
  EXPECT_EQ(first.captured(2), "device type request");
  EXPECT_EQ(second.captured(1), "Rx-10 01 11 ");
  EXPECT_EQ(second.captured(2), "acknowledge");

  line.p2write(p2sr::makeframe({0x00, 0xB3}));
  // Destroying the trace writes the frame still held, so the third line is there at once, with no
  // waiting.
  trace.reset();
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  // The frame sent after the trace was gone must not appear, so the count stays at 3.
  ASSERT_EQ(lines(path).size(), 3);
  EXPECT_TRUE(lines(path)[2].endsWith("\t00 B3 B3 \trevision request"));
}

TEST(tracefile, says_why_it_cannot_open) {
  p2sr::wire line;
  tracefile trace(line);
  EXPECT_FALSE(trace.open("/nonexistent-folder/trace.txt").isEmpty());
}

}  // namespace
