// World lifetime: adopting existing colliders, one world per engine, and colliders outliving their world.
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestWorld.h"

using namespace engine;

namespace {

// The world is built after the objects and dies before the engine, so one test covers adoption,
// normal running and the time after the world.
TEST(PhysicsWorldLifetime, AdoptsWhatExistsAndIsFoundThroughItsEngine) {
  Engine eng;
  GameObject* wall = eng.scene().CreateGameObject("wall");
  wall->AddComponent<BoxCollider>(glm::vec3(1.0f));
  GameObject* hidden = eng.scene().CreateGameObject("hidden");
  hidden->AddComponent<BoxCollider>(glm::vec3(1.0f));
  hidden->transform()->SetPosition({0, 0, 5});
  hidden->SetActive(false);
  GameObject* crate = eng.scene().CreateGameObject("crate");
  crate->transform()->SetPosition({0, 5, 0});
  crate->AddComponent<BoxCollider>(glm::vec3(0.5f));
  Rigidbody* rb = crate->AddComponent<Rigidbody>();
  // A body can be added with no world present; it registers once a world is constructed.
  EXPECT_EQ(PhysicsWorld::Of(eng), nullptr);
  {
    PhysicsWorld physics(eng);
    EXPECT_EQ(PhysicsWorld::Of(eng), &physics);
    // The two are wall and crate: hidden was deactivated beforehand, so its collider is not
    // adopted.
    EXPECT_EQ(physics.colliders().size(), 2u);
    EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_FALSE(physics.CheckSphere({0, 0, 5}, 0.1f));
    // No step runs between activation and the query, so the collider must register at once.
    hidden->SetActive(true);
    EXPECT_TRUE(physics.CheckSphere({0, 0, 5}, 0.1f));
    EXPECT_TRUE(rb->isRegistered());
    eng.StepFrames(10);
    EXPECT_LT(crate->transform()->position().y, 5.0f);

    // Must be constructed before the second world, whose constructor logs the error being counted.
    phystest::ErrorCounter errors;
    PhysicsWorld second(eng);
    EXPECT_EQ(errors.errors, 1);
    EXPECT_EQ(PhysicsWorld::Of(eng), &physics);
  }
  // The world went first: colliders and bodies are simply out of physics, and the scene still
  // tears down cleanly.
  EXPECT_EQ(PhysicsWorld::Of(eng), nullptr);
  EXPECT_FALSE(wall->GetComponent<Collider>()->isRegistered());
  EXPECT_FALSE(rb->isRegistered());
  // Exact comparison works because, with no world left, nothing writes the falling crate's
  // position any more.
  const float y = crate->transform()->position().y;
  eng.StepFrames(5);
  EXPECT_EQ(crate->transform()->position().y, y);
  // Toggling would normally register and unregister the collider; here it must not reach for the
  // destroyed world.
  wall->GetComponent<Collider>()->SetEnabled(false);
  wall->GetComponent<Collider>()->SetEnabled(true);
  eng.scene().Destroy(wall);
  eng.Step();
}

TEST(PhysicsWorldLifetime, ComponentsDestroyedWhileRegisteredLeaveNoTrace) {
  Engine eng;
  PhysicsWorld physics(eng);
  GameObject* a = eng.scene().CreateGameObject("a");
  a->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
  GameObject* b = eng.scene().CreateGameObject("b");
  b->AddComponent<BoxCollider>(glm::vec3(1.0f));
  // Both objects stay at the origin, so they overlap; without gravity the body cannot fall out of
  // the trigger.
  b->AddComponent<Rigidbody>()->SetUseGravity(false);
  eng.Step();
  EXPECT_EQ(physics.triggerPairCount(), 1u);
  eng.scene().DestroyImmediate(b->GetComponent<Rigidbody>());
  eng.Step();
  EXPECT_EQ(physics.triggerPairCount(), 1u) << "the box stays, now static";
  eng.scene().Destroy(b);
  eng.Step();
  eng.Step();
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  EXPECT_EQ(physics.colliders().size(), 1u);
  // The remaining trigger sphere still covers the origin, so a false result also shows that this
  // query ignores triggers.
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.1f));
}

}  // namespace
