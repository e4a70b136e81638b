// Camera conventions, the 2D draw list (clipping, nine-slice) and the headless renderer.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/render/CameraMath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Checks the CPU side of rendering, so nothing here needs a window or a GL context. The camera
// tests project known points to pixels and turn pixels back into rays, which ties the two
// directions together. The list tests record rectangles, text, lines and meshes, then read the
// stored items back to see which clip, texture coordinates and order they were given. The last
// test hands a filled frame to the headless renderer and reads its counters.
TEST(CameraMathTest, LooksAlongPlusZWithPlusXOnTheRight) {
  CameraView cam;
  cam.position = {0, 1, 0};
  const glm::vec2 viewport(1280, 720);
  glm::vec2 s;
  float depth = 0;
  // The point is 5 units straight ahead at the camera's own height, so it must land on the
  // viewport centre, 1280/2 by 720/2, at depth 5.
  ASSERT_TRUE(WorldToScreen(cam, viewport, {0, 1, 5}, s, &depth));
  EXPECT_NEAR(s.x, 640, 0.01f);
  EXPECT_NEAR(s.y, 360, 0.01f);
  EXPECT_NEAR(depth, 5.0f, 1e-4f);
  ASSERT_TRUE(WorldToScreen(cam, viewport, {1, 2, 5}, s));
  EXPECT_GT(s.x, 640) << "+X is on the right";
  EXPECT_LT(s.y, 360) << "+Y is up (screen y grows down)";
  EXPECT_FALSE(WorldToScreen(cam, viewport, {0, 1, -5}, s)) << "behind the camera";

  // Yaw +90 degrees turns the view from +Z to +X; pitch +30 looks down.
  cam.rotation = QuatFromEuler({0, 90, 0});
  EXPECT_NEAR(glm::distance(CameraForward(cam), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  ASSERT_TRUE(WorldToScreen(cam, viewport, {5, 1, 0}, s));
  EXPECT_NEAR(s.x, 640, 0.01f);
  cam.rotation = QuatFromEuler({30, 0, 0});
  // A pitch of 30 degrees gives a forward y of -sin(30) = -0.5, so -0.4 leaves a margin while
  // still catching a flipped sign.
  EXPECT_LT(CameraForward(cam).y, -0.4f);
}

TEST(CameraMathTest, ScreenRayRoundTripsThroughWorldToScreen) {
  CameraView cam;
  cam.position = {3, 2, -4};
  cam.rotation = QuatFromEuler({15, 40, 0});
  cam.fovYDegrees = 70;
  const glm::vec2 viewport(800, 600);
  // The centre alone would hide a flipped axis or a wrong aspect ratio; the two pixels near
  // opposite corners expose both.
  for (glm::vec2 px : {glm::vec2(400, 300), glm::vec2(10, 20), glm::vec2(790, 590)}) {
    glm::vec3 origin, dir;
    ScreenToWorldRay(cam, viewport, px, origin, dir);
    EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
    glm::vec2 back;
    // Every point along the ray has to project to the pixel it came from, so the distance of 10 is
    // arbitrary as long as it lies in front of the camera.
    ASSERT_TRUE(WorldToScreen(cam, viewport, origin + dir * 10.0f, back));
    EXPECT_NEAR(back.x, px.x, 0.05f);
    EXPECT_NEAR(back.y, px.y, 0.05f);
  }
}

TEST(DrawList2DTest, ClipStackIntersectsAndTextIsCopied) {
  DrawList2D ui;
  ui.PushClip({{0, 0}, {100, 100}});
  ui.PushClip({{50, 50}, {200, 200}});
  {
    // The string dies at the end of this block, before the list is read, so the list must own its
    // characters.
    std::string temp = "temporary";
    TextLayout layout;
    ui.AddText(temp, layout, glm::vec4(1));
  }
  ui.PopClip();
  // One clip is left on the stack here, so this item records 0..100 rather than the 50..100
  // overlap.
  ui.AddRect({{1, 1}, {2, 2}}, glm::vec4(1));
  ui.PopClip();
  ui.PopClip();  // extra pops are harmless
  ui.AddRect({{1, 1}, {2, 2}}, glm::vec4(1));
  // An assert, because the checks below index items 0 to 2.
  ASSERT_EQ(ui.items().size(), 3u);
  EXPECT_EQ(ui.items()[0].clip.min, glm::vec2(50, 50));
  EXPECT_EQ(ui.items()[0].clip.max, glm::vec2(100, 100));
  EXPECT_EQ(ui.Text(ui.items()[0].text), "temporary");
  EXPECT_EQ(ui.items()[1].clip.max, glm::vec2(100, 100));
  EXPECT_EQ(ui.items()[2].clip.max, kNoClip.max);
  // Disjoint clips give an empty rectangle, never an inverted one.
  UiRect none = Intersect({{0, 0}, {10, 10}}, {{20, 20}, {30, 30}});
  // The larger min is 20 and the smaller max is 10, so a plain intersection would have its max
  // below its min.
  EXPECT_GE(none.max.x, none.min.x);
  EXPECT_FALSE(none.Contains({25, 25}));
}

TEST(DrawList2DTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  DrawList2D ui;
  // The 300x100 rect uses a border of 40 texels in the 128x128 texture, drawn 30 units wide on
  // screen. The corner therefore ends at (40, 50), and the middle spans 40..280 by 50..90.
  ui.AddNineSlice({{10, 20}, {310, 120}}, 7, {128, 128}, 40, 30, glm::vec4(1));
  ASSERT_EQ(ui.items().size(), 9u);
  const UiQuad& topLeft = ui.items()[0].quad;
  EXPECT_EQ(topLeft.rect.min, glm::vec2(10, 20));
  EXPECT_EQ(topLeft.rect.max, glm::vec2(40, 50));
  EXPECT_NEAR(topLeft.uvMin.x, 0.0f, 1e-6f);
  EXPECT_NEAR(topLeft.uvMax.x, 40.0f / 128.0f, 1e-6f);
  EXPECT_NEAR(topLeft.uvMax.y, 1.0f, 1e-6f) << "top of the screen rect is the top of the texture";
  const UiQuad& middle = ui.items()[4].quad;
  EXPECT_EQ(middle.rect.min, glm::vec2(40, 50));
  EXPECT_EQ(middle.rect.max, glm::vec2(280, 90));
  EXPECT_EQ(middle.texture, 7u);
  // A rect smaller than two borders shrinks the corners instead of overlapping them.
  DrawList2D small;
  // Two borders of 30 need 60 units but the rect is only 20 wide.
  small.AddNineSlice({{0, 0}, {20, 100}}, 7, {128, 128}, 40, 30, glm::vec4(1));
  for (const UiItem& item : small.items()) {
    EXPECT_LE(item.quad.rect.max.x, 20.0f);
    EXPECT_LE(item.quad.rect.min.x, item.quad.rect.max.x);
  }
}

TEST(FrameDrawListTest, ClearKeepsSettingsAndStorage) {
  FrameDrawList frame;
  frame.camera.position = {1, 2, 3};
  frame.fog.density = 0.2f;
  const glm::vec3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  frame.AddLine(pts, 3, 0.1f, glm::vec4(1));
  frame.AddMesh(PrimitiveMeshId(PrimitiveType::Box), Material{}, glm::mat4(1));
  frame.pointLights.push_back({});
  // Taken before Clear, so the later comparison shows that the buffer is kept and refilling it to
  // the same size needs no new allocation.
  const size_t capacity = frame.meshes.capacity();
  frame.Clear();
  EXPECT_TRUE(frame.meshes.empty());
  EXPECT_TRUE(frame.lines.empty());
  EXPECT_TRUE(frame.linePoints.empty());
  EXPECT_TRUE(frame.pointLights.empty());
  EXPECT_EQ(frame.meshes.capacity(), capacity);
  EXPECT_EQ(frame.camera.position, glm::vec3(1, 2, 3));
  EXPECT_EQ(frame.fog.density, 0.2f);
}

TEST(NullRendererTest, CountsWhatItWasGivenAndHasNoPixels) {
  NullRenderer renderer;
  FrameDrawList frame;
  frame.AddMesh(PrimitiveMeshId(PrimitiveType::Box), Material{}, glm::mat4(1));
  frame.AddMesh(PrimitiveMeshId(PrimitiveType::Sphere), Material{}, glm::mat4(1));
  frame.particles.push_back({});
  frame.ui.AddRect({{0, 0}, {10, 10}}, glm::vec4(1));
  renderer.Render(frame, 1280, 720);
  EXPECT_TRUE(renderer.IsNull());
  EXPECT_EQ(renderer.stats().meshesDrawn, 2);
  EXPECT_EQ(renderer.stats().particles, 1);
  EXPECT_EQ(renderer.stats().uiItems, 1);
  // The other counters follow the contents of the frame, but nothing is submitted to a GPU.
  EXPECT_EQ(renderer.stats().drawCalls, 0);
  EXPECT_EQ(renderer.framesRendered(), 1);
  Image img;
  EXPECT_FALSE(renderer.ReadPixels(img));
  std::string error;
  // With no pixels to read, saving must fail and say why.
  EXPECT_FALSE(SaveScreenshot(renderer, ::testing::TempDir() + "null.png", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
