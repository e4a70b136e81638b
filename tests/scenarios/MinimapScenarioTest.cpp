// The minimap through the front door: locked and unlocked, marker places at the map's corners,
// carried and returned items, fixed markers, and the button after a booster.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/BoosterInGame.h"
#include "src/boosters/pfb_Minimap.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/world/ObjectInMinimap.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

const testkit::GameOptions kReturning{.returning = testkit::Returning::Everything};

bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }

pfb_Minimap* Minimap(Game& g) { return g.ui()->pfb_Minimap; }

MinimapMarker* MarkerOf(Game& g, engine::Component* c) {
  ObjectInMinimap* oim = c->gameObject()->GetComponent<ObjectInMinimap>();
  return oim ? Minimap(g)->FindMarker(oim) : nullptr;
}

int ShownMarkers(Game& g) {
  int n = 0;
  for (MinimapMarker* m : Minimap(g)->ListMinimapMarker) n += Shown(m->gameObject()) ? 1 : 0;
  return n;
}

/// Opens the panel with the minimap button and waits past one marker period.
bool OpenWithButton(Game& g) {
  if (!g.Tap("btnMinimap")) return false;
  g.Seconds(0.2f);
  return Shown(Minimap(g)->gameObject());
}

TEST(Minimap, LockedShowsNoMarkersEvenWhenOpenedAndTheButtonDoesNotOpenIt) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(5));
  ASSERT_EQ(g.boosters()->number_Minimap, 0);
  pfb_JoystickController* controls = g.ui()->pfb_JoystickController;
  EXPECT_TRUE(Shown(controls->imgIconAds_minimap->gameObject()));

  // Without an ad the button only says so; the panel stays closed.
  g.ads->ready = false;
  ASSERT_TRUE(g.Tap("btnMinimap"));
  EXPECT_FALSE(Shown(Minimap(g)->gameObject()));

  // Opened anyway (by code): the markers made for the level all hide, and so does the arrow.
  ASSERT_FALSE(Minimap(g)->ListMinimapMarker.empty());
  Minimap(g)->ActiveNormalPopup(true);
  g.Step(1);
  EXPECT_EQ(ShownMarkers(g), 0);
  EXPECT_FALSE(Shown(Minimap(g)->PlayerMarker->gameObject()));
  EXPECT_TRUE(Shown(Minimap(g)->LockedNotice));
  Minimap(g)->ActiveNormalPopup(false);

  // With an ad the first press unlocks it (no panel yet), the second opens it with markers.
  g.ads->ready = true;
  ASSERT_TRUE(g.Tap("btnMinimap"));
  EXPECT_EQ(g.boosters()->number_Minimap, 3);
  EXPECT_FALSE(Shown(Minimap(g)->gameObject()));
  EXPECT_FALSE(Shown(controls->imgIconAds_minimap->gameObject()));
  ASSERT_TRUE(OpenWithButton(g));
  EXPECT_EQ(g.ads->rewardedShown, 1);
  EXPECT_GT(ShownMarkers(g), 0);
  EXPECT_TRUE(Shown(Minimap(g)->PlayerMarker->gameObject()));
  EXPECT_FALSE(Shown(Minimap(g)->LockedNotice));
  // The close button and the end of the attempt both close it.
  ASSERT_TRUE(g.Tap("btnClose"));
  EXPECT_FALSE(Shown(Minimap(g)->gameObject()));
}

TEST(Minimap, LevelFourGivesTheMinimapAndItsButtonReadsUnlocked) {
  Game g(kReturning);
  ASSERT_TRUE(g.TapIntoLevel(4));
  EXPECT_EQ(g.boosters()->number_Minimap, 3);
  pfb_JoystickController* controls = g.ui()->pfb_JoystickController;
  EXPECT_FALSE(Shown(controls->imgIconAds_minimap->gameObject()));
  EXPECT_EQ(controls->imgIcon_minimap->color(), glm::vec4(1.0f));
}

