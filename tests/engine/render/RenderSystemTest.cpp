// Render components in a headless engine: what reaches the frame draw list, the camera brain,
// particles, the UI seam, and that a warm frame allocates nothing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "AllocationCounter.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Drives a whole engine without a window and checks what the render components contribute to a
// frame. A test builds objects, starts the render system, then either rebuilds the draw list
// directly and inspects it, or steps the engine so that cameras, particles and deferred
// destruction advance as well. The fixture owns the engine, the libraries and the renderer that
// the system works with, so the system has to be started before a frame is requested.
class RenderSystemTest : public ::testing::Test {
 protected:
  // At 30 frames per second one step is 1/30 s of game time; the frame counts in the tests below
  // are worked out from that.
  RenderSystemTest() : engine_(EngineOptions{true, 42}) {
    engine_.SetTargetFrameRate(30);
    RegisterBuiltinTextures(textures_);
  }
  // Kept out of the constructor so a test can create components before the system exists, or start
  // a second system after dropping the first.
  void StartSystem() { system_ = std::make_unique<RenderSystem>(engine_, renderer_, textures_, meshes_); }
  GameObject* Make(const char* name, glm::vec3 position = glm::vec3(0)) {
    GameObject* go = engine_.scene().CreateGameObject(name);
    go->transform()->SetPosition(position);
    return go;
  }
  // Rebuilds the list on each call, so a change made to a component shows up without stepping the
  // engine. The result refers to the system's own list, so finish reading it before asking for
  // another frame.
  const FrameDrawList& Frame() {
    system_->BuildFrame();
    return system_->frame();
  }

