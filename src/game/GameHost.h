// The game on an engine host: the host's backends with the game's textures, booted into the
// start-up scene.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/Host.h"

namespace game {

using HostOptions = engine::HostOptions;

/// The engine host that the game drives: it registers the game's textures and window title,
/// then Boot places the start-up scene.
class GameHost {
 public:
  explicit GameHost(HostOptions options);
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  /// False when the windowed front end could not start; error() says why in one line.
  bool ok() const { return host_->ok(); }
  const std::string& error() const { return host_->error(); }

  engine::Engine& engine() { return host_->engine(); }
  engine::Input& input() { return host_->input(); }
  engine::AudioDevice& audio() { return host_->audio(); }
  /// The recording device of a headless host, else null.
  engine::NullAudioDevice* recordingAudio() { return host_->recordingAudio(); }
  engine::PhysicsWorld& physics() { return host_->physics(); }
  /// The engine host itself (window, render system and overlay seams).
  engine::Host& host() { return *host_; }

  /// Places the start-up scene; the next frame runs the start-up order.
  void Boot();
  /// Runs `frames` frames on the virtual clock.
  void Step(int frames = 1) { host_->Step(frames); }
  /// Presses the active, interactable button named `name` through the UI event path (a pointer
  /// down and up at its centre, applied over the next frame). False when there is none.
  bool Tap(const std::string& name) { return host_->Tap(name); }

  /// Windowed: runs on the wall clock until quit or `maxFrames`; writes the last frame to
  /// `screenshotPath` when given. Returns the exit code.
  int RunWindowed(int maxFrames, const std::string& screenshotPath) {
    return host_->RunWindowed(maxFrames, screenshotPath);
  }

 private:
  std::unique_ptr<engine::Host> host_;
};

}  // namespace game
