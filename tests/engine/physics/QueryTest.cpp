// Ray and sphere queries: blocking, layer masks, trigger filtering, hit order and limits, shapes and scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestWorld.h"

using namespace engine;

namespace {

// Places colliders at known spots, queries the world with rays and spheres, and compares the
// colliders, distances and counts returned with values worked out from the geometry. A collider
// created at its pose can be found at once, but a later transform change shows up only after
// SyncTransforms or an engine step, so tests that move things call one of them before querying.
// Refused input is checked through an ErrorCounter, which must be alive before the bad calls. The
// last test exercises Layers alone and needs no world.
constexpr int kWallLayer = 8;
constexpr int kTargetLayer = 9;

class QueryTest : public phystest::PhysicsFixture {
 protected:
  QueryTest() {
    // Names must be registered before GetMask is asked for them, since an unknown name gives an
    // empty mask and the query would find nothing.
    physics.layers().Register(kWallLayer, "Wall");
    physics.layers().Register(kTargetLayer, "Target");
  }
};

TEST_F(QueryTest, RayIsBlockedByWallUnlessTheMaskSkipsIt) {
  // Sight line along +x: a wall (face at x = 4.9) in front of a target (face at x = 9.5).
  GameObject* wall = Box("wall", {5, 0, 0}, {0.2f, 3, 3}, false, kWallLayer);
  GameObject* target = Sphere("target", {10, 0, 0}, 0.5f, false, kTargetLayer);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 20.0f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(hit.transform(), wall->transform());

  const LayerMask targetsOnly = physics.layers().GetMask({"Target"});
  // The distance must be 9.5 and not 4.75: the direction is normalised, so its length of 2 does
  // not change the units.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {2, 0, 0}, 20.0f, targetsOnly, &hit));  // direction need not be unit
  EXPECT_EQ(hit.collider, target->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  // Too short, wrong mask, pointing away, or an unmasked-only world: no hit.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 4.0f));
  // Both objects sit on layers 8 and 9, so a mask of the default layer alone sees neither.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 20.0f, LayerBit(kDefaultLayer)));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {-1, 0, 0}, 20.0f));
  // Sight test as the game does it: the obstacle mask sees the wall between.
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, physics.layers().GetMask({"Wall"})));
}

TEST_F(QueryTest, TriggersAreSkippedUnlessAskedFor) {
  GameObject* zone = Box("zone", {2, 0, 0}, {1, 1, 1}, true);
  GameObject* wall = Box("wall", {5, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  // The last argument admits triggers. The zone's face at x = 1.5 is nearer than the wall's at
  // 4.5, so the zone now wins.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, kAllLayers, &hit, true));
  EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
  Collider* found[4];
  EXPECT_EQ(physics.OverlapSphere({2, 0, 0}, 0.2f, found, 4), 0);
  EXPECT_EQ(physics.OverlapSphere({2, 0, 0}, 0.2f, found, 4, kAllLayers, true), 1);
}

TEST_F(QueryTest, RaycastNonAllocReturnsAtMostNHitsNearestFirst) {
  // Five boxes along +x, created out of order so the result must be sorted, one hidden by the mask.
  for (float x : {9.0f, 3.0f, 7.0f, 1.0f, 5.0f}) Box("b" + std::to_string(int(x)), {x, 0, 0}, {0.5f, 1, 1});
  Box("other", {4, 0, 0}, {0.5f, 1, 1}, false, kWallLayer);
  RaycastHit hits[8];
  struct Case {
    int maxHits;
    LayerMask mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {3, LayerBit(kDefaultLayer), {"b1", "b3", "b5"}},
      {8, LayerBit(kDefaultLayer), {"b1", "b3", "b5", "b7", "b9"}},
      {8, kAllLayers, {"b1", "b3", "other", "b5", "b7", "b9"}},
      {1, kAllLayers, {"b1"}},
      {0, kAllLayers, {}},
  };
  for (const Case& c : cases) {
    // The limit must keep the nearest hits, not the first ones found: with 3 allowed, b1, b3 and
    // b5 are expected although b9 was created first. A limit of 0 returns nothing.
    const int n = physics.RaycastNonAlloc({-1, 0, 0}, {1, 0, 0}, 100.0f, hits, c.maxHits, c.mask);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(hits[i].collider->gameObject()->name());
    EXPECT_EQ(names, c.names) << "maxHits " << c.maxHits;
    for (int i = 1; i < n; ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  }
  const std::vector<RaycastHit> all = physics.RaycastAll({-1, 0, 0}, {1, 0, 0});
  ASSERT_EQ(all.size(), 6u);
  // b1 is centred at x = 1 and 0.5 wide, so its face is at 0.75, which is 1.75 from the origin at
  // -1.
  EXPECT_NEAR(all.front().distance, 1.75f, 1e-3f);
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  Box("room", {0, 0, 0}, {2, 2, 2});
  GameObject* far = Box("far", {5, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  // The ray leaves the room through its face at x = 1, and that exit must not be reported either;
  // the first hit is the far box at x = 4.5.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersInMaskUpToTheLimit) {
  GameObject* near1 = Sphere("near1", {1, 0, 0}, 0.5f);
  GameObject* near2 = Box("near2", {0, 0, 2}, {1, 1, 1});
  Sphere("far", {4, 0, 0}, 0.5f);
  GameObject* masked = Sphere("masked", {0, 1, 0}, 0.5f, false, kTargetLayer);
  Collider* out[8];
  // Touching is enough; centres need not be inside. near2's closest face is at z = 1.5, within
  // 1.6, while the far sphere starts at x = 3.5.
  int n = physics.OverlapSphere({0, 0, 0}, 1.6f, out, 8, LayerBit(kDefaultLayer));
  ASSERT_EQ(n, 2);
  // Oldest collider first.
  EXPECT_EQ(out[0], near1->GetComponent<Collider>());
  EXPECT_EQ(out[1], near2->GetComponent<Collider>());
  // Without a mask argument every layer is searched, so the masked sphere joins as the third
  // result, being the youngest of the three.
  n = physics.OverlapSphere({0, 0, 0}, 1.6f, out, 8);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(out[2], masked->GetComponent<Collider>());
  // The return value is the number written, capped by the limit, not the total number of overlaps.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.6f, out, 1), 1);
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.4f, out, 8), 0);

  // The nearest surfaces are 0.5 away, so 0.6 reaches them and 0.45 does not.
  EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 0.6f));
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.45f));
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.6f, physics.layers().GetMask({"Wall"})));
}

