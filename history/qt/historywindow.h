#pragma once
// The History window both programs show: the exchanges with units, newest
// first, filtered by unit and kind, with the details of the one selected;
// its table can be opened (stemdesk) and the list exported as CSV.
#include <QDialog>
#include <functional>
#include <memory>

#include "historystore.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace history {

class entrymodel;

class window : public QDialog {
  Q_OBJECT
 public:
  // The newest this many entries are listed; the rest are in the export.
  static constexpr int shown = 1000;

  // Opens the history file at `path` (history::defaultpath()).
  explicit window(const QString& path, QWidget* parent = nullptr);
  ~window() override;

  // Open Table: takes the selected entry's table and a title naming it.
  // Without it (flashlink) the button is hidden.
  std::function<void(const QByteArray& table, const QString& title)> opentable;
  // The file to export to, empty to cancel; a save dialog unless replaced
  // (tests).
  std::function<QString(const QString& suggested)> choosefile;
  // A message box unless replaced (tests).
  std::function<void(const QString& text)> showmessage;

  // Reads the file again (another program may have written it), keeping the
  // filters and the selected entry.
  void refresh();
  history::store& records() { return store_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillunits();
  void selected();
  void openselected();
  void exportlist();
  filter chosen() const;
  const entry* current() const;
  QString describe(const entry& e) const;

  store store_;
  entrymodel* model_ = nullptr;
  QComboBox* unit_ = nullptr;
  QComboBox* kind_ = nullptr;
  QTableView* list_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QLabel* state_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* export_ = nullptr;
};

// A kind as the window names it, in the program's language.
QString kindlabel(kind k);

}  // namespace history
