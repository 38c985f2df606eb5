// The track map on its own: what it draws where, the stem a click or the
// keys choose, the words a screen reader gets, and its two exports.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "stemtable.h"
#include "trackmap.h"

namespace {

using stemdesk::outport;
using stemdesk::stemdoc;
using stemdesk::stemtable;
using stemdesk::trackmap;
using stemdesk::trackpicture;

struct row {
  const char* name;
  const char* port;
  const char* start;
  const char* len;
  const char* index = "0";
  const char* ssafe = "";
  const char* pmast = "";
};

// O/P 1: Dx 1-8 (solo-safe), Mx 9-16, Ov 15-20 (play-master) over Mx's
// last two tracks, nothing from 21. O/P 2: Comp 1-20 on a stem row and a
// continuation row, Vo 21-22.
stemdoc handmade() {
  const row rows[] = {
      {"Dx", "O/P 1", "1", "8", "0", "S.Safe"},
      {"Mx", "O/P 1", "9", "8"},
      {"Ov", "O/P 1", "15", "6", "0", "", "PM"},
      {"Comp", "O/P 2 (I/P)", "1", "20", "5"},
      {"Com1", "O/P 2 (I/P)", "17", "4", "6"},
      {"Vo", "O/P 2 (I/P)", "21", "2"},
  };
  stemdoc doc;
  doc.op2 = true;
  for (const row& r : rows) {
    const int n = doc.table.addrow();
    doc.table.setcell(n, stemtable::t_name, r.name);
    doc.table.setcell(n, stemtable::t_port, r.port);
    doc.table.setcell(n, stemtable::t_start, r.start);
    doc.table.setcell(n, stemtable::t_len, r.len);
    doc.table.setcell(n, stemtable::t_index, r.index);
    doc.table.setcell(n, stemtable::t_ssafe, r.ssafe);
    doc.table.setcell(n, stemtable::t_pmast, r.pmast);
  }
  return doc;
}

class trackmaptest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPalette colours = map.palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    map.setPalette(colours);
    map.resize(1400, 160);
    map.setdoc(handmade());
  }
  // The middle of a track's cell, or a point `down` of its height below its top.
  QPoint at(outport port, int track, double down = 0.5) const {
    const QRectF r = trackpicture::trackrect(QRectF(map.rect()), map.font(), &map, port, track);
    return QPointF(r.center().x(), r.top() + r.height() * down).toPoint();
  }
  void show() {
    map.show();
    map.activateWindow();
    map.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&map));
  }

  trackmap map;
};

TEST_F(trackmaptest, drawsBandsGapsAndOverlaps) {
  const QImage image = map.grab().toImage();
  ASSERT_EQ(image.size(), QSize(1400, 160));
  const auto colour = [&image](QPoint p) { return QColor(image.pixel(p)); };
  const QColor white(Qt::white);
  // Dx's band at its first and last track (clear of its name), Mx's beside it.
  const QColor dx = colour(at(outport::first, 1));
  EXPECT_NE(dx, white);
  EXPECT_EQ(colour(at(outport::first, 8)), dx);
  const QColor mx = colour(at(outport::first, 9));
  EXPECT_NE(mx, white);
  EXPECT_NE(mx, dx);
  // Tracks no stem holds stay the empty colour on both ports.
  EXPECT_EQ(colour(at(outport::first, 60)), white);
  EXPECT_EQ(colour(at(outport::second, 100)), white);
  EXPECT_NE(colour(at(outport::second, 3)), white);
  // The red marker on tracks 15-16, where Ov lies over Mx, and not beside it.
  const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; };
  EXPECT_TRUE(red(colour(at(outport::first, 16, 0.92)))) << colour(at(outport::first, 16, 0.92)).name().toStdString();
  EXPECT_FALSE(red(colour(at(outport::first, 10, 0.92))));
  EXPECT_FALSE(red(colour(at(outport::first, 19, 0.92))));
}

