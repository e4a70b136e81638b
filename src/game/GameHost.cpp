// Backend wiring. Order matters: systems register with the engine in frame order, and go
// before the engine; the scene is cleared while every backend is still alive.
#include "src/game/GameHost.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/UiPainter.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UIHelpers.h"
#include "src/game/Startup.h"

namespace game {

struct GameHost::Systems {
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::AudioSystem> audio;
};

// Textures and meshes exist headless too (materials name them; pixels are only painted on
// upload). The window, GL renderer, font, event pump and UI painter exist only windowed.
struct GameHost::Display {
  engine::TextureLibrary textures;
  engine::MeshLibrary meshes;
  std::unique_ptr<engine::Window> window;
  engine::FontAtlas font;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<engine::SdlEvents> events;
  std::unique_ptr<engine::UiPainter> painter;
  engine::Weak<engine::EventSystem> eventSystem;
};

namespace {
// Taken during static initialisation, so it is as close to process start as portable code gets.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Sprite names used by authored data, mapped onto the built-in UI icons.
void RegisterSpriteAliases(engine::TextureLibrary& t) {
  const std::pair<const char*, const char*> aliases[] = {
      {"Icon_Tesseract", engine::tex::kIconTesseract}, {"Icon_Foodbox", engine::tex::kIconFoodbox},
      {"Icon_Fuse", engine::tex::kIconFuse}, {"Icon_Pin", engine::tex::kIconPin}};
  for (auto [alias, name] : aliases) {
    const engine::TextureId id = t.Find(name);
    if (id != engine::kWhiteTexture && t.Find(alias) == engine::kWhiteTexture) {
      t.Register(alias, [&t, id] { return t.GetImage(id); });
    }
  }
}
}  // namespace

bool GameHost::OpenDisplay(const HostOptions& options) {
  Display& d = *display_;
  engine::WindowConfig wc;
  wc.width = options.width;
  wc.height = options.height;
  wc.fullscreen = options.fullscreen;
  wc.hidden = options.hiddenWindow;
  // Textures paint and the font bakes on worker threads while the window and GL context open.
  d.textures.PaintInBackground();
  std::string fontError;
  std::future<bool> fontBaked = std::async([&d, &fontError] { return d.font.LoadDefault(&fontError); });
  std::string error;
  d.window = engine::Window::Create(wc, &error);
  if (!d.window && options.hiddenWindow && !std::getenv("SDL_VIDEODRIVER")) {
    // A screenshot needs no screen: fall back to an offscreen (EGL) context.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    d.window = engine::Window::Create(wc, &error);
  }
  if (!d.window) {
    error_ = error;
    return false;
  }
  if (!fontBaked.get()) {
    error_ = fontError;
    return false;
  }
  d.renderer = engine::CreateGlRenderer(d.textures, d.meshes, &d.font, &error);
  if (!d.renderer) {
    error_ = error;
    return false;
  }
  engine::Log::Info("display: " + d.window->glVersion() + " on " + d.window->glRenderer());
  // No window given: the host presents itself, after a screenshot read-back when asked.
  d.render = std::make_unique<engine::RenderSystem>(*engine_, *d.renderer, d.textures, d.meshes, nullptr);
  d.events = std::make_unique<engine::SdlEvents>(*engine_, *d.window);
  d.painter = std::make_unique<engine::UiPainter>(d.textures, &d.font);
  systems_->input->SetEventPump([this](engine::Input& in) { display_->events->Pump(in); });
  d.render->SetUiDrawCallback([this](engine::DrawList2D& ui, glm::ivec2 viewport) {
    Display& dd = *display_;
    if (!dd.eventSystem) {
      dd.eventSystem.Reset(engine_->scene().FindObjectOfType<engine::EventSystem>());
      if (dd.eventSystem) dd.eventSystem->SetTextMeasurer(&dd.font);
    }
    if (dd.eventSystem) dd.painter->Paint(*dd.eventSystem, ui, viewport);
  });
  const glm::ivec2 px = d.window->DrawableSize();
  input_->SetScreenSize(px.x, px.y);
  return true;
}

GameHost::GameHost(const HostOptions& options) {
  engine::EngineOptions eo;
  eo.headless = options.headless;
  eo.seed = options.seed;
  eo.dataDirectory = options.dataDir;
  input_ = std::make_unique<engine::Input>();
  audio_ = engine::CreateAudioDevice(options.headless);
  engine_ = std::make_unique<engine::Engine>(eo);
  systems_ = std::make_unique<Systems>();
  systems_->input = std::make_unique<engine::InputSystem>(*engine_, *input_);
  systems_->physics = std::make_unique<engine::PhysicsWorld>(*engine_);
  systems_->audio = std::make_unique<engine::AudioSystem>(*engine_, *audio_);
  physics_ = systems_->physics.get();
  engine_->Provide<engine::Input>(input_.get());
  engine_->Provide<engine::AudioDevice>(audio_.get());
  engine_->Provide<engine::PhysicsWorld>(physics_);
  navMesh_ = std::make_shared<engine::NavMesh>();
  engine_->Provide<engine::NavMesh>(navMesh_.get());
  display_ = std::make_unique<Display>();
  engine::RegisterBuiltinTextures(display_->textures);
  RegisterSpriteAliases(display_->textures);
  engine_->Provide<engine::TextureLibrary>(&display_->textures);
  engine_->Provide<engine::MeshLibrary>(&display_->meshes);
  if (options.headless) {
    input_->SetScreenSize(options.width, options.height);
  } else {
    OpenDisplay(options);
  }
}

GameHost::~GameHost() {
  engine_->ClearScene();
  display_.reset();
  systems_.reset();
  engine_.reset();
}

engine::NullAudioDevice* GameHost::recordingAudio() { return dynamic_cast<engine::NullAudioDevice*>(audio_.get()); }

void GameHost::Boot() { BuildStartupScene(*engine_); }

void GameHost::Step(int frames) { engine_->StepFrames(frames); }

bool GameHost::Tap(const std::string& name) { return engine::ClickButton(engine_->scene(), name); }

int GameHost::RunWindowed(int maxFrames, const std::string& screenshotPath) {
  if (!display_ || !display_->window) return 1;
  Display& d = *display_;
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const int limit = !screenshotPath.empty() && maxFrames < 0 ? 60 : maxFrames;
  for (int frame = 0; !engine_->quitRequested() && (limit < 0 || frame < limit); ++frame) {
    const auto start = clock::now();
    const float dt = frame == 0 ? 1.0f / static_cast<float>(engine_->targetFrameRate())
                                : std::chrono::duration<float>(start - last).count();
    last = start;
    d.render->SetViewportSize(d.window->DrawableSize());
    engine_->Frame(dt);
    const bool lastFrame = limit >= 0 && frame == limit - 1;
    if (lastFrame && !screenshotPath.empty()) {
      std::string error;
      if (!engine::SaveScreenshot(*d.renderer, screenshotPath, &error)) {
        engine::Log::Error("screenshot failed: " + error);
        return 1;
      }
      const engine::RenderStats& st = d.renderer->stats();
      engine::Log::Info("screenshot: " + screenshotPath + " (" + std::to_string(st.drawCalls) + " draw calls)");
    }
    d.window->SwapBuffers();
    if (frame == 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - kProcessStart);
      engine::Log::Info("display: first frame after " + std::to_string(ms.count()) + " ms");
      // The first frame uploaded what it drew; the rest goes up now, before play can need it.
      d.renderer->Preload();
    }
    // Pace to the target rate when vsync did not already wait.
    const auto budget = std::chrono::duration<double>(1.0 / engine_->targetFrameRate());
    const auto spent = clock::now() - start;
    if (spent < budget && screenshotPath.empty()) std::this_thread::sleep_for(budget - spent);
  }
  return 0;
}

}  // namespace game
