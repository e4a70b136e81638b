// Rigid bodies: falling and resting, pose write-back, kinematic driving, constraints, forces and explosions.
#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

using namespace engine;

namespace {

class RigidbodyTest : public phystest::PhysicsFixture {
 protected:
  /// A 0.5 m crate whose centre starts at `pos`.
  Rigidbody* Crate(const glm::vec3& pos, const std::string& name = "crate") {
    return Box(name, pos, {0.5f, 0.5f, 0.5f})->AddComponent<Rigidbody>();
  }
};

TEST_F(RigidbodyTest, DynamicBodyFallsRestsOnTheFloorAndWritesItsTransform) {
  Floor();
  Rigidbody* rb = Crate({0, 3, 0});
  eng.StepFrames(5);
  const float y5 = rb->transform()->position().y;
  EXPECT_LT(y5, 3.0f);
  EXPECT_LT(rb->velocity().y, -1.0f);
  eng.StepFrames(85);
  EXPECT_NEAR(rb->transform()->position().y, 0.25f, 0.03f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
  // Its collider moved with it: a query finds it on the floor.
  EXPECT_TRUE(physics.CheckSphere({0, 0.25f, 0}, 0.05f));
  EXPECT_FALSE(physics.CheckSphere({0, 3, 0}, 0.3f));
}

TEST_F(RigidbodyTest, PausedTimeFreezesBodies) {
  Rigidbody* rb = Crate({0, 3, 0});
  eng.time().timeScale = 0.0f;
  eng.StepFrames(30);
  EXPECT_EQ(rb->transform()->position().y, 3.0f);
}

TEST_F(RigidbodyTest, GravityOffKinematicAndConstraintsHoldTheBodyStill) {
  Rigidbody* floating = Crate({0, 3, 0}, "floating");
  floating->SetUseGravity(false);
  Rigidbody* kinematic = Crate({2, 3, 0}, "kinematic");
  kinematic->SetIsKinematic(true);
  Rigidbody* pinned = Crate({4, 3, 0}, "pinned");
  pinned->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
  pinned->AddImpulse({2, 0, 1});
  eng.StepFrames(30);
  EXPECT_NEAR(floating->transform()->position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(kinematic->transform()->position().y, 3.0f, 1e-4f);
  const glm::vec3 p = pinned->transform()->position();
  EXPECT_NEAR(p.y, 3.0f, 1e-4f);
  EXPECT_NEAR(p.x, 4.0f, 1e-4f);
  EXPECT_NEAR(p.z, 1.0f, 0.05f);  // 1 m/s for a second along the free axis
  // Switching gravity on later lets it fall.
  floating->SetUseGravity(true);
  eng.StepFrames(10);
  EXPECT_LT(floating->transform()->position().y, 2.8f);
}

TEST_F(RigidbodyTest, BodyKinematicFromTheStartFallsOnceReleased) {
  // The only body in the world, kinematic before it ever joined it (a pooled, hidden object).
  GameObject* go = Box("part", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  go->SetActive(false);
  Rigidbody* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  go->SetActive(true);
  eng.StepFrames(5);
  EXPECT_EQ(go->transform()->position().y, 3.0f);
  rb->SetIsKinematic(false);
  eng.StepFrames(5);
  EXPECT_LT(go->transform()->position().y, 2.9f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Floor();
  Rigidbody* pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
  pusher->SetIsKinematic(true);
  Rigidbody* crate = Crate({0, 0.25f, 0});
  for (int i = 0; i < 30; ++i) {
    pusher->transform()->SetPosition({-2.0f + 0.1f * static_cast<float>(i + 1), 0.5f, 0});
    eng.Step();
  }
  EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
  EXPECT_GT(crate->transform()->position().x, 1.3f) << "the crate was pushed ahead of the pusher";
}

TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyTeleportsIt) {
  Floor();
  Rigidbody* rb = Crate({0, 0.25f, 0});
  eng.StepFrames(10);
  rb->transform()->SetPosition({5, 0.25f, 5});
  eng.StepFrames(10);
  EXPECT_NEAR(rb->transform()->position().x, 5.0f, 0.01f);
  EXPECT_NEAR(rb->transform()->position().z, 5.0f, 0.01f);
}

TEST_F(RigidbodyTest, ForceModesScaleWithMassAsExpected) {
  physics.SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after one 1/30 s frame of a 2 N (or 2 m/s) push
  };
  const Case cases[] = {
      {ForceMode::Impulse, 2.0f, 1.0f},
      {ForceMode::VelocityChange, 2.0f, 2.0f},
      {ForceMode::Force, 2.0f, 2.0f / 2.0f / 60.0f},  // applies over one 1/60 s sub-step
      {ForceMode::Acceleration, 2.0f, 2.0f / 60.0f},
  };
  float z = 0.0f;
  for (const Case& c : cases) {
    Rigidbody* rb = Crate({0, 0, z += 3.0f});
    rb->SetMass(c.mass);
    rb->AddForce({2, 0, 0}, c.mode);
    eng.Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
  }
}

TEST_F(RigidbodyTest, ExplosionPushesOutwardAndUpWithFalloff) {
  physics.SetGravity({0, 0, 0});
  const glm::vec3 center(0, 0, 0);
  Rigidbody* at = Crate({0, 0, 0}, "at");
  Rigidbody* east = Crate({1, 0, 0}, "east");
  Rigidbody* west = Crate({-2, 0, 0}, "west");
  Rigidbody* out = Crate({0, 0, 4}, "out");
  for (Rigidbody* rb : {at, east, west, out})
    rb->AddExplosionForce(10.0f, center, 3.5f, 1.0f, ForceMode::Impulse);
  eng.Step();
  // Outward along x, lifted by the modifier; nearer means stronger; beyond the radius nothing.
  EXPECT_GT(east->velocity().x, 0.0f);
  EXPECT_LT(west->velocity().x, 0.0f);
  EXPECT_GT(east->velocity().y, 0.0f);
  EXPECT_GT(west->velocity().y, 0.0f);
  EXPECT_GT(glm::length(east->velocity()), glm::length(west->velocity()));
  EXPECT_NEAR(glm::length(east->velocity()), 10.0f * (1.0f - 1.0f / 3.5f), 1e-3f);
  EXPECT_EQ(out->velocity(), glm::vec3(0.0f));
  // A body at the centre goes straight up at full strength.
  EXPECT_NEAR(at->velocity().y, 10.0f, 1e-3f);
  EXPECT_NEAR(at->velocity().x, 0.0f, 1e-4f);
  // Without a modifier the push is purely horizontal here.
  Rigidbody* flat = Crate({0, 0, -1}, "flat");
  flat->AddExplosionForce(10.0f, center, 0.0f, 0.0f, ForceMode::Impulse);
  eng.Step();
  EXPECT_NEAR(flat->velocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(flat->velocity().z, -10.0f, 1e-3f);  // radius 0: no falloff
}

TEST_F(RigidbodyTest, BurstCageFallsApartAndCanBeReset) {
  // Five kinematic cage parts released with an explosion, as a bursting cage does.
  Floor();
  std::vector<Rigidbody*> parts;
  const glm::vec3 rest[] = {{1.26f, 1, 0}, {-1.26f, 1, 0}, {0, 1, -1.16f}, {0, 1, 1.16f}, {0, 3.5f, 0}};
  for (const glm::vec3& p : rest) {
    Rigidbody* rb = Box("part", p, {0.1f, 2, 0.1f})->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    parts.push_back(rb);
  }
  eng.StepFrames(5);
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->transform()->position(), rest[i]);
  for (Rigidbody* rb : parts) {
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
    rb->AddExplosionForce(5.0f, parts[0]->position(), 3.5f, 6.5f, ForceMode::Impulse);
  }
  eng.StepFrames(3);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_GT(parts[i]->transform()->position().y, rest[i].y + 0.01f) << "part " << i;
  }
  eng.StepFrames(40);
  // Back to kinematic at the rest pose: it stays there.
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i]->SetIsKinematic(true);
    parts[i]->transform()->SetPositionAndRotation(rest[i], glm::quat(1, 0, 0, 0));
  }
  eng.StepFrames(10);
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->transform()->position(), rest[i]);
}

