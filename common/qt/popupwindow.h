#pragma once
// Base of the small picker windows: exists hidden until `popup` shows it
// beside the mouse pointer.
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

class popupwindow : public QWidget {
  Q_OBJECT
 public:
  int popuptype = 0;
  int column = 0;
  int row = 0;

  explicit popupwindow(QWidget* parent = nullptr);

  void popup(const QString& title, int type, int listcolumn);

  // Top-left corner for a window `width` wide with the pointer at `mouse` on
  // a first screen `screenwidth` wide: right of the pointer unless it would
  // run off the screen.
  static QPoint placement(QPoint mouse, int width, int screenwidth);

  // Return (or Enter) clicks `confirm`, Escape clicks `cancel`, as a dialog's
  // keys do; a control that uses the key itself (an open list) keeps it.
  void keybuttons(QAbstractButton* confirm, QAbstractButton* cancel);

 signals:
  // Once, after the subclass has built its controls and before the first
  // popup, even when the window is made and shown in the same turn.
  void open1();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void opened();
  bool opened_ = false;
  QPointer<QAbstractButton> confirm_;
  QPointer<QAbstractButton> cancel_;
};
