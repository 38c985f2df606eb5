/*
 * Draws the patch sheet (a stem table as lines of text under a column header, with the track map
 * on the first page) on any paged device. drawpages does all the layout and painting and reports
 * whether the painter began, each new page opened and the painter ended. writesheet runs it on a
 * QPdfWriter over a QSaveFile, so a failed draw leaves any earlier file in place. printsheet asks
 * through a print dialog first, and exportsheet loads a layout from disk and makes an offscreen
 * QGuiApplication when there is no application object yet. Each table row becomes nine texts
 * through line(), matched by position to the entries of columns.
 */
#include "patchsheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

#include "layoutfile.h"
#include "trackmap.h"
#include "znsr.h"

namespace stemdesk {

namespace {

// Gives free functions tr() in the "stemdesk::patchsheet" context, the same context the headings
// are marked with, so words::tr(c.heading) finds their translations.
struct words {
  Q_DECLARE_TR_FUNCTIONS(stemdesk::patchsheet)
};

using st = stemtable;

// heading is the untranslated key; it is translated only when the header is drawn.
struct column {
  const char* heading;
  double share;  // of the page's width
  Qt::Alignment align = Qt::AlignLeft;
};

// The order must match the list line() returns. The shares add up to exactly 1.00, so the columns
// fill the page's width with nothing left over.
const column columns[] = {
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Name"), 0.10},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Tracks / Format"), 0.26},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Port"), 0.09},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Start"), 0.05, Qt::AlignRight},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Length"), 0.06, Qt::AlignRight},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "S.Safe"), 0.06, Qt::AlignHCenter},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "P.Mast"), 0.06, Qt::AlignHCenter},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "GV-1 links"), 0.13},
    {QT_TRANSLATE_NOOP("stemdesk::patchsheet", "Description"), 0.19},
};

// Trimmed, so a cell holding only spaces counts as empty for the flags and the links below.
QString cell(const stemtable& t, int row, int at) {
  return QString::fromStdString(std::string(znsr::trim(t.cell(row, at))));
}

// One line of the sheet: the row as the table shows it, flags and links
// put in words.
QStringList line(const stemtable& t, int row) {
  QString tracks = cell(t, row, st::t_tracks);
  // A track list of "1,2,3" is printed as "1, 2, 3".
  tracks.replace(",", ", ");
  const QString format = cell(t, row, st::t_format);
  // Format only, tracks only, or both: format "5.1" with tracks "1, 2" gives "5.1: 1, 2".
  QString held = format.isEmpty() ? tracks : tracks.isEmpty() ? format : words::tr("%1: %2").arg(format, tracks);
  // A continuation row shows "(continued)" whatever its tracks or format hold.
  if (t.iscontinuation(row)) held = words::tr("(continued)");
  // Any non-blank flag cell prints "yes", whatever it holds; a blank one prints nothing.
  const auto flag = [&t, row](int at) { return cell(t, row, at).isEmpty() ? QString() : words::tr("yes"); };
  const QString gv1 = cell(t, row, st::t_gv1);
  const QString gv2 = cell(t, row, st::t_gv2);
  // An en dash stands in for a missing side: gv1 "A" and gv2 empty give "A / –". With both empty
  // the cell stays blank.
  const QString links = gv1.isEmpty() && gv2.isEmpty()
                            ? QString()
                            : QString("%1 / %2").arg(gv1.isEmpty() ? "–" : gv1, gv2.isEmpty() ? "–" : gv2);
  return {cell(t, row, st::t_name), held, cell(t, row, st::t_port), cell(t, row, st::t_start), cell(t, row, st::t_len),
          flag(st::t_ssafe), flag(st::t_pmast), links, cell(t, row, st::t_desc)};
}

// Colours for paper, whatever the desktop's palette.
QPalette paperpalette() {
  // QPalette(button, window): fixed light colours, so a dark desktop theme does not carry onto the
  // paper.
  QPalette paper(QColor(0xEE, 0xEE, 0xEE), QColor(Qt::white));
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Text, Qt::black);
  paper.setColor(QPalette::WindowText, Qt::black);
  paper.setColor(QPalette::Mid, QColor(0x90, 0x90, 0x90));
  return paper;
}

