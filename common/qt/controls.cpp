#include "controls.h"

#include <QLabel>
#include <QString>
#include <QToolButton>

QToolButton* bevel(const char* name, const QString& caption) {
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
