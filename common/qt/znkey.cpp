#include "znkey.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "config.h"

namespace colors {
QString textfont = "tahoma";
}

namespace znkeydraw {

QPoint captionat(int w, int h, int textwidth, int textsize) {
  return {static_cast<int>((w - textwidth) / 2.0), static_cast<int>((h + textsize) / 2.0) - h / 8};
}

}  // namespace znkeydraw

namespace {

bool samename(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A rounded rectangle whose corner ellipse is `corner` wide and high.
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
  g.drawText(znkeydraw::captionat(w, h, QFontMetrics(font).horizontalAdvance(text), size), text);
}

}  // namespace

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

void znkeyface::paintEvent(QPaintEvent*) {
  QPainter g(this);
  redraw(g);
}

namespace stemdeskui {

znkey::znkey(QWidget* parent) : znkeyface(parent, QColor(0x24, 0x4F, 0x6E), QColor(0xFF, 0xFF, 0xFF), -1) {}

std::string znkey::captionkey() const { return objectName().toStdString() + std::to_string(index); }

void znkey::open() {
  if (opened_) return;
  opened_ = true;
  colors::textfont = "tahoma";
  textsize = height() * 3 / 7;
  caption = QString::fromStdString(config::getstring(captionkey()));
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
    QFont font(colors::textfont);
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
  if (!objectName().isEmpty()) config::putconfig(captionkey(), text.toStdString());
  caption = text;
  update();
}

void znkey::setcolor(const QString& name) {
  if (samename(name, "red"))
    litcolor = QColor(0xFF, 0x00, 0x00);
  else if (samename(name, "lime"))
    litcolor = QColor(0x00, 0xFF, 0x00);
  update();
}

void znkey::setrad(int) {}

void znkey::Togkey() { Togglelit(); }

void znkey::Togglelit() {
  lit = !lit;
  update();
}

void znkey::Setvisible(bool flag) { setVisible(flag); }

void znkey::Setwidth(int w) { resize(w, height()); }

void znkey::mousePressEvent(QMouseEvent* event) {
  // Qt gives the pressed widget the mouse until release, so the key also
  // sees the release of a press that wandered off it.
  kdown = true;
  update();
#ifdef Q_OS_MACOS
  constexpr auto control = Qt::MetaModifier;
#else
  constexpr auto control = Qt::ControlModifier;
#endif
  emit mousedown1(event->button() == Qt::RightButton || (event->modifiers() & control));
}

void znkey::mouseReleaseEvent(QMouseEvent* event) {
  kdown = false;
  update();
  emit action();
  const QPoint at = event->position().toPoint();
  emit mouseup1(at.x(), at.y());
}

}  // namespace stemdeskui

namespace flashlinkui {

znkey::znkey(QWidget* parent) : znkeyface(parent, QColor(0xD0, 0xD0, 0xD0), QColor(0x00, 0x00, 0x00), 0) {}

void znkey::open() {
  Textfont = QString::fromStdString(config::getfont("basefont"));
  setheight(height());
}

void znkey::redraw(QPainter& g) {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return;
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? litcolor : offcolor);
    roundrect(p, QRect(1, 1, w - 1, h - 1), rad);
    const QString text = lit && flitcaption ? litcaption : caption;
    if (!text.isEmpty()) {
      QFont font(Textfont);
      font.setBold(Bold);
      font.setUnderline(underline);
      font.setItalic(Italic);
      drawcaption(p, text, font, textsize, lit ? TextLitcolor : TextOffColor, w, h);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    roundrect(p, QRect(0, 0, w - 1, h - 1), h <= 12 ? 0 : 6);
  }
  g.drawImage(0, 0, picture);
}

void znkey::setcaption(const QString& text) {
  caption = text;
  update();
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
  if (lit) update();
}

void znkey::mousePressEvent(QMouseEvent*) { emit action(); }

}  // namespace flashlinkui
