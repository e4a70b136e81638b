// Map boosters through the front door: placement per level, pick-up against a rewarded ad, the
// indicator strip.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/BoosterInGame.h"
#include "src/boosters/BoosterZone.h"
#include "src/boosters/P_Booster.h"
#include "src/player/FirstPersonController.h"
#include "src/ui/pfb_JoystickController.h"
#include "tests/support/GameTestKit.h"

namespace {

using testkit::Game;

const testkit::GameOptions kReturning{.returning = testkit::Returning::Everything};

std::vector<BoosterInGame*> OnMap(Game& g, BOOSTER_INGAME kind) {
  std::vector<BoosterInGame*> out;
  for (BoosterInGame* b : g.gm()->ListBoosterInGame) {
    if (b && b->type == kind && b->gameObject()->activeSelf()) out.push_back(b);
  }
  return out;
}

bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }

TEST(Boosters, MapBoostersFromLevelFourOnlyAndPanelChoicesReplaceThem) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(3));
  EXPECT_TRUE(g.gm()->ListBoosterInGame.empty());
  g.gm()->BackToWaitingScene();
  g.Seconds(3.0f);

  ASSERT_TRUE(g.StartLevel(4));
  EXPECT_EQ(OnMap(g, BOOSTER_INGAME::SPEED).size(), 2u);
  EXPECT_EQ(OnMap(g, BOOSTER_INGAME::SHIELD).size(), 1u);
  for (BoosterInGame* b : g.gm()->ListBoosterInGame) EXPECT_TRUE(Shown(b->TextAds->gameObject()));
  g.gm()->BackToWaitingScene();
  g.Seconds(3.0f);
  // Every booster went back to the pool with the teardown.
  EXPECT_TRUE(g.gm()->ListBoosterInGame.empty());

  // Held boosters: full speed and a second chance leave nothing to find.
  g.boosters()->number_BoostSpeed = 2;
  g.boosters()->number_2ndChance = 1;
  ASSERT_TRUE(g.StartLevel(5));
  EXPECT_TRUE(g.gm()->ListBoosterInGame.empty());
}

TEST(Boosters, ShieldWithoutAnAdStaysAndTwoSpeedAdsGiveX2AndSixMetres) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(5));
  P_Booster* panel = g.boosters();
  BoosterZone* zone = panel->BoosterZone;

  std::vector<BoosterInGame*> shields = OnMap(g, BOOSTER_INGAME::SHIELD);
  ASSERT_EQ(shields.size(), 1u);
  g.ads->ready = false;
  g.Visit(shields[0]->transform()->position());
  EXPECT_TRUE(shields[0]->gameObject()->activeSelf());
  EXPECT_EQ(panel->number_2ndChance, 0);
  EXPECT_FALSE(Shown(zone->buff_2ndChance));

  // Walked into again once an ad is there.
  g.ads->ready = true;
  g.Visit(shields[0]->transform()->position());
  EXPECT_FALSE(shields[0]->gameObject()->activeSelf());
  EXPECT_EQ(panel->number_2ndChance, 1);
  EXPECT_TRUE(Shown(zone->buff_2ndChance));
  EXPECT_TRUE(Shown(zone->FX_Shield->gameObject()));

  const int before = g.Played(SoundManager::PICKUP_BOOSTER);
  for (BoosterInGame* b : OnMap(g, BOOSTER_INGAME::SPEED)) g.Visit(b->transform()->position());
  EXPECT_EQ(panel->number_BoostSpeed, 2);
  EXPECT_EQ(g.Played(SoundManager::PICKUP_BOOSTER), before + 2);
  EXPECT_TRUE(Shown(zone->buff_Speed));
  EXPECT_EQ(zone->txt_numSpeed->text(), "x2");
  EXPECT_FLOAT_EQ(g.player()->plus_speed(), 2.0f);
  EXPECT_FLOAT_EQ(g.player()->FPS_Controller->MoveSpeed, 6.0f);
  // The burst fades out and hides itself.
  g.Seconds(1.0f);
  EXPECT_FALSE(Shown(zone->FX_Speed->gameObject()));
}

TEST(Boosters, FreeSpeedOnLevelTwoAndMinimapKindSetsThree) {
  Game g(kReturning);
  ASSERT_TRUE(g.StartLevel(2));
  engine::GameObject* go =
      g.pool()->GetPooledObject("BoosterInGame", g.player()->transform()->position() + glm::vec3(4, 0, 0));
  ASSERT_NE(go, nullptr);
  auto* booster = go->GetComponent<BoosterInGame>();
  booster->ChangeSkin(BOOSTER_INGAME::SPEED);
  go->SetActive(true);
  // No sign on levels 1 and 2.
  EXPECT_FALSE(Shown(booster->TextAds->gameObject()));
  EXPECT_TRUE(Shown(booster->MZ_Speed));
  EXPECT_FALSE(Shown(booster->MZ_Shield));
  g.ads->ready = false;
  g.Visit(go->transform()->position());
  EXPECT_EQ(g.boosters()->number_BoostSpeed, 1);
  EXPECT_EQ(g.ads->rewardedShown, 0);
  // Free: no speed bonus from it.
  EXPECT_FLOAT_EQ(g.player()->plus_speed(), 0.0f);
  EXPECT_FALSE(go->activeSelf());

  // The minimap kind unlocks the map to 3 (not one more) and rings the minimap button.
  g.ads->ready = true;
  booster->ChangeSkin(BOOSTER_INGAME::MINIMAP);
  go->SetActive(true);
  EXPECT_TRUE(Shown(booster->MZ_Minimap));
  g.Visit(go->transform()->position());
  EXPECT_EQ(g.boosters()->number_Minimap, 3);
  EXPECT_TRUE(Shown(g.ui()->pfb_JoystickController->Halo->gameObject()));
  EXPECT_TRUE(Shown(g.boosters()->BoosterZone->buff_Minimap));
}

}  // namespace
