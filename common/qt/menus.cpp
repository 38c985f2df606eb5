/*
 * Builds an Edit menu whose items act on whichever line edit has the focus when an item fires,
 * falling back to the window's own hook otherwise. The item lambda binds each action to a
 * QLineEdit member function and its hook; the two-function overload only fills undo and redo of an
 * edithooks.
 */
#include "menus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

QAction* menuitem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys) {
  auto* a = menu->addAction(text);
  a->setObjectName(name);
  if (!keys.isEmpty()) a->setShortcut(keys);
  return a;
}

QMenu* addeditmenu(QMenuBar* bar, std::function<void()> undo, std::function<void()> redo) {
  edithooks hooks;
  hooks.undo = std::move(undo);
  hooks.redo = std::move(redo);
  return addeditmenu(bar, std::move(hooks));
}

QMenu* addeditmenu(QMenuBar* bar, edithooks hooks) {
  auto* edit = bar->addMenu(QCoreApplication::translate("menus", "&Edit"));
  edit->setObjectName("EditMenu");
  auto item = [edit](const char* name, const QString& text, auto op, const QKeySequence& keys = {},
                     std::function<void()> otherwise = {}) {
    // op and the hook are copied into the slot, so each item keeps its hook after addeditmenu
    // returns.
    QObject::connect(menuitem(edit, name, text, keys), &QAction::triggered, edit, [op, otherwise] {
      // The focus is looked up when the item fires, not when the menu is built, so one item serves
      // every field of the window.
      QWidget* focus = QApplication::focusWidget();
      auto* field = qobject_cast<QLineEdit*>(focus);
      // For a combo box its line edit is used; a combo without one gives null and falls to the
      // hook.
      if (auto* combo = qobject_cast<QComboBox*>(focus)) field = combo->lineEdit();
      if (field)
        (field->*op)();
      else if (otherwise)
        otherwise();
    });
  };
  item("EditUndo", QCoreApplication::translate("menus", "&Undo"), &QLineEdit::undo, QKeySequence("Ctrl+Z"), std::move(hooks.undo));
  item("EditRedo", QCoreApplication::translate("menus", "&Redo"), &QLineEdit::redo, QKeySequence("Ctrl+Shift+Z"), std::move(hooks.redo));
  edit->addSeparator()->setObjectName("UntitledMenu1");
  item("EditCut", QCoreApplication::translate("menus", "Cu&t"), &QLineEdit::cut, QKeySequence("Ctrl+X"), std::move(hooks.cut));
  item("EditCopy", QCoreApplication::translate("menus", "&Copy"), &QLineEdit::copy, QKeySequence("Ctrl+C"), std::move(hooks.copy));
  item("EditPaste", QCoreApplication::translate("menus", "&Paste"), &QLineEdit::paste, QKeySequence("Ctrl+V"), std::move(hooks.paste));
  // Delete gets no shortcut, so the Delete key stays with whichever widget has the focus.
  item("EditClear", QCoreApplication::translate("menus", "&Delete"), &QLineEdit::del, {}, std::move(hooks.del));
  edit->addSeparator()->setObjectName("UntitledMenu0");
  item("EditSelectAll", QCoreApplication::translate("menus", "Select &All"), &QLineEdit::selectAll, QKeySequence("Ctrl+A"), std::move(hooks.selectall));
  return edit;
}