  // The system is constructed from the four members above it. Members are destroyed in reverse
  // order, so keeping system_ last makes it go first, while those four still exist.
  Engine engine_;
  TextureLibrary textures_;
  MeshLibrary meshes_;
  NullRenderer renderer_;
  std::unique_ptr<RenderSystem> system_;
};

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersReachTheFrame) {
  GameObject* early = Make("early");
  early->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
  StartSystem();  // components enabled before the system are picked up
  GameObject* parent = Make("parent", {1, 0, 0});
  GameObject* child = Make("child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 2, 0});
  MeshRenderer* mr = child->AddComponent<MeshRenderer>(PrimitiveType::Box);
  ASSERT_EQ(Frame().meshes.size(), 2u);

  // The child's world matrix is drawn, parent included.
  bool found = false;
  for (const MeshDraw& d : Frame().meshes) {
    // The sphere is in the list too, and the test does not rely on the order of draws.
    if (d.mesh != PrimitiveMeshId(PrimitiveType::Box)) continue;
    found = true;
    // Column 3 of a glm matrix holds the translation: parent (1, 0, 0) plus local (0, 2, 0) gives
    // (1, 2, 0).
    EXPECT_EQ(glm::vec3(d.model[3]), glm::vec3(1, 2, 0));
  }
  // Without this check the loop would pass even if no box had been drawn.
  EXPECT_TRUE(found);

  parent->SetActive(false);
  EXPECT_EQ(Frame().meshes.size(), 1u) << "hidden with its parent";
  parent->SetActive(true);
  EXPECT_EQ(Frame().meshes.size(), 2u);
  mr->SetEnabled(false);
  EXPECT_EQ(Frame().meshes.size(), 1u);
  mr->SetEnabled(true);
  engine_.scene().Destroy(early);
  // Destroy only queues the object; the step is what removes it, so the frame is read afterwards.
  engine_.Step();
  ASSERT_EQ(Frame().meshes.size(), 1u) << "destroyed objects leave";
  EXPECT_EQ(Frame().meshes[0].mesh, PrimitiveMeshId(PrimitiveType::Box));
  mr->SetMesh(kNoMesh);
  EXPECT_TRUE(Frame().meshes.empty()) << "no mesh, no draw";
  mr->SetMesh(9999);
  EXPECT_TRUE(Frame().meshes.empty()) << "an unknown mesh id is skipped";
}

TEST_F(RenderSystemTest, MaterialTextureAndOffsetReachTheDraw) {
  StartSystem();
  MeshRenderer* mr = Make("item")->AddComponent<MeshRenderer>(PrimitiveType::Box);
  mr->SetTexture(tex::kCircle);
  mr->SetTextureScale({1.0f / 6, 1.0f / 6});
  mr->SetTextureOffset({0.167f, 0.835f});
  ASSERT_EQ(Frame().meshes.size(), 1u);
  EXPECT_EQ(Frame().meshes[0].material.texture, textures_.Find(tex::kCircle));
  EXPECT_EQ(Frame().meshes[0].material.uvOffset, glm::vec2(0.167f, 0.835f));
  // A name that is not registered resolves to the white texture, so the mesh is still drawn.
  mr->SetTexture("no/such/texture");
  EXPECT_EQ(Frame().meshes[0].material.texture, kWhiteTexture);
}

TEST_F(RenderSystemTest, LightsLinesAndTheMainCamera) {
  StartSystem();
  GameObject* sun = Make("sun");
  sun->transform()->SetEulerAngles({90, 0, 0});  // pointing straight down
  sun->AddComponent<Light>(Light::Type::Directional)->SetIntensity(0.3f);
  // Added after the brighter one, so a rule that simply took the last light found would fail here.
  Make("dim sun")->AddComponent<Light>(Light::Type::Directional)->SetIntensity(0.1f);
  Light* lamp = Make("lamp", {2, 3, 4})->AddComponent<Light>(Light::Type::Point);
  lamp->SetRange(6);
  Make("dark lamp")->AddComponent<Light>(Light::Type::Point)->SetIntensity(0);
  const FrameDrawList& f = Frame();
  EXPECT_TRUE(f.hasDirectional);
  EXPECT_FLOAT_EQ(f.directional.intensity, 0.3f) << "the strongest directional light wins";
  // A pitch of 90 degrees turns the forward axis from +z to -y; the tolerance absorbs rounding in
  // the rotation.
  EXPECT_NEAR(f.directional.direction.y, -1.0f, 1e-5f);
  ASSERT_EQ(f.pointLights.size(), 1u) << "a light at zero intensity is skipped";
  EXPECT_EQ(f.pointLights[0].position, glm::vec3(2, 3, 4));
  EXPECT_EQ(f.pointLights[0].range, 6.0f);

  GameObject* lineObj = Make("line", {10, 0, 0});
  LineRenderer* line = lineObj->AddComponent<LineRenderer>();
  const glm::vec3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  line->SetPositions(pts, 3);
  line->useWorldSpace = false;
  Make("short")->AddComponent<LineRenderer>()->SetPositions(pts, 1);
  ASSERT_EQ(Frame().lines.size(), 1u) << "one point draws nothing";
  // Point 1 is local (1, 0, 0) and the object stands at x = 10, so it is drawn at x = 11.
  EXPECT_EQ(Frame().linePoints[1], glm::vec3(11, 0, 0)) << "local points follow the object";

  GameObject* other = Make("other cam", {5, 5, 5});
  other->AddComponent<Camera>();
  // With no tagged camera in the scene, an untagged one serves as the main camera; the tagged one
  // added next displaces it.
  EXPECT_EQ(system_->mainCamera(), other->GetComponent<Camera>());
  GameObject* main = Make("main cam", {0, 1.6f, -2});
  main->SetTag(Camera::kMainCameraTag);
  Camera* cam = main->AddComponent<Camera>();
  cam->fieldOfView = 70;
  EXPECT_EQ(system_->mainCamera(), cam) << "the tagged camera is the main one";
  EXPECT_EQ(Camera::FindMain(engine_.scene()), cam);
  EXPECT_EQ(Frame().camera.position, glm::vec3(0, 1.6f, -2));
  EXPECT_EQ(Frame().camera.fovYDegrees, 70.0f);
}

TEST_F(RenderSystemTest, BrainOnFollowsTheVirtualCameraBrainOffLeavesItToCode) {
  StartSystem();
  GameObject* player = Make("player", {3, 0, 4});
  GameObject* root = Make("CameraRoot");
  root->transform()->SetParent(player->transform(), false);
  root->transform()->SetLocalPosition({0, 1.5f, 0});
  root->transform()->SetLocalEulerAngles({10, 0, 0});

  VirtualCamera* follow = Make("PlayerFollowCamera")->AddComponent<VirtualCamera>();
  follow->Follow(root);
  follow->fieldOfView = 65;
  VirtualCamera* low = Make("low priority", {9, 9, 9})->AddComponent<VirtualCamera>();
  // The follow camera keeps its default priority, which must be above 1 for the first expectation
  // to hold.
  low->priority = 1;

  GameObject* camObj = Make("Main Camera");
  camObj->SetTag(Camera::kMainCameraTag);
  Camera* cam = camObj->AddComponent<Camera>();
  CameraBrain* brain = camObj->AddComponent<CameraBrain>();

  engine_.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow) << "highest priority";
  // The player at (3, 0, 4) plus the root's local offset (0, 1.5, 0) gives this position; the
  // pitch of 10 checked next also comes from the root.
  EXPECT_NEAR(glm::distance(camObj->transform()->position(), glm::vec3(3, 1.5f, 4)), 0.0f, 1e-5f);
  EXPECT_NEAR(camObj->transform()->eulerAngles().x, 10.0f, 1e-3f);
  EXPECT_EQ(cam->fieldOfView, 65.0f);

  player->transform()->SetPosition({-2, 0, 0});
  engine_.Step();
  EXPECT_NEAR(glm::distance(camObj->transform()->position(), glm::vec3(-2, 1.5f, 0)), 0.0f, 1e-5f);

  // Brain off: code places the camera and it stays there while the player moves.
  brain->SetEnabled(false);
  camObj->transform()->SetPosition({20, 5, 20});
  player->transform()->SetPosition({0, 0, 0});
  engine_.StepFrames(3);
  EXPECT_EQ(camObj->transform()->position(), glm::vec3(20, 5, 20));

  // An explicitly chosen camera wins over priority; when it goes away the next one takes over.
  brain->SetEnabled(true);
  brain->SetActiveVirtualCamera(low);
  engine_.Step();
  // This virtual camera follows nothing, so the brain uses the pose of its own object.
  EXPECT_EQ(camObj->transform()->position(), glm::vec3(9, 9, 9));
  low->gameObject()->SetActive(false);
  engine_.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_NEAR(glm::distance(camObj->transform()->position(), glm::vec3(0, 1.5f, 0)), 0.0f, 1e-5f);

  // Damping approaches the pose instead of jumping (after the first, snapped frame).
  follow->damping = 0.5f;
  player->transform()->SetPosition({10, 0, 0});
  engine_.Step();
  const float x = camObj->transform()->position().x;
  // One frame must cover part of the way from 0 to 10 without arriving; the 60 frames after it, 2
  // s, must close the gap to within 0.01.
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 9.5f);
  engine_.StepFrames(60);
  EXPECT_NEAR(camObj->transform()->position().x, 10.0f, 0.01f);

  // With the target destroyed the virtual camera stays where its own object is.
  engine_.scene().Destroy(player);
  // Without damping the camera reaches the new pose at once, which the exact comparison below
  // needs.
  follow->damping = 0;
  // Destruction takes effect at the end of the first step and takes the followed child along with
  // the player; the second step runs with the target gone.
  engine_.StepFrames(2);
  EXPECT_EQ(camObj->transform()->position(), follow->transform()->position());
}

