#pragma once
#include <QString>

class p2view;
class unitlink;

namespace stemdesk {

class mainwindow;

// Renders the main window with the demo table, the Comm Port window's tabs,
// Set Format, Link To and the monitor to PNG files in `folder`. False when a
// file could not be written.
bool screenshots(mainwindow& main, unitlink& link, p2view& monitor, const QString& folder);

}  // namespace stemdesk
