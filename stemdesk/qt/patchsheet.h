#pragma once
// The patch sheet: the stem table and its track map on paper, for the
// rack and the session notes. A PDF file, the print dialog, or the command
// line (--export-sheet) all draw the same pages.
#include <QDateTime>
#include <QString>
#include <string>

#include "stemtable.h"

class QPagedPaintDevice;
class QWidget;

namespace stemdesk {

struct sheetfacts {
  QString unit;    // the port or the unit's name, may be empty
  QDateTime date;  // now when not valid
  QString file;    // the layout file's name, empty for an untitled table
};

// A4 landscape: a title block (file, unit, date) and the track map on the
// first page, then the table, one line per row (name, tracks and format,
// port, start, length, S.Safe, P.Mast, GV-1 links, description), its
// header on every page, each page numbered "Page N of M". Written through a
// temporary file; empty when written, else why not.
QString writesheet(const QString& pdfpath, const stemdoc& doc, const sheetfacts& facts);

// The same pages on any device with pages (a QPrinter).
void drawsheet(QPagedPaintDevice& device, const stemdoc& doc, const sheetfacts& facts);

// The print dialog for the sheet, landscape A4 offered, then the pages.
void printsheet(QWidget* parent, const stemdoc& doc, const sheetfacts& facts);

// `stemdesk --export-sheet OUT.pdf FILE.znt`: loads the layout and writes
// its sheet (file names as the system's bytes). 0 when written; else 1
// with "stemdesk: REASON" on stderr. Needs no display: without an
// application object it makes one of its own on the offscreen platform
// (call it before any QCoreApplication is made, or under a QGuiApplication).
int exportsheet(const std::string& pdfpath, const std::string& layoutpath);

}  // namespace stemdesk
