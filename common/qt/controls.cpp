#include "controls.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

QToolButton* bevel(const char* name, const char* caption) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setText(caption);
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
