#pragma once
// Menu pieces both programs share.
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// An item with its objectName and, when given, its shortcut.
QAction* menuitem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys = {});

// "&Edit": Undo, Cut, Copy, Paste, Delete and Select All, acting on the text
// field that has the focus (the field of an editable combo box too).
QMenu* addeditmenu(QMenuBar* bar);