TEST_F(RigidbodyTest, ChildCollidersBelongToTheBodyAbove) {
  // A body whose solid box and pick-up trigger sit on child objects, as prefabs often have them.
  Floor();
  GameObject* item = eng.scene().CreateGameObject("item");
  item->transform()->SetPosition({0, 2, 0});
  Rigidbody* rb = item->AddComponent<Rigidbody>();
  GameObject* shell = eng.scene().CreateGameObject("shell");
  shell->transform()->SetParent(item->transform(), false);
  shell->transform()->SetLocalPosition({0, 0.25f, 0});
  auto* solid = shell->AddComponent<BoxCollider>(glm::vec3(0.5f));
  GameObject* reach = eng.scene().CreateGameObject("reach");
  reach->transform()->SetParent(item->transform(), false);
  reach->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
  reach->AddComponent<phystest::TriggerLog>(&log);
  eng.StepFrames(60);
  EXPECT_EQ(solid->attachedRigidbody(), rb);
  // It rests on the child box (bottom at the item's origin), and its own trigger never fires on it.
  EXPECT_NEAR(item->transform()->position().y, 0.0f, 0.03f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
  for (const std::string& e : log) EXPECT_EQ(e.find("shell"), std::string::npos) << e;
  // Moving the child within the body reshapes the body: lifting the box lowers the item.
  shell->transform()->SetLocalPosition({0, 0.75f, 0});
  eng.StepFrames(30);
  EXPECT_NEAR(item->transform()->position().y, -0.5f, 0.03f);
  // Without the body the child collider is static where it stands.
  rb->SetEnabled(false);
  EXPECT_EQ(solid->attachedRigidbody(), nullptr);
  eng.StepFrames(10);
  EXPECT_NEAR(item->transform()->position().y, -0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedAndInactiveBodiesIgnoreForces) {
  Rigidbody* rb = Crate({0, 3, 0});
  phystest::ErrorCounter errors;
  rb->SetMass(0.0f);
  rb->SetMass(-1.0f);
  rb->AddForce({NAN, 0, 0});
  rb->SetVelocity({0, INFINITY, 0});
  EXPECT_EQ(errors.errors, 4);
  EXPECT_EQ(rb->mass(), 1.0f);
  rb->gameObject()->SetActive(false);
  rb->AddImpulse({100, 0, 0});
  rb->gameObject()->SetActive(true);
  eng.Step();
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
}

}  // namespace
