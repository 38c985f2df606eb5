#pragma once
// Window position and size kept in the configuration store under
// name + "_left", "_top", "_width", "_height".
#include <QString>

class QWidget;

namespace config {

void getwindowpoz(QWidget* window, const QString& name);
void putwindowpoz(QWidget* window, const QString& name);
void getwindowsize(QWidget* window, const QString& name);
void putwindowsize(QWidget* window, const QString& name);

}  // namespace config
