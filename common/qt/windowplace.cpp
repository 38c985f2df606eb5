#include "windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "config.h"

QWidget* scrollable(QWidget* content) {
  auto* area = new QScrollArea;
  area->setObjectName("scrollarea");
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // The controls inside take the focus, not the area around them.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidget(content);
  return area;
}

void fitonscreen(QWidget* window) {
  // Pictures and tests draw windows off any screen, at their own size.
  if (QGuiApplication::platformName() == "offscreen") return;
  const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Room for the title bar and the frame the window manager adds.
  const QRect area = screen->availableGeometry().adjusted(0, 0, 0, -32);
  const QSize size = window->size().boundedTo(area.size());
  if (size != window->size()) window->resize(size);
  const int x = std::clamp(window->x(), area.left(), std::max(area.left(), area.right() - size.width()));
  const int y = std::clamp(window->y(), area.top(), std::max(area.top(), area.bottom() - size.height()));
  if (QPoint(x, y) != window->pos()) window->move(x, y);
}

namespace config {

namespace {
std::string key(const QString& name, const char* suffix) { return (name + suffix).toStdString(); }
}  // namespace

void getwindowpoz(store& settings, QWidget* window, const QString& name) {
  // A place no desktop reaches (a settings file edited by hand or damaged)
  // is not taken: every sum of it with a size would overflow.
  constexpr int farthest = 65536;
  QPoint place = window->pos();
  const int left = settings.getint(key(name, "_left"));
  if (settings.cfound() && left >= -farthest && left <= farthest) place.setX(left);
  const int top = settings.getint(key(name, "_top"));
  // Never under the menu bar.
  if (settings.cfound() && top >= -farthest && top <= farthest) place.setY(std::max(top, 30));
  window->move(place);
}

void putwindowpoz(store& settings, QWidget* window, const QString& name) {
  settings.putint(key(name, "_left"), window->x());
  settings.putint(key(name, "_top"), window->y());
}

void getwindowsize(store& settings, QWidget* window, const QString& name) {
  // A side no screen has (a settings file edited by hand or damaged) is
  // not taken: the window keeps its own. A window that big would be drawn
  // into a buffer of that size before any screen could fit it.
  constexpr int largestside = 8192;
  const auto taken = [&](const char* suffix, int& side) {
    const int stored = settings.getint(key(name, suffix));
    if (settings.cfound() && stored >= 1 && stored <= largestside) side = stored;
  };
  int width = window->width();
  int height = window->height();
  taken("_width", width);
  taken("_height", height);
  window->resize(width, height);
}

void putwindowsize(store& settings, QWidget* window, const QString& name) {
  settings.putint(key(name, "_width"), window->width());
  settings.putint(key(name, "_height"), window->height());
}

}  // namespace config
