/*
 * Factories for named buttons and labels, plus two behaviours attached by event filter or signal:
 * returnpress makes Return and Enter click a button, and namebymessage copies each status-bar
 * message into the bar's accessible name.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QToolButton>

namespace {

class returnpress : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked off so keypad Enter counts; any Ctrl, Shift or Alt lets the press
    // pass untouched.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // A held key presses once.
    auto* button = static_cast<QAbstractButton*>(watched);
    if (!key->isAutoRepeat() && button->isEnabled()) button->click();
    // The press is consumed even when repeated or the button is disabled, so the key goes no
    // further.
    return true;
  }
};

}  // namespace

// The filter is a child of the button and is deleted with it.
void pressonreturn(QAbstractButton* button) { button->installEventFilter(new returnpress(button)); }

QToolButton* bevel(const char* name, const QString& caption) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setText(caption);
  pressonreturn(b);
  return b;
}

QLabel* label(const char* name, const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  return l;
}

void namebymessage(QStatusBar* bar) {
  QObject::connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) { bar->setAccessibleName(text); });
}
