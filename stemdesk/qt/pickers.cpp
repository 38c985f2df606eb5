/*
 * Holds the small popups and file dialogs behind the stem editor. Set Format edits a format key's
 * name and track list, and Link To picks a stem for a GV-1 link cell of the table. Each popup
 * keeps what it was opened for: the key index in one, the row, column and the table's rows
 * revision in the other. Its Set button hands that back through a callback (updateformat, cellset)
 * when one is set, then hides the window; Abort only hides it. The two file helpers ask for a .znt
 * name, starting in a documents folder.
 */
#include "pickers.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "linkto.h"
#include "stemtable.h"
#include "wording.h"

namespace stemdesk {

namespace {

// The object names let the buttons be found by name.
QToolButton* bevel(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  return b;
}

// Made without a parent; adding it to a group box's layout gives it one.
QLineEdit* field(const char* name, const QString& help) {
  auto* f = new QLineEdit;
  f->setObjectName(name);
  f->setToolTip(help);
  return f;
}

// "Documents" at the top of the first volume where there is one, else the
// user's own documents folder.
QString documents() {
  // On Unix, for instance, this is "/Documents".
  const QString top = QDir::rootPath() + "Documents";
  if (QFileInfo(top).isDir()) return top;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString zntfilter() { return wsetformat::tr("zntxt (*.znt);;All files (*)"); }

}  // namespace

// A fixed size, so the window cannot be resized.
wsetformat::wsetformat(QWidget* parent) : popupwindow(parent) {
  setObjectName("wsetformat");
  setWindowTitle(tr("Set Format"));
  setFixedSize(294, 185);

  auto* layout = new QVBoxLayout(this);
  auto* namebox = new QGroupBox(tr("Name"));
  tname_ = field("tname", tr("Enter Stem format here"));
  (new QVBoxLayout(namebox))->addWidget(tname_);
  auto* formatbox = new QGroupBox(tr("Track Format"));
  tformat_ = field("tformat", tr("Enter stem track list here as a comma separated list"));
  (new QVBoxLayout(formatbox))->addWidget(tformat_);
  auto* buttons = new QHBoxLayout;
  kabort_ = bevel(this, "kabort", tr("Abort"));
  kset_ = bevel(this, "kset", tr("Set"));
  buttons->addStretch();
  buttons->addWidget(kabort_);
  buttons->addWidget(kset_);
  layout->addWidget(namebox);
  layout->addWidget(formatbox);
  layout->addLayout(buttons);

  connect(kabort_, &QToolButton::clicked, this, &QWidget::hide);
  connect(kset_, &QToolButton::clicked, this, [this] {
    // a is the key index given to the last setformat call. An empty updateformat makes Set just
    // hide the window.
    if (updateformat) updateformat(a, tname_->text(), tformat_->text());
    hide();
  });
  keybuttons(kset_, kabort_);
}

// Must run before Set is pressed: it records the key and fills both fields, then shows the window
// with the cursor in the name.
void wsetformat::setformat(int index, const QString& caption, const QString& list) {
  a = index;
  tformat_->setText(list);
  tname_->setText(caption);
  popup(tr("Set Format"), 0, 0);
  tname_->setFocus();
}

// Keeps a reference to table_, so the table must outlive this window.
wlink::wlink(const stemtable& table, QWidget* parent) : popupwindow(parent), table_(table) {
  setObjectName("wlink");
  setWindowTitle(tr("Link To"));
  // A title bar without the usual close or resize buttons, so the window closes only through Abort
  // or Set.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(146, 101);
  plink_ = new QComboBox(this);
  plink_->setObjectName("plink");
  plink_->setGeometry(27, 22, 87, 20);
  kabort_ = bevel(this, "kabort", tr("Abort"));
  kabort_->setGeometry(18, 66, 48, 26);
  kset_ = bevel(this, "kset", tr("Set"));
  kset_->setGeometry(78, 66, 48, 26);

  connect(kabort_, &QToolButton::clicked, this, &QWidget::hide);
  connect(kset_, &QToolButton::clicked, this, [this] { kset_Action(); });
  keybuttons(kset_, kabort_);
}

// Records the cell and the table's rows revision, so that any later change of the rows marks the
// popup stale. The list is hidden while it is refilled.
void wlink::Settype(const QString& text, int listcolumn, int listrow) {
  row = listrow;
  column = listcolumn;
  revision_ = table_.rowsrevision();
  plink_->hide();
  plink_->clear();
  buildstem(text);
  plink_->show();
  popup(corewords(linktitle(listcolumn)), 1, listcolumn);
  // The title is the column's alone; which row is linked is said to a
  // screen reader with it.
  const QString stem =
      listrow < table_.rows()
          ? QString::fromStdString(table_.cell(table_.stemrow(listrow), stemtable::t_name)).trimmed()
          : QString();
  setAccessibleDescription(tr("Links row %1 (%2) to a stem of GV-1 #%3")
                               .arg(listrow + 1)
                               .arg(stem)
                               .arg(listcolumn == stemtable::t_gv2 ? 2 : 1));
}

// The choices come from the free stemdesk::buildstem for this column and text, and the first one
// is selected.
void wlink::buildstem(const QString& text) {
  for (const std::string& item : stemdesk::buildstem(table_, column, text.toStdString()))
    plink_->addItem(QString::fromStdString(item));
  plink_->setCurrentIndex(0);
}

// Stale once the rows' revision moved on since Settype, or once the row lies past the table's end.
bool wlink::stale() const { return table_.rowsrevision() != revision_ || row >= table_.rows(); }

// Only a visible popup that has gone stale is hidden; a hidden one is left alone.
void wlink::tablechanged() {
  if (isVisible() && stale()) hide();
}

void wlink::kset_Action() {
  // The row it was opened for may hold another stem by now, or be gone.
  if (!stale()) {
    // cellset may be empty, in which case Set only hides the window.
    if (cellset) cellset(row, column, plink_->currentText().toStdString());
  }
  hide();
}

// Starts in documents() with defaultname. QFileDialog returns an empty name when cancelled.
QString saveaszntfile(QWidget* parent, const QString& defaultname) {
  return QFileDialog::getSaveFileName(parent, wsetformat::tr("Select a file name "), QDir(documents()).filePath(defaultname),
                                      zntfilter());
}

// Same start folder and filter as saving; empty when cancelled.
QString openzntfile(QWidget* parent, const QString& defaultname) {
  return QFileDialog::getOpenFileName(parent, wsetformat::tr("Select a Format file"), QDir(documents()).filePath(defaultname),
                                      zntfilter());
}

}  // namespace stemdesk