TEST_F(QueryTest, QueriesSeeMovesAfterTheStepOrASync) {
  GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1});
  box->transform()->SetPosition({0, 0, 10});
  // Pins the stale result: moving a transform alone does not update the world, so code that moves
  // and queries in the same frame has to sync.
  EXPECT_TRUE(physics.CheckSphere({0, 0, 0}, 0.1f));  // not synced yet
  physics.SyncTransforms();
  EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_TRUE(physics.CheckSphere({0, 0, 10}, 0.1f));
  box->transform()->SetPosition({0, 0, 20});
  eng.Step();
  EXPECT_TRUE(physics.CheckSphere({0, 0, 20}, 0.1f));
  // Disabled colliders are not found.
  box->GetComponent<Collider>()->SetEnabled(false);
  // Disabling takes effect at once, with no sync in between.
  EXPECT_FALSE(physics.CheckSphere({0, 0, 20}, 0.1f));
}

TEST_F(QueryTest, SyncFollowsEveryWayATransformMoves) {
  // The sync only visits colliders whose Transform reported a change; each case below must reach it.
  GameObject* root = eng.scene().CreateGameObject("root");
  GameObject* mid = eng.scene().CreateGameObject("mid");
  mid->transform()->SetParent(root->transform(), false);
  GameObject* leaf = Box("leaf", {0, 0, 0}, {1, 1, 1});
  leaf->transform()->SetParent(mid->transform(), false);
  GameObject* other = Box("other", {0, 0, -50}, {1, 1, 1});
  // A small probe sphere tells whether a unit box is centred near a point; the places compared are
  // at least 3 m apart, so old and new poses cannot both match.
  auto at = [&](const glm::vec3& p) { return physics.CheckSphere(p, 0.1f); };
  physics.SyncTransforms();
  ASSERT_TRUE(at({0, 0, 0}));

  root->transform()->SetPosition({10, 0, 0});  // a grandparent moves
  physics.SyncTransforms();
  EXPECT_TRUE(at({10, 0, 0}));
  EXPECT_FALSE(at({0, 0, 0}));

  mid->transform()->SetLocalPosition({0, 5, 0});
  (void)leaf->transform()->position();  // someone reads the new pose before the sync
  // The read above may already have brought the leaf's pose up to date. The sync must still treat
  // the collider as moved, or it would stay at (10, 0, 0).
  physics.SyncTransforms();
  EXPECT_TRUE(at({10, 5, 0}));

  (void)leaf->transform()->position();
  root->transform()->SetPosition({20, 0, 0});  // moved again after a read, then twice more
  root->transform()->SetPosition({30, 0, 0});
  // The leaf sits at mid's origin, so this turn changes its orientation but not its position, and
  // (30, 5, 0) still holds.
  mid->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  physics.SyncTransforms();
  EXPECT_TRUE(at({30, 5, 0}));
  EXPECT_FALSE(at({20, 5, 0}));

  // Moved while disabled, re-enabled at the new place; a re-parent moves it too.
  Collider* leafCollider = leaf->GetComponent<Collider>();
  leafCollider->SetEnabled(false);
  // mid is turned about z, which leaves an offset along z unchanged, so the leaf lands at (30, 5,
  // 3).
  leaf->transform()->SetLocalPosition({0, 0, 3});
  leafCollider->SetEnabled(true);
  physics.SyncTransforms();
  EXPECT_TRUE(at({30, 5, 3}));
  // Passing false keeps the local pose, so the offset of 3 now counts from the new parent: -50 + 3
  // = -47.
  leaf->transform()->SetParent(other->transform(), false);
  physics.SyncTransforms();
  EXPECT_TRUE(at({0, 0, -47}));
  EXPECT_FALSE(at({30, 5, 3}));

  // A collider destroyed with a move pending leaves the others in step.
  other->transform()->SetPosition({0, 0, 50});
  // The leaf is a child of the object just moved, so its collider would have gone to z = 53.
  // Destroying it before the sync must leave nothing there, while the parent's own box still
  // arrives at z = 50.
  eng.scene().DestroyImmediate(leafCollider);
  physics.SyncTransforms();
  EXPECT_TRUE(at({0, 0, 50}));
  EXPECT_FALSE(at({0, 0, 53}));
}

