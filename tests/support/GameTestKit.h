// Shared test fixtures for the game: the whole game booted headless on a GameHost, and a level
// world with the game's templates and controller. Builds on tests/support/WorldTestKit.h.
#pragma once
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "src/boosters/P_Booster.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/game/WorldTemplates.h"
#include "src/monsters/MonsterTemplates.h"
#include "src/monsters/Orange.h"
#include "src/services/AdCardView.h"
#include "src/ui/PanelTemplates.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_GamePlay.h"
#include "tests/support/WorldTestKit.h"

namespace testkit {

/// A small world for the level loop's parts: the sounds, the world templates and the object
/// pool; the game controller and a map of hand-made rooms on request.
class LevelWorld : public SmallWorld {
 protected:
  explicit LevelWorld(uint64_t seed = 11) : SmallWorld(seed) {
    sound = eng.scene().CreateGameObject("SoundManager")->AddComponent<SoundManager>();
    sound->LoadClips(engine::ContentDirectory());
    WorldTemplates::RegisterAll(eng);
    MonsterTemplates::RegisterAll(eng);
    // The screens register their pooled pieces (carried-items entries, notices); these worlds
    // have no screens, yet the pool's entries name them.
    RegisterScreenTemplates(eng.resources());
    pool = Utils::ResourcesLoad("ObjectPooling")->GetComponent<ObjectPooling>();
  }

  /// The game controller (which builds the player) over a map whose rooms are `rooms`.
  void WithController(const std::vector<Data_Room>& rooms) {
    MapDefinition def;
    MapBuildOptions mo;
    mo.renderers = false;
    mo.roomFileText = RoomFile::Write(rooms);
    built = MapBuilder::Build(eng.scene(), def, mo);
    map = built.controller;
    // The hand-made rooms lie on the shipped map's circuit coordinates' plane: the Orange gets it.
    map->OrangeCircuit.assign(Orange::kCircuit.begin(), Orange::kCircuit.end());
    gm = Utils::ResourcesLoad("GameManager")->GetComponent<GameManager>();
    player = PlayerController::Existing();
  }
  /// The record becomes the running level's, its rooms are put in play, and the level is built.
  void Assemble(int level, const LevelConfig::Data& record) {
    PlayerData::Instance()->CurrentLevel(level);
    gm->_CurrentData = &record;
    map->ReloadDataMap(&record);
    gm->CreateMap();
  }
  /// A player body on its own (no controller).
  PlayerController* MakePlayer() {
    player = Utils::ResourcesLoad("MainCharacter")->GetComponent<PlayerController>();
    return player;
  }
  int Played(SoundManager::SoundType t) const { return testkit::Played(&audio, sound, t); }

  SoundManager* sound = nullptr;
  ObjectPooling* pool = nullptr;
  BuiltMap built;
  MapController* map = nullptr;
  GameManager* gm = nullptr;
  PlayerController* player = nullptr;
};

// ---- The whole game ---------------------------------------------------------------------------

/// Who starts the game: a fresh install, or a player the first-run help no longer greets.
enum class Returning {
  No,          ///< a fresh install: the first-run tutorial and the tap hint show
  Tutorial,    ///< the first-run tutorial is done before the first frame
  Everything,  ///< after the first frame, the tutorial and the first-tap hint are both done
};

struct GameOptions {
  uint64_t seed = 11;
  int width = 1280;
  int height = 720;
  Returning returning = Returning::No;
  bool fakeAds = true;  ///< the ad manager shows ads through a FakeAdNetwork (see `ads`)
};

/// The game booted headless through its start-up scene on a GameHost, the first frames run.
class Game {
 public:
  explicit Game(const GameOptions& options = {}) {
    game::HostOptions o;
    o.headless = true;
    o.seed = options.seed;
    o.width = options.width;
    o.height = options.height;
    host = std::make_unique<game::GameHost>(o);
    host->Boot();
    if (options.fakeAds) {
      auto fake = std::make_unique<FakeAdNetwork>();
      ads = fake.get();
      if (AdManager* manager = AdManager::Existing()) manager->SetNetwork(std::move(fake));
    }
    if (!engine().scene().FindObjectOfType<MapController>(true)) ADD_FAILURE() << "start-up built no map";
    if (options.returning == Returning::Tutorial) data()->LosingVirginity(0);
    if (options.returning == Returning::Everything) {
      host->Step(1);
      data()->LosingVirginity(0);
      data()->TapFirstTime(0);
    }
    host->Step(2);
  }
  // Teardown's events are not part of any test.
  ~Game() { AnalyticsLogger::SetSink(nullptr); }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::Engine& engine() { return host->engine(); }
  GameManager* gm() { return GameManager::Existing(); }
  PlayerController* player() { return PlayerController::Existing(); }
  PlayerData* data() { return PlayerData::Existing(); }
  MapController* map() { return MapController::Existing(); }
  ObjectPooling* pool() { return ObjectPooling::Existing(); }
  UIManager* ui() { return UIManager::Existing(); }
  pfb_GamePlay* gameplay() { return ui() ? ui()->pfb_GamePlay : nullptr; }
  P_Booster* boosters() { return gameplay() ? gameplay()->P_Booster : nullptr; }
  GAME_STATE state() { return gm() ? gm()->GAMESTATE() : GAME_STATE::DEFAULT; }

