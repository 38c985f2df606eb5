#pragma once
// The canvas-drawn key: a rounded, coloured face with a centred caption,
// lit in a second colour when it acts as an indicator or a toggle. Each
// program derives its own key from znkeyface with its colours, metrics,
// opening and mouse behaviour; the face knows no program.
//
// Sizes (textsize, rad) are in the key's own pixels, as the drawing
// geometry reckons with them.
//
// A key is a control like any button: Tab reaches it, Space and Return
// press it as a click does, a ring shows the focus, and an assistive tool
// sees a named button (or check box) through installaccessibility().
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class QFont;
class QPainter;
class QRect;

namespace znkeydraw {
// Where the caption goes on a key w x h: x = (w - text width) / 2 and the
// baseline at (h + text size) / 2 - h / 8, the last term in whole pixels.
QPoint captionat(int w, int h, int textwidth, int textsize);
// A rounded rectangle whose corner ellipse is `corner` wide and high; square
// corners at 0.
void roundrect(QPainter& g, const QRect& r, int corner);
// The caption in `font` at `size` pixels (0: the font's own), placed by
// captionat on a key w x h.
void drawcaption(QPainter& g, const QString& text, QFont font, int size, const QColor& colour, int w, int h);
// Letter case ignored, as colour names are given.
bool samename(const QString& a, const char* b);
}  // namespace znkeydraw

// What every key shares: the face's colours, caption and its font, the lit
// state and the small setters that only store a value and repaint.
class znkeyface : public QWidget {
 public:
  QColor litcolor{0x00, 0xFF, 0x40};
  QColor offcolor;
  bool lit = false;
  QString caption;
  // The caption's font family, given by the program that makes the key.
  QString textfont;
  QColor TextLitcolor{0x00, 0x00, 0x00};
  QColor TextOffColor;
  int textsize = 12;
  bool underline = false;
  int kursor = 0;
  int Tag;
  bool border = true;
  // Lit marks the user's choice among keys (a format, a display option),
  // not an indicator: the key is a check box to an assistive tool.
  bool checkable = false;

  virtual void redraw(QPainter& g) = 0;
  virtual void setcaption(const QString& text) = 0;
  void setlit(bool flag);
  void setkursor(int n);
  // Sets the height and a caption size of h * 4 / 7.
  virtual void setheight(int h);
  // Tag = n, and the caption shows n.
  void settagnum(int n);
  void settextsize(int n);
  void settextfont(const QString& family);

  // The text on the face now.
  virtual QString shown() const { return caption; }
  // Held down by the mouse or a key.
  virtual bool down() const { return false; }
  // What a click does, for the keyboard and assistive tools; a disabled key
  // does nothing.
  void press();

 protected:
  znkeyface(QWidget* parent, QColor off, QColor textoff, int tag);
  // The two halves of a click, as the mouse button goes down and comes up.
  // contextual: the press names the key instead of choosing it (a right
  // click, or the menu key).
  virtual void pressdown(bool contextual) = 0;
  virtual void pressup() = 0;
  // The focus went while a key held the key down: no click.
  virtual void presscancel() {}
  // Tells an assistive tool that the caption or the lit state changed.
  void announce();

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The key that went down on this key, until it comes up.
  int keydown_ = 0;
};

// Makes keys visible to assistive tools; once per program, before its
// windows are built. Further calls do nothing.
void installaccessibility();