TEST(Minimap, CornersMapToZeroAndOneAndMarkersAreReusedAcrossLevels) {
  Game g(kReturning);
  g.boosters()->number_Minimap = 3;
  ASSERT_TRUE(g.StartLevel(5));
  g.boosters()->number_Minimap = 3;
  pfb_Minimap* map = Minimap(g);
  DropItem* item = g.gm()->listDropItems.at(0);
  ASSERT_TRUE(OpenWithButton(g));
  MinimapMarker* marker = MarkerOf(g, item);
  ASSERT_NE(marker, nullptr);
  const glm::vec2 size = map->MapContainer->size();
  ASSERT_GT(size.x, 0.0f);

  struct Corner {
    glm::vec3 world;
    glm::vec2 ratio;
  };
  for (const Corner& c : {Corner{{-72.5f, 0.5f, -60.0f}, {0, 0}}, Corner{{47.5f, 0.5f, 60.0f}, {1, 1}},
                          Corner{{-12.5f, 0.5f, 0.0f}, {0.5f, 0.5f}}}) {
    SCOPED_TRACE(c.world.x);
    item->Rigid->SetIsKinematic(true);
    item->transform()->SetPosition(c.world);
    const glm::vec2 r = map->GetViewPortPointRatio(item->transform());
    EXPECT_NEAR(r.x, c.ratio.x, 1e-5f);
    EXPECT_NEAR(r.y, c.ratio.y, 1e-5f);
    EXPECT_EQ(map->tempV2, r);
    g.Seconds(0.2f);  // one marker period: the marker follows its object
    EXPECT_NEAR(marker->rect->anchoredPosition().x, c.ratio.x * size.x, 0.01f);
    EXPECT_NEAR(marker->rect->anchoredPosition().y, c.ratio.y * size.y, 0.01f);
  }

  // The next level shows the pooled objects again: their markers come back, none is made anew.
  const size_t made = map->ListMinimapMarker.size();
  ASSERT_TRUE(g.Tap("btnClose"));
  g.gm()->BackToWaitingScene();
  g.Seconds(3.0f);
  EXPECT_FALSE(Shown(map->gameObject()));
  EXPECT_EQ(ShownMarkers(g), 0);
  ASSERT_TRUE(g.StartLevel(5));
  EXPECT_EQ(map->ListMinimapMarker.size(), made);
  EXPECT_GT(ShownMarkers(g), 0);
}

TEST(Minimap, CarriedItemHasNoMarkerAndShowsAgainAtItsContainerWhileStaticMarkersStay) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(5));
  g.boosters()->number_Minimap = 3;
  pfb_Minimap* map = Minimap(g);
  // An item on the floor whose container is not locked in a cage.
  DropItem* item = nullptr;
  Container_Parent* container = nullptr;
  for (DropItem* d : g.gm()->listDropItems) {
    Container_Parent* c = g.ContainerFor(d->PICKUP_ITEM_TYPE);
    if (c && c->transform()->parent() == g.pool()->transform() &&
        d->transform()->parent() == g.pool()->transform()) {
      item = d, container = c;
      break;
    }
  }
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(OpenWithButton(g));
  MinimapMarker* itemMarker = MarkerOf(g, item);
  MinimapMarker* boxMarker = MarkerOf(g, container);
  ASSERT_NE(itemMarker, nullptr);
  ASSERT_NE(boxMarker, nullptr);
  EXPECT_TRUE(Shown(itemMarker->gameObject()));

  g.Pick(item);
  ASSERT_FALSE(item->gameObject()->activeSelf());
  g.Seconds(0.2f);
  EXPECT_FALSE(Shown(itemMarker->gameObject()));

  g.StandOn(container->transform()->position());
  g.Seconds(0.2f);
  ASSERT_TRUE(item->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Shown(itemMarker->gameObject()));
  const glm::vec2 size = map->MapContainer->size();
  const glm::vec2 at = map->GetViewPortPointRatio(container->transform()) * size;
  // In a slot of the container's front: within a metre of it on the map.
  EXPECT_LT(glm::length(itemMarker->rect->anchoredPosition() - at), size.x / map->maxVal);

  // A container's marker is STATIC: it stays where the container was shown...
  ObjectInMinimap* oim = container->gameObject()->GetComponent<ObjectInMinimap>();
  ASSERT_EQ(oim->_type, VISIBLE_IN_MINIMAP_TYPE::STATIC);
  const glm::vec2 placed = boxMarker->rect->anchoredPosition();
  container->transform()->SetPosition(container->transform()->position() + glm::vec3(6, 0, 6));
  g.Seconds(0.5f);
  EXPECT_EQ(boxMarker->rect->anchoredPosition(), placed);
  // ...until a refresh (what cages do after moving one) places it again.
  oim->Refresh();
  EXPECT_NEAR(boxMarker->rect->anchoredPosition().x, placed.x + 6.0f / map->maxVal * size.x, 0.01f);
}

