// A Dear ImGui layer over the game window for development tools: context, SDL and OpenGL3 back
// ends, input hand-over and drawing. The application supplies what it draws in a callback.
#pragma once
#include <functional>
#include <memory>

#include "engine/platform/EventTap.h"

namespace engine {

class Window;

/// Lives on the window's thread with its GL context current. Set as the event pump's tap (it
/// keeps presses from the game while ImGui wants the pointer or the keyboard) and drawn by the
/// host after the frame and before presenting. Opened and closed by F1, the backquote key or a
/// three-finger tap; while closed the draw callback still runs (with `open` false) so tools can
/// keep drawing labels over the world, and nothing is claimed.
class ImGuiOverlay final : public EventTap {
 public:
  /// Called once per frame between ImGui's NewFrame and Render, right after this frame's input
  /// (before the game's update). It may close the panel through `open`.
  using DrawCallback = std::function<void(bool& open)>;

  /// Null, with a warning, when the back ends cannot start (OpenGL ES contexts are not served).
  static std::unique_ptr<ImGuiOverlay> Create(Window& window);
  ~ImGuiOverlay() override;
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

  void SetDraw(DrawCallback draw) { draw_ = std::move(draw); }
  bool open() const { return open_; }
  void SetOpen(bool open) { open_ = open; }

  /// Draws the frame built in EndObserve into the current framebuffer.
  void Render();

  void Observe(const SDL_Event& event) override;
  void EndObserve() override;
  bool WantsPointer() const override;
  bool WantsKeyboard() const override;
  bool Keeps(const SDL_Event& event) const override;

 private:
  struct Impl;
  explicit ImGuiOverlay(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  DrawCallback draw_;
  bool open_ = false;
};

}  // namespace engine