TEST_F(QueryTest, ShapesFollowScaleRotationAndCenter) {
  // A unit box scaled 4 x along x and turned 90 degrees about y: 4 m deep along z.
  GameObject* beam = Box("beam", {0, 0, 0}, {1, 1, 1});
  // Scale acts along the box's own axes before the rotation, so the stretched x axis ends up along
  // world z, from -2 to 2.
  beam->transform()->SetLocalScale({4, 1, 1});
  beam->transform()->SetEulerAngles({0, 90, 0});
  GameObject* ball = eng.scene().CreateGameObject("ball");
  ball->transform()->SetPosition({10, 0, 0});
  ball->AddComponent<SphereCollider>(0.5f, glm::vec3(0, 0, 3));  // centre offset: sits at (10, 0, 3)
  ball->transform()->SetLocalScale({2, 2, 2});                   // radius 1, offset 6: (10, 0, 6)
  CapsuleCollider* pillar = eng.scene().CreateGameObject("pillar")->AddComponent<CapsuleCollider>(0.5f, 4.0f);
  pillar->transform()->SetPosition({-10, 0, 0});
  physics.SyncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, -10}, {0, 0, 1}, 20.0f, kAllLayers, &hit));
  // From z = -10 to the beam's end at z = -2.
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  EXPECT_FALSE(physics.Raycast({0, 0, -10}, {1, 0, 0}, 20.0f));
  ASSERT_TRUE(physics.Raycast({10, 5, 6}, {0, -1, 0}, 20.0f, kAllLayers, &hit));
  // The scaled sphere has its top at y = 1, 4 below the ray's start. A miss here would mean the
  // centre offset was not scaled along with the radius.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  ASSERT_TRUE(physics.Raycast({-10, 5, 0}, {0, -1, 0}, 20.0f, kAllLayers, &hit));
  // The capsule's height of 4 includes its round caps; otherwise the top would be at 2.5.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);  // capsule top at y = 2
  Bounds b = beam->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.size().z, 4.0f, 0.1f);
}

