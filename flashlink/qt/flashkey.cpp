/*
 * Draws a key into an offscreen image: a rounded body in the lit or off colour, the shown caption,
 * then a black outline. It emits action when the mouse button goes down or when pressed in any
 * other way. open() must run to take the font from the settings.
 */
#include "flashkey.h"

#include <QImage>
#include <QPainter>

#include "config.h"

using znkeydraw::drawcaption;
using znkeydraw::roundrect;
using znkeydraw::samename;

namespace flashlinkui {

znkey::znkey(config::store& settings, QWidget* parent)
    : znkeyface(parent, QColor(0xD0, 0xD0, 0xD0), QColor(0x00, 0x00, 0x00), 0), settings_(settings) {
  // Used until open() reads "basefont".
  textfont = "tahoma";
}

void znkey::open() {
  textfont = QString::fromStdString(settings_.getfont("basefont"));
  // Reapplying the height also reapplies the square-corner rule for short keys.
  setheight(height());
}

void znkey::redraw(QPainter& g) {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return;
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    // The painter lives in this block so it is done with the picture before the picture is drawn
    // onto `g`.
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? litcolor : offcolor);
    // The body is inset by one pixel under the outline.
    roundrect(p, QRect(1, 1, w - 1, h - 1), rad);
    const QString text = shown();
    if (!text.isEmpty()) {
      QFont font(textfont);
      font.setBold(Bold);
      font.setUnderline(underline);
      font.setItalic(Italic);
      drawcaption(p, text, font, textsize, lit ? TextLitcolor : TextOffColor, w, h);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The outline's corners ignore `rad`: square up to 12 pixels high, else 6.
    roundrect(p, QRect(0, 0, w - 1, h - 1), h <= 12 ? 0 : 6);
  }
  g.drawImage(0, 0, picture);
}

void znkey::setcaption(const QString& text) {
  caption = text;
  update();
  announce();
}

void znkey::setcolor(const QString& name) {
  if (samename(name, "red")) {
    litcolor = QColor(0xFF, 0x00, 0x00);
    TextLitcolor = QColor(0xFF, 0xFF, 0xFF);
  } else if (samename(name, "lime")) {
    litcolor = QColor(0x00, 0xFF, 0x00);
    TextLitcolor = QColor(0x00, 0x00, 0x00);
  } else {
    litcolor = QColor(0xC5, 0xFF, 0xC5);
    TextLitcolor = QColor(0x00, 0x00, 0x00);
  }
  update();
}

void znkey::setheight(int h) {
  znkeyface::setheight(h);
  if (h < 12) rad = 0;
}

void znkey::setrad(int n) {
  rad = n;
  update();
}

void znkey::Setlitcaption(const QString& text) {
  if (text == litcaption) return;
  litcaption = text;
  flitcaption = !text.isEmpty();
  // An unlit key shows the plain caption, so it needs no repaint.
  if (!lit) return;
  update();
  announce();
}

void znkey::mousePressEvent(QMouseEvent*) { emit action(); }

void znkey::pressdown(bool) { emit action(); }

}  // namespace flashlinkui
