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

// What the Edit items do when no text field has the focus (empty: nothing).
struct edithooks {
  std::function<void()> undo, redo, cut, copy, paste, del, selectall;
};

// "&Edit": Undo, Redo, Cut, Copy, Paste, Delete and Select All, acting on
// the text field that has the focus (the field of an editable combo box
// too). Without such a field each item calls its hook instead, where a
// window has changes of its own to take back or rows to copy.
QMenu* addeditmenu(QMenuBar* bar, edithooks hooks = {});
QMenu* addeditmenu(QMenuBar* bar, std::function<void()> undo, std::function<void()> redo = {});
