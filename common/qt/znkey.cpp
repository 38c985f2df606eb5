#include "znkey.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace znkeydraw {

QPoint captionat(int w, int h, int textwidth, int textsize) {
  return {static_cast<int>((w - textwidth) / 2.0), static_cast<int>((h + textsize) / 2.0) - h / 8};
}

bool samename(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

void roundrect(QPainter& g, const QRect& r, int corner) {
  if (corner <= 0)
    g.drawRect(r);
  else
    g.drawRoundedRect(r, corner / 2.0, corner / 2.0);
}

void drawcaption(QPainter& g, const QString& text, QFont font, int size, const QColor& colour, int w, int h) {
  if (size > 0) font.setPixelSize(size);
  g.setFont(font);
  g.setPen(colour);
  g.drawText(captionat(w, h, QFontMetrics(font).horizontalAdvance(text), size), text);
}

}  // namespace znkeydraw

znkeyface::znkeyface(QWidget* parent, QColor off, QColor textoff, int tag)
    : QWidget(parent), offcolor(off), TextOffColor(textoff), Tag(tag) {}

void znkeyface::setlit(bool flag) {
  if (flag == lit) return;
  lit = flag;
  update();
}

void znkeyface::setkursor(int n) {
  if (n == kursor) return;
  kursor = n;
  update();
}

void znkeyface::setheight(int h) {
  resize(width(), h);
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
}
