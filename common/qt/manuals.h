#pragma once
// The product manuals (PDF files) a program's Help offers: looked for in the
// system's documentation folder, then in the user's data folder.
#include <QString>
#include <QStringList>

class QWidget;

// "/usr/share/doc/<program>/manuals", then
// "$XDG_DATA_HOME/<program>/manuals" (~/.local/share), for each program named.
QStringList manualfolders(const QStringList& programs);
// The first folder holding a readable PDF; empty when none does.
QString manualfolder(const QStringList& folders);
// What to say when there is none: where to put them.
QString nomanuals(const QStringList& folders);
// Lets the user choose a manual in the first folder that has one and opens
// it with the desktop's viewer. Returns the message when there is none.
QString openmanual(QWidget* parent, const QStringList& folders);
