#include "pickers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "manuals.h"

namespace znsr {

QString openbinfile(QWidget* parent, const QString& folder) {
  // The last image's folder; else "Documents" at the top of the first
  // volume, else wherever the dialog likes to start.
  QString start = folder;
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::rootPath() + "Documents";
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
  return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("flashlink", "Select a Bin file"), start,
                                      QCoreApplication::translate("flashlink", "binary (*.bin)"));
}

// The manuals are looked for where any of the programs keeps them.
QStringList manualfolders() { return ::manualfolders({"flashlink"}); }

QString manualfolder(const QStringList& folders) { return ::manualfolder(folders); }

QString nomanuals(const QStringList& folders) { return ::nomanuals(folders); }

QString openpdffile(QWidget* parent) { return ::openmanual(parent, manualfolders()); }

}  // namespace znsr
