/*
 * Implements stemdesk's key on top of znkeyface. The caption lives in config::store under
 * captionkey(): open() loads it once, and setcaption() writes back a changed one. Painting draws a
 * rounded fill, the caption and a ring whose colour shows kdown. Mouse, keyboard and assistive
 * presses all go through pressdown, then release or presscancel; release emits action and then
 * mouseup1.
 */
#include "stemkey.h"

#include <QMouseEvent>
#include <QPainter>

#include "config.h"

using znkeydraw::drawcaption;
using znkeydraw::roundrect;
using znkeydraw::samename;

namespace stemdeskui {

znkey::znkey(config::store& settings, QWidget* parent, const QString& font)
    : znkeyface(parent, QColor(0x24, 0x4F, 0x6E), QColor(0xFF, 0xFF, 0xFF), -1), settings_(settings) {
  textfont = font;
}

std::string znkey::captionkey() const { return objectName().toStdString() + std::to_string(index); }

void znkey::open() {
  if (opened_) return;
  opened_ = true;
  // The caption size is set once, at opening, from the height then: a 28-pixel key gets 28 * 3 / 7
  // = 12.
  textsize = height() * 3 / 7;
  caption = QString::fromStdString(settings_.getstring(captionkey()));
  // Repainting comes before open1, so handlers that call setcaption compare against the loaded
  // caption.
  update();
  emit open1();
}

void znkey::Invalidate(bool) { update(); }

void znkey::redraw(QPainter& g) {
  const int w = width();
  const int h = height();
  g.setPen(Qt::NoPen);
  g.setBrush(lit ? litcolor : offcolor);
  roundrect(g, QRect(2, 2, w - 4, h - 4), 8);
  if (!caption.isEmpty()) {
    QFont font(textfont);
    font.setUnderline(underline);
    drawcaption(g, caption, font, textsize, lit ? TextLitcolor : TextOffColor, w, h);
  }
  drawring(g);
}

void znkey::drawring(QPainter& g) {
  g.setPen(kdown ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x49, 0x83, 0xB1));
  g.setBrush(Qt::NoBrush);
  // The pen's pixels lie on the rectangle's right and bottom edges, so the
  // ring ends on the key's last pixels.
  roundrect(g, QRect(0, 0, width() - 1, height() - 1), 8);
}

void znkey::setcaption(const QString& text) {
  if (text == caption) return;
  // A key with no name is not stored, since its configuration key would be the index alone.
  if (!objectName().isEmpty()) settings_.putconfig(captionkey(), text.toStdString());
  caption = text;
  update();
  announce();
}

void znkey::setcolor(const QString& name) {
  if (samename(name, "red"))
    litcolor = QColor(0xFF, 0x00, 0x00);
  else if (samename(name, "lime"))
    litcolor = QColor(0x00, 0xFF, 0x00);
  update();
}

// The radius is ignored, since both roundrects use a fixed 8.
void znkey::setrad(int) {}

void znkey::Togkey() { Togglelit(); }

void znkey::Togglelit() {
  lit = !lit;
  update();
  announce();
}

void znkey::Setvisible(bool flag) { setVisible(flag); }

void znkey::Setwidth(int w) { resize(w, height()); }

void znkey::pressdown(bool contextual) {
  kdown = true;
  update();
  emit mousedown1(contextual);
}

void znkey::pressup() { release(rect().center()); }

void znkey::presscancel() {
  // A cancelled press clears the ring but emits neither action nor mouseup1.
  kdown = false;
  update();
}

void znkey::release(QPoint at) {
  kdown = false;
  update();
  // action comes before mouseup1, so by the time mouseup1 arrives the key's work is already done.
  emit action();
  emit mouseup1(at.x(), at.y());
}

void znkey::mousePressEvent(QMouseEvent* event) {
  // Qt gives the pressed widget the mouse until release, so the key also
  // sees the release of a press that wandered off it.
#ifdef Q_OS_MACOS
  constexpr auto control = Qt::MetaModifier;
#else
  constexpr auto control = Qt::ControlModifier;
#endif
  // On macOS a Control-click comes in as MetaModifier, so the contextual test checks the modifier
  // that matches the platform.
  pressdown(event->button() == Qt::RightButton || (event->modifiers() & control));
}

void znkey::mouseReleaseEvent(QMouseEvent* event) { release(event->position().toPoint()); }

}  // namespace stemdeskui
