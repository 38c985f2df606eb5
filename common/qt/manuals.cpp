/*
 * Builds the folders where PDF manuals may be, picks the first that holds one, and opens a file
 * the user chooses there with the desktop's viewer, or returns a message naming where to put them.
 */
#include "manuals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QStringList manualfolders(const QStringList& programs) {
  QStringList folders;
  // All system folders come first, then all user folders, so the list has two equal halves.
  for (const QString& p : programs) folders << "/usr/share/doc/" + p + "/manuals";
  for (const QString& p : programs)
    folders << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + p + "/manuals";
  return folders;
}

QString manualfolder(const QStringList& folders) {
  for (const auto& folder : folders)
    if (!QDir(folder).entryList({"*.pdf", "*.PDF"}, QDir::Files | QDir::Readable).isEmpty()) return folder;
  return {};
}

QString nomanuals(const QStringList& folders) {
  return QCoreApplication::translate("manuals",
                                     "No product manuals found. Put the PDF manuals in %1 (for everyone) or %2 (for you).")
      .arg(folders.value(0), folders.value(folders.size() / 2));
}

QString openmanual(QWidget* parent, const QStringList& folders) {
  const QString folder = manualfolder(folders);
  if (folder.isEmpty()) return nomanuals(folders);
  const QString file = QFileDialog::getOpenFileName(parent, QCoreApplication::translate("manuals", "Select a pdf file"), folder,
                                                    QCoreApplication::translate("manuals", "PDFfile (*.pdf)"));
  // A cancelled dialog gives an empty name and opens nothing; the result is empty either way,
  // since a message is only for missing manuals.
  if (!file.isEmpty() && QFileInfo::exists(file)) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  return {};
}
