#pragma once
// The file pickers of flashlink.
#include <QString>
#include <QStringList>

class QWidget;

namespace znsr {

// "Select a Bin file": an image file, or empty when cancelled. The dialog
// starts in `folder` (the last image's) when it still exists.
QString openbinfile(QWidget* parent, const QString& folder = {});

// Where the product manuals are looked for, in order: the installed
// documentation (/usr/share/doc/flashlink/manuals), then the user's data
// folder (~/.local/share/flashlink/manuals).
QStringList manualfolders();
// The first of `folders` that holds a PDF file, or empty.
QString manualfolder(const QStringList& folders);
// What to say when none holds one: where to put them.
QString nomanuals(const QStringList& folders);

// "Select a pdf file" in the first folder that holds manuals; opens the
// chosen one with the desktop's viewer. Returns what to tell the user when
// there are none, else empty.
QString openpdffile(QWidget* parent);

}  // namespace znsr
