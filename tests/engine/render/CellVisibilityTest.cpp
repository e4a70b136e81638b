// Cells and portals: what a camera sees through open doorways, narrowed by each opening, and what
// a closed one hides; the render system leaves hidden cells' renderers out of the frame.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/CellVisibility.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Three rooms in a row along +z (A, B, C), 4 m square and 3 m high, with D beside B at +x. The
// doorways are 1 m wide and 2 m high: A-B at z = 4 and B-C at z = 8 in the middle, B-D at x = 4.
struct Rooms {
  CellVisibility cells;
  int a, b, c, d, ab, bc, bd;
  Rooms() {
    a = cells.AddCell({0, 0, 0}, {4, 3, 4});
    b = cells.AddCell({0, 0, 4}, {4, 3, 8});
    c = cells.AddCell({0, 0, 8}, {4, 3, 12});
    d = cells.AddCell({4, 0, 4}, {8, 3, 8});
    ab = cells.AddPortal(a, b, {1.5f, 0, 3.9f}, {2.5f, 2, 4.1f});
    bc = cells.AddPortal(b, c, {1.5f, 0, 7.9f}, {2.5f, 2, 8.1f});
    bd = cells.AddPortal(b, d, {3.9f, 0, 5.5f}, {4.1f, 2, 6.5f});
  }
  void Look(glm::vec3 eye, glm::vec3 euler) {
    CameraView view;
    view.position = eye;
    view.rotation = QuatFromEuler(euler);
    cells.Compute(eye, ProjectionMatrix(view, 16.0f / 9.0f) * ViewMatrix(view));
  }
  std::vector<int> Visible() const {
    std::vector<int> out;
    for (int i = 0; i < cells.cellCount(); ++i)
      if (cells.cellVisible(i)) out.push_back(i);
    return out;
  }
};

TEST(CellVisibilityTest, OpenDoorwaysShowWhatLiesInTheirNarrowedView) {
  Rooms r;
  const glm::vec3 eye(2, 1.5f, 1);
  struct Case {
    const char* what;
    glm::vec3 euler;
    bool abOpen, bcOpen;
    std::vector<int> visible;
  };
  const Case cases[] = {
      {"down the row, all open: A, B and C; D's doorway lies outside the first opening",
       {0, 0, 0},
       true,
       true,
       {r.a, r.b, r.c}},
      {"the far doorway shut", {0, 0, 0}, true, false, {r.a, r.b}},
      {"the near doorway shut hides everything behind it", {0, 0, 0}, false, true, {r.a}},
      {"looking back, the doorways lie behind the camera", {0, 180, 0}, true, true, {r.a}},
      {"looking aside, the doorway is out of view", {0, 90, 0}, true, true, {r.a}},
  };
  for (const Case& c : cases) {
    r.cells.SetPortalOpen(r.ab, c.abOpen);
    r.cells.SetPortalOpen(r.bc, c.bcOpen);
    r.Look(eye, c.euler);
    EXPECT_FALSE(r.cells.allVisible()) << c.what;
    EXPECT_EQ(r.cells.cameraCell(), r.a) << c.what;
    EXPECT_EQ(r.Visible(), c.visible) << c.what;
    EXPECT_EQ(r.cells.visibleCellCount(), static_cast<int>(c.visible.size())) << c.what;
  }
}

TEST(CellVisibilityTest, TheCameraInADoorwayOrOutsideEveryCellSeesThrough) {
  Rooms r;
  // Standing in the A-B doorway, turned towards D's doorway: the opening around the camera keeps
  // the whole view, so D shows through B.
  r.Look({2, 1.5f, 4.0f}, {0, 60, 0});
  EXPECT_TRUE(r.cells.cellVisible(r.b));
  EXPECT_TRUE(r.cells.cellVisible(r.d));
  // Above the roofs: everything.
  r.Look({2, 20, 6}, {90, 0, 0});
  EXPECT_TRUE(r.cells.allVisible());
  EXPECT_EQ(r.cells.cameraCell(), -1);
  EXPECT_EQ(r.cells.visibleCellCount(), 4);
  // No cells at all: everything too.
  r.cells.Clear();
  r.Look({2, 1.5f, 1}, {0, 0, 0});
  EXPECT_TRUE(r.cells.allVisible());
  EXPECT_TRUE(r.cells.BoxVisible({100, 0, 100}, {101, 1, 101}));
}

