#include "popupwindow.h"

#include <QCursor>
#include <QGuiApplication>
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
  const int left = screenwidth < mouse.x() + width + 40 ? mouse.x() - width - 40 : mouse.x() + 40;
  return {left, mouse.y()};
}

void popupwindow::popup(const QString& title, int type, int listcolumn) {
  opened();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenwidth = screen ? screen->geometry().width() : 1024;
  move(placement(QCursor::pos(), width(), screenwidth));
  setWindowTitle(title);
  popuptype = type;
  column = listcolumn;
  show();
  raise();
}
