// What an assistive tool sees of a key: a push button named by its caption,
// or a check box for a key whose lit state is a choice, with the press as
// its action. Tab panels, which Qt leaves without a role, group their page.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QTabWidget>

#include "znkey.h"

namespace {

class keyaccessible : public QAccessibleWidget {
 public:
  explicit keyaccessible(znkeyface* key)
      : QAccessibleWidget(key, key->checkable ? QAccessible::CheckBox : QAccessible::Button) {}

  znkeyface* key() const { return static_cast<znkeyface*>(widget()); }

  QAccessible::Role role() const override { return key()->checkable ? QAccessible::CheckBox : QAccessible::Button; }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = key()->checkable;
    s.checked = key()->checkable && key()->lit;
    s.pressed = key()->down();
    return s;
  }

  QString text(QAccessible::Text t) const override {
    const znkeyface* k = key();
    if (t == QAccessible::Name) {
      // A name the owner gave wins; a key is never left without one.
      for (const QString& name : {k->accessibleName(), k->shown(), k->toolTip(), k->objectName()})
        if (!name.isEmpty()) return name;
      return {};
    }
    if (t == QAccessible::Description) {
      const QString own = QAccessibleWidget::text(t);
      return own.isEmpty() ? k->objectName() : own;
    }
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names;
    if (key()->isEnabled()) names << (key()->checkable ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction() || name == toggleAction())
      key()->press();
    else
      QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() || name == toggleAction()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }
};

// Qt gives a tab panel no interface of its own: it would be a nameless
// filler that takes the focus. It groups the page shown, named by its tab.
class tabpanelaccessible : public QAccessibleWidget {
 public:
  explicit tabpanelaccessible(QTabWidget* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    const auto* panel = static_cast<const QTabWidget*>(widget());
    if (t == QAccessible::Name && panel->accessibleName().isEmpty()) return panel->tabText(panel->currentIndex());
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* keyfactory(const QString& classname, QObject* object) {
  // The factory is asked for every class of every object; only keys and
  // tab panels answer.
  if (!object || !object->isWidgetType()) return nullptr;
  if (auto* key = dynamic_cast<znkeyface*>(object)) return new keyaccessible(key);
  if (classname == QLatin1String("QTabWidget")) return new tabpanelaccessible(static_cast<QTabWidget*>(object));
  return nullptr;
}

}  // namespace

void installaccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(keyfactory);
    return true;
  }();
  (void)installed;
}

void znkeyface::announce() {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  if (!checkable) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}
