// Headless and windowed runs: boot through the start-up scene and report.
#include "src/game/Launcher.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Timers.h"
#include "engine/scene/Tween.h"
#include "engine/ui/EventSystem.h"
#include "src/boosters/P_Booster.h"
#include "src/core/UiKit.h"
#include "src/data/PlayerData.h"
#include "src/game/ContentCheck.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/game/Replay.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/Tablet.h"
#include "src/monsters/Blue.h"
#include "src/monsters/FieldOfView.h"
#include "src/monsters/Green.h"
#include "src/monsters/Orange.h"
#include "src/player/CameraController.h"
#include "src/player/FirstPersonController.h"
#include "src/player/PlayerController.h"
#include "src/tutorial/TutorialController.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/world/CageController.h"
#include "src/world/Door.h"
#include "src/world/MapController.h"
#include "src/world/ObjectPooling.h"

namespace game {

namespace {

// Checks the content before anything is built; prints why it cannot be played (stderr and log).
std::vector<std::string> CheckContent() {
  // An empty list means the game can start. The callers stop on anything else, and the windowed
  // run also puts the lines on screen.
  std::vector<std::string> problems = StartupContentProblems(engine::ContentDirectory());
  if (problems.empty()) return problems;
  for (const std::string& p : problems) engine::Log::Error("content: " + p);
  std::fputs(ContentProblemReport(problems).c_str(), stderr);
  return problems;
}

// The window's only content when the game cannot start: the same report, readable on a phone.
void ShowContentProblems(engine::Scene& scene, const std::vector<std::string>& problems) {
  // The painter draws through the event system, which lays canvases out for the input's screen size.
  scene.CreateGameObject("EventSystem")
      ->AddComponent<engine::EventSystem>(scene.engine().Get<engine::Input>());
  engine::GameObject* canvas = uikit::MakeCanvas(scene, "ContentProblems", 100);
  engine::Transform* root = canvas->transform();
  uikit::MakeImage(root, "Shade", uikit::Fill(), "", uikit::color::kDark);
  uikit::MakeText(root, "Title", uikit::Stretch({0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-120, 110}),
                  "Hushbox cannot start", 72, engine::TextAnchor::MiddleCenter, uikit::color::kAccent, true);
  // One problem per line, in the order the check returned them.
  std::string body = "Its content is not usable:\n\n";
  for (const std::string& p : problems) body += p + "\n";
  body +=
      "\nReinstall the game, or point HB_CONTENT_DIR at a good content folder.\nClose the window to quit.";
  engine::Text* text =
      uikit::MakeText(root, "Problems", uikit::Stretch({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {-160, -300}),
                      body, 34, engine::TextAnchor::UpperLeft, uikit::color::kText);
  text->SetWrapping(true);
}

// --level stores the level to play next, as the debug options do.
void ApplyLevelOption(const CommandLine& cl) {
  // A level of 0 or below leaves the stored level as it is.
  if (cl.level <= 0) return;
  // This only stores the number. OnStartGame plays the stored CurrentLevel, so the option has to
  // be applied before a level starts.
  if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(cl.level);
}

/// --minigame: the board opened straight away, as a terminal would open it.
void ApplyMinigameOption(engine::Engine& engine, const CommandLine& cl) {
  if (cl.minigame.empty()) return;
  std::vector<std::string> parts;
  // Splits at the colons: "pipe:hard:help" gives three parts. The text after the last colon is
  // added even when it is empty, so parts[0] exists for the lookups below.
  for (size_t start = 0;;) {
    const size_t colon = cl.minigame.find(':', start);
    // When no colon is left, colon - start is a very large count, which substr cuts down to the
    // rest of the string.
    parts.push_back(cl.minigame.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // The positions in these two arrays are cast to MINIGAME_TYPE and DifficultLevel further down,
  // so their order has to stay in step with those enums.
  const char* kinds[] = {"sorter", "simon", "wire", "pipe"};
  const char* levels[] = {"easy", "medium", "hard", "default", "tutorial"};
  // The kind must be named, so it starts as invalid. The difficulty may be left out: "simon" alone
  // keeps index 0, easy.
  int kind = -1, level = 0;
  for (int k = 0; k < 4; ++k) {
    if (parts[0] == kinds[k]) kind = k;
  }
  if (parts.size() > 1) {
    // Once a second part is present it has to match: "wire:foo" leaves -1 here and is refused
    // below.
    level = -1;
    for (int k = 0; k < 5; ++k) {
      if (parts[1] == levels[k]) level = k;
    }
  }
  if (kind < 0 || level < 0) {
    engine::Log::Error(
        "--minigame: expected KIND:DIFFICULTY (simon, pipe, wire, sorter; easy, medium, hard, "
        "tutorial), not '" +
        cl.minigame + "'");
    return;
  }
  // Once the start-up screens have settled (they hide every panel on their way in).
  const bool help = parts.size() > 2 && parts[2] == "help";
  // The call runs after this function has returned, so it carries copies of the three parsed
  // values.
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
/// The monster showcase of --monster: a level is started, its own monsters leave, and one body of
/// the asked kind is posed in the cage hall 5 m before the player (or a line laid along the circuit).
struct MonsterShowcase {
  // The two halves of the --monster value: what to show and how to pose it.
  std::string kind, state;
  // Counts the polls made while waiting for the level to reach RUNNING.
  int tries = 0;

  // Runs once, when the started level is RUNNING. The places used here are fixed world positions,
  // so they suit the map that level builds and would need new values if the rooms moved.
  void Stage() {
    GameManager* gm = GameManager::Existing();
    PlayerController* player = PlayerController::Existing();
    ObjectPooling* pool = ObjectPooling::Existing();
    if (!gm || !player || !pool) return;
    // The level's own monsters are switched off but stay in listMonters.
    for (Monster* m : gm->listMonters) m->gameObject()->SetActive(false);
    // Frozen: nothing acts in DEFAULT, animations still play.
    gm->GAMESTATE(GAME_STATE::DEFAULT);
    // Position and view direction are set separately: the transform moves the body, the motor
    // holds the look. Without a controller or motor the player is only moved.
    auto look = [player](const glm::vec3& at, float yaw, float pitch) {
      player->transform()->SetPosition(at);
      if (player->FPS_Controller && player->FPS_Controller->motor)
        player->FPS_Controller->motor->SetLook(yaw, pitch);
    };
    // These two are lines and not Monster bodies, so they are handled before the name table and
    // return early. The state half of the option has no effect on them.
    if (kind == "flame" || kind == "spectrum") {
      engine::GameObject* go = pool->GetPooledObject("Flame_Line");
      if (auto* line = go ? go->GetComponent<Flame_Line>() : nullptr) {
        line->ChangeSkinByType(kind == "flame" ? MONSTER_TYPE::ORANGE : MONSTER_TYPE::GLITCH);
        go->SetActive(true);
      }
      look({-36.0f, 0.0f, -19.0f}, 100.0f, 18.0f);
      return;
    }
    static const std::pair<const char*, MONSTER_TYPE> kinds[] = {
        {"blue", MONSTER_TYPE::BLUE},    {"halt", MONSTER_TYPE::HALT},     {"seek", MONSTER_TYPE::SEEK},
        {"rivoz", MONSTER_TYPE::RIVOZ},  {"green", MONSTER_TYPE::GREEN},   {"screech", MONSTER_TYPE::SCREECH},
        {"eyes", MONSTER_TYPE::EYES},    {"figure", MONSTER_TYPE::FIGURE}, {"orange", MONSTER_TYPE::ORANGE},
        {"glitch", MONSTER_TYPE::GLITCH}};
    // Held as an int so that -1 can mark a name that is not in the table.
    int type = -1;
    for (const auto& [name, t] : kinds) {
      if (kind == name) type = static_cast<int>(t);
    }
    if (type < 0) {
      engine::Log::Error("--monster: no kind '" + kind +
                         "' (blue, halt, seek, rivoz, green, screech, eyes, figure, "
                         "orange, glitch, flame, spectrum)");
      return;
    }
    const auto t = static_cast<MONSTER_TYPE>(type);
    // The ten kinds share three pooled bodies, and ChangeSkinByType then makes the difference.
    // "glitch" takes the Orange body, "screech" the Green one, and "seek", being in neither group,
    // the Blue one.
    const bool orange = t == MONSTER_TYPE::ORANGE || t == MONSTER_TYPE::GLITCH;
    const bool green = t == MONSTER_TYPE::GREEN || t == MONSTER_TYPE::SCREECH || t == MONSTER_TYPE::EYES ||
                       t == MONSTER_TYPE::FIGURE;
    engine::GameObject* go = pool->GetPooledObject(orange ? "Orange" : green ? "Green" : "Blue");
    Monster* m = go ? go->GetComponent<Monster>() : nullptr;
    if (!m) return;
    go->SetActive(true);
    m->ChangeSkinByType(t);
    // Navigation goes off before the body is placed, so the agent has no part in where it stands.
    m->SetEnableNavMeshAgent(false);
    // The player is put at x -56 on the same z, which makes the 5 m between them. Orange bodies
    // are placed 1 m higher than the others.
    const glm::vec3 at(-61.0f, orange ? 1.0f : 0.0f, -26.0f);
    m->transform()->SetPosition(at);
    // LookAt takes a point, so the direction is added to the position: the body faces +x, towards
    // the player.
    m->transform()->LookAt(at + glm::vec3(1, 0, 0));
    // The posed body joins the list, so code that walks the level's monsters meets it too.
    gm->listMonters.push_back(m);
    look({-56.0f, 0.0f, -26.0f}, -90.0f, -8.0f);
    static const std::pair<const char*, const std::string*> states[] = {{"idle", &Monster::kIdle},
                                                                        {"walk", &Monster::kWalk},
                                                                        {"run", &Monster::kRun},
                                                                        {"catch", &Monster::kCatch},
                                                                        {"turn", &Monster::kTurn}};
    // "view" and "cone" are not in this table, so no clip is played for them here; they are dealt
    // with below.
    for (const auto& [name, clip] : states) {
      if (state == name && m->animator) m->animator->Play(*clip);
    }
    if (state == "view") {
      // As in a real catch: the catcher lunges while the camera watches from its death view.
      if (m->animator) m->animator->Play(Monster::kCatch);
      if (CameraController* cam = CameraController::Existing()) cam->OnArrested(m);
    }
    FieldOfView* fov = nullptr;
    // The field of view is reached through the concrete classes, so each is tried in turn. A body
    // that is neither leaves fov null, and "cone" then changes nothing.
    if (auto* b = dynamic_cast<Blue*>(m)) fov = b->FieldOfView;
    if (auto* o = dynamic_cast<Orange*>(m)) fov = o->FieldOfView;
    if (fov && state == "cone") fov->drawCone = true;
  }
};

void ApplyMonsterOption(engine::Engine& engine, const CommandLine& cl) {
  if (cl.monster.empty()) return;
  // Shared, because the delayed call and the polls it starts use it after this function has
  // returned.
  auto show = std::make_shared<MonsterShowcase>();
  const size_t colon = cl.monster.find(':');
  // Without a colon substr takes the whole value, so "seek" is shown idle, while "seek:run" plays
  // the run clip.
  show->kind = cl.monster.substr(0, colon);
  show->state = colon == std::string::npos ? "idle" : cl.monster.substr(colon + 1);
  if (PlayerData* data = PlayerData::Instance()) data->LosingVirginity(0);
  engine.tweens().DelayedCall(
      0.5f,
      [show, &engine] {
        // Stored inside the delayed call, after --level has been applied, so the showcase plays on
        // level 5 whatever level was asked for.
        if (PlayerData* data = PlayerData::Instance()) data->CurrentLevel(5);
        if (GameManager* gm = GameManager::Existing()) gm->OnStartGame();
        // Staged once the level runs (the start transition takes a few seconds).
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [show, poll, &engine] {
          GameManager* gm = GameManager::Existing();
          if (gm && gm->GAMESTATE() == GAME_STATE::RUNNING) {
            show->Stage();
            return;
          }
          // At most 80 polls, 0.25 s apart, so about 20 s of waiting. If the level has not reached
          // RUNNING by then, nothing is staged.
          if (++show->tries < 80) engine.tweens().DelayedCall(0.25f, *poll, true);
        };
        engine.tweens().DelayedCall(0.25f, *poll, true);
      },
      true);
}

/// --look-lock: the level is played, the player stands before its first lock and, 4 s later,
/// the lock's terminal is solved, so the frames that follow show it opening.
void ApplyLookLockOption(engine::Engine& engine, const CommandLine& cl) {
  if (!cl.lookLock) return;
  // The step the repeating call has reached: 0 presses play, 1 waits for RUNNING and places the
  // player, 2 waits for the time to solve, 3 is finished and makes later ticks do nothing. It is
  // shared so that its value lasts from tick to tick.
  auto phase = std::make_shared<int>(0);
  auto solveAt = std::make_shared<double>(0.0);
  // Held weakly because seconds pass between choosing the terminal and solving it. If it has gone
  // by then, get gives null and the solve is skipped.
  auto terminal = std::make_shared<engine::Weak<Tablet>>();
  // Ticks on the real clock, matching the unscaledTime deadline set below, so game time that is
  // slowed or stopped does not hold up the solve.
  engine.timers().Repeat(
      0.1f,
      [&engine, phase, solveAt, terminal] {
        UIManager* ui = UIManager::Instance();
        GameManager* gm = GameManager::Existing();
        PlayerController* player = PlayerController::Existing();
        // Until all three exist the phase stays where it is and the next tick tries again.
        if (!ui || !gm || !player) return;
        if (*phase == 0) {
          ui->pfb_GamePlay->P_Booster->onClickBtnPlay();
          *phase = 1;
        } else if (*phase == 1 && gm->GAMESTATE() == GAME_STATE::RUNNING) {
          glm::vec3 lock(0.0f), front(0.0f, 0.0f, 1.0f);
          Tablet* t = nullptr;
          // A cage is preferred; the first iron door is used only when the level has no cage
          // controllers.
          if (!gm->ListCageControllers.empty()) {
            CageController* c = gm->ListCageControllers.front();
            // The cage's Type decides which of its two parts carries the terminal.
            t = c->Type == PUZZLER_TYPE::LOCK_CONTAINER ? c->LandCage->tablet : c->Ceiling_Cage->tablet;
            lock = c->transform()->position();
            front = c->transform()->forward();
          } else if (gm->_CurrentData && !gm->_CurrentData->ListIronDoor.empty()) {
            Door* d =
                MapController::Instance()->GetIronDoorById(gm->_CurrentData->ListIronDoor.front().idRoom);
            if (d && d->Tablet) {
              t = d->Tablet->gameObject()->GetComponent<Tablet>();
              lock = d->transform()->position();
              // Across the doorway, on the side the terminal stands.
              front = d->transform()->forward();
              // A negative dot product means the terminal stands behind the door's forward side.
              // With forward +z and the terminal at z -1 from the door the product is -1, and
              // front turns to -z.
              if (glm::dot(t->transform()->position() - lock, front) < 0.0f) front = -front;
            }
          }
          // Reached when the level has neither kind of lock, and also when the door or its
          // terminal was not found. Going to phase 3 keeps the error from being logged again on
          // each tick.
          if (!t) {
            engine::Log::Error("--look-lock: the level has no cage or iron door");
            *phase = 3;
            return;
          }
          // Only the horizontal direction counts, so that the 5 m are measured along the floor. A
          // lock facing straight up or down leaves almost no length, which cannot be normalised,
          // and +z is used instead.
          front.y = 0.0f;
          front = glm::length(front) > 1e-3f ? glm::normalize(front) : glm::vec3(0, 0, 1);
          const glm::vec3 at = lock + front * 5.0f + glm::vec3(0.0f, 0.1f, 0.0f);
          player->transform()->SetPosition(at);
          // The view goes back along -front, towards the lock: front (1, 0, 0) gives a yaw of -90
          // degrees, which looks along -x. The pitch is fixed at 12.
          if (auto* motor = player->gameObject()->GetComponent<engine::CharacterMotor>())
            motor->SetLook(glm::degrees(std::atan2(-front.x, -front.z)), 12.0f);
          *terminal = t;
          *solveAt = engine.time().unscaledTime + 4.0;
          *phase = 2;
        } else if (*phase == 2 && engine.time().unscaledTime >= *solveAt) {
          if (Tablet* t = terminal->get()) t->CompletePuzzler();
          *phase = 3;
        }
      },
      engine::Clock::Real);
}

/// --tutorial: the staged step played on its own level once the start-up screens have settled.
void ApplyTutorialOption(engine::Engine& engine, const CommandLine& cl) {
  if (cl.tutorial == 0) return;
  // The level each step belongs to: the Blue release plays on level 3, the reviews before theirs.
  constexpr int kLevelOfStep[7] = {0, 1, 3, 4, 12, 7, 8};
  // Step 0 has returned above, so entry 0 of the table is only filler; step 4, for example, stores
  // level 12.
  const int step = cl.tutorial;
  if (PlayerData* data = PlayerData::Instance()) {
    data->LosingVirginity(0);
    data->CurrentLevel(kLevelOfStep[step]);
  }
  engine.tweens().DelayedCall(
      1.2f,
      [step] {
        // The Blue release comes from the tap-to-play button, as a player starts it; a launch onto
        // a review level has played that review already.
        UIManager* ui = UIManager::Instance();
        TutorialController* tutorials = TutorialController::Instance();
        if (step == 2 && ui && ui->pfb_GamePlay) {
          ui->pfb_GamePlay->OnClickTapToPlay();
        } else if (tutorials && tutorials->lastPlayed() != step) {
          tutorials->Play(step);
        }
      },
      true);
}

// What the options that shape a session do once the game has booted (a replay does the same).
void ApplyStartOptions(GameHost& host, const CommandLine& cl) {
  // The level comes first because --tutorial and --monster store levels of their own, which then
  // replace it. Options that were not given return at once, and the later ones schedule their main
  // work for after this call.
  ApplyLevelOption(cl);
  ApplyMinigameOption(host.engine(), cl);
  ApplyMonsterOption(host.engine(), cl);
  ApplyLookLockOption(host.engine(), cl);
  ApplyTutorialOption(host.engine(), cl);
}

// True also when no recording was asked for, so the callers can treat false as a failed save.
bool SaveRecording(SessionRecorder& recorder, const CommandLine& cl) {
  if (cl.record.empty()) return true;
  std::string error;
  if (recorder.Save(cl.record, error)) return true;
  std::fprintf(stderr, "hushbox: %s\n", error.c_str());
  return false;
}
}  // namespace

// The exit code is 1 for unusable content, else the one the replay ends with. The result line goes
// to stdout on success and to stderr otherwise.
int RunReplay(const CommandLine& cl) {
  if (!CheckContent().empty()) return 1;
  // Keeps lesser log messages off the console, so the result line below stands out.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const ReplayOutcome r = PlayReplay(cl.replay, ApplyStartOptions);
  std::fprintf(r.exitCode == 0 ? stdout : stderr, "hushbox: %s\n", r.message.c_str());
  return r.exitCode;
}

// Besides filling in the options this opens the log file. It runs before the host is built, so
// messages from building the host can already reach that file.
HostOptions MakeHostOptions(const CommandLine& cl, bool headless) {
  HostOptions o;
  o.headless = headless;
  // 0 tells the host that no seed was given, so an explicit seed of 0 becomes 1, while 7 stays 7.
  o.seed = cl.seedGiven ? (cl.seed == 0 ? 1 : cl.seed) : 0;
  o.dataDir = engine::ResolveDataDirectory(cl.dataDir);
  // An empty directory means the data stays in memory, and then no log file is opened either.
  if (!o.dataDir.empty()) {
    engine::Log::OpenFile(
        (std::filesystem::path(o.dataDir) / (std::string(engine::AppName()) + ".log")).string());
  }
  o.width = cl.width;
  o.height = cl.height;
  o.fullscreen = cl.fullscreen;
  // A run that takes a screenshot keeps its window hidden.
  o.hiddenWindow = !cl.screenshot.empty();
  return o;
}

// Returns 1 when the content is unusable or the recording cannot be saved, else 0. Of the start
// options only --level is applied here.
int RunHeadless(const CommandLine& cl) {
  if (!CheckContent().empty()) return 1;
  // Taken after the content check, so the wall time printed covers building the host, booting, the
  // frames and saving the recording.
  const auto t0 = std::chrono::steady_clock::now();
  GameHost host(MakeHostOptions(cl, true));
  engine::Engine& engine = host.engine();
  engine::Log::Info("start-up: headless, seed " + std::to_string(engine.options().seed) + ", data in " +
                    (engine.dataDirectory().empty() ? std::string("memory") : engine.dataDirectory()));
  // Made before Boot, here and in the windowed run, so the recorder is in place when the session
  // begins.
  SessionRecorder recorder(engine, host.input(), cl, engine.dataDirectory());
  host.Boot();
  ApplyLevelOption(cl);
  // A negative count sets no frame limit, but a headless run has no window to close, so it steps a
  // single frame.
  host.Step(cl.frames < 0 ? 1 : cl.frames);
  if (!SaveRecording(recorder, cl)) return 1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("frames %d, game time %.2f s, wall time %.1f ms\n", static_cast<int>(engine.time().frameCount),
              engine.time().time, ms);
  return 0;
}

// The host is built before the content is checked, the reverse of the headless order, because the
// problem report needs its window and scene.
int RunWindowed(const CommandLine& cl, const WindowedAttach& attach) {
  GameHost host(MakeHostOptions(cl, false));
  if (!host.ok()) {
    std::fprintf(stderr, "hushbox: %s\n", host.error().c_str());
    return 1;
  }
  if (const std::vector<std::string> problems = CheckContent(); !problems.empty()) {
    ShowContentProblems(host.engine().scene(), problems);
    // Boot is skipped on this path: the window shows the report alone, and the result is 1 however
    // the run ends.
    host.RunWindowed(cl.frames, cl.screenshot);
    return 1;
  }
  SessionRecorder recorder(host.engine(), host.input(), cl, host.engine().dataDirectory());
  host.Boot();
  ApplyStartOptions(host, cl);
  // An empty attach is allowed and leaves extra null. Otherwise it receives a host that has booted
  // and has its start options applied.
  std::unique_ptr<WindowedExtra> extra = attach ? attach(host, cl) : nullptr;
  const int code = host.RunWindowed(cl.frames, cl.screenshot);
  // Released here and not at the end of the function, so it is gone before the recording is saved.
  extra.reset();
  // A failed save turns the result into 1 even when the run itself ended well; otherwise the
  // host's own code is passed on.
  return SaveRecording(recorder, cl) ? code : 1;
}

}  // namespace game
