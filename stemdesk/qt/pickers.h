#pragma once
// stemdesk's picker windows (Set Format, Link To) and the layout file
// dialogs. The pickers are made once, hidden, and only shown and hidden
// afterwards. In both, Return presses "Set" and Escape "Abort".
#include <QString>
#include <cstdint>
#include <functional>

#include "popupwindow.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace stemdesk {

class stemtable;

// "Set Format": a new caption and track list for format key 0 to 4.
class wsetformat : public popupwindow {
  Q_OBJECT
 public:
  explicit wsetformat(QWidget* parent = nullptr);

  // Shows the window for key `index` with its caption and list.
  void setformat(int index, const QString& caption, const QString& list);

  // The key the window is open for.
  int a = 0;
  // "Set": key a, the caption and the list typed.
  std::function<void(int index, const QString& caption, const QString& list)> updateformat;

 private:
  QLineEdit* tname_;
  QLineEdit* tformat_;
  QToolButton* kabort_;
  QToolButton* kset_;
};

// "Link To": links the clicked cell of "GV-1 #1" or "GV-1 #2" to a stem of
// that GV-1. It writes only into the row it was opened for: when the
// table's rows change while it is open, it closes without writing.
class wlink : public popupwindow {
  Q_OBJECT
 public:
  explicit wlink(const stemtable& table, QWidget* parent = nullptr);

  // Opens the window for the cell at row, column whose text is `text`.
  void Settype(const QString& text, int listcolumn, int listrow);
  // The window owner's news that the table changed: rows added, moved or
  // removed since the opening close the window.
  void tablechanged();

  // "Set": the owner writes the chosen text into the cell.
  std::function<void(int row, int column, const std::string& text)> cellset;

 private:
  void buildstem(const QString& text);
  void kset_Action();
  bool stale() const;

  const stemtable& table_;
  std::uint64_t revision_ = 0;
  QComboBox* plink_;
  QToolButton* kabort_;
  QToolButton* kset_;
};

// The layout file dialogs, starting in the "Documents" folder. Each returns
// the name the user chose as chosen, or empty text when cancelled.
QString saveaszntfile(QWidget* parent, const QString& defaultname);
QString openzntfile(QWidget* parent, const QString& defaultname);

}  // namespace stemdesk
