#pragma once
#include <QString>

class p2view;
class unitlink;

namespace flashlink {

class mainwindow;

// Renders each tab of the main window and the monitor to PNG files in
// `folder`. False when a file could not be written.
bool screenshots(mainwindow& main, unitlink& link, p2view& monitor, const QString& folder);

}  // namespace flashlink
