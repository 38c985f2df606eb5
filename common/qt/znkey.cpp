/*
 * Provides drawing helpers that a subclass's `redraw` can use, and a key base whose setters store
 * a value and repaint. A keyboard click is split into `pressdown` and `pressup`, like a mouse
 * click. `keydown_` holds the key that started the press, so that only that key's release
 * completes it, and losing the focus cancels the press instead. `paintEvent` lets the subclass
 * draw the face first, then adds the focus ring on top.
 */
#include "znkey.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace znkeydraw {

QPoint captionat(int w, int h, int textwidth, int textsize) {
  // w 60, h 40, text 30 wide at size 12: x = (60-30)/2 = 15; baseline = 52/2 - 40/8 = 26 - 5 = 21.
  return {static_cast<int>((w - textwidth) / 2.0), static_cast<int>((h + textsize) / 2.0) - h / 8};
}

bool samename(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

void roundrect(QPainter& g, const QRect& r, int corner) {
  // Qt takes corner radii, so a corner ellipse `corner` wide has radius corner/2.
  if (corner <= 0)
    g.drawRect(r);
  else
    g.drawRoundedRect(r, corner / 2.0, corner / 2.0);
}

void drawcaption(QPainter& g, const QString& text, QFont font, int size, const QColor& colour, int w, int h) {
  // With size 0 the font keeps its own size, but captionat still gets 0, so the baseline sits at
  // h/2 - h/8.
  if (size > 0) font.setPixelSize(size);
  g.setFont(font);
  g.setPen(colour);
  g.drawText(captionat(w, h, QFontMetrics(font).horizontalAdvance(text), size), text);
}

}  // namespace znkeydraw

znkeyface::znkeyface(QWidget* parent, QColor off, QColor textoff, int tag)
    : QWidget(parent), offcolor(off), TextOffColor(textoff), Tag(tag) {
  setFocusPolicy(Qt::StrongFocus);
}

void znkeyface::press() {
  // A press from code is never contextual: down, then up at once.
  if (!isEnabled()) return;
  pressdown(false);
  pressup();
}

void znkeyface::setlit(bool flag) {
  // An unchanged state neither repaints nor announces.
  if (flag == lit) return;
  lit = flag;
  update();
  announce();
}

void znkeyface::setkursor(int n) {
  if (n == kursor) return;
  kursor = n;
  update();
}

void znkeyface::setheight(int h) {
  resize(width(), h);
  // Integer arithmetic: h 35 gives 140/7 = 20.
  textsize = h * 4 / 7;
}

void znkeyface::settagnum(int n) {
  Tag = n;
  setcaption(QString::number(n));
}

void znkeyface::settextsize(int n) {
  textsize = n;
  update();
}

void znkeyface::settextfont(const QString& family) {
  if (family == textfont) return;
  textfont = family;
  update();
}

void znkeyface::paintEvent(QPaintEvent*) {
  QPainter g(this);
  redraw(g);
  // The ring is drawn only on a focused key, over whatever redraw painted.
  if (!hasFocus()) return;
  // Two tones inside the face's edge: the highlight shows on a light face,
  // the line inside it on a dark one.
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(Qt::NoBrush);
  g.setPen(QPen(palette().color(QPalette::Highlight), 2));
  g.drawRoundedRect(QRectF(2, 2, width() - 4, height() - 4), 4, 4);
  g.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
  g.drawRoundedRect(QRectF(3.5, 3.5, width() - 7, height() - 7), 3, 3);
}

namespace {

bool clickkey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void znkeyface::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // A Space, Return, Enter or Menu key with Shift, Ctrl or similar held goes to QWidget, like any
  // other key.
  if (!plain || !(clickkey(key) || key == Qt::Key_Menu)) {
    QWidget::keyPressEvent(event);
    return;
  }
  // A held key repeats; the click is one.
  if (!event->isAutoRepeat() && keydown_ == 0 && isEnabled()) {
    keydown_ = key;
    pressdown(key == Qt::Key_Menu);
  }
  event->accept();
}

void znkeyface::keyReleaseEvent(QKeyEvent* event) {
  // Only the release of the key that started the press is handled here.
  if (keydown_ == 0 || event->key() != keydown_) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  // Auto-repeat releases are swallowed; only the real release completes the click.
  if (event->isAutoRepeat()) return;
  keydown_ = 0;
  pressup();
}

void znkeyface::focusOutEvent(QFocusEvent* event) {
  if (keydown_ != 0) {
    keydown_ = 0;
    // presscancel, not pressup, so no click happens.
    presscancel();
  }
  QWidget::focusOutEvent(event);
}
