#pragma once
// flashlink's key: acts as the mouse button goes down, takes its font from
// the store as it opens, and may show a second caption while lit.
#include "znkey.h"

namespace config {
class store;
}

namespace flashlinkui {

class znkey : public znkeyface {
  Q_OBJECT
 public:
  bool Bold = true;
  bool Italic = false;
  int rad = 6;  // corner size
  QString litcaption;      // shown while lit when flitcaption is set
  bool flitcaption = false;

  // The font is read from `settings` as the key opens.
  explicit znkey(config::store& settings, QWidget* parent = nullptr);

  // The key's opening: font from "basefont", then setheight(height()).
  void open();

  void redraw(QPainter& g) override;
  void setcaption(const QString& text) override;
  // "red", "lime" or anything else (a pale green), letter case ignored.
  void setcolor(const QString& name);
  // As every key, and a key below 12 pixels gets square corners.
  void setheight(int h) override;
  void setrad(int n);
  void Setlitcaption(const QString& text);
  QString shown() const override { return lit && flitcaption ? litcaption : caption; }

 signals:
  // Raised as the mouse button goes down.
  void action();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  // The key acts as it goes down, whatever presses it.
  void pressdown(bool contextual) override;
  void pressup() override {}

 private:
  config::store& settings_;
};

}  // namespace flashlinkui
