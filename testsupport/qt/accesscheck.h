#pragma once
// What a keyboard user and an assistive tool meet in a window: the widgets
// Tab visits, in the order it visits them, the order a reader expects from
// their places, and the widgets a screen reader could not name.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace testsupport {

// The widgets Tab visits from the one that has the focus, once round;
// starts from `first` when given (it takes the focus).
inline std::vector<QWidget*> tabchain(QWidget* window, QWidget* first = nullptr) {
  if (first) first->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> seen;
  QWidget* start = QApplication::focusWidget();
  if (!start) return seen;
  seen.push_back(start);
  // Far more than any window here holds; a chain that never comes round is
  // a trap and fails the test that reads it.
  for (int i = 0; i < 200; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (!now || now == start || now->window() != window) break;
    seen.push_back(now);
  }
  return seen;
}

// A widget by its objectName, or its class when it has none.
inline std::string describe(const QWidget* w) {
  if (!w) return "(none)";
  const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
  return name.toStdString();
}

// Where a reader meets `a` and `b`: the two siblings that hold them (under
// their nearest common ancestor) are compared; siblings level with each
// other (one's middle within the other's height) read left to right,
// others top to bottom.
inline bool readsbefore(const QWidget* a, const QWidget* b) {
  const auto chain = [](const QWidget* w) {
    std::vector<const QWidget*> up;
    for (; w; w = w->parentWidget()) up.insert(up.begin(), w);
    return up;
  };
  const auto pa = chain(a);
  const auto pb = chain(b);
  std::size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size() || i == pb.size()) return i == pa.size();
  const QRect ra = pa[i]->geometry();
  const QRect rb = pb[i]->geometry();
  const bool level = (ra.center().y() >= rb.top() && ra.center().y() <= rb.bottom()) ||
                     (rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom());
  return level ? ra.left() < rb.left() : ra.top() < rb.top();
}

// Each focusable widget of `window` (shown or not) that an assistive tool
// would list without a name or as a filler, with what is wrong.
inline std::vector<std::string> unnamed(QWidget* window) {
  std::vector<std::string> wrong;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Popups and child windows (a combo box's list, a picker) are windows
    // of their own. A widget that hands its focus on is still listed as
    // focusable.
    if (w->focusPolicy() == Qt::NoFocus || w->window() != window) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a) {
      wrong.push_back(describe(w) + ": no interface");
      continue;
    }
    // A plain widget's Client role reaches AT-SPI as a nameless "filler".
    const QAccessible::Role role = a->role();
    if (role == QAccessible::NoRole || role == QAccessible::Client)
      wrong.push_back(describe(w) + ": role " + std::to_string(role));
    if (a->text(QAccessible::Name).trimmed().isEmpty()) wrong.push_back(describe(w) + ": no name");
  }
  return wrong;
}

}  // namespace testsupport
