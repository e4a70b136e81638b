// Backend wiring. Order matters: systems register with the engine in frame order, and go
// before the engine; the scene is cleared while every backend is still alive.
#include "engine/platform/Host.h"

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
#include "engine/platform/DesktopAppLauncher.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/UiPainter.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIHelpers.h"

namespace engine {

struct Host::Systems {
  std::unique_ptr<InputSystem> input;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<AudioSystem> audio;
  NavMesh navMesh;
};

// Textures and meshes exist headless too. The window, GL renderer, font, event pump and UI
// painter exist only windowed.
struct Host::Display {
  TextureLibrary textures;
  MeshLibrary meshes;
  std::unique_ptr<Window> window;
  FontAtlas font;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<SdlEvents> events;
  std::function<void()> overlayDraw;
  std::unique_ptr<UiPainter> painter;
  Weak<EventSystem> eventSystem;
};

namespace {
// Taken during static initialisation, so it is as close to process start as portable code gets.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
}  // namespace

bool Host::OpenDisplay(const HostOptions& options) {
  Display& d = *display_;
  WindowConfig wc;
  wc.title = options.title;
  wc.width = options.width;
  wc.height = options.height;
  wc.fullscreen = options.fullscreen;
  wc.hidden = options.hiddenWindow;
  // Textures paint and the font bakes on worker threads while the window and GL context open.
  d.textures.PaintInBackground();
  std::string fontError;
  std::future<bool> fontBaked = std::async([&d, &fontError] { return d.font.LoadDefault(&fontError); });
  std::string error;
  d.window = Window::Create(wc, &error);
  if (!d.window && options.hiddenWindow && !std::getenv("SDL_VIDEODRIVER")) {
    // A screenshot needs no screen: fall back to an offscreen (EGL) context.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    d.window = Window::Create(wc, &error);
  }
  if (!d.window) {
    error_ = error;
    return false;
  }
  if (!fontBaked.get()) {
    error_ = fontError;
    return false;
  }
  d.renderer = CreateGlRenderer(d.textures, d.meshes, &d.font, &error);
  if (!d.renderer) {
    error_ = error;
    return false;
  }
  Log::Info("display: " + d.window->glVersion() + " on " + d.window->glRenderer());
  // No window given: the host presents itself, after a screenshot read-back when asked.
  d.render = std::make_unique<RenderSystem>(*engine_, *d.renderer, d.textures, d.meshes, nullptr);
  d.events = std::make_unique<SdlEvents>(*engine_, *d.window);
  d.painter = std::make_unique<UiPainter>(d.textures, &d.font);
  systems_->input->SetEventPump([this](Input& in) { display_->events->Pump(in); });
  d.render->SetUiDrawCallback([this](DrawList2D& ui, glm::ivec2 viewport) {
    Display& dd = *display_;
    if (!dd.eventSystem) {
      dd.eventSystem.Reset(engine_->scene().FindObjectOfType<EventSystem>());
      if (dd.eventSystem) dd.eventSystem->SetTextMeasurer(&dd.font);
    }
    if (dd.eventSystem) dd.painter->Paint(*dd.eventSystem, ui, viewport);
  });
  const glm::ivec2 px = d.window->DrawableSize();
  input_->SetScreenSize(px.x, px.y);
  return true;
}

Host::Host(const HostOptions& options) {
  EngineOptions eo;
  eo.headless = options.headless;
  eo.seed = options.seed;
  eo.dataDirectory = options.dataDir;
  input_ = std::make_unique<Input>();
  audio_ = CreateAudioDevice(options.headless);
  engine_ = std::make_unique<Engine>(eo);
  systems_ = std::make_unique<Systems>();
  systems_->input = std::make_unique<InputSystem>(*engine_, *input_);
  systems_->physics = std::make_unique<PhysicsWorld>(*engine_);
  systems_->audio = std::make_unique<AudioSystem>(*engine_, *audio_);
  engine_->Provide<Input>(input_.get());
  engine_->Provide<AudioDevice>(audio_.get());
  engine_->Provide<PhysicsWorld>(systems_->physics.get());
  engine_->Provide<NavMesh>(&systems_->navMesh);
  display_ = std::make_unique<Display>();
  // The application's textures first: its slowest painters then lead the background queue.
  if (options.registerTextures) options.registerTextures(display_->textures);
  RegisterBuiltinTextures(display_->textures);
  engine_->Provide<TextureLibrary>(&display_->textures);
  engine_->Provide<MeshLibrary>(&display_->meshes);
  if (options.headless) {
    input_->SetScreenSize(options.width, options.height);
  } else {
    // A player's desktop has applications to start; headless runs keep the engine's none.
    engine_->SetAppLauncher(std::make_unique<DesktopAppLauncher>());
    OpenDisplay(options);
  }
}

Host::~Host() {
  engine_->ClearScene();
  display_.reset();
  systems_.reset();
  engine_.reset();
}

NullAudioDevice* Host::recordingAudio() { return dynamic_cast<NullAudioDevice*>(audio_.get()); }

PhysicsWorld& Host::physics() { return *systems_->physics; }

NavMesh& Host::navMesh() { return systems_->navMesh; }

TextureLibrary& Host::textures() { return display_->textures; }

void Host::Step(int frames) { engine_->StepFrames(frames); }

Window* Host::window() { return display_ ? display_->window.get() : nullptr; }

RenderSystem* Host::renderSystem() { return display_ ? display_->render.get() : nullptr; }

void Host::SetEventTap(EventTap* tap) {
  if (display_ && display_->events) display_->events->SetTap(tap);
}

void Host::SetOverlayDraw(std::function<void()> draw) {
  if (display_) display_->overlayDraw = std::move(draw);
}

bool Host::Tap(const std::string& name) { return ClickButton(engine_->scene(), name); }

int Host::RunWindowed(int maxFrames, const std::string& screenshotPath) {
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
    if (d.overlayDraw) d.overlayDraw();
    const bool lastFrame = limit >= 0 && frame == limit - 1;
    if (lastFrame && !screenshotPath.empty()) {
      std::string error;
      if (!SaveScreenshot(*d.renderer, screenshotPath, &error)) {
        Log::Error("screenshot failed: " + error);
        return 1;
      }
      const RenderStats& st = d.renderer->stats();
      Log::Info("screenshot: " + screenshotPath + " (" + std::to_string(st.drawCalls) + " draw calls)");
    }
    d.window->SwapBuffers();
    if (frame == 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - kProcessStart);
      Log::Info("display: first frame after " + std::to_string(ms.count()) + " ms");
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

}  // namespace engine
