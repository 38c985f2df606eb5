#include "pickers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace znsr {

QString openbinfile(QWidget* parent) {
  // "Documents" at the top of the first volume, else wherever the dialog
  // likes to start.
  QString start = QDir::rootPath() + "Documents";
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
  return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("flashlink", "Select a Bin file"), start,
                                      QCoreApplication::translate("flashlink", "binary (*.bin)"));
}

QStringList manualfolders() {
  return {"/usr/share/doc/flashlink/manuals",
          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/flashlink/manuals"};
}

QString manualfolder(const QStringList& folders) {
  for (const auto& folder : folders)
    if (!QDir(folder).entryList({"*.pdf", "*.PDF"}, QDir::Files | QDir::Readable).isEmpty()) return folder;
  return {};
}

QString nomanuals(const QStringList& folders) {
  return QCoreApplication::translate(
             "flashlink", "No product manuals found. Put the PDF manuals in %1 (for everyone) or %2 (for you).")
      .arg(folders.value(0), folders.value(1));
}

QString openpdffile(QWidget* parent) {
  const QStringList folders = manualfolders();
  const QString folder = manualfolder(folders);
  if (folder.isEmpty()) return nomanuals(folders);
  const QString file = QFileDialog::getOpenFileName(parent, QCoreApplication::translate("flashlink", "Select a pdf file"), folder,
                                                    QCoreApplication::translate("flashlink", "PDFfile (*.pdf)"));
  if (!file.isEmpty() && QFileInfo::exists(file)) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  return {};
}

}  // namespace znsr
