// The developer overlay: the three-finger tap, and presses kept from the game while ImGui has the
// pointer or keyboard, on a real offscreen GL window with SDL events pushed through the pump.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <initializer_list>

#include "engine/devtools/FingerTap.h"
#include "engine/devtools/ImGuiOverlay.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

TEST(FingerTap, FiresOnlyForThreeFingersLandingTogetherAndLiftedSoon) {
  struct Case {
    const char* what;
    std::initializer_list<int> downs;  // ms; ups follow at `up`, one per finger
    int up;
    bool fires;
  };
  const Case cases[] = {
      {"three together", {0, 40, 80}, 200, true},    {"two fingers", {0, 40}, 200, false},
      {"four fingers", {0, 20, 40, 60}, 200, false}, {"a slow third finger", {0, 40, 600}, 700, false},
      {"held too long", {0, 40, 80}, 1000, false},
  };
  for (const Case& c : cases) {
    FingerTap tap;
    for (int t : c.downs) tap.Down(static_cast<uint32_t>(t));
    bool fired = false;
    for (size_t i = 0; i < c.downs.size(); ++i)
      fired = tap.Up(static_cast<uint32_t>(c.up + 10 * static_cast<int>(i)));
    EXPECT_EQ(fired, c.fires) << c.what;
  }
  FingerTap tap;  // a second gesture after a spoiled one starts afresh
  for (int t : {0, 10, 20, 30}) tap.Down(static_cast<uint32_t>(t));
  for (int t : {100, 110, 120, 130}) tap.Up(static_cast<uint32_t>(t));
  for (int t : {1000, 1010, 1020}) tap.Down(static_cast<uint32_t>(t));
  EXPECT_FALSE(tap.Up(1100));
  EXPECT_FALSE(tap.Up(1110));
  EXPECT_TRUE(tap.Up(1120));
}

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.width = 640;
    config.height = 480;
    config.hidden = true;
    config.vsync = false;
    config.msaaSamples = 0;
    std::string error;
    window_ = Window::Create(config, &error);
    if (!window_) GTEST_SKIP() << "no GL context: " << error;
    overlay_ = ImGuiOverlay::Create(*window_);
    ASSERT_NE(overlay_, nullptr);
    // The panel: a window over the top-left corner while open, with a text field to focus.
    overlay_->SetDraw([this](bool& open) {
      if (!open) return;
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(200, 150));
      ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
      if (focusText_) {
        ImGui::SetKeyboardFocusHere();
        focusText_ = false;
      }
      ImGui::InputText("text", text_, sizeof text_);
      ImGui::End();
    });
    engine_ = std::make_unique<Engine>(EngineOptions{});
    events_ = std::make_unique<SdlEvents>(*engine_, *window_);
    events_->SetTap(overlay_.get());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    events_.reset();
    overlay_.reset();
    window_.reset();
  }

  // One frame: the pump with whatever was pushed, then the input frame.
  void Frame() {
    events_->Pump(input_);
    input_.BeginFrame();
    overlay_->Render();
  }
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.windowID = window_->id();
    Push(e);
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_->id();
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
    if (type == SDL_MOUSEMOTION) return;
    SDL_Event b{};
    b.type = type;
    b.button.windowID = window_->id();
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = x;
    b.button.y = y;
    Push(b);
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<ImGuiOverlay> overlay_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SdlEvents> events_;
  Input input_;
  char text_[32] = "";
  bool focusText_ = false;
};

TEST_F(OverlayTest, F1OpensThePanelAndPressesOverItStayWithIt) {
  EXPECT_FALSE(overlay_->open());
  Key(SDL_SCANCODE_F1, true);
  Frame();
  EXPECT_TRUE(overlay_->open());
  EXPECT_FALSE(input_.GetKeyDown(Key::F1)) << "the toggle key is the overlay's";
  Key(SDL_SCANCODE_F1, false);
  Frame();  // the panel's window exists from now on

  // Over the panel: ImGui has the pointer, the game sees nothing.
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  Frame();
  EXPECT_FALSE(input_.GetPointerDown(Input::kMousePointerId));
  Mouse(SDL_MOUSEBUTTONUP, 50, 50);
  Frame();
  EXPECT_FALSE(input_.GetPointerUp(Input::kMousePointerId));

  // Beside it: the game's.
  Mouse(SDL_MOUSEMOTION, 400, 300);
  Frame();
  Mouse(SDL_MOUSEBUTTONDOWN, 400, 300);
  Frame();
  EXPECT_TRUE(input_.GetPointerDown(Input::kMousePointerId));
  // A press that began in the game ends in the game, even over the panel.
  Mouse(SDL_MOUSEBUTTONUP, 60, 60);
  Frame();
  EXPECT_TRUE(input_.GetPointerUp(Input::kMousePointerId));

  // Closed, the same place is the game's again.
  Key(SDL_SCANCODE_GRAVE, true);
  Frame();
  EXPECT_FALSE(overlay_->open());
  Frame();
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  Frame();
  EXPECT_TRUE(input_.GetPointerDown(Input::kMousePointerId));
}

TEST_F(OverlayTest, KeysGoToAFocusedTextFieldNotTheGame) {
  overlay_->SetOpen(true);
  Frame();
  Key(SDL_SCANCODE_W, true);
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::W)) << "nothing focused: the game's";
  Key(SDL_SCANCODE_W, false);
  focusText_ = true;
  Frame();
  Frame();
  Key(SDL_SCANCODE_W, true);
  Frame();
  EXPECT_FALSE(input_.GetKeyDown(Key::W));
}

}  // namespace
}  // namespace engine
