// The pause menu's scene-scale button: hidden where nothing is drawn, and where a renderer draws,
// it steps the 3D view's scale through its choices, applies each at once and stores it.
#include <gtest/gtest.h>

#include "engine/render/MeshData.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/UiKit.h"
#include "src/data/PlayerData.h"
#include "src/game/GraphicsSettings.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_Settings.h"
#include "tests/support/GameTestKit.h"

namespace {

TEST(SceneScaleSetting, ThePauseMenuStepsTheScaleAppliesItAndStoresIt) {
  testkit::Game g({.returning = testkit::Returning::Everything});
  ASSERT_TRUE(g.StartLevel(2));
  ASSERT_TRUE(g.Tap("btnSettings"));
  EXPECT_FALSE(g.Visible("btnSceneScale")) << "a game that draws nothing offers no scale";
  ASSERT_TRUE(g.Tap("btnClose"));
  g.Seconds(1.0f);

  // A renderer that draws (the null one stands in for GL: it is not a software rasteriser).
  engine::NullRenderer renderer;
  engine::RenderSystem render(g.engine(), renderer, g.host->host().textures(),
                              *g.engine().Get<engine::MeshLibrary>());
  game::GraphicsSettings::Apply(g.engine());
  EXPECT_FLOAT_EQ(renderer.sceneScale(), 1.0f) << "no choice stored: full size on a GPU";
  ASSERT_TRUE(g.Tap("btnSettings"));
  ASSERT_TRUE(g.Visible("btnSceneScale"));
  engine::Text* label = uikit::LabelOf(g.ui()->pfb_Settings->btnSceneScale);
  EXPECT_EQ(label->text(), "VIEW 100%");
  struct Step {
    int percent;
    const char* label;
  };
  for (const Step& s : {Step{75, "VIEW 75%"}, Step{50, "VIEW 50%"}, Step{100, "VIEW 100%"}}) {
    ASSERT_TRUE(g.Tap("btnSceneScale"));
    EXPECT_EQ(label->text(), s.label);
    EXPECT_FLOAT_EQ(renderer.sceneScale(), static_cast<float>(s.percent) / 100.0f);
    EXPECT_EQ(g.engine().prefs().GetInt(PlayerData::kSceneScale, 0), s.percent);
  }
}

TEST(SceneScaleSetting, AStoredChoiceWinsAndAnythingElseTakesTheDefault) {
  engine::NullRenderer gpu;
  for (int stored : {100, 75, 50}) EXPECT_EQ(game::GraphicsSettings::EffectivePercent(gpu, stored), stored);
  for (int stored : {0, -1, 60, 1000}) EXPECT_EQ(game::GraphicsSettings::EffectivePercent(gpu, stored), 100);
  EXPECT_EQ(game::GraphicsSettings::Next(100), 75);
  EXPECT_EQ(game::GraphicsSettings::Next(50), 100);
  EXPECT_EQ(game::GraphicsSettings::Next(33), 100);
}

}  // namespace
