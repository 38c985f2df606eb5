#pragma once
// The communications monitor, "P2 Communications View": one line per frame,
// newest on top. Every frame sent through its link's wire is mirrored to it
// while it is visible, and the reply parser echoes the received frames it
// chooses with the prefix "Rx-" (attach()).
//
// Beside each line's bytes the monitor shows the line's time (seconds since
// the first line, or the clock) and its meaning (p2meaning.h), each in a
// column that can be hidden; the choice is kept in the configuration store
// ("monitortime": "first", "clock" or "none"; "monitormeaning": "false"
// hides the meaning). A filter shows only the lines whose bytes or meaning
// hold its text, and "Hide idle poll" hides the watchdog's device type
// request and its answer (both keep the lines). Copy (Ctrl+C) and Save
// write lines as "time TAB line TAB meaning", oldest first; while lines are
// out of sight Save can write only the visible ones. Received lines have a
// colour of their own, taken from the palette; a "Δt" column gives the time
// since the line before. "Autoscroll" brings each new line into sight at
// the top; without it the lines in sight stay. A trace (the --trace file)
// can be started and stopped here. Below the list, the line's use in each
// direction is shown once a second from everything that crosses the line,
// whether the monitor lists it or not.
//
// Lines may come from any thread (the link's reader thread sends and parses
// during a firmware download). The calling thread takes the time and puts
// the bytes on a list behind a std::mutex; the GUI thread takes the list
// over after a payload-free wake-up, so lines keep their order, the sender
// pays only for a copy, and no data travels inside a Qt event. A line's
// texts are made only where they are shown, filtered, copied or saved.
// Widgets are touched on the GUI thread only.
//
// The list keeps the newest `p2lines::limit` lines; older ones are dropped.
#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lineuse.h"
#include "linestore.h"
#include "meaningwords.h"
#include "p2frame.h"
#include "p2parse.h"
#include "taskqueue.h"
#include "tracefile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class lineview;
namespace config {
class store;
}

// The monitor's lines, row 0 the newest, with a filter (see p2sr::linestore).
class p2lines : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr std::size_t limit = 100000;
  // Column 0 is the line itself, so that a row's first index holds it.
  enum column { linecolumn, timecolumn, meaningcolumn, deltacolumn, columns };

  explicit p2lines(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Lines in the order they happened; the last one becomes row 0. Lines
  // past the limit are dropped from the bottom.
  void add(std::vector<p2sr::monitorline>& lines);
  void clear();
  void setfilter(const QString& text);
  void sethideidle(bool on);
  void settimestyle(p2sr::timestyle style);
  // The text colours of sent and received lines (Qt::ForegroundRole).
  void setcolours(const QColor& sent, const QColor& received);
  p2sr::timestyle timestyle() const { return style_; }
  // The meanings in the language installed now.
  void retranslate();

  // Shown rows.
  std::string line(int row) const { return store_.row(static_cast<std::size_t>(row)).text(); }
  std::string meaning(int row) const { return store_.row(static_cast<std::size_t>(row)).meaning(); }
  int count() const { return static_cast<int>(store_.shown()); }
  // Every line kept, shown or not.
  int kept() const { return static_cast<int>(store_.kept()); }
  const p2sr::linestore& store() const { return store_; }

 private:
  p2sr::linestore store_{limit};
  std::unique_ptr<meaningwords> words_;
  p2sr::timestyle style_ = p2sr::timestyle::elapsed;
  QColor sent_, received_;
};

// How a program wants its monitor; each program's start-up fills one.
struct p2viewoptions {
  // Translated as the window opens, when it is this one.
  QString title = QT_TRANSLATE_NOOP("p2view", "P2 Communications View");
  int height = 394;  // the window's first height; it is 760 wide
  // A "No Ack" count of the commands the unit did not acknowledge.
  bool noack = false;
  // Hidden while it is built and until asked for.
  bool hidden = false;
};