TEST(CellVisibilityTest, BoxesAreVisibleInVisibleCellsAndOutsideEveryCell) {
  Rooms r;
  r.Look({2, 1.5f, 1}, {0, 0, 0});
  EXPECT_TRUE(r.cells.BoxVisible({1, 0, 9}, {2, 1, 10})) << "in C";
  EXPECT_FALSE(r.cells.BoxVisible({5, 0, 5}, {6, 1, 6})) << "in D";
  EXPECT_TRUE(r.cells.BoxVisible({3.5f, 0, 5.5f}, {4.5f, 1, 6.5f})) << "across the B-D wall: B is seen";
  EXPECT_TRUE(r.cells.BoxVisible({20, 0, 20}, {21, 1, 21})) << "outside every cell";
  EXPECT_EQ(r.cells.AddPortal(r.a, r.a, {}, {}), -1);
  EXPECT_EQ(r.cells.AddPortal(r.a, 17, {}, {}), -1);
}

// A loop of open joins on a grid of cells, all in view: the walk ends within its budget.
TEST(CellVisibilityTest, AGridOfOpenJoinsIsWalkedWithinTheBudget) {
  CellVisibility cells;
  constexpr int kSide = 8;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) cells.AddCell({x * 4.0f, 0, z * 4.0f}, {x * 4.0f + 4, 3, z * 4.0f + 4});
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int i = z * kSide + x;
      if (x + 1 < kSide)
        cells.AddPortal(i, i + 1, {x * 4.0f + 4, 0, z * 4.0f}, {x * 4.0f + 4, 3, z * 4.0f + 4});
      if (z + 1 < kSide)
        cells.AddPortal(i, i + kSide, {x * 4.0f, 0, z * 4.0f + 4}, {x * 4.0f + 4, 3, z * 4.0f + 4});
    }
  }
  CameraView view;
  view.position = {2, 1.5f, 2};
  view.rotation = QuatFromEuler({0, 45, 0});
  cells.Compute(view.position, ProjectionMatrix(view, 1.0f) * ViewMatrix(view));
  EXPECT_TRUE(cells.cellVisible(kSide * kSide - 1)) << "the far corner, straight down the diagonal";
  EXPECT_FALSE(cells.allVisible() && cells.cameraCell() < 0);
}

TEST(CellVisibilityTest, TheRenderSystemDrawsOnlyRenderersInVisibleCells) {
  Engine engine(EngineOptions{true, 1});
  TextureLibrary textures;
  RegisterBuiltinTextures(textures);
  MeshLibrary meshes;
  NullRenderer renderer;
  RenderSystem system(engine, renderer, textures, meshes);
  Rooms r;
  system.cells() = r.cells;
  GameObject* cam = engine.scene().CreateGameObject("cam");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>();
  cam->transform()->SetPosition({2, 1.5f, 1});
  auto place = [&](glm::vec3 at, int cell) {
    GameObject* go = engine.scene().CreateGameObject("box");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(glm::vec3(0.5f));
    go->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetCell(cell);
  };
  place({2, 1, 2}, r.a);   // pinned in A
  place({6, 1, 6}, r.d);   // pinned in D
  place({6, 1, 6}, -1);    // by its bounds, in D
  place({2, 1, 10}, -1);   // by its bounds, in C
  place({20, 1, 20}, -1);  // outside every cell
  system.BuildFrame();
  EXPECT_EQ(system.frame().meshes.size(), 3u);
  EXPECT_EQ(system.meshesCulledByCells(), 2);
  EXPECT_EQ(system.visibleCells(), 3);
  system.SetCellCulling(false);
  system.BuildFrame();
  EXPECT_EQ(system.frame().meshes.size(), 5u);
  EXPECT_EQ(system.meshesCulledByCells(), 0);
  EXPECT_EQ(system.visibleCells(), 4);
}

}  // namespace
}  // namespace engine
