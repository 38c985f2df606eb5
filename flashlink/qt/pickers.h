#pragma once
// The file pickers of flashlink.
#include <QString>

class QWidget;

namespace znsr {

// "Select a Bin file": an image file, or empty when cancelled.
QString openbinfile(QWidget* parent);
// "Select a pdf file": opens the chosen manual with the desktop's viewer.
void openpdffile(QWidget* parent);

}  // namespace znsr