bool drawpages(QPagedPaintDevice& device, const stemdoc& doc, const sheetfacts& facts) {
  QPainter p;
  if (!p.begin(&device)) return false;
  // Device units per millimetre: at the PDF's 300 dpi, 300 / 25.4 ≈ 11.8.
  const double mm = device.logicalDpiY() / 25.4;
  const QRectF page(0, 0, device.width(), device.height());
  QFont body = QGuiApplication::font();
  body.setPointSizeF(9);
  QFont bold = body;
  bold.setBold(true);
  QFont title = body;
  title.setPointSizeF(16);
  title.setBold(true);
  const QFontMetricsF metrics(body, &device);
  const QFontMetricsF titlemetrics(title, &device);
  const double rowheight = std::ceil(metrics.height() * 1.5);
  const double pad = metrics.height() * 0.3;

  // How many lines each page takes: the first carries the title block and
  // the map above its part of the table.
  const double factsheight = titlemetrics.height() * 1.4 + 3 * metrics.height() * 1.3;
  const double mapheight = std::min(42 * mm, page.width() * 0.2);
  const double firsttop = factsheight + mapheight + 5 * mm;
  const double bottom = page.height() - metrics.height() * 2;
  // Whole rows that fit, less one for the header row, and never fewer than one. With 1000 units
  // free and a rowheight of 50 this gives 20 − 1 = 19.
  const int first = std::max(1, static_cast<int>((bottom - firsttop) / rowheight) - 1);
  const int next = std::max(1, static_cast<int>(bottom / rowheight) - 1);
  const int rows = doc.table.rows();
  // One page, plus as many more as the rows left over need, rounded up. With 50 rows, first 19 and
  // next 30: 1 + (31 + 29) / 30 = 3. An empty table still gets one page.
  const int pages = 1 + (rows > first ? (rows - first + next - 1) / next : 0);

  const QString file = facts.file.isEmpty() ? words::tr("Untitled") : facts.file;
  const QDateTime date = facts.date.isValid() ? facts.date : QDateTime::currentDateTime();

  // Cells walk left to right by each column's share. Each box is narrowed by pad on both sides and
  // its text elided to fit. A list shorter than the columns leaves the missing cells empty through
  // value().
  const auto cells = [&](const QStringList& texts, double top) {
    double x = 0;
    for (std::size_t c = 0; c < std::size(columns); ++c) {
      const double width = page.width() * columns[c].share;
      const QRectF box(x + pad, top, width - 2 * pad, rowheight);
      const QString text = texts.value(static_cast<qsizetype>(c));
      p.drawText(box, columns[c].align | Qt::AlignVCenter,
                 QFontMetricsF(p.font(), &device).elidedText(text, Qt::ElideRight, box.width()));
      x += width;
    }
  };
  // Draws bold headings with a 0.3 mm rule under them, then goes back to the body font for the
  // rows.
  const auto header = [&](double top) {
    QStringList headings;
    for (const column& c : columns) headings << words::tr(c.heading);
    p.setFont(bold);
    p.setPen(Qt::black);
    cells(headings, top);
    p.setPen(QPen(Qt::black, 0.3 * mm));
    p.drawLine(QPointF(0, top + rowheight), QPointF(page.width(), top + rowheight));
    p.setFont(body);
  };

  // The table row to print next, carried across the pages.
  int row = 0;
  for (int n = 1; n <= pages; ++n) {
    // Every page after the first needs newPage. If it fails, the drawing stops and false is
    // returned.
    if (n > 1 && !device.newPage()) return false;
    double top = 0;
    if (n == 1) {
      p.setFont(title);
      p.setPen(Qt::black);
      p.drawText(QRectF(0, 0, page.width(), titlemetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 words::tr("Patch Sheet"));
      p.setFont(body);
      const QStringList said = {words::tr("File: %1").arg(file),
                                words::tr("Unit: %1").arg(facts.unit.isEmpty() ? QString("–") : facts.unit),
                                words::tr("Date: %1").arg(QLocale().toString(date, QLocale::LongFormat))};
      double y = titlemetrics.height() * 1.4;
      for (const QString& text : said) {
        p.drawText(QRectF(0, y, page.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += metrics.height() * 1.3;
      }
      // The map as on the screen, scaled to the paper.
      trackpicture map;
      map.setdoc(doc);
      // The map paints in 96-dpi screen units. The painter is scaled by the device's DPI over 96
      // (3.125 at 300 dpi), and the target rectangle is divided by the same factor, so the map
      // spans the page's width and mapheight.
      const double scale = device.logicalDpiX() / 96.0;
      QFont mapfont = body;
      // 11 pixels before scaling, as on the screen.
      mapfont.setPixelSize(11);
      // save/restore keeps the translation and scale from reaching the table drawn after the map.
      p.save();
      p.translate(0, factsheight);
      p.scale(scale, scale);
      map.paint(p, QRectF(0, 0, page.width() / scale, mapheight / scale), paperpalette(), mapfont);
      p.restore();
      top = firsttop;
    }
    header(top);
    top += rowheight;
    // With no rows, this line stands where the table would be, under the header.
    if (rows == 0) {
      p.drawText(QRectF(pad, top, page.width(), rowheight), Qt::AlignLeft | Qt::AlignVCenter,
                 words::tr("The table has no rows."));
    }
    // Page 1 takes up to first rows and every later page up to next, stopping when the rows run
    // out.
    for (int k = 0; k < (n == 1 ? first : next) && row < rows; ++k, ++row, top += rowheight) {
      // Every other line shaded, so a line is followed across the page.
      if (row % 2 == 1) p.fillRect(QRectF(0, top, page.width(), rowheight), QColor(0xF0, 0xF0, 0xF0));
      p.setPen(Qt::black);
      cells(line(doc.table, row), top);
    }
    // The file name and the page number share one footer strip, aligned to opposite sides.
    p.setPen(QColor(0x50, 0x50, 0x50));
    const QRectF foot(0, page.height() - metrics.height(), page.width(), metrics.height());
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, file);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, words::tr("Page %1 of %2").arg(n).arg(pages));
  }
  return p.end();
}

}  // namespace

