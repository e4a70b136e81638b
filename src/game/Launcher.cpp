// Headless and windowed runs: boot through the start-up scene and report.
#include "src/game/Launcher.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "src/data/PlayerData.h"
#include "src/game/ContentCheck.h"
#include "src/game/GameHost.h"
#include "src/core/UiKit.h"
#include "src/ui/UIManager.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"

namespace game {

namespace {

// Checks the content before anything is built; prints why it cannot be played (stderr and log).
std::vector<std::string> CheckContent() {
  std::vector<std::string> problems = StartupContentProblems(engine::ContentDirectory());
  if (problems.empty()) return problems;
  for (const std::string& p : problems) engine::Log::Error("content: " + p);
  std::fputs(ContentProblemReport(problems).c_str(), stderr);
  return problems;
}

// The window's only content when the game cannot start: the same report, readable on a phone.
void ShowContentProblems(engine::Scene& scene, const std::vector<std::string>& problems) {
  // The painter draws through the event system, which lays canvases out for the input's screen size.
  scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>(scene.engine().Get<engine::Input>());
  engine::GameObject* canvas = uikit::MakeCanvas(scene, "ContentProblems", 100);
  engine::Transform* root = canvas->transform();
  uikit::MakeImage(root, "Shade", uikit::Fill(), "", uikit::color::kDark);
  uikit::MakeText(root, "Title", uikit::Stretch({0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-120, 110}),
                  "Hushbox cannot start", 72, engine::TextAnchor::MiddleCenter, uikit::color::kAccent, true);
  std::string body = "Its content is not usable:\n\n";
  for (const std::string& p : problems) body += p + "\n";
  body += "\nReinstall the game, or point HB_CONTENT_DIR at a good content folder.\nClose the window to quit.";
  engine::Text* text = uikit::MakeText(root, "Problems", uikit::Stretch({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {-160, -300}),
                                       body, 34, engine::TextAnchor::UpperLeft, uikit::color::kText);
  text->SetWrapping(true);
}

// --level stores the level to play next, as the debug options do.
void ApplyLevelOption(const CommandLine& cl) {
  if (cl.level <= 0) return;
  if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(cl.level);
}

/// --minigame: the board opened straight away, as a terminal would open it.
void ApplyMinigameOption(engine::Engine& engine, const CommandLine& cl) {
  if (cl.minigame.empty()) return;
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t colon = cl.minigame.find(':', start);
    parts.push_back(cl.minigame.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  const char* kinds[] = {"sorter", "simon", "wire", "pipe"};
  const char* levels[] = {"easy", "medium", "hard", "default", "tutorial"};
  int kind = -1, level = 0;
  for (int k = 0; k < 4; ++k) {
    if (parts[0] == kinds[k]) kind = k;
  }
  if (parts.size() > 1) {
    level = -1;
    for (int k = 0; k < 5; ++k) {
      if (parts[1] == levels[k]) level = k;
    }
  }
  if (kind < 0 || level < 0) {
    engine::Log::Error("--minigame: expected KIND:DIFFICULTY (simon, pipe, wire, sorter; easy, medium, hard, "
                       "tutorial), not '" + cl.minigame + "'");
    return;
  }
  // Once the start-up screens have settled (they hide every panel on their way in).
  const bool help = parts.size() > 2 && parts[2] == "help";
  engine.tweens().DelayedCall(
      0.5f,
      [kind, level, help] {
        UIManager* ui = UIManager::Instance();
        pfb_PanelPuzzllerGames* p = ui ? ui->pfb_PanelPuzzllerGames : nullptr;
        if (!p) return;
        p->ActiveNormalPopup(true);
        p->SetupMinigame(static_cast<MINIGAME_TYPE>(kind), static_cast<DifficultLevel>(level));
        if (help) p->onClickBtnShowTutorial();
      },
      true);
}
}  // namespace

HostOptions MakeHostOptions(const CommandLine& cl, bool headless) {
  HostOptions o;
  o.headless = headless;
  o.seed = cl.seedGiven ? (cl.seed == 0 ? 1 : cl.seed) : 0;
  o.dataDir = engine::ResolveDataDirectory(cl.dataDir);
  if (!o.dataDir.empty()) {
    engine::Log::OpenFile((std::filesystem::path(o.dataDir) / (std::string(engine::AppName()) + ".log")).string());
  }
  o.width = cl.width;
  o.height = cl.height;
  o.fullscreen = cl.fullscreen;
  o.hiddenWindow = !cl.screenshot.empty();
  return o;
}

int RunHeadless(const CommandLine& cl) {
  if (!CheckContent().empty()) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  GameHost host(MakeHostOptions(cl, true));
  engine::Engine& engine = host.engine();
  engine::Log::Info("start-up: headless, seed " + std::to_string(engine.options().seed) + ", data in " +
                    (engine.dataDirectory().empty() ? std::string("memory") : engine.dataDirectory()));
  host.Boot();
  ApplyLevelOption(cl);
  host.Step(cl.frames < 0 ? 1 : cl.frames);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("frames %d, game time %.2f s, wall time %.1f ms\n", static_cast<int>(engine.time().frameCount),
              engine.time().time, ms);
  return 0;
}

int RunWindowed(const CommandLine& cl, const WindowedAttach& attach) {
  GameHost host(MakeHostOptions(cl, false));
  if (!host.ok()) {
    std::fprintf(stderr, "hushbox: %s\n", host.error().c_str());
    return 1;
  }
  if (const std::vector<std::string> problems = CheckContent(); !problems.empty()) {
    ShowContentProblems(host.engine().scene(), problems);
    host.RunWindowed(cl.frames, cl.screenshot);
    return 1;
  }
  host.Boot();
  ApplyLevelOption(cl);
  ApplyMinigameOption(host.engine(), cl);
  std::unique_ptr<WindowedExtra> extra = attach ? attach(host, cl) : nullptr;
  const int code = host.RunWindowed(cl.frames, cl.screenshot);
  extra.reset();
  return code;
}

}  // namespace game