TEST(Minimap, IronDoorsAndCagesPlaceTheMarkersOfWhatTheyMove) {
  // 6: a ceiling cage takes items; 10: iron door 11 takes two items and a land cage a container;
  // 22: both cages. The panel is never opened, so only the refreshes place these markers.
  for (int level : {6, 10, 22}) {
    SCOPED_TRACE(level);
    Game g(kReturning);
    ASSERT_TRUE(g.StartLevel(level));
    pfb_Minimap* map = Minimap(g);
    const glm::vec2 size = map->MapContainer->size();
    const float halfMetre = 0.5f * size.x / map->maxVal;
    std::vector<engine::Component*> tracked(g.gm()->listDropItems.begin(), g.gm()->listDropItems.end());
    tracked.insert(tracked.end(), g.gm()->ListContainers.begin(), g.gm()->ListContainers.end());
    int moved = 0;
    for (engine::Component* c : tracked) {
      MinimapMarker* m = MarkerOf(g, c);
      ASSERT_NE(m, nullptr) << c->gameObject()->name();
      if (!c->gameObject()->activeInHierarchy()) continue;
      EXPECT_TRUE(Shown(m->gameObject())) << c->gameObject()->name();
      const glm::vec2 want = map->GetViewPortPointRatio(c->transform()) * size;
      EXPECT_LT(glm::length(m->rect->anchoredPosition() - want), halfMetre) << c->gameObject()->name();
      moved += c->transform()->parent() != g.pool()->transform() ? 1 : 0;
    }
    EXPECT_GT(moved, 0);  // something sits in a cage
  }
}

TEST(Minimap, OpensAfterTheMinimapBoosterWithoutAnotherAd) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(5));
  engine::GameObject* go =
      g.pool()->GetPooledObject("BoosterInGame", g.player()->transform()->position() + glm::vec3(4, 0, 0));
  ASSERT_NE(go, nullptr);
  go->GetComponent<BoosterInGame>()->ChangeSkin(BOOSTER_INGAME::MINIMAP);
  go->SetActive(true);
  g.ads->ready = true;
  g.Visit(go->transform()->position());
  ASSERT_EQ(g.boosters()->number_Minimap, 3);
  const int ads = g.ads->rewardedShown;
  // The button no longer reads as locked.
  EXPECT_FALSE(Shown(g.ui()->pfb_JoystickController->imgIconAds_minimap->gameObject()));
  ASSERT_TRUE(OpenWithButton(g));
  EXPECT_EQ(g.ads->rewardedShown, ads);
  EXPECT_GT(ShownMarkers(g), 0);
  // Every shown marker is an item lying free or a container of this level.
  for (MinimapMarker* m : Minimap(g)->ListMinimapMarker) {
    if (Shown(m->gameObject())) {
      EXPECT_TRUE(m->OIM->gameObject()->activeInHierarchy());
    }
  }
}

TEST(Minimap, TakenOnTheBoosterPanelItOpensOnTheLevel) {
  Game g(kReturning);
  g.data()->CurrentLevel(5);
  g.ads->ready = true;
  g.boosters()->onClickBtnMinimap();
  ASSERT_EQ(g.boosters()->number_Minimap, 3);
  ASSERT_TRUE(g.TapIntoLevel(5));
  EXPECT_FALSE(Shown(g.ui()->pfb_JoystickController->imgIconAds_minimap->gameObject()));
  const int ads = g.ads->rewardedShown;
  ASSERT_TRUE(OpenWithButton(g));
  EXPECT_EQ(g.ads->rewardedShown, ads);
  EXPECT_GT(ShownMarkers(g), 0);
}

}  // namespace