TEST_F(trackmaptest, clickChoosesTheStemRow) {
  show();
  QSignalSpy chosen(&map, &trackmap::stemchosen);
  // Track 18 of Comp lies on its continuation row: the stem row is chosen.
  const std::pair<QPoint, int> clicks[] = {
      {at(outport::first, 2), 0}, {at(outport::first, 10), 1}, {at(outport::second, 18), 3}, {at(outport::second, 22), 5}};
  for (const auto& [point, expected] : clicks) {
    chosen.clear();
    QTest::mouseClick(&map, Qt::LeftButton, {}, point);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), expected);
    EXPECT_EQ(map.selectedrow(), expected);
  }
  chosen.clear();
  QTest::mouseClick(&map, Qt::LeftButton, {}, at(outport::first, 90));
  EXPECT_EQ(chosen.size(), 0);
  // The window keeps the map on the table's current row.
  map.select(4);
  EXPECT_EQ(map.selectedrow(), 3);
  map.select(-1);
  EXPECT_EQ(map.selectedrow(), -1);
}

TEST_F(trackmaptest, keysStepThroughStems) {
  show();
  QSignalSpy chosen(&map, &trackmap::stemchosen);
  // Keys in turn and the table row selected after each.
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Home, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 2},
                                           {Qt::Key_Right, 3}, {Qt::Key_End, 5},   {Qt::Key_Right, 5},
                                           {Qt::Key_Left, 3},  {Qt::Key_Up, 2}};
  for (const auto& [key, expected] : steps) {
    QTest::keyClick(&map, key);
    EXPECT_EQ(map.selectedrow(), expected) << QTest::toString(key);
  }
  EXPECT_EQ(chosen.size(), 0);
  QTest::keyClick(&map, Qt::Key_Return);
  QTest::keyClick(&map, Qt::Key_Space);
  ASSERT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
  EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
}

TEST_F(trackmaptest, describesTheMapInWords) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&map);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->text(QAccessible::Name), "Track map");
  const QString words = face->text(QAccessible::Description);
  for (const char* part : {"O/P 1: Dx tracks 1–8 (solo-safe), Mx tracks 9–16, Ov tracks 15–20 (play-master), gap 21–128",
                           "O/P 2 (I/P): Comp tracks 1–20, Vo tracks 21–22, gap 23–128",
                           "overlaps: O/P 1 tracks 15–16 (Mx, Ov)"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(part))) << words.toStdString();
  map.select(1);
  EXPECT_TRUE(face->text(QAccessible::Description).contains("Selected: Mx, O/P 1, tracks 9–16"))
      << face->text(QAccessible::Description).toStdString();
  // The words follow the table.
  stemdoc one;
  const int r = one.table.addrow();
  one.table.setcell(r, stemtable::t_name, "Solo");
  one.table.setcell(r, stemtable::t_port, "O/P 2 (I/P)");
  one.table.setcell(r, stemtable::t_start, "128");
  one.table.setcell(r, stemtable::t_len, "1");
  map.setdoc(one);
  EXPECT_EQ(face->text(QAccessible::Description), "O/P 1: no stems; O/P 2 (I/P): gap 1–127, Solo track 128.");
}

TEST_F(trackmaptest, exportsSvgAndPng) {
  QTemporaryDir dir;
  QString why;
  ASSERT_TRUE(map.exportsvg(dir.filePath("map.svg"), &why)) << why.toStdString();
  QFile svg(dir.filePath("map.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  QXmlStreamReader xml(text);
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const char* name : {"Dx", "Mx", "Ov", "Comp", "Vo"}) EXPECT_TRUE(text.contains(name)) << name;

  ASSERT_TRUE(map.exportpng(dir.filePath("map.png"), &why)) << why.toStdString();
  EXPECT_EQ(QImage(dir.filePath("map.png")).size(), QSize(1400, 160));

  // A folder that is not there: a reason, and no file.
  const QString nowhere = dir.filePath("missing/map.png");
  EXPECT_FALSE(map.exportpng(nowhere, &why));
  EXPECT_TRUE(why.contains(nowhere)) << why.toStdString();
  EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
