#pragma once
// Small control factories both programs' windows build with.
#include <QString>

class QAbstractButton;
class QLabel;
class QStatusBar;
class QToolButton;

// A bevel button: a tool button with its objectName and caption, pressed
// by Return as well as Space.
QToolButton* bevel(const char* name, const QString& caption);
// A label with its objectName.
QLabel* label(const char* name, const QString& text);
// The status bar's message is painted, not held by a child: a screen
// reader learns it as the bar's name, which follows every message.
void namebymessage(QStatusBar* bar);
// Return and Enter press the focused button as Space does (a tool button,
// or a push button outside a dialog, takes only Space).
void pressonreturn(QAbstractButton* button);
