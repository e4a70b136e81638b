// The line tool: a polyline's smooth curve, its two-sided collider and its simplification.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/monsters/LineRendererSmoother.h"

namespace {

TEST(LineRendererSmoother, ThreePointsBecomeTwentyOnACurveThroughTheCorners) {
  engine::Engine eng;
  engine::GameObject* go = eng.scene().CreateGameObject("Line");
  auto* line = go->AddComponent<engine::LineRenderer>();
  const glm::vec3 pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  line->SetPositions(pts, 3);
  auto* smoother = go->AddComponent<LineRendererSmoother>();
  smoother->Line = line;
  ASSERT_TRUE(smoother->Smooth());
  ASSERT_EQ(line->positionCount(), 20);  // 10 sections for each of the 2 segments, the end left out
  EXPECT_EQ(line->GetPosition(0), pts[0]);
  EXPECT_EQ(line->GetPosition(10), pts[1]);  // each curve starts on its corner
  // Between the corners the curve cuts inside the right angle, never outside the polyline's box.
  const glm::vec3 mid = line->GetPosition(15);
  EXPECT_GT(mid.z, 0.0f);
  EXPECT_LE(mid.x, 10.0f + 1e-4f);
  // Too short a line is left as it was.
  line->SetPositions(pts, 2);
  EXPECT_FALSE(smoother->Smooth());
  EXPECT_EQ(line->positionCount(), 2);
}

TEST(LineRendererSmoother, TheColliderHasEveryTriangleBothWaysAndSimplifyDropsStraightPoints) {
  engine::Engine eng;
  engine::GameObject* go = eng.scene().CreateGameObject("Line");
  auto* line = go->AddComponent<engine::LineRenderer>();
  const glm::vec3 pts[] = {{0, 0, 0}, {5, 0, 0.05f}, {10, 0, 0}, {10, 0, 10}};
  line->SetPositions(pts, 4);
  auto* smoother = go->AddComponent<LineRendererSmoother>();
  smoother->Line = line;
  ASSERT_TRUE(smoother->GenerateMeshCollider());
  auto* collider = go->GetComponent<engine::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  const auto& idx = collider->indices();
  ASSERT_EQ(idx.size(), 2u * 3u * 6u);  // 3 quads of 2 triangles, then the same reversed
  for (size_t i = 0; i < idx.size() / 2; ++i) EXPECT_EQ(idx[i], idx[idx.size() - 1 - i]);
  smoother->SimplifyMesh();  // (5, 0, 0.05) lies within 0.1 of the straight run
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), pts[2]);
}

}  // namespace