// The result of drawpages is dropped; on a printer nothing is reported back.
void drawsheet(QPagedPaintDevice& device, const stemdoc& doc, const sheetfacts& facts) {
  drawpages(device, doc, facts);
}

// QSaveFile writes to a temporary file and replaces pdfpath only on commit. The returned text is
// empty on success, else the reason.
QString writesheet(const QString& pdfpath, const stemdoc& doc, const sheetfacts& facts) {
  const auto fail = [&pdfpath](const QString& reason) {
    return words::tr("Cannot write the patch sheet to %1: %2").arg(pdfpath, reason);
  };
  QSaveFile out(pdfpath);
  if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
  {
    // The writer lives in this block, so it is destroyed before out is committed.
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    // 300 dpi sets the device units that the mm value in drawpages derives from.
    pdf.setResolution(300);
    pdf.setCreator("stemdesk");
    pdf.setTitle(words::tr("Patch Sheet: %1").arg(facts.file.isEmpty() ? words::tr("Untitled") : facts.file));
    if (!drawpages(pdf, doc, facts)) {
      // Discards the temporary file, so an existing sheet at pdfpath is left untouched.
      out.cancelWriting();
      return fail(words::tr("the pages could not be drawn"));
    }
  }
  if (!out.commit()) return fail(out.errorString());
  return {};
}

void printsheet(QWidget* parent, const stemdoc& doc, const sheetfacts& facts) {
  // A4 landscape is only what the dialog starts with; the user may change it before printing.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(words::tr("Patch Sheet: %1").arg(facts.file.isEmpty() ? words::tr("Untitled") : facts.file));
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName("printsheet");
  dialog.setWindowTitle(words::tr("Print Patch Sheet"));
  // Cancelling the dialog prints nothing and reports nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  drawsheet(printer, doc, facts);
}

// Returns 0 when written; otherwise it prints "stemdesk: REASON" on stderr and returns 1.
int exportsheet(const std::string& pdfpath, const std::string& layoutpath) {
  const auto fail = [](const QString& why) {
    std::fprintf(stderr, "stemdesk: %s\n", why.toLocal8Bit().constData());
    return 1;
  };
  const layoutload loaded = loadlayout(layoutpath, false);
  if (!loaded) return fail(QString::fromStdString(loaded.error));
  // Text needs a graphical application object; without a display the
  // offscreen platform draws the same pages.
  std::unique_ptr<QGuiApplication> own;
  // An existing QGuiApplication is used as it is. Any other kind of application object cannot be
  // replaced, so that case fails. With none, one is made here.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QCoreApplication::instance()) return fail("the patch sheet needs a graphical application object");
    // Static, because QGuiApplication keeps argc and argv and they must outlive it. The arguments
    // choose the offscreen platform, so no display is needed.
    static int argc = 3;
    static char program[] = "stemdesk";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, option, platform, nullptr};
    // own is destroyed when the function returns, after the sheet has been written.
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  sheetfacts facts;
  const QString layout = QFile::decodeName(QByteArray::fromStdString(layoutpath));
  // The sheet shows only the layout's file name, not its folder.
  facts.file = QFileInfo(layout).fileName();
  facts.date = QDateTime::currentDateTime();
  const QString why = writesheet(QFile::decodeName(QByteArray::fromStdString(pdfpath)), *loaded.doc, facts);
  return why.isEmpty() ? 0 : fail(why);
}

}  // namespace stemdesk
