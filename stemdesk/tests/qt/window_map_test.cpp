// The track map in the main window: shown when asked for and remembered,
// in step with the table both ways.
#include <gtest/gtest.h>

#include <QAction>

#include "demotable.h"
#include "trackmap.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

class maptest : public windowtest {};

TEST_F(maptest, followsTheTableAndIsRemembered) {
  make();
  auto* map = window->map();
  ASSERT_TRUE(map);
  auto* item = window->findChild<QAction*>("viewTrackMap");
  ASSERT_TRUE(item);
  // Off at first, so that the window keeps the table's rows.
  EXPECT_FALSE(map->isVisible());
  const int before = window->height();
  item->setChecked(true);
  EXPECT_TRUE(map->isVisible());
  EXPECT_GT(window->height(), before);

  window->settable(stemdesk::demotable());
  ASSERT_TRUE(waitfor([&] { return map->accessibleDescription().contains("Comp"); }));
  addstem("Vox, Vocals", 1);
  ASSERT_TRUE(waitfor([&] { return map->accessibleDescription().contains("Vox"); }))
      << map->accessibleDescription().toStdString();

  // A stem clicked on the map selects its row; a row chosen outlines its stem.
  emit map->stemchosen(2);
  EXPECT_EQ(get<znlistbox>("lbstem")->selectedrow(), 2);
  get<znlistbox>("lbstem")->selectrow(1);
  EXPECT_EQ(map->selectedrow(), 1);

  restart();
  EXPECT_TRUE(window->map()->isVisible());
  window->findChild<QAction*>("viewTrackMap")->setChecked(false);
  restart();
  EXPECT_FALSE(window->map()->isVisible());
}

}  // namespace
