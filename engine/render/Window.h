// The game window with its OpenGL context (SDL2 + libepoxy), kept behind a pimpl so SDL and GL
// stay out of every other header.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

enum class GlApi { Core33, Gles30 };

struct WindowConfig {
  std::string title;
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
  /// Not shown on screen (screenshots, tests). With SDL_VIDEODRIVER=offscreen there is no
  /// display at all and the context comes from EGL.
  bool hidden = false;
  /// Skip desktop GL and ask for OpenGL ES 3.0 straight away.
  bool forceGles = false;
  /// Multisample anti-aliasing samples; falls back to none when the driver refuses.
  int msaaSamples = 4;
  /// Software rasterisers pay for multisampling with shader compiles while the context opens and
  /// with four times the per-pixel work, so they get none unless this is set.
  bool msaaOnSoftware = false;
};

/// True for GL_RENDERER strings of rasterisers that run on the CPU (llvmpipe, softpipe, SwiftShader).
bool IsSoftwareRenderer(std::string_view glRenderer);

/// An SDL window and its current GL context. Tries a 3.3 core context first and falls back to
/// OpenGL ES 3.0. Event polling is not done here (the input layer owns the SDL event queue).
class Window {
 public:
  /// Opens the window; returns nullptr and one line in `error` when it cannot (no display:
  /// the message says to run with --headless or under xvfb-run).
  static std::unique_ptr<Window> Create(const WindowConfig& config, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Presents the back buffer.
  void SwapBuffers();
  void MakeCurrent();
  /// Borderless fullscreen on the current display, or back to the windowed size.
  bool SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
  bool IsFullscreen() const;
  /// Returns false when the driver cannot change the swap interval.
  bool SetVsync(bool on);
  void SetTitle(const std::string& title);

  /// Size of the framebuffer in pixels (differs from the window size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  GlApi api() const;
  /// "OpenGL 4.5 (Core Profile) Mesa ..." and the like, for logs.
  const std::string& glVersion() const;
  const std::string& glRenderer() const;
  /// Multisample samples of the default framebuffer (0: none).
  int msaaSamples() const;
  /// SDL window id, to match window events.
  uint32_t id() const;
  /// The SDL_Window*, for platform code that needs it.
  void* nativeHandle() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