  void Step(int frames = 1) { host->Step(frames); }
  void Seconds(float s) { host->Step(Frames(s)); }
  /// Steps until `done` holds or `maxSeconds` of game time passed; returns `done()`.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    return StepUntil([this] { host->Step(1); }, done,
                     static_cast<int>(maxSeconds * static_cast<float>(kFrameRate)));
  }
  /// Taps the visible button `name` through the UI event system, then runs one frame.
  bool Tap(const std::string& name) {
    const bool ok = host->Tap(name);
    host->Step(1);
    return ok;
  }
  /// A finger pressed at `from`, moved to `to` and lifted, through the UI event system, then one
  /// frame.
  void Drag(glm::vec2 from, glm::vec2 to) {
    auto* es = engine().scene().FindObjectOfType<engine::EventSystem>();
    ASSERT_NE(es, nullptr);
    es->UpdateLayout();
    es->ProcessPointerEvent({engine::PointerPhase::Down, 2, from, glm::vec2(0), true});
    glm::vec2 at = from;
    for (int i = 1; i <= 6; ++i) {
      const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / 6.0f);
      es->ProcessPointerEvent({engine::PointerPhase::Move, 2, p, p - at, true});
      at = p;
    }
    es->ProcessPointerEvent({engine::PointerPhase::Up, 2, to, glm::vec2(0), false});
    host->Step(1);
  }
  bool Visible(const std::string& name) {
    engine::GameObject* go = engine().scene().Find(name);
    return go && go->activeInHierarchy();
  }
  /// A house-ad card pauses the game: waits out its countdown and closes it as a player would.
  /// False when no card is up (or it would not close).
  bool CloseAdCard() {
    if (!Visible(AdCardView::kRootName)) return false;
    engine::GameObject* close = engine().scene().Find(AdCardView::kCloseName);
    auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (!button || !RunUntil([button] { return button->IsInteractable(); }, 30.0f)) return false;
    return Tap(AdCardView::kCloseName) && !Visible(AdCardView::kRootName);
  }
  bool Logged(std::string_view event) const { return testkit::Logged(*analytics, event); }
  /// How often `type` has played on the recording audio device so far.
  int Played(SoundManager::SoundType type) {
    return testkit::Played(host->recordingAudio(), SoundManager::Existing(), type);
  }

  /// Puts the player on `position` for two frames so its volumes meet what is there.
  void StandOn(const glm::vec3& position) {
    player()->transform()->SetPosition(position);
    Step(2);
  }
  /// Stands on `position`, then goes back to the spawn point for a frame, so the next visit is
  /// a fresh entry (the bot walks instead).
  void Visit(const glm::vec3& position) {
    StandOn(position);
    player()->transform()->SetPosition(player()->SpawnPosition);
    Step(1);
  }
  /// Picks up the item (teleporting onto it).
  void Pick(DropItem* item) { Visit(item->transform()->position()); }
  /// Walks into the container's delivery volume (its front).
  void Deliver(Container_Parent* c) { Visit(c->transform()->position() + glm::vec3(0, 0, 1.2f)); }
  Container_Parent* ContainerFor(PICKUP_ITEM_TYPE type) { return gm()->GetContainerByType(type); }

  /// Presses play for `level` (the booster panel's play button, as tap-to-play does on levels
  /// 1 and 2) and runs until the level is being played.
  bool StartLevel(int level) {
    data()->CurrentLevel(level);
    pfb_GamePlay* gp = gameplay();
    if (!gp || !gp->P_Booster) return false;
    gp->P_Booster->onClickBtnPlay();
    return RunUntil([this] { return state() == GAME_STATE::RUNNING; }, 15.0f);
  }
  /// Starts the stored level from the waiting scene with the tap-to-play button (and the
  /// booster panel's play button where it shows) and runs until it is being played.
  bool TapIntoLevel(int level) {
    data()->CurrentLevel(level);
    if (!Tap("btnTapToPlay")) return false;
    if (Visible("btnPlay") && !Tap("btnPlay")) return false;
    const bool running = RunUntil([this] { return state() == GAME_STATE::RUNNING; }, 15.0f);
    // The controls shown with the start wake up on the next frame.
    Step(2);
    return running;
  }
  /// Picks up every item of the level, delivers each kind and walks through the victory door.
  bool WinCurrentLevel() {
    GameManager* g = gm();
    if (!g) return false;
    std::vector<DropItem*> items = g->listDropItems;
    for (DropItem* item : items) StandOn(item->transform()->position());
    std::vector<Container_Parent*> containers = g->ListContainers;
    for (Container_Parent* c : containers) StandOn(c->transform()->position());
    VictoryDoor* door = engine().scene().FindObjectOfType<VictoryDoor>();
    if (!door) return false;
    StandOn(door->transform()->position());
    return state() == GAME_STATE::DEFAULT;
  }

  // Before the host, so its start-up events are recorded.
  AnalyticsRecorder recorder;
  std::shared_ptr<RecordingAnalyticsSink> analytics = recorder.sink;
  std::unique_ptr<game::GameHost> host;
  FakeAdNetwork* ads = nullptr;  ///< owned by the ad manager; null without `fakeAds`
};

}  // namespace testkit
