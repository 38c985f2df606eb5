#include "windowplace.h"

#include <QWidget>
#include <algorithm>

#include "config.h"

namespace config {

namespace {
std::string key(const QString& name, const char* suffix) { return (name + suffix).toStdString(); }
}  // namespace

void getwindowpoz(store& settings, QWidget* window, const QString& name) {
  QPoint place = window->pos();
  const int left = settings.getint(key(name, "_left"));
  if (settings.cfound()) place.setX(left);
  const int top = settings.getint(key(name, "_top"));
  // Never under the menu bar.
  if (settings.cfound()) place.setY(std::max(top, 30));
  window->move(place);
}

void putwindowpoz(store& settings, QWidget* window, const QString& name) {
  settings.putint(key(name, "_left"), window->x());
  settings.putint(key(name, "_top"), window->y());
}

void getwindowsize(store& settings, QWidget* window, const QString& name) {
  QSize size = window->size();
  const int width = settings.getint(key(name, "_width"));
  if (settings.cfound()) size.setWidth(width);
  const int height = settings.getint(key(name, "_height"));
  if (settings.cfound()) size.setHeight(height);
  window->resize(size);
}

void putwindowsize(store& settings, QWidget* window, const QString& name) {
  settings.putint(key(name, "_width"), window->width());
  settings.putint(key(name, "_height"), window->height());
}

}  // namespace config