TEST_F(RenderSystemTest, ParticleBurstLivesFadesAndPausesWithGameTime) {
  StartSystem();
  GameObject* fx = Make("fx", {0, 1, 0});
  ParticleBurst* burst = fx->AddComponent<ParticleBurst>();
  burst->maxParticles = 10;
  burst->burstCount = 25;
  // Equal bounds remove the random spread, so the particles of one burst expire together.
  burst->lifetimeMin = burst->lifetimeMax = 0.5f;
  burst->Play();
  EXPECT_EQ(burst->aliveCount(), 10) << "capped by the pool";
  ASSERT_EQ(Frame().particles.size(), 10u);
  EXPECT_EQ(Frame().particles[0].texture, textures_.Find(tex::kGlow));
  EXPECT_EQ(Frame().particles[0].color, burst->startColor);

  engine_.time().timeScale = 0;
  // At normal speed 30 frames would be 1 s, twice the lifetime, so survival shows that ageing uses
  // scaled time.
  engine_.StepFrames(30);
  EXPECT_EQ(burst->aliveCount(), 10) << "paused game time freezes the effect";
  engine_.time().timeScale = 1;
  engine_.StepFrames(6);  // 0.2 s
  const ParticleQuad& q = Frame().particles[0];
  EXPECT_LT(q.color.a, burst->startColor.a) << "fading";
  EXPECT_NE(q.position, glm::vec3(0, 1, 0)) << "moving";
  // Together with the 6 frames before, 16 frames have run: about 0.53 s, just past the 0.5 s
  // lifetime.
  engine_.StepFrames(10);
  EXPECT_EQ(burst->aliveCount(), 0) << "dead after their lifetime";

  // Steady emission, and deactivation clears everything.
  burst->emissionRate = 30;
  burst->burstCount = 0;
  // A lifetime far longer than the test, and no initial burst, leave the emission rate as the only
  // thing that changes the count.
  burst->lifetimeMin = burst->lifetimeMax = 10;
  burst->Play();
  engine_.StepFrames(6);
  // 30 per second over 6 frames (0.2 s) makes 6; the margin of one allows for rounding at the
  // frame boundaries.
  EXPECT_NEAR(burst->aliveCount(), 6, 1);
  fx->SetActive(false);
  EXPECT_EQ(burst->aliveCount(), 0);
  EXPECT_FALSE(burst->isPlaying());
  burst->Emit(5);
  EXPECT_EQ(burst->aliveCount(), 0) << "an inactive effect emits nothing";
}

