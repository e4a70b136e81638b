// Dear ImGui over SDL2 and OpenGL 3. The SDL back end reads keys, text and the wheel; the pointer
// is taken from the events themselves (also those SDL makes from touches), so taps on a phone
// and synthetic events drive the panel exactly as a mouse does.
#include "engine/devtools/ImGuiOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/devtools/FingerTap.h"
#include "engine/render/Window.h"

namespace engine {

namespace {
// The UI font of the game, a little larger than ImGui's own bitmap font so it reads on a phone.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 17.0f;

bool IsToggleKey(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN &&
         (e.key.keysym.scancode == SDL_SCANCODE_F1 || e.key.keysym.scancode == SDL_SCANCODE_GRAVE);
}
}  // namespace

struct ImGuiOverlay::Impl {
  ImGuiContext* context = nullptr;
  FingerTap fingerTap{3};
  ImVec2 mouse{-FLT_MAX, -FLT_MAX};
  bool mousePressed = false;  // a press came this frame (kept even when released in the same frame)
  bool mouseHeld = false;
  bool toggle = false;
  bool frameBuilt = false;
};

std::unique_ptr<ImGuiOverlay> ImGuiOverlay::Create(Window& window) {
  if (window.api() != GlApi::Core33) {
    // The bundled OpenGL3 back end misbehaves on ES contexts.
    Log::Warning("developer panel: needs a desktop OpenGL context; not available on " + window.glVersion());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  IMGUI_CHECKVERSION();
  impl->context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in whatever the working directory is
  io.LogFilename = nullptr;
  std::error_code ec;
  if (std::filesystem::is_regular_file(kFontPath, ec)) io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels);
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.95f;
  auto* sdlWindow = static_cast<SDL_Window*>(window.nativeHandle());
  if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, SDL_GL_GetCurrentContext())) {
    Log::Warning("developer panel: the SDL back end did not start");
    ImGui::DestroyContext(impl->context);
    return nullptr;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Warning("developer panel: the OpenGL back end did not start");
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl->context);
    return nullptr;
  }
  return std::unique_ptr<ImGuiOverlay>(new ImGuiOverlay(std::move(impl)));
}

ImGuiOverlay::ImGuiOverlay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ImGuiOverlay::~ImGuiOverlay() {
  ImGui::SetCurrentContext(impl_->context);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(impl_->context);
}

void ImGuiOverlay::Observe(const SDL_Event& e) {
  Impl& s = *impl_;
  ImGui_ImplSDL2_ProcessEvent(&e);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      s.mouse = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      s.mouse = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      s.mouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
      if (s.mouseHeld) s.mousePressed = true;
      break;
    case SDL_FINGERDOWN:
      s.fingerTap.Down(e.tfinger.timestamp);
      break;
    case SDL_FINGERUP:
      if (s.fingerTap.Up(e.tfinger.timestamp)) s.toggle = !s.toggle;
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && IsToggleKey(e)) s.toggle = !s.toggle;
      break;
    default:
      break;
  }
}

void ImGuiOverlay::EndObserve() {
  Impl& s = *impl_;
  if (s.toggle) open_ = !open_;
  s.toggle = false;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = s.mouse;
  io.MouseDown[0] = s.mousePressed || s.mouseHeld;
  s.mousePressed = false;
  ImGui::NewFrame();
  if (draw_) draw_(open_);
  ImGui::Render();
  s.frameBuilt = true;
}

bool ImGuiOverlay::WantsPointer() const { return ImGui::GetIO().WantCaptureMouse; }

bool ImGuiOverlay::WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }

bool ImGuiOverlay::Keeps(const SDL_Event& e) const { return IsToggleKey(e); }

void ImGuiOverlay::Render() {
  if (!impl_->frameBuilt) return;
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
