// What an assistive tool meets in the track map: a chart named "Track map",
// its description the map in words. A plain widget would reach it as a
// nameless filler.
#include <QAccessible>
#include <QAccessibleWidget>

#include "trackmap.h"

namespace stemdesk {

namespace {

class mapaccessible : public QAccessibleWidget {
 public:
  explicit mapaccessible(trackmap* map) : QAccessibleWidget(map, QAccessible::Chart) {}
};

QAccessibleInterface* mapfactory(const QString&, QObject* object) {
  if (auto* map = qobject_cast<trackmap*>(object)) return new mapaccessible(map);
  return nullptr;
}

}  // namespace

void trackmap::installaccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(mapfactory);
    return true;
  }();
  (void)installed;
}

}  // namespace stemdesk
