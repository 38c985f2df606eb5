#pragma once
// The canvas-drawn key of both programs: a rounded, coloured face with a
// centred caption, lit in a second colour when it acts as an indicator or a
// toggle. stemdesk and flashlink each carry their own variant under the same
// class name (stemdeskui::znkey, flashlinkui::znkey).
//
// Opening: the owner places the key, sets its objectName, its control
// `index` (for a key in a control array), its size and design properties,
// and then calls open() once. open() is the key's own opening: stemdesk's
// loads the caption stored under the key's name and index and raises open1;
// flashlink's takes its font from the store. Nothing opens by itself.
//
// Sizes (textsize, rad) are in the key's own pixels, as the drawing
// geometry reckons with them.
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <limits>
#include <string>

class QPainter;

namespace colors {
// The caption font of stemdesk's keys; each key sets it again as it opens.
extern QString textfont;
}  // namespace colors

namespace znkeydraw {
// Where the caption goes on a key w x h: x = (w - text width) / 2 and the
// baseline at (h + text size) / 2 - h / 8, the last term in whole pixels.
QPoint captionat(int w, int h, int textwidth, int textsize);
}  // namespace znkeydraw

// What both variants share: the face's colours and caption, the lit state
// and the small setters that only store a value and repaint.
class znkeyface : public QWidget {
 public:
  QColor litcolor{0x00, 0xFF, 0x40};
  QColor offcolor;
  bool lit = false;
  QString caption;
  QColor TextLitcolor{0x00, 0x00, 0x00};
  QColor TextOffColor;
  int textsize = 12;
  bool underline = false;
  int kursor = 0;
  int Tag;
  bool border = true;

  virtual void redraw(QPainter& g) = 0;
  virtual void setcaption(const QString& text) = 0;
  void setlit(bool flag);
  void setkursor(int n);
  // Sets the height and a caption size of h * 4 / 7.
  virtual void setheight(int h);
  // Tag = n, and the caption shows n.
  void settagnum(int n);
  void settextsize(int n);

 protected:
  znkeyface(QWidget* parent, QColor off, QColor textoff, int tag);
  void paintEvent(QPaintEvent* event) override;
};

namespace stemdeskui {

class znkey : public znkeyface {
  Q_OBJECT
 public:
  bool kdown = false;

  // The control index; a key outside a control array has the lowest 32-bit
  // integer, so the caption of `kcoms` is stored under "kcoms-2147483648".
  std::int32_t index = std::numeric_limits<std::int32_t>::min();

  explicit znkey(QWidget* parent = nullptr);

  // The key's opening: caption from the store, then open1. Once only.
  void open();
  // The configuration key of the caption: objectName and index.
  std::string captionkey() const;

  void Invalidate(bool flag = false);
  void redraw(QPainter& g) override;
  // Stores a changed caption under captionkey() (not for a key without a
  // name) and repaints; an unchanged caption does neither.
  void setcaption(const QString& text) override;
  // "red" or "lime" (letter case ignored) set litcolor; any name repaints.
  void setcolor(const QString& name);
  void setrad(int n);
  void Togkey();
  void Togglelit();
  void Setvisible(bool flag);
  void Setwidth(int w);
  void drawring(QPainter& g);

 signals:
  void open1();
  // A contextual click is a right click or a control click.
  void mousedown1(bool contextual);
  void action();
  void mouseup1(int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool opened_ = false;
};

}  // namespace stemdeskui

namespace flashlinkui {

class znkey : public znkeyface {
  Q_OBJECT
 public:
  QString Textfont = "tahoma";
  bool Bold = true;
  bool Italic = false;
  int rad = 6;  // corner size
  QString litcaption;      // shown while lit when flitcaption is set
  bool flitcaption = false;

  explicit znkey(QWidget* parent = nullptr);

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

 signals:
  // Raised as the mouse button goes down.
  void action();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace flashlinkui
