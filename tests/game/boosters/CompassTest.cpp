// The compass strip: bearing to the icon's place, shrinking with distance, icon reuse.
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/Compass.h"
#include "src/core/UiKit.h"

namespace {

/// A strip 720 units wide (2 units per degree) and a player at the origin facing +z.
struct CompassWorld {
  engine::Engine engine;
  Compass* compass = nullptr;
  engine::GameObject* player = nullptr;

  CompassWorld() {
    engine::GameObject* canvas = uikit::MakeCanvas(engine.scene(), "Canvas", 0);
    engine::UIImage* strip = uikit::MakeImage(canvas->transform(), "Strip",
                                              uikit::At({0.5f, 0.5f}, {0, 0}, {720, 80}), "", glm::vec4(1));
    compass = strip->gameObject()->AddComponent<Compass>();
    compass->compassImage = strip;
    player = engine.scene().CreateGameObject("Player");
    compass->player = player->transform();
    engine.Step();  // Start: the unit from the strip's width
  }
  PointMaker* Marker(const glm::vec3& at, const std::string& icon = "ui/icon_tesseract") {
    engine::GameObject* go = engine.scene().CreateGameObject("Container");
    go->transform()->SetPosition(at);
    auto* m = go->AddComponent<PointMaker>();
    m->SetIcon(icon);
    return m;
  }
};

struct BearingCase {
  glm::vec3 marker;
  float yaw;        // the player's facing, degrees
  float expectedX;  // strip units
};

class CompassBearing : public ::testing::TestWithParam<BearingCase> {};

TEST_P(CompassBearing, PlacesTheIconByTheSignedAngleFromTheView) {
  CompassWorld w;
  ASSERT_FLOAT_EQ(w.compass->compassUnit, 2.0f);
  w.player->transform()->SetEulerAngles({0.0f, GetParam().yaw, 0.0f});
  PointMaker* m = w.Marker(GetParam().marker);
  EXPECT_NEAR(std::abs(w.compass->GetPosOnCompass(m).x), std::abs(GetParam().expectedX), 0.05f);
  // Straight behind lies at either end of the strip; elsewhere the side matters.
  if (std::abs(GetParam().expectedX) < 359.0f) {
    EXPECT_NEAR(w.compass->GetPosOnCompass(m).x, GetParam().expectedX, 0.05f);
  }
  EXPECT_EQ(w.compass->GetPosOnCompass(m).y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompassBearing,
                         ::testing::Values(BearingCase{{0, 0, 10}, 0, 0},      // straight ahead: the centre
                                           BearingCase{{10, 0, 0}, 0, 180},    // to the right: +90 degrees
                                           BearingCase{{-10, 0, 0}, 0, -180},  // to the left
                                           BearingCase{{0, 0, -10}, 0, 360},   // behind: an end of the strip
                                           BearingCase{{10, 5, 10}, 0, 90},    // height does not count
                                           BearingCase{
                                               {10, 0, 0}, 90, 0},  // turned right, the marker is ahead
                                           BearingCase{{0, 0, 0}, 0, 0}));  // on the player: no angle

TEST(CompassStrip, IconsShrinkWithDistanceAndVanishAtTheLimit) {
  CompassWorld w;
  struct Case {
    float distance;
    float scale;
  };
  for (const Case c :
       {Case{0.0f, 1.0f}, Case{100.0f, 0.5f}, Case{150.0f, 0.25f}, Case{200.0f, 0.0f}, Case{260.0f, 0.0f}}) {
    PointMaker* m = w.Marker({0.0f, 0.0f, c.distance});
    w.compass->AddPointMaker(m);
    w.compass->UpdateStrip();
    EXPECT_NEAR(m->image->transform()->localScale().x, c.scale, 1e-4f) << "at " << c.distance;
    // An icon out of range keeps its place on the strip.
    EXPECT_TRUE(m->image->gameObject()->activeSelf());
  }
}

TEST(CompassStrip, ScrollsTheStripWithTheYaw) {
  CompassWorld w;
  w.compass->AddPointMaker(w.Marker({0, 0, 10}));
  w.player->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
  w.compass->UpdateStrip();
  EXPECT_NEAR(w.compass->compassImage->uvRect().x, 0.25f, 1e-4f);
}

TEST(CompassStrip, ReusesAMarkersIconWithinALevelAndTheFreedIconsAfterTheTeardown) {
  CompassWorld w;
  PointMaker* m = w.Marker({0, 0, 10});
  w.compass->AddPointMaker(m);
  ASSERT_EQ(w.compass->PointerUIList.size(), 1u);
  PointerMakerUI* first = w.compass->PointerUIList[0];
  EXPECT_EQ(first->PointMaker, m);
  EXPECT_EQ(first->img->sprite(), "ui/icon_tesseract");
  first->gameObject()->SetActive(false);
  m->SetIcon("ui/icon_fuse");
  w.compass->AddPointMaker(m);
  EXPECT_EQ(w.compass->PointerUIList.size(), 1u);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(first->img->sprite(), "ui/icon_fuse");

  w.compass->ClearMarkers();
  EXPECT_TRUE(w.compass->PointMarkers.empty());
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(m->image, nullptr);
  // The next level's markers take the freed icon first, then make only what is missing.
  PointMaker* other = w.Marker({10, 0, 0});
  w.compass->AddPointMaker(other);
  w.compass->AddPointMaker(m);
  ASSERT_EQ(w.compass->PointerUIList.size(), 2u);
  EXPECT_EQ(first->PointMaker, other);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(other->image, first->img);
  EXPECT_EQ(w.compass->PointerUIList[1]->PointMaker, m);
}

}  // namespace