TEST_F(QueryTest, MeshColliderTrianglesAndBoxes) {
  // A 10 x 10 triangle floor at y = 0 and a box-list wall made of two boxes.
  MeshCollider* floor = eng.scene().CreateGameObject("floor")->AddComponent<MeshCollider>();
  // Four shared corners and two index triples make the quad.
  ASSERT_TRUE(floor->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
  MeshCollider* walls = eng.scene().CreateGameObject("walls")->AddComponent<MeshCollider>();
  // Each box is given as centre and size, so the inner faces are at x = 2.9 and -2.9.
  ASSERT_TRUE(walls->SetBoxes({{{3, 1, 0}, {0.2f, 2, 4}}, {{-3, 1, 0}, {0.2f, 2, 4}}}));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, floor);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  // The sign is left open, so the test does not depend on the triangle winding.
  EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-3f);
  ASSERT_TRUE(physics.Raycast({0, 1, 0}, {-1, 0, 0}, 10.0f, kAllLayers, &hit));
  EXPECT_EQ(hit.collider, walls);
  EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
  // The ray crosses both boxes, but they belong to the same collider and count once. It runs
  // parallel to the floor and never meets it.
  EXPECT_EQ(physics.RaycastAll({-10, 1, 0}, {1, 0, 0}).size(), 1u);  // one hit per collider
  // The triangle floor is a surface without thickness, so a sphere overlaps it only when its
  // radius exceeds its height above it: 0.3 against 0.2, but not against 0.5.
  EXPECT_TRUE(physics.CheckSphere({0, 0.2f, 0}, 0.3f));
  EXPECT_FALSE(physics.CheckSphere({0, 0.5f, 0}, 0.3f));

  phystest::ErrorCounter errors;
  // Indices 1 and 2 point past the single vertex; the next call fails because two indices do not
  // form a triangle.
  EXPECT_FALSE(floor->SetMesh({{0, 0, 0}}, {0, 1, 2}));
  EXPECT_FALSE(floor->SetMesh({{0, 0, 0}}, {0, 0}));
  EXPECT_EQ(errors.errors, 2);
  EXPECT_TRUE(physics.CheckSphere({0, 0.2f, 0}, 0.3f)) << "a refused mesh keeps the old one";
}

TEST_F(QueryTest, BadArgumentsAreRefusedWithAnError) {
  Box("box", {0, 0, 0}, {1, 1, 1});
  phystest::ErrorCounter errors;
  RaycastHit hits[2];
  Collider* found[2];
  // The box lies straight ahead along +z, so a proper direction would hit it. Each of these five
  // calls must log exactly one error.
  EXPECT_FALSE(physics.Raycast({0, 0, -5}, {0, 0, 0}));
  EXPECT_FALSE(physics.Raycast({0, 0, -5}, {0, 0, NAN}));
  EXPECT_EQ(physics.RaycastNonAlloc({0, 0, -5}, {0, 0, 0}, 10.0f, hits, 2), 0);
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, -1.0f, found, 2), 0);
  EXPECT_FALSE(physics.CheckSphere({NAN, 0, 0}, 1.0f));
  EXPECT_EQ(errors.errors, 5);
  EXPECT_FALSE(physics.Raycast({0, 0, -5}, {0, 0, 1}, -1.0f));  // negative length: simply nothing
  // A null buffer gives 0 even though the ray would hit the box and two hits are allowed.
  EXPECT_EQ(physics.RaycastNonAlloc({0, 0, -5}, {0, 0, 1}, 10.0f, nullptr, 2), 0);
}

TEST(LayersTest, NamesMasksAndRefusals) {
  Layers layers;
  // Layer 0 has its name before anything is registered.
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_TRUE(layers.Register(8, "Player"));
  EXPECT_TRUE(layers.Register(12, "Wall"));
  EXPECT_EQ(layers.NameToLayer("Player"), 8);
  EXPECT_EQ(layers.LayerToName(12), "Wall");
  EXPECT_EQ(layers.GetMask({"Player", "Wall"}), (1u << 8) | (1u << 12));
  phystest::ErrorCounter errors;
  // Valid layers run from 0 to 31, one per bit of the mask. A name already used by another layer
  // is refused too, which keeps NameToLayer unambiguous.
  EXPECT_FALSE(layers.Register(32, "Far"));
  EXPECT_FALSE(layers.Register(-1, "Neg"));
  EXPECT_FALSE(layers.Register(9, "Player"));
  EXPECT_FALSE(layers.Register(9, ""));
  EXPECT_EQ(errors.errors, 4);
  // An unknown name adds no bits, so a misspelt layer gives a mask that matches nothing, and
  // GetMask still returns normally.
  EXPECT_EQ(layers.GetMask({"Nope"}), 0u);
  EXPECT_EQ(layers.NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerBit(31), 0x80000000u);
  // Shifting a 32-bit value by 32 is undefined in C++, so LayerBit has to check the range to
  // return 0 here.
  EXPECT_EQ(LayerBit(32), 0u);
  // A layer outside the range belongs to no mask, not even to the one with every layer set.
  EXPECT_FALSE(MaskContains(kAllLayers, -1));
}

}  // namespace
