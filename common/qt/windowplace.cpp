#include "windowplace.h"

#include <QWidget>
#include <algorithm>

#include "config.h"

namespace config {

namespace {
std::string key(const QString& name, const char* suffix) { return (name + suffix).toStdString(); }
}  // namespace

void getwindowpoz(QWidget* window, const QString& name) {
  QPoint place = window->pos();
  const int left = getint(key(name, "_left"));
  if (cfound()) place.setX(left);
  const int top = getint(key(name, "_top"));
  // Never under the menu bar.
  if (cfound()) place.setY(std::max(top, 30));
  window->move(place);
}

void putwindowpoz(QWidget* window, const QString& name) {
  putint(key(name, "_left"), window->x());
  putint(key(name, "_top"), window->y());
}

void getwindowsize(QWidget* window, const QString& name) {
  QSize size = window->size();
  const int width = getint(key(name, "_width"));
  if (cfound()) size.setWidth(width);
  const int height = getint(key(name, "_height"));
  if (cfound()) size.setHeight(height);
  window->resize(size);
}

void putwindowsize(QWidget* window, const QString& name) {
  putint(key(name, "_width"), window->width());
  putint(key(name, "_height"), window->height());
}

}  // namespace config