class p2view : public QWidget {
  Q_OBJECT
 public:
  // Mirrors and watches `wire`, which must outlive it; one monitor per link.
  // The time column and the meaning column are kept in `settings`.
  p2view(const p2viewoptions& options, p2sr::wire& wire, config::store& settings, QWidget* parent = nullptr);
  ~p2view() override;

  // A line from all bytes, no prefix: "00 11 11 ".
  void showsent(const std::string& bytes);
  void showbytes(std::span<const std::uint8_t> bytes);
  // The prefix and the frame's own n + 3 bytes as its CMD1 counts them,
  // whatever follows in the buffer.
  void showframe(std::span<const std::uint8_t> frame, const std::string& prefix);

  // Any thread: whether senders and parsers should show anything.
  bool showing() const { return visible_.load(std::memory_order_relaxed) || keepall_.load(std::memory_order_relaxed); }
  // Keep every frame from the start, also while the window is hidden, so
  // that a session can be saved after the fact. Hidden, the
  // lines wait in bulk and go into the list when it is shown or a few
  // thousand have gathered.
  void setkeepall(bool on) { keepall_ = on; }

  void Clearall();
  void Showhide();
  void incnoack();  // only with options.noack

  // Lets `parser` echo its frames here.
  void attach(p2sr::replyparser& parser);

  // The selected lines, as Copy puts them on the clipboard.
  QString selectedtext() const;
  void copy();
  // Every line kept (or only the rows in sight), oldest first; false (after
  // a message) when the file cannot be written.
  bool save(const QString& path, bool visibleonly = false);
  // Save…: asks for a file (a save dialog unless `pickfile` is set); with
  // lines out of sight and "Visible lines only" checked, saves those in
  // sight.
  void saveas();
  std::function<QString()> pickfile;

  // A trace of everything on the line from now on, in the format of
  // --trace; false (after a message) when the file cannot be made.
  bool starttrace(const QString& path);
  void stoptrace();
  bool tracing() const { return trace_ != nullptr; }
  // The trace key: asks for a file (a save dialog unless `picktrace` is
  // set) and starts, or stops.
  void toggletrace();
  std::function<QString()> picktrace;

  // The colour of received lines on `palette`: the highlight's hue, light
  // on a dark base and dark on a light one, so it reads in either theme.
  static QColor receivedcolour(const QPalette& palette);
  // Shows a failure; a message box unless set.
  std::function<void(const QString&)> showmessage;

  // Shows the line's use since the last call; `now` in milliseconds of a
  // steady clock. The window's timer calls it once a second.
  void updateuse(std::int64_t now);

  const p2viewoptions& options() const { return options_; }
  p2lines* lines() const { return lines_; }

  // The prefix, then every byte as two hexadecimal digits and a blank.
  static std::string line(std::string_view prefix, std::span<const std::uint8_t> bytes);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void add(std::string_view prefix, std::span<const std::uint8_t> bytes);
  void takepending();
  void showcolumns();
  void settime(int choice);
  void showfiltering();
  void showtrace();

  p2viewoptions options_;
  p2sr::wire& wire_;
  config::store& settings_;
  p2lines* lines_;
  lineview* p2list_;
  QCheckBox* pf_;
  QLineEdit* filter_;
  QComboBox* timemode_;
  QCheckBox* showmeaning_;
  QLabel* lineuse_;
  QCheckBox* hideidle_;
  QCheckBox* autoscroll_;
  QCheckBox* visibleonly_;
  QPushButton* tracekey_;
  QLabel* lnoack_ = nullptr;
  std::unique_ptr<tracefile> trace_;

  std::atomic<bool> visible_{false};
  std::atomic<bool> keepall_{false};
  std::atomic<bool> paused_{false};

  std::mutex lock_;
  std::vector<p2sr::monitorline> pending_;
  bool wakeposted_ = false;
  taskqueue gui_;

  p2sr::lineuse use_;
  QTimer usetimer_;
  QElapsedTimer useclock_;
  bool useshown_ = false;  // the label shows traffic
};
