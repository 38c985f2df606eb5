#pragma once
// Menu pieces both programs share.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// An item with its objectName and, when given, its shortcut.
QAction* menuitem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys = {});

// "&Edit": Undo, Redo, Cut, Copy, Paste, Delete and Select All, acting on
// the text field that has the focus (the field of an editable combo box
// too). Undo and Redo call `undo` and `redo` instead when no text field has
// the focus, where a window has changes of its own to take back.
QMenu* addeditmenu(QMenuBar* bar, std::function<void()> undo = {}, std::function<void()> redo = {});
