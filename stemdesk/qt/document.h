#pragma once
// The stem table as a document: the table and "O/P 2", the stem editor
// working on them, who the table belongs to (a file or the unit), the undo
// steps and the unsaved-changes question. The file itself (reading, saving,
// the disk watch, the recent files) is documentfile's.
//
// It knows no widget. The window forwards its edits here (change), shows
// what changed when `changed` comes, and answers the questions through the
// hooks; a test drives it the same way without a window.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "documentfile.h"
#include "editor.h"
#include "rowclip.h"
#include "stemtable.h"

class QUndoCommand;
class QUndoStack;
namespace config {
class store;
}

namespace stemdesk {

class layoutdocument : public QObject {
  Q_OBJECT
 public:
  layoutdocument(config::store& settings, QObject* parent = nullptr);
  ~layoutdocument() override;

  const stemdoc& doc() const { return doc_; }
  // The editor changes the table only through change() or a step the
  // window records right after (record).
  stemeditor& editor() { return editor_; }
  const stemeditor& editor() const { return editor_; }

  // The changes the window asks for by name, each recorded as one undo step
  // when it changed the table. The step's name is the caller's words, made
  // from the table after the change.
  //
  // A click on a cell: a flag or the port toggles (a stem moved to the
  // second port has "O/P 2" on, and the editor follows its stem); Link To
  // and the editor's row are the caller's to open.
  clickaction clickcell(int row, int column, const std::function<QString()>& step);
  // Deletes the stems of `rows` with their continuation rows; how many went.
  int deleterows(const std::vector<int>& rows, const std::function<QString(int stems)>& step);
  // Inserts the rows of `text` (copied rows) before the selected stem's.
  pasteresult paste(const std::string& text, const std::function<QString(const pasteresult&)>& step);
  // One cell set to `text` (Link To's choice for a link cell).
  void setcell(int row, int column, const std::string& text, const QString& step);

  QUndoStack* undostack() const { return undo_; }
  // The file (empty: untitled, or the table a read brought) and the name
  // the title and the save question give the document.
  const QString& filename() const { return identity_->file; }
  QString shownname() const;
  // The table shown is not what its file holds: edited since it was loaded
  // or saved, or the file changed or went away on disk since. Quit, Close
  // and Open ask before it is lost.
  bool modified() const;
  // Changed here since loaded or saved, whatever the disk did meanwhile.
  bool edited() const;
  // The table came from the unit and has not been saved to a file since.
  bool fromunit() const { return identity_->fromunit; }

  // Runs `edit` on the editor and says that the document changed; a
  // message it returns goes to `message`. Recorded as one undo step named
  // `step` when the table changed and `step` is not empty.
  void change(const std::function<std::string()>& edit, const QString& step = {});
  // The same, the step named from the table after the edit (the stem it
  // added or updated).
  void change(const std::function<std::string()>& edit, const std::function<QString()>& step);
  // One undo step named `step` when the table or "O/P 2" differ from the
  // last step; every change of the table ends here.
  void record(const QString& step);
  // Replaces the table and "O/P 2" with those of `from`.
  void replace(const stemdoc& from);
  // A read has completed: `read` replaces the table, a new document, the
  // unit's, with nothing to save until it is edited. Undo can go back to
  // the document before.
  void readfromunit(const stemdoc& read);
  // The name of the stem in `row` for an undo step's text.
  QString stemname(int row) const;

  // File > Save, Save As and Open. Each returns whether it was done.
  bool save();
  bool saveas();
  bool open(const QString& path);
  // Asks about unsaved changes: false when the user cancels or the save
  // fails, and the action asking must stop.
  bool maybesave();

  // The document's file as it is on disk now, against the bytes it was
  // loaded or saved with: the same (or no file), changed, or gone.
  using diskchange = documentfile::diskchange;
  diskchange ondiskstate() const { return file_->state(); }
  // The file changed on disk: loads it again. With edits of its own since
  // the file was loaded or saved, asks first whether to discard them
  // (askreload); nothing is saved over the file being reloaded.
  bool reload();
  // The file changed or went away and the user keeps the table shown: it
  // is no longer the file's, so it counts as unsaved.
  void keepshown();

  // The recent files, newest first; a name that no longer exists is taken
  // off (false) with a message.
  QStringList recentfiles() const;
  bool openrecent(const QString& path);

  // Questions and messages; replaceable for tests.
  enum class savechoice { save, discard, cancel };
  std::function<savechoice(const QString& file)> asksave;
  // "Reload FILE from disk and discard the changes here?": true to reload.
  std::function<bool(const QString& file)> askreload;
  std::function<QString(const QString& defaultname)> savefile;
  std::function<void(const QString&)> message;
  std::function<void(const QString&)> status;
  // True while an exchange owns the table: open and undo wait.
  std::function<bool()> busy;

 signals:
  // The table, "O/P 2" or the editor changed: the window shows them again.
  void changed();
  // The file name or its unsaved state changed.
  void titlechanged();
  // The document's file changed on disk or went away, or is as it was
  // again (none): said once for each change of that state.
  void ondisk(stemdesk::documentfile::diskchange state);

 private:
  // Who the document is: its file, or the unit it was read from. Every
  // undo step names the one it belongs to, so that undoing a Load or a Read
  // brings back the document before with its name, and Save After Save As
  // renames every step of the same document at once.
  struct identity {
    QString file;
    bool fromunit = false;
    // The undo index at which the table was last loaded, read or saved;
    // -1 when no step of the stack holds it any more.
    int savedat = 0;
    // The file's bytes as the table was loaded from or saved to it: what
    // the disk is compared with, whichever document is shown.
    QByteArray bytes;
  };
  using identityref = std::shared_ptr<identity>;
  // Starts a new document: the table now shown belongs to `next`.
  void newdocument(const QString& step, identityref next);
  void applystep(const stemdoc& d, const identityref& who);
  void push(QUndoCommand* step);
  // The table shown is the one in the document's file (or on the unit).
  void markclean();
  void say(const QString& text);
  bool isbusy() const { return busy && busy(); }
  // Watches the document's file from now on, compared with the bytes it
  // was loaded or saved with, and says at once when it differs.
  void watch();
  // Open without the question about unsaved changes.
  bool load(const QString& path, bool ask);

  config::store& settings_;
  stemdoc doc_;
  stemeditor editor_;
  stemdoc recorded_;
  identityref identity_;
  QUndoStack* undo_ = nullptr;
  documentfile* file_ = nullptr;
};

}  // namespace stemdesk
