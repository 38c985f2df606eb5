#pragma once
// Window position and size kept in the configuration store under
// name + "_left", "_top", "_width", "_height".
#include <QString>

class QWidget;

namespace config {

class store;

void getwindowpoz(store& settings, QWidget* window, const QString& name);
void putwindowpoz(store& settings, QWidget* window, const QString& name);
void getwindowsize(store& settings, QWidget* window, const QString& name);
void putwindowsize(store& settings, QWidget* window, const QString& name);

}  // namespace config
