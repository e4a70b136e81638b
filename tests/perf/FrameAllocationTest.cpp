// A running level's headless frame, monsters included, allocates nothing once it is warm: neither
// through operator new nor by Bullet's allocator going to the system.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/physics/BulletMemory.h"
#include "src/monsters/Monster.h"
#include "src/player/PlayerInputState.h"
#include "tests/engine/render/AllocationCounter.h"
#include "tests/support/GameTestKit.h"

namespace {

size_t g_bulletAllocations = 0;
bool g_countBullet = false;  // Bullet runs on the main thread only

// Every block Bullet's allocator takes from the system comes through here.
void* CountedSystemAlloc(size_t size) {
  if (g_countBullet) ++g_bulletAllocations;
  return std::malloc(size);
}

TEST(FrameAllocations, AWarmRunningLevelWithMonstersAllocatesNothing) {
  engine::bullet_memory::SetSystemAllocator(CountedSystemAlloc, std::free);
  testkit::Game game({.seed = 5, .returning = testkit::Returning::Everything});
  // Level 20: every room, every kind of item, and monsters on patrol.
  ASSERT_TRUE(game.StartLevel(20));
  int monsters = 0;
  for (Monster* m : game.gm()->listMonters) monsters += m->gameObject()->activeInHierarchy() ? 1 : 0;
  ASSERT_GT(monsters, 0);

  PlayerInputState* input = game.player()->starterAssetsInputs;
  int frame = 0;
  auto walk = [&] {
    // Back and forth by the spawn point, turning: the motor, footsteps, triggers and camera work.
    input->MoveInput((frame / 60) % 2 ? glm::vec2(0, 1) : glm::vec2(0, -1));
    input->LookInput(glm::vec2(0.2f, 0.0f));
    game.Step(1);
    ++frame;
  };
  for (int i = 0; i < 360; ++i) walk();
  ASSERT_EQ(game.state(), GAME_STATE::RUNNING);

  size_t news = 0;
  g_bulletAllocations = 0;
  {
    engine::testing::AllocationCounter counter;
    g_countBullet = true;
    for (int i = 0; i < 240; ++i) walk();
    g_countBullet = false;
    news = counter.count();
  }
  EXPECT_EQ(game.state(), GAME_STATE::RUNNING);
  EXPECT_EQ(news, 0u);
  EXPECT_EQ(g_bulletAllocations, 0u);
  engine::bullet_memory::SetSystemAllocator(nullptr, nullptr);
}

}  // namespace
