#include "p2view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "lineview.h"
#include "znsr.h"

int p2lines::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant p2lines::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count()) return {};
  const std::string& text = line(index.row());
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void p2lines::add(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::size_t first = 0;
  if (lines.size() > limit) first = lines.size() - limit;
  const std::size_t adding = lines.size() - first;
  const std::size_t overflow = lines_.size() + adding > limit ? lines_.size() + adding - limit : 0;
  if (overflow > 0) {
    beginRemoveRows({}, count() - static_cast<int>(overflow), count() - 1);
    lines_.erase(lines_.end() - static_cast<std::ptrdiff_t>(overflow), lines_.end());
    endRemoveRows();
  }
  beginInsertRows({}, 0, static_cast<int>(adding) - 1);
  for (std::size_t i = first; i < lines.size(); ++i) lines_.push_front(std::move(lines[i]));
  endInsertRows();
}

void p2lines::clear() {
  if (lines_.empty()) return;
  beginResetModel();
  // Swap rather than clear, so a big list gives its memory back.
  std::deque<std::string>().swap(lines_);
  endResetModel();
}

p2view::p2view(variant which, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      which_(which),
      lines_(new p2lines(this)),
      p2list_(new lineview(this)),
      pf_(new QCheckBox("Pause", this)) {
  setWindowTitle("P2 Communications View");
  resize(544, which == variant::stemdesk ? 371 : 365);

  p2list_->setObjectName("p2list");
  p2list_->setModel(lines_);
  p2list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p2list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* close = new QPushButton("Close", this);
  close->setObjectName("BevelButton1");
  auto* clear = new QPushButton("Clear", this);
  clear->setObjectName("BevelButton2");
  pf_->setObjectName("pf");
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(clear, &QPushButton::clicked, this, &p2view::Clearall);
  connect(pf_, &QCheckBox::toggled, this, [this](bool on) { paused_ = on; });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(close);
  buttons->addWidget(clear);
  buttons->addWidget(pf_);
  buttons->addStretch();
  if (which == variant::stemdesk) {
    auto* group = new QGroupBox("No Ack", this);
    lnoack_ = new QLabel("0", group);
    lnoack_->setObjectName("lnoack");
    auto* inside = new QHBoxLayout(group);
    inside->addWidget(lnoack_);
    buttons->addWidget(group);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(p2list_, 1);
  layout->addLayout(buttons);

  // stemdesk's window stays hidden while it is built and until asked for.
  if (which == variant::stemdesk) hide();

  // Called under the send lock from whichever thread sends: only a visibility
  // test and a short push onto the pending list.
  p2sr::setmirror([this](const std::string& frame) {
    if (showing()) Disp_string(frame);
  });
}

p2view::~p2view() { p2sr::setmirror(nullptr); }

std::string p2view::line(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(prefix.size() + 3 * bytes.size());
  text += prefix;
  for (auto b : bytes) {
    text += znsr::byte2hex(b);
    text += ' ';
  }
  return text;
}

void p2view::Disp_string(const std::string& bytes) {
  Disp_mb({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void p2view::Disp_mb(std::span<const std::uint8_t> bytes) {
  if (paused_) return;
  add(line({}, bytes));
}

void p2view::Disp_array(std::span<const std::uint8_t> frame, const std::string& prefix) {
  if (paused_) return;
  std::size_t length = frame.empty() ? 0 : static_cast<std::size_t>(p2sr::framelength(frame[0]));
  add(line(prefix, frame.first(std::min(length, frame.size()))));
}

void p2view::add(std::string text) {
  bool wake = false;
  {
    std::lock_guard lock(lock_);
    pending_.push_back(std::move(text));
    if (!wakeposted_) wakeposted_ = wake = true;
  }
  // On the GUI thread the line goes in at once, after any that other
  // threads left waiting.
  if (QThread::currentThread() == thread())
    takepending();
  else if (wake)
    gui_.post([this] { takepending(); });
}

void p2view::takepending() {
  std::vector<std::string> taken;
  {
    std::lock_guard lock(lock_);
    taken.swap(pending_);
    wakeposted_ = false;
  }
  lines_->add(taken);
}

void p2view::Clearall() {
  {
    std::lock_guard lock(lock_);
    pending_.clear();
  }
  lines_->clear();
  if (lnoack_) lnoack_->setText("0");
}

void p2view::Showhide() { setVisible(!isVisible()); }

void p2view::incnoack() {
  if (!lnoack_) return;
  lnoack_->setText(QString::number(static_cast<qint64>(znsr::val(lnoack_->text().toStdString())) + 1));
}

void p2view::attach(p2sr::replyparser& parser) {
  parser.hooks.monitorvisible = [this] { return showing(); };
  parser.hooks.Disp_array = [this](const p2sr::frame& f, const std::string& prefix) { Disp_array(f, prefix); };
}

void p2view::closeEvent(QCloseEvent* event) {
  // The window is only ever hidden; its lines stay.
  event->ignore();
  hide();
}

void p2view::showEvent(QShowEvent* event) {
  visible_ = isVisible();
  QWidget::showEvent(event);
}

void p2view::hideEvent(QHideEvent* event) {
  visible_ = isVisible();
  QWidget::hideEvent(event);
}
