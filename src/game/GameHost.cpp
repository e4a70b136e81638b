// Backend wiring. Order matters: systems register with the engine in frame order, and go
// before the engine; the scene is cleared while every backend is still alive.
#include "src/game/GameHost.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UIHelpers.h"
#include "src/game/Startup.h"

namespace game {

struct GameHost::Systems {
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::AudioSystem> audio;
};

struct GameHost::Display {};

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
  if (options.headless) input_->SetScreenSize(options.width, options.height);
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

int GameHost::RunWindowed(int /*maxFrames*/, const std::string& /*screenshotPath*/) { return 1; }

}  // namespace game
