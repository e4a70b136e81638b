// Animator: play by name, end-of-clip events for one-shot and looping states, missing states ignored.
#include <gtest/gtest.h>

#include "engine/scene/Animator.h"
#include "engine/scene/Engine.h"

using namespace engine;

TEST(AnimatorTest, ClipEndEventsAndMissingStates) {
  Engine engine;
  engine.SetTargetFrameRate(30);
  auto* anim = engine.scene().CreateGameObject("monster")->AddComponent<Animator>();
  anim->AddState("Walk", 1.0f, true);
  anim->AddState("Catch", 0.5f);
  std::vector<std::string> ends;
  anim->SetClipEndEvent([&](const std::string& s) {
    ends.push_back(s);
    if (s == "Catch") anim->Play("Walk");
  });
  EXPECT_FALSE(anim->Play("Turn"));  // this skin has no Turn: ignored
  EXPECT_EQ(anim->currentState(), "");
  ASSERT_TRUE(anim->Play("Catch"));
  EXPECT_FLOAT_EQ(anim->ClipLength("Catch"), 0.5f);
  engine.StepFrames(14);
  EXPECT_TRUE(ends.empty());
  engine.StepFrames(2);
  EXPECT_EQ(ends, std::vector<std::string>{"Catch"});
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  engine.StepFrames(61);  // two loops of Walk
  EXPECT_EQ(ends, (std::vector<std::string>{"Catch", "Walk", "Walk"}));
  engine.time().timeScale = 0;
  const float t = anim->normalizedTime();
  engine.StepFrames(30);
  EXPECT_FLOAT_EQ(anim->normalizedTime(), t);
}
