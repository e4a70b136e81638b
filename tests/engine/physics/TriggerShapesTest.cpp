// Trigger overlap of a sphere against each shape, just inside and just outside contact: the
// direct tests of clear-cut pairs must agree with the exact answer on both sides.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace phystest {
namespace {

struct ShapeCase {
  const char* shape;
  float gap;  // distance between the surfaces (negative: interpenetrating)
  bool overlaps;
};

class TriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TriggerShapes, SphereAgainstShapeAtTheContactBoundary) {
  const ShapeCase c = GetParam();
  const std::string shape = c.shape;
  // Every target's surface facing the sphere lies on the plane x = 0.5.
  engine::GameObject* target = eng.scene().CreateGameObject("target");
  if (shape == "box") {
    target->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  } else if (shape == "sphere") {
    target->AddComponent<engine::SphereCollider>(0.5f);
  } else if (shape == "capsule") {
    target->AddComponent<engine::CapsuleCollider>(0.5f, 3.0f);
  } else if (shape == "rotated box") {
    // Turned 90 degrees about y: a 1 x 1 x 2 box presents its 1-wide side at x = 0.5.
    target->transform()->SetEulerAngles({0, 90, 0});
    target->AddComponent<engine::BoxCollider>(glm::vec3(2.0f, 1.0f, 1.0f));
  } else if (shape == "scaled box") {
    target->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    target->AddComponent<engine::BoxCollider>(glm::vec3(0.5f, 1.0f, 1.0f));
  }
  target->AddComponent<TriggerLog>(&log);
  const float radius = 0.3f;
  engine::GameObject* probe = Sphere("probe", {0.5f + radius + c.gap, 0, 0}, radius, /*trigger=*/true);
  probe->AddComponent<TriggerLog>(&log);
  eng.Step();
  const bool entered = std::find(log.begin(), log.end(), "probe enter target") != log.end();
  EXPECT_EQ(entered, c.overlaps) << shape << " gap " << c.gap;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TriggerShapes,
    ::testing::Values(ShapeCase{"box", 0.05f, false}, ShapeCase{"box", -0.05f, true},
                      ShapeCase{"box", 0.005f, false}, ShapeCase{"box", -0.005f, true},
                      ShapeCase{"sphere", 0.05f, false}, ShapeCase{"sphere", -0.05f, true},
                      ShapeCase{"capsule", 0.05f, false}, ShapeCase{"capsule", -0.05f, true},
                      ShapeCase{"rotated box", 0.05f, false}, ShapeCase{"rotated box", -0.05f, true},
                      ShapeCase{"scaled box", 0.05f, false}, ShapeCase{"scaled box", -0.05f, true}));

}  // namespace
}  // namespace phystest
