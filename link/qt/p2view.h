#pragma once
// The communications monitor, "P2 Communications View": one line per frame,
// newest on top. Every frame sent through p2sr::p2write is mirrored to it
// while it is visible, and the reply parser echoes the received frames it
// chooses with the prefix "Rx-" (attach()).
//
// Lines may come from any thread (the link's reader thread sends and parses
// during a firmware download). The calling thread builds the text and puts
// it on a list behind a std::mutex; the GUI thread takes the list over after
// a payload-free wake-up, so lines keep their order and no data travels
// inside a Qt event. Widgets are touched on the GUI thread only.
//
// The list keeps the newest `p2lines::limit` lines; older ones are dropped.
#include <QAbstractListModel>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "p2frame.h"
#include "p2parse.h"
#include "taskqueue.h"

class QCheckBox;
class QLabel;
class QPushButton;
class lineview;

// The monitor's lines, row 0 the newest.
class p2lines : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr std::size_t limit = 100000;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Lines in the order they happened; the last one becomes row 0. Rows past
  // the limit are dropped from the bottom.
  void add(std::vector<std::string>& lines);
  void clear();
  const std::string& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }
  int count() const { return static_cast<int>(lines_.size()); }

 private:
  std::deque<std::string> lines_;
};

class p2view : public QWidget {
  Q_OBJECT
 public:
  // stemdesk's window is 544 x 371 and counts unacknowledged commands in
  // "No Ack"; flashlink's is 544 x 365 without it.
  enum class variant { stemdesk, flashlink };

  // Attaches itself to the send path; one monitor per program.
  explicit p2view(variant which, QWidget* parent = nullptr);
  ~p2view() override;

  // A line from all bytes, no prefix: "00 11 11 ".
  void Disp_string(const std::string& bytes);
  void Disp_mb(std::span<const std::uint8_t> bytes);
  // The prefix and the frame's own n + 3 bytes as its CMD1 counts them,
  // whatever follows in the buffer.
  void Disp_array(std::span<const std::uint8_t> frame, const std::string& prefix);

  // Any thread: whether senders and parsers should show anything.
  bool showing() const { return visible_.load(std::memory_order_relaxed); }

  void Clearall();
  void Showhide();
  void incnoack();  // stemdesk

  // Lets `parser` echo its frames here.
  void attach(p2sr::replyparser& parser);

  variant which() const { return which_; }
  p2lines* lines() const { return lines_; }

  // The prefix, then every byte as two hexadecimal digits and a blank.
  static std::string line(std::string_view prefix, std::span<const std::uint8_t> bytes);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void add(std::string text);
  void takepending();

  variant which_;
  p2lines* lines_;
  lineview* p2list_;
  QCheckBox* pf_;
  QLabel* lnoack_ = nullptr;

  std::atomic<bool> visible_{false};
  std::atomic<bool> paused_{false};

  std::mutex lock_;
  std::vector<std::string> pending_;
  bool wakeposted_ = false;
  taskqueue gui_;
};