TEST_F(RenderSystemTest, UiCallbackFillsTheTwoDimensionalList) {
  StartSystem();
  system_->SetViewportSize({800, 600});
  glm::ivec2 seen(0);
  system_->SetUiDrawCallback([&](DrawList2D& ui, glm::ivec2 viewport) {
    seen = viewport;
    ui.AddRect({{0, 0}, {10, 10}}, glm::vec4(1));
  });
  // A full step is used instead of Frame() because the callback and the renderer's counters are
  // checked through the engine's own Render stage.
  engine_.Step();
  EXPECT_EQ(seen, glm::ivec2(800, 600));
  EXPECT_EQ(renderer_.stats().uiItems, 1);
  EXPECT_EQ(renderer_.framesRendered(), 1) << "the system draws at the Render stage";
}

TEST_F(RenderSystemTest, SystemGoingAwayLeavesComponentsSafe) {
  StartSystem();
  GameObject* go = Make("thing");
  go->AddComponent<MeshRenderer>();
  system_.reset();
  go->SetActive(false);  // must not touch the old system
  go->SetActive(true);
  // The new system must pick up a component that was enabled before it existed; switching the
  // object off afterwards shows that the component now reports to this system.
  StartSystem();
  EXPECT_EQ(Frame().meshes.size(), 1u);
  go->SetActive(false);
  EXPECT_TRUE(Frame().meshes.empty());
}

TEST_F(RenderSystemTest, WarmFrameDoesNotAllocate) {
  StartSystem();
  // The scene mixes meshes, a light, a line, particles, a camera with a brain, and UI text, so
  // that each kind of draw data is filled in the measured frame.
  for (int i = 0; i < 50; ++i) {
    GameObject* go = Make("box", {static_cast<float>(i), 0, 5});
    go->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetTexture(tex::kButtonRound);
  }
  Make("lamp", {0, 3, 0})->AddComponent<Light>();
  LineRenderer* line = Make("line")->AddComponent<LineRenderer>();
  const glm::vec3 pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  line->SetPositions(pts, 4);
  ParticleBurst* burst = Make("fx")->AddComponent<ParticleBurst>();
  burst->emissionRate = 20;
  burst->Play();
  GameObject* cam = Make("cam");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>();
  cam->AddComponent<CameraBrain>();
  Make("vcam", {0, 2, -5})->AddComponent<VirtualCamera>();
  system_->SetUiDrawCallback([](DrawList2D& ui, glm::ivec2) {
    ui.AddRect({{0, 0}, {10, 10}}, glm::vec4(1));
    TextLayout layout;
    ui.AddText("score 120", layout, glm::vec4(1));
  });
  // Early frames may allocate while buffers grow to their working size. The counter is created
  // only after them, so neither setup nor growth is counted.
  engine_.StepFrames(10);  // warm up
  testing::AllocationCounter allocations;
  // Ticks the system alone, so work done in the engine's other stages stays out of the count.
  system_->Tick(Stage::Render);
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace engine
