#include "pickers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace znsr {

QString openbinfile(QWidget* parent) {
  // "Documents" at the top of the first volume, else wherever the dialog
  // likes to start.
  QString start = QDir::rootPath() + "Documents";
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
  return QFileDialog::getOpenFileName(parent, "Select a Bin file", start, "binary (*.bin)");
}

void openpdffile(QWidget* parent) {
  const QString file = QFileDialog::getOpenFileName(parent, "Select a pdf file", QCoreApplication::applicationDirPath(),
                                                    "PDFfile (*.pdf)");
  if (!file.isEmpty() && QFileInfo::exists(file)) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace znsr
