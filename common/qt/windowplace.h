#pragma once
// Window position and size kept in the configuration store under
// name + "_left", "_top", "_width", "_height".
#include <QString>

class QWidget;

// A window's content in a scroll area without a frame: the window may be
// made smaller than its controls want, and they scroll rather than overlap.
QWidget* scrollable(QWidget* content);
// Makes the window no larger than the free area of its screen (the first
// screen when it is on none), and moves it into that area: a size kept on
// a larger screen, or at twice the scale, still fits.
void fitonscreen(QWidget* window);

namespace config {

class store;

void getwindowpoz(store& settings, QWidget* window, const QString& name);
void putwindowpoz(store& settings, QWidget* window, const QString& name);
void getwindowsize(store& settings, QWidget* window, const QString& name);
void putwindowsize(store& settings, QWidget* window, const QString& name);

}  // namespace config
