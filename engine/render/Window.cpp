// SDL2 window and GL context creation with a core-profile-then-ES fallback.
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlApi api = GlApi::Core33;
  std::string version;
  std::string renderer;
  bool videoInitialised = false;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

struct Attempt {
  GlApi api;
  int samples;
};

void SetAttributes(const Attempt& a) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
  if (a.api == GlApi::Core33) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }
}

bool VersionAcceptable(GlApi api) {
  int v = epoxy_gl_version();
  return api == GlApi::Core33 ? (epoxy_is_desktop_gl() && v >= 33) : (!epoxy_is_desktop_gl() && v >= 30);
}

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error)
      *error = std::string("no display to open a window on (SDL: ") + SDL_GetError() +
               "); run with --headless, or start under xvfb-run -a";
    return nullptr;
  }
  impl->videoInitialised = true;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = config.width > 0 ? config.width : 1280;
  const int h = config.height > 0 ? config.height : 720;

  Attempt attempts[4];
  int count = 0;
  const int samples = config.msaaSamples > 0 ? config.msaaSamples : 0;
  if (!config.forceGles) {
    if (samples) attempts[count++] = {GlApi::Core33, samples};
    attempts[count++] = {GlApi::Core33, 0};
  }
  if (samples) attempts[count++] = {GlApi::Gles30, samples};
  attempts[count++] = {GlApi::Gles30, 0};

  std::string lastError = "no attempt made";
  for (int i = 0; i < count; ++i) {
    SetAttributes(attempts[i]);
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
      lastError = SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !VersionAcceptable(attempts[i].api)) {
      lastError = context ? "context version too old" : SDL_GetError();
      if (context) SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      continue;
    }
    impl->window = window;
    impl->context = context;
    impl->api = attempts[i].api;
    break;
  }
  if (!impl->window) {
    if (error)
      *error = "could not create an OpenGL 3.3 core or OpenGL ES 3.0 context (" + lastError +
               "); run with --headless, or start under xvfb-run -a";
    return nullptr;
  }
  impl->version = GlString(GL_VERSION);
  impl->renderer = GlString(GL_RENDERER);
  Log::Info("render: " + impl->version + " on " + impl->renderer);

  std::unique_ptr<Window> result(new Window(std::move(impl)));
  result->SetVsync(config.vsync);
  return result;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

bool Window::SetFullscreen(bool fullscreen) {
  return SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive vsync avoids halving the frame rate on a missed frame; plain vsync otherwise.
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

GlApi Window::api() const { return impl_->api; }
const std::string& Window::glVersion() const { return impl_->version; }
const std::string& Window::glRenderer() const { return impl_->renderer; }
uint32_t Window::id() const { return SDL_GetWindowID(impl_->window); }
void* Window::nativeHandle() const { return impl_->window; }

}  // namespace engine
