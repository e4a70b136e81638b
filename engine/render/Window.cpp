// SDL2 window and GL context creation with a core-profile-then-ES fallback.
#include "engine/render/Window.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

// Opens an SDL window with a current OpenGL context and keeps both behind a small wrapper.
// Creation starts SDL video, tries context settings in order of preference, and may reopen once
// with another sample count when the driver turns out to be software, or not, against expectation.
// The surviving handles then move into this struct, which owns them from there on, and the
// remaining methods forward to SDL through it.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlApi api = GlApi::Core33;
  int samples = 0;
  std::string version;
  std::string renderer;
  bool videoInitialised = false;

  // The context goes before its window, and video shuts down last. The null and flag checks let a
  // half-finished Create clean up by simply returning.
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

// SDL keeps these attributes globally and reads them when a window or context is created, so they
// must be set before each attempt. The reset drops leftovers, such as the forward-compatible flag
// of a core attempt when ES is tried next.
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

// Epoxy reports major * 10 + minor, so 3.3 reads as 33. It asks the current context, which must
// therefore be bound first.
bool VersionAcceptable(GlApi api) {
  int v = epoxy_gl_version();
  return api == GlApi::Core33 ? (epoxy_is_desktop_gl() && v >= 33) : (!epoxy_is_desktop_gl() && v >= 30);
}

// glGetString can return null, which a std::string must not be built from.
std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Plain handles without a destructor: a copy shares them, so exactly one holder must call Close or
// pass them on to Impl.
struct Opened {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlApi api = GlApi::Core33;
  int samples = 0;

  void Close() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    *this = Opened{};
  }
};

// With 4 samples and ES not forced the order is core 4x, core without, ES 4x, ES without: desktop
// GL ranks above multisampling. With 0 samples only the two plain attempts remain.
std::vector<Attempt> AttemptsFor(const WindowConfig& config, int samples) {
  std::vector<Attempt> out;
  if (!config.forceGles) {
    if (samples) out.push_back({GlApi::Core33, samples});
    out.push_back({GlApi::Core33, 0});
  }
  if (samples) out.push_back({GlApi::Gles30, samples});
  out.push_back({GlApi::Gles30, 0});
  return out;
}

// The first attempt that gives a window with a current, new enough context; none fills `lastError`.
Opened OpenFirst(const std::vector<Attempt>& attempts, const WindowConfig& config, Uint32 flags,
                 std::string& lastError) {
  const int w = config.width > 0 ? config.width : 1280;
  const int h = config.height > 0 ? config.height : 720;
  for (const Attempt& a : attempts) {
    SetAttributes(a);
    // Each attempt gets a fresh window, since the pixel format, sample count included, is fixed
    // when the window is created.
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
      lastError = SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // The order matters: the version can be checked only once the context exists and is current.
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !VersionAcceptable(a.api)) {
      lastError = context ? "context version too old" : SDL_GetError();
      if (context) SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      continue;
    }
    // The driver may grant a different sample count than requested, so the real one is recorded.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return {window, context, a.api, samples};
  }
  return {};
}

// Mesa can only rasterise in software on a Linux machine without a GPU device node.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  // With the error code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"})
    if (std::filesystem::exists(node, ec)) return false;
  return true;
#else
  return false;
#endif
}

}  // namespace

// Searches for a substring because drivers add details such as versions around the name; case must
// match.
bool IsSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it.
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

  const int samples = config.msaaSamples > 0 ? config.msaaSamples : 0;
  // Without a GPU the driver is a software one: ask it for no multisampling straight away, as
  // opening a multisampled context (then dropping it) would cost more than the rest of the start.
  const bool guessSoftware = samples > 0 && !config.msaaOnSoftware && NoGpuDevice();
  std::string lastError = "no attempt made";
  Opened opened = OpenFirst(AttemptsFor(config, guessSoftware ? 0 : samples), config, flags, lastError);
  if (!opened.window) {
    if (error)
      *error = "could not create an OpenGL 3.3 core or OpenGL ES 3.0 context (" + lastError +
               "); run with --headless, or start under xvfb-run -a";
    return nullptr;
  }
  // Asking for 4 samples, a wrong software guess opened with 0 and reopens with 4; an unexpected
  // software driver that gave 4 reopens with 0. Without requested samples there is nothing to
  // correct.
  if (samples > 0) {
    const bool software = IsSoftwareRenderer(GlString(GL_RENDERER));
    int reopenWith = -1;
    if (software && !config.msaaOnSoftware && opened.samples > 0)
      reopenWith = 0;                                      // e.g. Xvfb on a GPU machine
    if (!software && guessSoftware) reopenWith = samples;  // a GPU after all
    if (reopenWith >= 0) {
      std::string ignored;
      // The first window stays open meanwhile, so a failed reopening still leaves one to use.
      Opened again = OpenFirst({{opened.api, reopenWith}}, config, flags, ignored);
      if (again.window) {
        std::swap(opened, again);
        // After the swap this holds the first window and context, so those are what it destroys.
        again.Close();
      } else {
        // The failed attempt may have made its own context current before dropping it.
        SDL_GL_MakeCurrent(opened.window, opened.context);  // keep what works
      }
    }
  }
  impl->window = opened.window;
  impl->context = opened.context;
  impl->api = opened.api;
  impl->samples = opened.samples;
  impl->version = GlString(GL_VERSION);
  impl->renderer = GlString(GL_RENDERER);
  Log::Info(
      "render: " + impl->version + " on " + impl->renderer +
      (impl->samples > 0 ? ", " + std::to_string(impl->samples) + "x multisampling" : ", no multisampling"));

  std::unique_ptr<Window> result(new Window(std::move(impl)));
  // The swap interval applies to the current context, so it is set after any reopening. A refusal
  // does not fail creation.
  result->SetVsync(config.vsync);
  return result;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

bool Window::SetFullscreen(bool fullscreen) {
  return SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

// Either kind of fullscreen counts, not just the desktop kind that SetFullscreen uses.
bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// False means the driver refused every interval tried.
bool Window::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Adaptive vsync avoids halving the frame rate on a missed frame; plain vsync otherwise.
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// Size in pixels, as a GL viewport needs. On a high-DPI display at 2x, a 1280x720 window can give
// 2560x1440 here.
glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

// Size in SDL's window units, the ones mouse positions use; it can be smaller than DrawableSize.
glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

GlApi Window::api() const { return impl_->api; }
const std::string& Window::glVersion() const { return impl_->version; }
const std::string& Window::glRenderer() const { return impl_->renderer; }
int Window::msaaSamples() const { return impl_->samples; }
uint32_t Window::id() const { return SDL_GetWindowID(impl_->window); }
// This is the SDL_Window pointer; the Window still owns it, so it must not be destroyed by the
// caller or outlive this object.
void* Window::nativeHandle() const { return impl_->window; }

}  // namespace engine
