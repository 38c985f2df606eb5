// The patch sheet as a PDF, read back with poppler's pdftotext and pdfinfo
// as a user's viewer would read it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "layoutfile.h"
#include "patchsheet.h"
#include "stemfixture.h"

namespace {

// What a program prints, or a failure when it does not run to its end.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Generous: a slow sanitizer build still ends far sooner.
  if (!process.waitForFinished(120000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Twenty stems of four tracks: ten on each port.
stemdesk::stemdoc twentystems(QStringList& names) {
  std::vector<stemfixture::stem> stems;
  for (int i = 1; i <= 20; ++i) {
    names << QString("Stem%1x").arg(i, 2, 10, QChar('0'));
    stems.push_back({names.back().toStdString(), "L,R,C,S", i <= 10 ? stemdesk::port1 : stemdesk::port2});
  }
  return stemfixture::document(stems, true);
}

TEST(patchsheet, twentyStemsTakeTwoNumberedPages) {
  QTemporaryDir dir;
  QStringList names;
  const QString pdf = dir.filePath("sheet.pdf");
  stemdesk::sheetfacts facts{"GV-2 Stage A", QDateTime(QDate(2026, 3, 4), QTime(10, 30)), "session.znt"};
  ASSERT_EQ(stemdesk::writesheet(pdf, twentystems(names), facts), QString());

  EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  for (const QString& name : names) EXPECT_TRUE(text.contains(name)) << name.toStdString();
  for (const char* fact : {"session.znt", "GV-2 Stage A", "Page 1 of 2", "Page 2 of 2", "P.Mast", "2026"})
    EXPECT_TRUE(text.contains(fact)) << fact << "\n" << text.toStdString();
  // Page 1 ends before the last stem, so the table goes on after its break.
  EXPECT_LT(text.indexOf("Page 1 of 2"), text.indexOf(names.back()));
}

TEST(patchsheet, whatCannotBeWrittenSaysWhy) {
  QTemporaryDir dir;
  const QString nowhere = dir.filePath("missing/sheet.pdf");
  const QString why = stemdesk::writesheet(nowhere, stemdesk::stemdoc{}, {});
  EXPECT_TRUE(why.contains(nowhere)) << why.toStdString();
  EXPECT_FALSE(QFile::exists(nowhere));

  EXPECT_EQ(stemdesk::exportsheet(dir.filePath("out.pdf").toStdString(), dir.filePath("none.znt").toStdString()), 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
}

TEST(patchsheet, exportsALayoutFile) {
  QTemporaryDir dir;
  QStringList names;
  const std::string layout = dir.filePath("night.znt").toStdString();
  ASSERT_EQ(stemdesk::savelayout(layout, twentystems(names)), "");
  ASSERT_EQ(stemdesk::exportsheet(dir.filePath("night.pdf").toStdString(), layout), 0);
  const QString text = run("pdftotext", {"-layout", dir.filePath("night.pdf"), "-"});
  EXPECT_TRUE(text.contains("night.znt"));
  EXPECT_TRUE(text.contains(names.front()));
}

}  // namespace
