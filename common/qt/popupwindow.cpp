/*
 * A hidden top-level window that a caller shows beside the mouse pointer with `popup`, which
 * records the caller's type and list column and then places, titles, shows and raises it. `open1`
 * is emitted once, through `opened`: either from the zero-delay timer queued in the constructor or
 * from the first `popup`, whichever runs first, and `opened_` turns the other call into a no-op.
 * `keybuttons` stores the two buttons that `keyPressEvent` clicks for unmodified Return/Enter and
 * Escape.
 */
#include "popupwindow.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

popupwindow::popupwindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  hide();
  // Subclasses build their controls in their constructors; `open1` follows
  // once they are complete.
  QTimer::singleShot(0, this, [this] { opened(); });
}

void popupwindow::opened() {
  if (opened_) return;
  opened_ = true;
  emit open1();
}

QPoint popupwindow::placement(QPoint mouse, int width, int screenwidth) {
  // With 40 pixels between pointer and window: mouse.x 900, width 200 on a 1024-wide screen gives
  // 900+200+40 = 1140 > 1024, so left = 900-200-40 = 660; mouse.x 500 gives 740 ≤ 1024, so left =
  // 540.
  const int left = screenwidth < mouse.x() + width + 40 ? mouse.x() - width - 40 : mouse.x() + 40;
  return {left, mouse.y()};
}

void popupwindow::popup(const QString& title, int type, int listcolumn) {
  opened();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the placement assumes a 1024-pixel width.
  const int screenwidth = screen ? screen->geometry().width() : 1024;
  move(placement(QCursor::pos(), width(), screenwidth));
  setWindowTitle(title);
  popuptype = type;
  column = listcolumn;
  show();
  raise();
}

void popupwindow::keybuttons(QAbstractButton* confirm, QAbstractButton* cancel) {
  confirm_ = confirm;
  cancel_ = cancel;
}

void popupwindow::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is dropped so the keypad's Enter counts as an unmodified key.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  QAbstractButton* button = nullptr;
  if (modifiers == Qt::NoModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) button = confirm_;
    if (event->key() == Qt::Key_Escape) button = cancel_;
  }
  // A key that maps to no button, or to a button that was never set or has been destroyed (the
  // QPointer is then null), goes on to QWidget.
  if (!button) {
    QWidget::keyPressEvent(event);
    return;
  }
  // A disabled button does nothing, as it would under the mouse.
  button->click();
  // Accepted, the key does not reach the parent widget.
  event->accept();
}
