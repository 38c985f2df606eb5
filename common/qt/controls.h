#pragma once
// Small control factories both programs' windows build with.
#include <QString>

class QLabel;
class QToolButton;

// A bevel button: a tool button with its objectName and caption.
QToolButton* bevel(const char* name, const QString& caption);
// A label with its objectName.
QLabel* label(const char* name, const QString& text);
