// The autoplay bot: boots the game headless, presses play, and walks the player by its input state
// along navmesh paths to each item, to the machine of its kind, then through the victory door.
#include "src/debug/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHelpers.h"
#include "src/boosters/BoosterInGame.h"
#include "src/boosters/P_Booster.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/data/PlayerData.h"
#include "src/debug/BoardBot.h"
#include "src/debug/TutorialBot.h"
#include "src/game/CommandLine.h"
#include "src/game/ContentCheck.h"
#include "src/game/GameHost.h"
#include "src/game/GameManager.h"
#include "src/game/TimeController.h"
#include "src/game/WorldTemplates.h"
#include "src/minigames/MinigameBoard.h"
#include "src/minigames/pfb_PanelPuzzllerGames.h"
#include "src/minigames/rules/Tablet.h"
#include "src/monsters/Blue.h"
#include "src/monsters/Green.h"
#include "src/monsters/Orange.h"
#include "src/player/CartonBox.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerInputState.h"
#include "src/player/UICanvasControllerInput.h"
#include "src/services/AdCardView.h"
#include "src/services/AdManager.h"
#include "src/services/HouseAdNetwork.h"
#include "src/ui/UIManager.h"
#include "src/ui/VictoryDoor.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/world/CageController.h"
#include "src/world/Container_Parent.h"
#include "src/world/Door.h"
#include "src/world/DropItem.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapController.h"

namespace game {
namespace {

// The last level of the shipped configuration; --all plays 1 to this.
constexpr int kLastLevel = 30;
// A booster counts as this much nearer than its route: worth a detour.
constexpr float kBoosterDetour = 1.0f;
// With monsters about, only a booster close by and far from every monster is worth its ad.
constexpr float kBoosterMonsterGap = 20.0f;
// Seconds of failed plans to a goal before the bot gives the level up.
constexpr float kPlanPatience = 5.0f;
// Frames per second of the game's virtual clock.
constexpr float kFps = 30.0f;
// A waypoint counts as reached this close (horizontal distance); a door's side points need less care.
constexpr float kReach = 0.4f;
constexpr float kDoorReach = 0.6f;
// A path corner is skipped when the point after it is in clear line within this range.
constexpr float kCutRange = 12.0f;
// Door waypoints: the near one inside the door's zone (0.2 to 2.7 from the doorway), the far one
// past the tips of the open leaves (1.0 long), on the door's axis, so the body never brushes them.
constexpr float kDoorSide = 1.1f;
constexpr float kDoorFarSide = 1.6f;
// Paths are replanned this often (seconds of game time) and when the goal changes.
constexpr float kReplanSeconds = 0.5f;
// No progress of this much over the stuck window means the body is caught on something.
constexpr float kStuckWindow = 1.0f;
constexpr float kStuckProgress = 0.3f;
// Levels without a limit get this long before the bot gives up (seconds of play).
constexpr float kNoLimitBudget = 900.0f;
// Waiting this long at a door that stays shut: step back out of its zone (2.7 deep) and come again.
constexpr float kDoorPatience = 0.6f;
constexpr float kRetreatFactor = 2.0f;
// Stuck this close to a doorway: its leaves closed on the body. Back out this far (past the
// zone, 2.7 deep), for at most this long, then plan afresh.
constexpr float kEscapeRange = 1.5f;
constexpr float kEscapeDistance = 3.2f;
constexpr float kEscapeSeconds = 3.0f;
// Monsters: the bot sees one within this range when nothing stands between (their marks glow).
constexpr float kSightOfMonsters = 14.0f;
// Steps are heard this far, through doors and round corners.
constexpr float kHearing = 8.0f;
// Any monster this close is stepped away from; a Green (slow, blind) only when this close.
constexpr float kCloseRange = 3.0f;
constexpr float kGreenRange = 3.0f;
// Goals this close to a Green are left for later.
constexpr float kGreenGoalClearance = 4.0f;
// In the box, an unaware Blue this close keeps the bot in it; a running Orange seen this close is
// run from.
constexpr float kHideRange = 12.0f;
// The box is left only with no hunter within this range, nor one in range turned towards the body
// (the cosine of its angle off the hunter's facing above this: within about 70 degrees).
constexpr float kLeaveNear = 5.0f;
constexpr float kFacingDot = 0.34f;
// The planned walk counts as leading away from a threat when it heads at least this far off it
// (the cosine of the angle between the two directions stays below this).
constexpr float kAwayDot = 0.2f;
// Flights head for a marker this far away, chosen afresh after this long; with no such marker the
// body steps straight back this far.
constexpr float kFleeMin = 6.0f;
constexpr float kFleeMax = 30.0f;
constexpr float kFleeCommit = 0.6f;
constexpr float kFleeHiddenBonus = 15.0f;
// A Blue standing still this long is taken to be shut in.
constexpr float kParked = 12.0f;
// An unaware Blue in sight this near, turned this way or coming, is walked away from.
constexpr float kAvoidSeen = 12.0f;
// Paces (m/s): the body, a Blue walking and running, an Orange, a Green.
constexpr float kPlayerSpeed = 4.0f;
constexpr float kBlueWalkSpeed = 2.0f, kBlueRunSpeed = 3.0f, kOrangeSpeed = 3.5f, kGreenSpeed = 0.3f;
// A monster's reach, from its centre to the body's, as far as a flight's margin is concerned.
constexpr float kCatchReach = 1.2f;
// Where a monster went once out of sight and earshot is guessed this far ahead; it is feared for
// this long after (a Green, slow and blind, longer), and a Blue near the box this long.
constexpr float kForecast = 3.0f;
constexpr float kMemory = 20.0f;
constexpr float kGreenMemory = 60.0f;
constexpr float kLeaveMemory = 4.0f;
// What the planner adds to a door or goal near a monster met lately (metres of walk).
constexpr float kWalkerReach = 8.0f, kWalkerDanger = 25.0f;
constexpr float kHunterReach = 12.0f, kHunterDanger = 60.0f;
constexpr float kGreenDanger = 40.0f;
// Flights: the margin (seconds ahead of every monster) is sampled this often along the way and
// weighed up to this much; a shut door costs its swing and a little more.
constexpr float kMarginStep = 1.5f;
constexpr float kMarginCap = 3.0f, kMarginWeight = 6.0f;
constexpr float kMarginNeeded = 0.3f, kUnsafeFlight = -1000.0f;
constexpr float kFleeKeepBonus = 5.0f;
constexpr float kHiddenSooner = 4.0f;
// Straight flights: this many directions, this far at most, this far at least; turning back
// against the way the flight runs costs this much.
constexpr int kFleeDirections = 16;
constexpr float kFleeRun = 10.0f, kFleeMinRun = 5.0f;
constexpr float kTurnBackCost = 12.0f;
// This many of the best flights are weighed again along the walk itself.
constexpr size_t kShortlist = 6;
// An unaware Blue's view as the bot keeps out of it: its sight and a little more, its cone widened
// (the cosine of the half angle), the walk looked along this far.
constexpr float kViewReach = 10.0f, kViewCos = 0.7f;
constexpr float kLookAhead = 6.0f;
constexpr float kDoorWaitExtra = 0.2f;
constexpr float kTowardsCost = 15.0f;
constexpr float kExitBonus = 2.0f;
// While a flame line is laid, doors and goals this near its circuit cost this much more.
constexpr float kLineReach = 4.0f, kLineDanger = 40.0f;
// A goal without headway for this long is put aside for this long.
constexpr float kGoalPatience = 25.0f, kShelfSeconds = 45.0f;
// A flight picks its next marker this close to the one it heads for.
constexpr float kFleeArrive = 3.0f;
// A start in the box is given up this long after the start when no Blue came.
constexpr float kStartBoxPatience = 30.0f;
// The result screen offers its revive a second after a catch.
constexpr float kReviveWait = 4.0f;
constexpr float kFleeStep = 6.0f;

float Flat(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

/// The map's floors (rooms and corridors) joined by its doors, for choosing which doors to pass.
struct FloorGraph {
  struct Edge {
    int to = 0;
    size_t door = 0;  // index into doors
  };
  const MapDefinition* def = nullptr;
  std::vector<const MapFloor*> floors;
  std::vector<std::vector<Edge>> edges;
  std::vector<Door*> doors;  // parallel to def->doors; null when the scene has none there
  const engine::NavMesh* navMesh = nullptr;

  int IndexOf(const std::string& key) const {
    for (size_t i = 0; i < floors.size(); ++i) {
      if (floors[i]->key == key) return static_cast<int>(i);
    }
    return -1;
  }
  int FloorAt(const glm::vec3& p) const {
    const MapFloor* f = def->FloorAt(p);
    return f ? IndexOf(f->key) : -1;
  }
  void Build(const MapDefinition& map, engine::Scene& scene) {
    def = &map;
    for (const MapFloor& r : map.rooms) floors.push_back(&r);
    for (const MapFloor& c : map.corridors) floors.push_back(&c);
    edges.assign(floors.size(), {});
    std::vector<Door*> sceneDoors;
    scene.FindObjectsOfType<Door>(sceneDoors, true);
    doors.assign(map.doors.size(), nullptr);
    for (size_t i = 0; i < map.doors.size(); ++i) {
      const MapDoor& d = map.doors[i];
      for (Door* door : sceneDoors) {
        if (glm::length(door->transform()->position() - d.position) < 0.05f) doors[i] = door;
      }
      const int a = IndexOf(d.downside), b = IndexOf(d.upside);
      if (a < 0 || b < 0) continue;
      edges[static_cast<size_t>(a)].push_back({b, i});
      edges[static_cast<size_t>(b)].push_back({a, i});
    }
    for (size_t a = 0; a < floors.size(); ++a) {
      for (size_t b = a + 1; b < floors.size(); ++b) {
        if (floors[a]->isRoom() || floors[b]->isRoom()) continue;
        glm::vec3 mid;
        if (!Joint(static_cast<int>(a), static_cast<int>(b), mid)) continue;
        edges[a].push_back({static_cast<int>(b), kJoint});
        edges[b].push_back({static_cast<int>(a), kJoint});
      }
    }
  }
  static constexpr size_t kJoint = static_cast<size_t>(-1);
  bool Joint(int ia, int ib, glm::vec3& mid) const {
    const MapFloor& a = *floors[static_cast<size_t>(ia)];
    const MapFloor& b = *floors[static_cast<size_t>(ib)];
    const float ox0 = std::max(a.x0, b.x0), ox1 = std::min(a.x1, b.x1);
    const float oz0 = std::max(a.z0, b.z0), oz1 = std::min(a.z1, b.z1);
    if (ox1 < ox0 || oz1 < oz0) return false;
    if (ox1 - ox0 <= 0.5f && oz1 - oz0 <= 0.5f) return false;
    mid = glm::vec3((ox0 + ox1) * 0.5f, 0.0f, (oz0 + oz1) * 0.5f);
    return true;
  }
  /// Whether the way through door `i` is open: what agents are told by the navmesh (a raised
  /// blocker or a shut iron door closes it), or the door's own state without a navmesh.
  bool Passable(size_t i) const {
    if (i == kJoint) return true;
    if (navMesh) return !navMesh->IsClosedAt(def->doors[i].position);
    const Door* door = doors[i];
    return !door || (!door->isDisable && !door->isIron);
  }
  /// The doors to pass from floor `from` to floor `to`, or false when none leads there: the
  /// shortest walk between door points, each door costing what `danger` says of it besides.
  bool Route(int from, int to, std::vector<std::pair<size_t, int>>& out) const {
    out.clear();
    if (from < 0 || to < 0) return false;
    if (from == to) return true;
    const size_t n = floors.size();
    cost_.assign(n, 1e30f);
    prevFloor_.assign(n, -2);
    prevDoor_.assign(n, 0);
    entry_.resize(n);
    done_.assign(n, 0);
    const MapFloor& f0 = *floors[static_cast<size_t>(from)];
    entry_[static_cast<size_t>(from)] = glm::vec3((f0.x0 + f0.x1) * 0.5f, 0.0f, (f0.z0 + f0.z1) * 0.5f);
    cost_[static_cast<size_t>(from)] = 0.0f;
    prevFloor_[static_cast<size_t>(from)] = -1;
    for (;;) {
      int f = -1;
      for (size_t i = 0; i < n; ++i) {
        if (!done_[i] && cost_[i] < 1e29f && (f < 0 || cost_[i] < cost_[static_cast<size_t>(f)]))
          f = static_cast<int>(i);
      }
      if (f < 0 || f == to) break;
      done_[static_cast<size_t>(f)] = 1;
      for (const Edge& e : edges[static_cast<size_t>(f)]) {
        if (done_[static_cast<size_t>(e.to)] || !Passable(e.door)) continue;
        glm::vec3 at(0.0f);
        if (e.door == kJoint)
          Joint(f, e.to, at);
        else
          at = def->doors[e.door].position;
        const float c = cost_[static_cast<size_t>(f)] + Flat(entry_[static_cast<size_t>(f)], at) +
                        (danger ? danger(at) : 0.0f);
        if (c >= cost_[static_cast<size_t>(e.to)]) continue;
        cost_[static_cast<size_t>(e.to)] = c;
        entry_[static_cast<size_t>(e.to)] = at;
        prevFloor_[static_cast<size_t>(e.to)] = f;
        prevDoor_[static_cast<size_t>(e.to)] = e.door;
      }
    }
    if (prevFloor_[static_cast<size_t>(to)] == -2) return false;
    for (int f = to; f != from; f = prevFloor_[static_cast<size_t>(f)]) {
      out.emplace_back(prevDoor_[static_cast<size_t>(f)], f);
    }
    std::reverse(out.begin(), out.end());
    return true;
  }
  /// What passing a point costs besides its length (the bot's fear of the monsters it met).
  std::function<float(const glm::vec3&)> danger;

 private:
  mutable std::vector<float> cost_;
  mutable std::vector<int> prevFloor_;
  mutable std::vector<size_t> prevDoor_;
  mutable std::vector<glm::vec3> entry_;
  mutable std::vector<char> done_;
};

/// One point of the walk; a door point waits for its door to open.
struct Waypoint {
  glm::vec3 position{0.0f};
  Door* door = nullptr;
  /// The leg to this point runs straight (through a doorway), not along navmesh corners.
  bool straight = false;
};

/// Listens to the level's events while a level is played.
class Observer {
 public:
  Observer()
      : subscriptions_{EventHandler::RegisterEvent(EventID::m_pick_up, this, &Observer::OnPickUp),
                       EventHandler::RegisterEvent(EventID::m_return_item, this, &Observer::OnReturnItem),
                       EventHandler::RegisterEvent(EventID::m_end_state, this, &Observer::OnEndState),
                       EventHandler::RegisterEvent(EventID::m_player_arrested, this, &Observer::OnArrested)} {
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  void OnPickUp(DropItem* item) {
    if (item && std::find(delivered.begin(), delivered.end(), item) != delivered.end())
      broken = "a delivered item was picked up again";
    picked.push_back(item ? item->PICKUP_ITEM_TYPE : PICKUP_ITEM_TYPE::TESSERACT);
  }
  void OnReturnItem(DropItem* item) {
    if (item && std::find(delivered.begin(), delivered.end(), item) != delivered.end())
      broken = "an item was delivered twice";
    if (item) delivered.push_back(item);
    returned.push_back(item ? item->PICKUP_ITEM_TYPE : PICKUP_ITEM_TYPE::TESSERACT);
  }
  void OnEndState(END_STATE state) {
    ended = true;
    won = state == END_STATE::WIN;
  }
  void OnArrested(Monster* monster) {
    ++catches;
    if (catcher.empty() && monster) catcher = ToString(monster->_TYPE);
  }

  std::vector<PICKUP_ITEM_TYPE> picked, returned;
  bool ended = false;
  bool won = false;
  std::string catcher;  ///< the kind of the first monster that caught the player
  int catches = 0;
  std::vector<const DropItem*> delivered;
  std::string broken;  ///< a rule of the game's state that an event broke

 private:
  std::array<EventSubscription, 4> subscriptions_;
};

struct LevelResult {
  bool won = false;
  float gameSeconds = 0.0f;
  double wallSeconds = 0.0;
  std::string reason;
  int itemsDelivered = 0, monstersMet = 0, catches = 0, minigamesSolved = 0;
  std::string invariant;
};

/// One level from a fresh start of the game.
class LevelBot {
 public:
  LevelBot(int level, uint64_t seed, const MapDefinition& map, bool verbose, const std::string& dataDir,
           bool skipBoards)
      : level_(level),
        map_(map),
        verbose_(verbose),
        // Read once per bot: the environment is not consulted on the per-frame path.
        debug_(std::getenv("HB_BOT_DEBUG") != nullptr) {
    skipBoards_ = skipBoards;
    HostOptions o;
    o.headless = true;
    o.seed = seed;
    if (!dataDir.empty()) {
      // A fresh start: no stored preferences; the folder keeps only the map's navmesh cache.
      std::error_code ec;
      std::filesystem::remove(std::filesystem::path(dataDir) / "prefs.json", ec);
      o.dataDir = dataDir;
    }
    host_ = std::make_unique<GameHost>(o);
    boards_ = std::make_unique<BoardBot>(host_->engine(), skipBoards_);
    tutorial_ =
        std::make_unique<TutorialBot>(*host_, [this](const std::string& line) { Say("the hand " + line); });
  }

  LevelResult Play() {
    const auto wall0 = std::chrono::steady_clock::now();
    LevelResult r = PlayInner();
    r.itemsDelivered = delivered_;
    r.catches = catches_;
    r.monstersMet = static_cast<int>(met_.size());
    for (Tablet* t : terminals_) r.minigamesSolved += t && t->isCompleted ? 1 : 0;
    r.invariant = broken_;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return r;
  }

 private:
  engine::Engine& eng() { return host_->engine(); }
  float Now() const { return static_cast<float>(host_->engine().time().time - startTime_); }
  void Say(const std::string& line) {
    if (verbose_) std::printf("  %7.1f s  %s\n", static_cast<double>(Now()), line.c_str());
  }

  LevelResult Lose(std::string reason) {
    LevelResult r;
    r.won = false;
    r.gameSeconds = Now();
    r.reason = std::move(reason);
    return r;
  }

  LevelResult PlayInner() {
    host_->Boot();
    if (!eng().scene().FindObjectOfType<MapController>(true)) {
      MapBuildOptions mo;
      mo.renderers = false;
      MapBuilder::Build(eng().scene(), map_, mo);
    }
    PlayerData* data = PlayerData::Instance();
    if (!data) return Lose("no player data");
    data->LosingVirginity(0);
    host_->Step(2);
    data->CurrentLevel(level_);
    graph_.Build(map_, eng().scene());
    graph_.danger = [this](const glm::vec3& p) { return Danger(p); };
    // Paths follow the game's own navmesh, the one its blockers close (straight lines when it
    // could not be built).
    if (engine::NavMesh* mesh = eng().Get<engine::NavMesh>(); mesh && !mesh->empty()) {
      navMesh_ = mesh;
      graph_.navMesh = mesh;
    }

    GameManager* gm = GameManager::Existing();
    UIManager* ui = UIManager::Existing();
    if (!gm || !ui || !ui->pfb_GamePlay || !ui->pfb_GamePlay->P_Booster)
      return Lose("the game did not start up");
    startTime_ = eng().time().time;
    // Into the level as a player comes to it (no boosters are taken).
    if (!tutorial_->StartLevel(level_)) return Lose("the level did not start");
    player_ = PlayerController::Existing();
    if (!player_ || !player_->starterAssetsInputs) return Lose("no player");
    const LevelConfig::Data* record = gm->_CurrentData;
    int total = 0;
    for (const auto& e : record->ListPickupItem) total += std::max(0, e.Number);
    total_ = total;
    const int room = player_->hasCurrentRoom ? player_->CurrentRoom.Id_Room : 0;
    Say("start in room " + std::to_string(room) + ", " + std::to_string(gm->listDropItems.size()) +
        " items, " + std::to_string(gm->ListContainers.size()) + " containers" +
        (record->Time > TimeController::kInfiniteAbove ? ", no time limit"
                                                       : ", limit " + std::to_string(record->Time) + " s"));
    const float budget =
        (record->Time > TimeController::kInfiniteAbove ? kNoLimitBudget : static_cast<float>(record->Time)) +
        30.0f;

    eng().scene().FindObjectsOfType<Tablet>(terminals_, true);
    Observer obs;
    size_t seenPicked = 0, seenReturned = 0;
    bool doorSeen = false;
    std::vector<Monster*> monsters;
    eng().scene().FindObjectsOfType<Monster>(monsters, true);
    for (Monster* m : monsters) monsters_.emplace_back(m);
    struct Tally {  // what the result reports, however the loop ends
      LevelBot& bot;
      Observer& obs;
      ~Tally() {
        bot.delivered_ = static_cast<int>(obs.returned.size());
        bot.catches_ = obs.catches;
      }
    } tally{*this, obs};
    std::vector<BoosterInGame*> boostersLeft;
    for (BoosterInGame* b : gm->ListBoosterInGame) {
      if (b && b->gameObject()->activeInHierarchy()) boostersLeft.push_back(b);
    }
    if (!boostersLeft.empty()) Say(std::to_string(boostersLeft.size()) + " boosters on the map");
    for (;;) {
      if (debug_ && obs.catches > reportedCatches_) {
        reportedCatches_ = obs.catches;
        const CartonBox* box = CartonBox::Existing();
        const bool atDoor = pathIndex_ < path_.size() && path_[pathIndex_].door &&
                            Flat(player_->transform()->position(), path_[pathIndex_].position) < kDoorReach;
        const glm::vec3 me = player_->transform()->position();
        const Known* c = nullptr;
        for (const Known& k : known_) {
          if (k.monster && k.monster->CURRENT_STATE() == MONSTER_STATE::CATCH) c = &k;
        }
        std::fprintf(
            stderr,
            "CATCH level %d t %.1f by %s hiding %d fleeing %d (since %.1f) box %d anim %d atdoor %d moved "
            "%.1f; met %.1f s before at %.1f m state %d\n",
            level_, static_cast<double>(Now()), obs.catcher.c_str(), hiding_, fleeing_,
            static_cast<double>(Now() - lastFleeStart_), box && box->isBox, box && box->isDoAnim, atDoor,
            static_cast<double>(Flat(me, trail_[(trailAt_ + 1) % trail_.size()])),
            static_cast<double>(c ? Now() - c->since : -1.0f),
            static_cast<double>(c ? c->sinceDistance : -1.0f), c ? static_cast<int>(c->sinceState) : -1);
      }
      if (obs.ended && (obs.won || !TryRevive(obs))) break;
      if (std::string why = BrokenRule(gm, obs); !why.empty()) {
        broken_ = why;
        return Lose("broke a rule of the game: " + why);
      }
      if (Now() > budget) return Lose("gave up after " + std::to_string(static_cast<int>(Now())) + " s");
      if (AdCardUp()) {
        // The card pauses the game: wait out its countdown and close it, as a player does.
        player_->starterAssetsInputs->MoveInput(glm::vec2(0.0f));
        CloseAdCardWhenAllowed();
        host_->Step(1);
        continue;
      }
      if (gm->GAMESTATE() == GAME_STATE::RUNNING || tutorial_->Guiding()) {
        std::string why;
        if (!PlayBoards() && !Drive(gm, why)) return Lose(why);
      } else {
        player_->starterAssetsInputs->MoveInput(glm::vec2(0.0f));
      }
      host_->Step(1);
      for (; seenPicked < obs.picked.size(); ++seenPicked) {
        Say("picked " + LevelConfig::Data::PickupItemTypeToString(obs.picked[seenPicked]) + " (" +
            std::to_string(seenPicked + 1) + "/" + std::to_string(total_) + ")");
      }
      for (; seenReturned < obs.returned.size(); ++seenReturned) {
        Say("delivered " + LevelConfig::Data::PickupItemTypeToString(obs.returned[seenReturned]) + " (" +
            std::to_string(seenReturned + 1) + "/" + std::to_string(total_) + ")");
      }
      for (size_t i = 0; i < boostersLeft.size(); ++i) {
        if (boostersLeft[i]->gameObject()->activeInHierarchy()) continue;
        Say(std::string("took a ") + (boostersLeft[i]->type == BOOSTER_INGAME::SPEED ? "speed" : "shield") +
            " booster");
        boostersLeft.erase(boostersLeft.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
      if (!doorSeen && VisibleDoor()) {
        doorSeen = true;
        const MapFloor* f = map_.FloorAt(VisibleDoor()->transform()->position());
        Say("victory door open in " + (f ? f->name : std::string("the map")));
      }
    }
    player_->starterAssetsInputs->MoveInput(glm::vec2(0.0f));
    LevelResult r;
    r.gameSeconds = Now();
    r.won = obs.won;
    if (!obs.won) {
      TimeController* timer = eng().scene().FindObjectOfType<TimeController>(true);
      r.reason = timer && !timer->isInfinite && timer->time <= 0
                     ? "time ran out"
                     : (obs.catcher.empty() ? "caught" : "caught by " + obs.catcher);
    }
    return r;
  }

  /// The first rule of the game's state this frame breaks (empty when none), and the monsters
  /// that chased the player so far.
  std::string BrokenRule(GameManager* gm, const Observer& obs) {
    if (!obs.broken.empty()) return obs.broken;
    const int state = static_cast<int>(gm->GAMESTATE());
    if (state < static_cast<int>(GAME_STATE::DEFAULT) || state > static_cast<int>(GAME_STATE::INREVIEW))
      return "the game is in no known state (" + std::to_string(state) + ")";
    if (static_cast<int>(obs.returned.size()) > total_)
      return "more items delivered (" + std::to_string(obs.returned.size()) + ") than the level has (" +
             std::to_string(total_) + ")";
    if (obs.picked.size() > obs.returned.size() + static_cast<size_t>(total_))
      return "more pick-ups than items";
    if (obs.catches < 0) return "a negative count of catches";
    for (size_t i = 0; i < monsters_.size(); ++i) {
      Monster* m = monsters_[i].get();
      if (!m) continue;
      const MONSTER_STATE st = m->CURRENT_STATE();
      if ((st == MONSTER_STATE::RUNNING || st == MONSTER_STATE::CATCH) &&
          std::find(met_.begin(), met_.end(), m) == met_.end())
        met_.push_back(m);
    }
    return {};
  }

  /// After a catch: the result screen's revive offer, taken once as a player would (it plays a
  /// rewarded advertisement), then on with the level. False when there is no offer.
  bool TryRevive(Observer& obs) {
    if (revived_ || obs.catcher.empty()) return false;
    player_->starterAssetsInputs->MoveInput(glm::vec2(0.0f));
    auto offered = [this] {
      engine::GameObject* b = eng().scene().Find("btnRevive");
      return b && b->activeInHierarchy();
    };
    if (!RunUntil(offered, kReviveWait) || !host_->Tap("btnRevive")) return false;
    revived_ = true;
    Say("caught by " + obs.catcher + "; revived");
    GameManager* gm = GameManager::Existing();
    // The revive's rewarded ad pauses the game until its card is closed.
    auto back = [this, gm] {
      if (AdCardUp()) CloseAdCardWhenAllowed();
      return gm->GAMESTATE() == GAME_STATE::RUNNING;
    };
    if (!RunUntil(back, kReviveWait * 3.0f)) return false;
    obs.ended = false;
    obs.catcher.clear();
    hiding_ = fleeing_ = false;
    known_.clear();  // the monsters came back somewhere else
    path_.clear();
    return true;
  }

  bool AdCardUp() {
    AdManager* ads = AdManager::Existing();
    auto* house = ads ? dynamic_cast<HouseAdNetwork*>(ads->network()) : nullptr;
    const IAdCardPresenter* card = house ? house->presenter() : nullptr;
    return card && card->IsShowing();
  }

  void CloseAdCardWhenAllowed() {
    engine::GameObject* close = eng().scene().Find(AdCardView::kCloseName);
    auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (button && button->IsInteractable()) engine::ClickButton(button);
  }

  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kFps) && !done(); ++i) host_->Step(1);
    return done();
  }

  /// The scene's victory door while it is shown (looked up once: a scene scan per frame is dear).
  VictoryDoor* VisibleDoor() {
    if (!door_) door_ = eng().scene().FindObjectOfType<VictoryDoor>(true);
    VictoryDoor* d = door_.get();
    return d && d->gameObject()->activeInHierarchy() ? d : nullptr;
  }

  /// Chooses the goal and writes this frame's move input. False (with a reason) when nothing
  /// that is left can be reached.
  bool Drive(GameManager* gm, std::string& why) {
    PlayerInputState* input = player_->starterAssetsInputs;
    const glm::vec3 here = player_->transform()->position();
    if (Evade(gm, here, input)) return true;
    // Level 4 starts in the hiding box, where the body cannot walk: press the box button.
    if (CartonBox* box = CartonBox::Existing(); box && box->isBox) {
      input->MoveInput(glm::vec2(0.0f));
      if (!box->isDoAnim && Now() >= nextBoxPress_) {
        if (std::getenv("HB_BOT_DEBUG"))
          std::printf("  %.1f press box (drive)\n", static_cast<double>(Now()));
        UIManager* ui = UIManager::Existing();
        if (ui && ui->pfb_JoystickController && ui->pfb_JoystickController->UICanvasControllerInput) {
          ui->pfb_JoystickController->UICanvasControllerInput->Boxing();
        } else {
          box->Boxing();
        }
        nextBoxPress_ = Now() + 1.0f;
      }
      return true;
    }

    const glm::vec3 me = player_->transform()->position();
    glm::vec3 goal;
    const void* goalId = nullptr;
    if (!ChooseGoal(gm, me, goal, goalId, why)) return false;
    if (!Committed() && (goalId != goalId_ || Now() >= nextPlan_ || path_.empty())) {
      if (goalId != goalId_) doorWait_ = 0.0f;
      doorPhase_ = DoorPhase::Approach;
      goalId_ = goalId;
      nextPlan_ = Now() + kReplanSeconds;
      if (!Plan(me, goal)) {
        // A booster is a detour, not a need: one with no walkable way to it is left where it lies.
        for (BoosterInGame* b : gm->ListBoosterInGame) {
          if (b != goalId) continue;
          passedBoosters_.push_back(b);
          goalId_ = nullptr;
          input->MoveInput(glm::vec2(0.0f));
          return true;
        }
        // A way may open in a moment (a door sliding, the body pushed off the mesh): stand and
        // try again before giving up.
        if (planFailedAt_ < 0.0f) planFailedAt_ = Now();
        if (Now() - planFailedAt_ < kPlanPatience) {
          goalId_ = nullptr;
          input->MoveInput(glm::vec2(0.0f));
          return true;
        }
        why = "no way to the goal";
        return false;
      }
      planFailedAt_ = -1.0f;
    }
    Steer(me, input);
    return true;
  }

  // ---- monsters: what the bot sees and hears of them, and keeping away (the player's own input)
  //
  // The bot knows of a monster only what a player could: one in sight (its glowing marks within
  // range, nothing solid between), one heard (its steps or an Orange's fire, nearby, through doors
  // and round corners), what it is doing by its gait (standing, walking, running, turning), where it
  // faces while in sight, and where it was last perceived and how it was moving then.

  /// What the bot remembers of one monster.
  struct Known {
    const Monster* monster = nullptr;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  ///< from the places it was perceived at (horizontal)
    glm::vec3 facing{0.0f};    ///< the way it faced when last in sight (horizontal, unit)
    float at = -1e9f;          ///< when it was last perceived
    float since = -1e9f;       ///< when this spell of perceiving it began (for the debug report)
    float sinceDistance = 0.0f;
    MONSTER_STATE sinceState = MONSTER_STATE::IDLE;
    bool seen = false;   ///< in sight this frame
    bool heard = false;  ///< heard this frame
    MONSTER_STATE state = MONSTER_STATE::IDLE;
    float stillSince = 1e9f;  ///< when it was last seen standing still after moving (1e9: moving)
    enum class Kind { Blue, Orange, Green } kind = Kind::Blue;

    bool Now(float now) const { return now - at < 0.25f; }
    /// Running at the body, or (a Rivoz) turning round to do so: a hunter.
    bool Hunting() const { return state == MONSTER_STATE::RUNNING || state == MONSTER_STATE::TURN; }
    float Speed() const {
      switch (kind) {
        case Kind::Green:
          return kGreenSpeed;
        case Kind::Orange:
          return kOrangeSpeed;
        default:
          return Hunting() ? kBlueRunSpeed : kBlueWalkSpeed;
      }
    }
  };

  /// A monster the bot can see: shown, near enough, and no wall or door between the eyes.
  bool SeesMonster(const glm::vec3& me, const Monster* m) const {
    if (!m || !m->gameObject()->activeInHierarchy()) return false;
    const glm::vec3 eye = me + glm::vec3(0.0f, 1.4f, 0.0f);
    glm::vec3 chest = m->position();
    chest.y = eye.y - 0.3f;
    const glm::vec3 d = chest - eye;
    const float dist = glm::length(d);
    if (dist > kSightOfMonsters) return false;
    if (dist < 1e-3f) return true;
    const auto* world = engine::PhysicsWorld::Of(host_->engine());
    const engine::LayerMask walls =
        engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
    return !world || !world->Raycast(eye, d / dist, dist, walls);
  }

  /// Nothing solid between two points at chest height.
  bool LineOfSight(const glm::vec3& a, const glm::vec3& b) const {
    const glm::vec3 from(a.x, 1.2f, a.z), to(b.x, 1.2f, b.z);
    const glm::vec3 d = to - from;
    const float dist = glm::length(d);
    const auto* world = engine::PhysicsWorld::Of(host_->engine());
    const engine::LayerMask walls =
        engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
    return dist < 1e-3f || !world || !world->Raycast(from, d / dist, dist, walls);
  }

  /// A monster the bot hears: its steps (or an Orange's fire) carry through doors and round corners.
  static bool HearsMonster(const glm::vec3& me, const Monster* m) {
    if (!m || !m->gameObject()->activeInHierarchy() || Flat(me, m->position()) > kHearing) return false;
    const MONSTER_STATE s = m->CURRENT_STATE();
    return dynamic_cast<const Orange*>(m) || s == MONSTER_STATE::WALKING || s == MONSTER_STATE::RUNNING;
  }

  /// Takes in what can be seen and heard this frame.
  void Perceive(GameManager* gm, const glm::vec3& me) {
    if (known_.size() != gm->listMonters.size()) known_.assign(gm->listMonters.size(), Known{});
    for (size_t i = 0; i < gm->listMonters.size(); ++i) {
      const Monster* m = gm->listMonters[i];
      Known& k = known_[i];
      if (k.monster != m) k = Known{};
      k.monster = m;
      k.kind = dynamic_cast<const Green*>(m)    ? Known::Kind::Green
               : dynamic_cast<const Orange*>(m) ? Known::Kind::Orange
                                                : Known::Kind::Blue;
      k.seen = SeesMonster(me, m);
      k.heard = !k.seen && HearsMonster(me, m);
      if (!k.seen && !k.heard) continue;
      glm::vec3 p = m->position();
      p.y = 0.0f;
      const float dt = Now() - k.at;
      if (dt > 3.0f) {
        k.since = Now();
        k.sinceDistance = Flat(me, p);
        k.sinceState = m->CURRENT_STATE();
      }
      if (dt > 1e-3f && dt < 0.5f) {
        const glm::vec3 v = (p - k.position) / dt;
        k.velocity = k.velocity * 0.7f + v * 0.3f;
      } else if (dt >= 0.5f) {
        k.velocity = glm::vec3(0.0f);
      }
      const bool moved = Flat(p, k.position) > 0.02f;
      k.position = p;
      k.at = Now();
      k.state = m->CURRENT_STATE();
      if (moved || k.Hunting())
        k.stillSince = 1e9f;
      else if (k.stillSince > 1e8f)
        k.stillSince = Now();
      if (k.seen) {
        const glm::vec3 f = m->transform()->forward();
        const glm::vec3 flat(f.x, 0.0f, f.z);
        if (glm::length(flat) > 1e-3f) k.facing = glm::normalize(flat);
      }
    }
  }

  /// Where a remembered monster may be by now: where it was, carried on along its way a little.
  glm::vec3 Expected(const Known& k) const {
    const float age = std::min(Now() - k.at, kForecast);
    return k.position + k.velocity * age;
  }

  /// The body stands ahead of a monster in sight, within its cone plus a margin.
  static bool InViewOf(const Known& k, const glm::vec3& me) {
    glm::vec3 to = me - k.position;
    to.y = 0.0f;
    if (glm::length(to) < 1e-3f || glm::length(k.facing) < 1e-3f) return true;
    return glm::dot(glm::normalize(to), k.facing) > kFacingDot;
  }

  /// Coming this way: moving, and heading within about 50 degrees of the body.
  static bool Approaching(const Known& k, const glm::vec3& me) {
    glm::vec3 to = me - k.position;
    to.y = 0.0f;
    if (glm::length(k.velocity) < 0.5f || glm::length(to) < 1e-3f) return false;
    return glm::dot(glm::normalize(to), glm::normalize(k.velocity)) > 0.64f;
  }

  /// `p` lies where the monster looks: within its sight and cone (a margin added), nothing between.
  bool InSightOf(const Known& k, const glm::vec3& p) const {
    glm::vec3 to = p - k.position;
    to.y = 0.0f;
    const float d = glm::length(to);
    if (d > kViewReach || glm::length(k.facing) < 1e-3f) return false;
    if (d > 1e-3f && glm::dot(to / d, k.facing) < kViewCos) return false;
    return LineOfSight(k.position, p);
  }

  /// The next few metres of the walk lead into the view of an unaware monster in sight.
  bool WalkEntersView(const Known& k, const glm::vec3& me) const {
    if (!k.seen) return false;
    float ahead = 0.0f;
    glm::vec3 at = me;
    for (size_t i = pathIndex_; i < path_.size() && ahead < kLookAhead; ++i) {
      const glm::vec3 next = path_[i].position;
      const float leg = Flat(at, next);
      const int steps = std::max(1, static_cast<int>(leg / kMarginStep));
      for (int sidx = 1; sidx <= steps; ++sidx) {
        const glm::vec3 p = at + (next - at) * (static_cast<float>(sidx) / static_cast<float>(steps));
        if (InSightOf(k, p)) return true;
      }
      ahead += leg;
      at = next;
    }
    return false;
  }

  /// How much a walk past `p` is worth avoiding, from the monsters met lately: the planner adds it
  /// to the doors a route passes and the goals it weighs.
  float Danger(const glm::vec3& p) const {
    float danger = 0.0f;
    // While the line is laid, its circuit is the Orange's road (it sees far along it).
    if (lineShown_ && FromCircuit(p) < kLineReach) danger += kLineDanger;
    for (const Known& k : known_) {
      if (!k.monster || !k.monster->gameObject()->activeInHierarchy() || Now() - k.at > kMemory) continue;
      const float d = Flat(Expected(k), p);
      const float fade = 1.0f - (Now() - k.at) / kMemory;
      if (k.kind == Known::Kind::Green) {
        if (d < kGreenGoalClearance + 2.0f) danger += kGreenDanger * fade;
        continue;
      }
      if (!k.Hunting() && Now() - k.at < 1.0f && InSightOf(k, p)) danger += kWalkerDanger;
      const float reach = k.Hunting() ? kHunterReach : kWalkerReach;
      if (d < reach) danger += (k.Hunting() ? kHunterDanger : kWalkerDanger) * (1.0f - d / reach) * fade;
    }
    return danger;
  }

  /// A flame (or spectrum) line is laid: an Orange runs, or soon will, along the circuit it marks.
  /// Looked up once a second at most: a scene scan per frame is dear.
  bool LineShown() {
    if (!flame_ && Now() >= nextFlameLook_) {
      nextFlameLook_ = Now() + 1.0f;
      flame_ = eng().scene().FindObjectOfType<Flame_Line>(true);
    }
    const Flame_Line* line = flame_.get();
    return line && line->gameObject()->activeInHierarchy();
  }

  /// How near `p` lies to the Orange's circuit, which the laid line shows.
  float FromCircuit(const glm::vec3& p) const {
    const MapController* map = MapController::Existing();
    if (!map || map->OrangeCircuit.size() < 2) return 1e9f;
    float best = 1e9f;
    const glm::vec2 q(p.x, p.z);
    for (size_t i = 1; i < map->OrangeCircuit.size(); ++i) {
      const glm::vec2 a(map->OrangeCircuit[i - 1].x, map->OrangeCircuit[i - 1].z);
      const glm::vec2 b(map->OrangeCircuit[i].x, map->OrangeCircuit[i].z);
      const glm::vec2 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float u = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, glm::length(q - (a + ab * u)));
    }
    return best;
  }

  /// A Green was perceived this close to `p` (it creeps; where it was is where it is).
  bool GreenNear(const glm::vec3& p) const {
    for (const Known& k : known_) {
      if (k.kind == Known::Kind::Green && k.monster && k.monster->gameObject()->activeInHierarchy() &&
          Now() - k.at < kGreenMemory && Flat(k.position, p) < kGreenGoalClearance)
        return true;
    }
    return false;
  }

  /// True when the box button can be pressed now (shown from level 4, not mid-animation).
  bool CanBox() const {
    const CartonBox* box = CartonBox::Existing();
    return level_ >= 4 && box && !box->isDoAnim;
  }

  void PressBox() {
    if (debug_) std::printf("  %.1f press box\n", static_cast<double>(Now()));
    UIManager* ui = UIManager::Existing();
    if (ui && ui->pfb_JoystickController && ui->pfb_JoystickController->UICanvasControllerInput) {
      ui->pfb_JoystickController->UICanvasControllerInput->Boxing();
    } else if (CartonBox* box = CartonBox::Existing()) {
      box->Boxing();
    }
  }

  /// Hides from an unaware Blue, runs from a hunter, keeps clear of a Green or an Orange.
  /// True when it wrote this frame's input.
  bool Evade(GameManager* gm, const glm::vec3& me, PlayerInputState* input) {
    Perceive(gm, me);
    lineShown_ = LineShown();
    trailAt_ = (trailAt_ + 1) % trail_.size();
    trail_[trailAt_] = me;
    CartonBox* box = CartonBox::Existing();
    const bool hidden = box && box->isBox;  // on (or coming off: still hidden until it is off)
    const bool hasBox = box && level_ >= 4;
    const Known* flee = nullptr;
    const Known* hideFrom = nullptr;
    const Known* intoView = nullptr;  // an unaware Blue whose view the walk is about to enter
    float fleeDist = 1e9f;
    for (const Known& k : known_) {
      if (!k.Now(Now())) continue;
      const float d = Flat(me, k.position);
      if (debug_ && (d < 8.0f || k.Hunting())) {
        std::printf(
            "  %.1f me %.1f %.1f flee %d to %.1f %.1f path %zu/%zu %s at %.1f %.1f (%.1f m) v %.1f %.1f "
            "state %d sees %d box %d anim %d\n",
            static_cast<double>(Now()), static_cast<double>(me.x), static_cast<double>(me.z), fleeing_,
            static_cast<double>(fleeTarget_.x), static_cast<double>(fleeTarget_.z), pathIndex_, path_.size(),
            ToString(k.monster->_TYPE), static_cast<double>(k.position.x), static_cast<double>(k.position.z),
            static_cast<double>(d), static_cast<double>(k.velocity.x), static_cast<double>(k.velocity.z),
            static_cast<int>(k.state), k.seen, box && box->isBox, box && box->isDoAnim);
      }
      bool danger = false, hide = false;
      switch (k.kind) {
        case Known::Kind::Blue:
          if (k.Hunting()) {
            // A hunter: outrun it and break its sight round a corner (the box does not stop it).
            // One running elsewhere (or on the spot, behind bars) is only given a wide berth.
            danger = d < kHearing || (k.seen && d < kSightOfMonsters && Approaching(k, me));
          } else if (hidden) {
            hide = d < kHideRange;  // in the box an unaware Blue neither sees nor catches the body
          } else if (k.seen) {
            // Pulling the box on takes a second and a half in which the body is seen and cannot
            // move: away from a Blue turned this way or coming, and out of the way it looks.
            const bool coming = InViewOf(k, me) || Approaching(k, me);
            const bool entering = WalkEntersView(k, me);

            // One that has stood on the same spot for long (behind bars) is walked past.
            const bool parked = Now() - k.stillSince > kParked;
            danger = !parked && (d < kCloseRange + 1.0f || (d < kAvoidSeen && coming) || entering);
            if (entering) intoView = &k;
          } else {
            // Heard behind a door or a corner: it may come through before the box is on.
            danger = true;
          }
          break;
        case Known::Kind::Orange:
          // The box does not help against an Orange that runs into the body.
          danger = k.Hunting() ? (k.seen ? d < kHideRange : d < kCloseRange + 2.0f) : d < kCloseRange;
          break;
        case Known::Kind::Green:
          danger = d < kGreenRange;  // nor against a Green
          break;
      }
      if (hide && !hideFrom) hideFrom = &k;
      if (danger && d < fleeDist) {
        fleeDist = d;
        flee = &k;
      }
    }
    // Hidden, an unaware Blue is no danger at all: only what the box does not stop sends the body out.
    if (flee && hidden && flee->kind == Known::Kind::Blue && !flee->Hunting()) flee = nullptr;
    if (flee) {
      hiding_ = false;
      if (box && (box->isBox || box->isDoAnim)) {
        // Out of the box as soon as it lets the body go.
        if (box->isBox && CanBox()) PressBox();
        input->MoveInput(glm::vec2(0.0f));
        return true;
      }
      // A walk that leads away from a monster that is not after the body is the best flight (a
      // hunter is only shaken off round a corner, which the flight looks for).
      if (!fleeing_ && !flee->Hunting() && flee != intoView && pathIndex_ < path_.size()) {
        glm::vec3 ahead = path_[pathIndex_].position - me, back = flee->position - me;
        ahead.y = back.y = 0.0f;
        if (glm::length(ahead) > 0.3f && glm::length(back) > 1e-3f &&
            glm::dot(glm::normalize(ahead), glm::normalize(back)) < kAwayDot) {
          return false;
        }
      }
      // Cornered by a Blue that has not seen the body: no way away has time to spare, so into the
      // box while it is not looking this way (it walks past a box it has not seen).
      if (fleeUnsafe_ && fleeing_ && flee->kind == Known::Kind::Blue && !flee->Hunting() && hasBox && box &&
          !box->isDoAnim && fleeDist > kCloseRange + 1.0f && !(flee->seen && InViewOf(*flee, me))) {
        Say(std::string("cornered; hiding from ") + ToString(flee->monster->_TYPE));
        hiding_ = true;
        fleeing_ = false;
        path_.clear();
        input->MoveInput(glm::vec2(0.0f));
        PressBox();
        return true;
      }
      if (flee->monster != lastThreat_) {
        Say(std::string("running from ") + ToString(flee->monster->_TYPE) + " " +
            std::to_string(static_cast<int>(fleeDist)) + " m away");
      }
      lastThreat_ = flee->monster;
      lastFlee_ = Now();
      Flee(me, *flee, input);
      return true;
    }
    lastThreat_ = nullptr;
    if (fleeing_) {
      // The flight is over: a fresh plan towards the goal.
      fleeing_ = false;
      path_.clear();
    }
    if (hideFrom) {
      if (!hiding_) Say(std::string("hiding from ") + ToString(hideFrom->monster->_TYPE));
      hiding_ = true;
    }
    // A level that starts in the box (its Blue comes for the start room) is sat out in it until
    // that Blue has come and gone, or long enough that it is not coming.
    if (startInBox_) {
      if (hideFrom) blueCame_ = true;
      const bool notBoxed = !box || (!box->isBox && !box->isDoAnim);
      if (notBoxed || Now() > kStartBoxPatience || (blueCame_ && !hideFrom && !UnsafeToLeave(me))) {
        startInBox_ = false;
      } else {
        input->MoveInput(glm::vec2(0.0f));
        return true;
      }
    }
    if (!hiding_) return false;
    input->MoveInput(glm::vec2(0.0f));
    if (box && !box->isBox && !box->isDoAnim && hideFrom) {
      PressBox();
      return true;
    }
    // Out again only once nothing it hides from could see the body stepping out.
    if (hideFrom || UnsafeToLeave(me)) return true;
    if (box && box->isBox && CanBox()) {
      PressBox();
      return true;
    }
    if (box && (box->isBox || box->isDoAnim)) return true;
    hiding_ = false;
    path_.clear();
    return true;
  }

  /// A Blue or Orange perceived lately close by, or in range and turned towards the body, would
  /// see it leave the box.
  bool UnsafeToLeave(const glm::vec3& me) const {
    for (const Known& k : known_) {
      if (k.kind == Known::Kind::Green || !k.monster || !k.monster->gameObject()->activeInHierarchy())
        continue;
      const float age = Now() - k.at;
      if (age > kLeaveMemory) continue;
      const float d = Flat(me, Expected(k));
      if (d < kLeaveNear) return true;
      if (!k.Now(Now()) || d > kHideRange) continue;
      if (k.seen ? InViewOf(k, me) : Approaching(k, me)) return true;
    }
    return false;
  }

  /// Seconds to spare when walking the polyline `points` (from the body) ahead of every monster
  /// lately perceived: at each point, the time a monster needs to get there (straight, at its pace)
  /// less the body's (along the way, doors still shut included). Below zero, something gets there
  /// first.
  /// With `from`, `hiddenAfter` is the time into the walk at which a wall first stands between the
  /// body and `from` (a hunter that runs at the body faces it, so that is where it loses the body).
  float Margin(const std::vector<glm::vec3>& points, const std::vector<float>& waits,
               const glm::vec3* from = nullptr, float* hiddenAfter = nullptr) const {
    float margin = 1e9f;
    float walked = 0.0f, waited = 0.0f;
    if (hiddenAfter) *hiddenAfter = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) {
      const float leg = Flat(points[i - 1], points[i]);
      const int steps = std::max(1, static_cast<int>(leg / kMarginStep));
      for (int s = 1; s <= steps; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(steps);
        const glm::vec3 p = points[i - 1] + (points[i] - points[i - 1]) * u;
        const float mine = (walked + leg * u) / kPlayerSpeed + waited;
        if (from && hiddenAfter && *hiddenAfter > 1e8f && !LineOfSight(*from, p)) *hiddenAfter = mine;
        for (const Known& k : known_) {
          if (!k.monster || !k.monster->gameObject()->activeInHierarchy() || Now() - k.at > kForecast)
            continue;
          // A Blue walking by may turn hunter at any moment; a Green is as slow as it looks.
          const float pace = k.kind == Known::Kind::Blue ? kBlueRunSpeed : k.Speed();
          const float theirs = std::max(0.0f, Flat(Expected(k), p) - kCatchReach) / pace;
          margin = std::min(margin, theirs - mine);
        }
      }
      walked += leg;
      waited += i < waits.size() ? waits[i] : 0.0f;
    }
    return margin;
  }

  /// The door points of the floor route to `c`, as a polyline from `me`, with the wait at each.
  void RoutePolyline(const glm::vec3& me, const glm::vec3& c, std::vector<glm::vec3>& points,
                     std::vector<float>& waits) const {
    points.assign(1, me);
    waits.assign(1, 0.0f);
    int at = graph_.FloorAt(me);
    for (const auto& step : route_) {
      glm::vec3 door(0.0f);
      float wait = 0.0f;
      if (step.first == FloorGraph::kJoint) {
        graph_.Joint(at, step.second, door);
      } else {
        door = map_.doors[step.first].position;
        const Door* d = graph_.doors[step.first];
        wait = d && d->isOpen ? 0.0f : Door::kOpenDuration + kDoorWaitExtra;
      }
      at = step.second;
      points.push_back(door);
      waits.push_back(wait);
    }
    points.push_back(c);
    waits.push_back(0.0f);
  }

  /// Walks away from `threat` to a marker of the rooms in play: the one reached with most time to
  /// spare ahead of every monster perceived lately, out of the threat's sight, and with ways on from
  /// there (a dead end is where a chase ends badly). The choice holds for a while so the flight
  /// does not dither, and is made afresh on the way, before the marker is reached.
  void Flee(const glm::vec3& me, const Known& threat, PlayerInputState* input) {
    if (!fleeing_ || Now() >= nextFlee_ || Flat(me, fleeTarget_) < kFleeArrive) {
      const bool wasFleeing = fleeing_;
      if (!wasFleeing) lastFleeStart_ = Now();
      const glm::vec3 previous = fleeTarget_;
      nextFlee_ = Now() + kFleeCommit;
      const glm::vec3 from = Expected(threat);
      glm::vec3 back = from - me;
      back.y = 0.0f;
      back = glm::length(back) > 1e-3f ? glm::normalize(back) : glm::vec3(1, 0, 0);
      const MapController* map = MapController::Existing();
      float best = -1e9f;
      bool found = false;
      // The way the body runs now: turning back across a hunter's path is what gets it caught.
      glm::vec3 heading = wasFleeing ? previous - me : -back;
      heading.y = 0.0f;
      heading = glm::length(heading) > 1e-3f ? glm::normalize(heading) : -back;
      auto weigh = [&](const glm::vec3& c, int cf) {
        glm::vec3 leg = fleePoints_[1] - me;
        leg.y = 0.0f;
        if (glm::length(leg) < 0.5f) return;
        leg = glm::normalize(leg);
        float hiddenAfter = 1e9f;
        const float margin = Margin(fleePoints_, fleeWaits_, &from, &hiddenAfter);
        float length = 0.0f;
        for (size_t i = 1; i < fleePoints_.size(); ++i) length += Flat(fleePoints_[i - 1], fleePoints_[i]);
        // A way on which something gets there first is taken only when every way is such.
        float score = margin < kMarginNeeded ? kUnsafeFlight + margin * kMarginWeight
                                             : std::min(margin, kMarginCap) * kMarginWeight +
                                                   std::min(Flat(c, from), 25.0f) - 0.2f * length;
        // The way already taken is kept unless another is clearly better.
        if (wasFleeing && Flat(c, previous) < 0.5f) score += kFleeKeepBonus;
        if (wasFleeing && glm::dot(leg, heading) < 0.0f) score -= kTurnBackCost;
        // Straight back at it is no flight at all.
        if (glm::dot(leg, back) > kAwayDot) score -= kTowardsCost;
        // Out of the monster's sight is where a chase ends: the sooner the better.
        if (hiddenAfter < 1e8f) score += kFleeHiddenBonus - kHiddenSooner * std::min(hiddenAfter, 5.0f);
        // Ways on from there.
        if (cf >= 0) score += kExitBonus * static_cast<float>(std::min<size_t>(graph_.edges[cf].size(), 3));
        shortlist_.push_back({score, c, cf});
      };
      shortlist_.clear();
      const int here = graph_.FloorAt(me);
      if (map) {
        for (const auto* list : {&map->CurrentMap.MonsterPoses, &map->CurrentMap.DropItemPoses}) {
          for (const glm::vec3& c : *list) {
            const float far = Flat(c, me);
            if (far < kFleeMin || far > kFleeMax) continue;
            const int cf = graph_.FloorAt(c);
            if (!graph_.Route(here, cf, route_)) continue;
            RoutePolyline(me, c, fleePoints_, fleeWaits_);
            weigh(c, cf);
          }
        }
      }
      // Straight runs across the floor the body stands on, as far as the mesh lets it go.
      if (navMesh_) {
        for (int i = 0; i < kFleeDirections; ++i) {
          const float a = static_cast<float>(i) * glm::two_pi<float>() / static_cast<float>(kFleeDirections);
          engine::NavRaycastHit hit;
          navMesh_->Raycast(me, me + glm::vec3(std::sin(a), 0.0f, std::cos(a)) * kFleeRun, hit);
          glm::vec3 end = hit.position;
          // Short of the wall it ran into, so the body does not scrape along it.
          const glm::vec3 run = end - me;
          const float len = Flat(end, me);
          if (len < kFleeMinRun) continue;
          end = me + run * ((len - 0.5f) / len);
          fleePoints_.assign({me, end});
          fleeWaits_.assign({0.0f, 0.0f});
          weigh(end, graph_.FloorAt(end));
        }
      }
      // The best few weighed again along the walk the body would really take (door points and
      // the navmesh corners between), which can leave a room another way than its doors suggest.
      std::sort(shortlist_.begin(), shortlist_.end(),
                [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
      if (shortlist_.size() > kShortlist) shortlist_.resize(kShortlist);
      for (const Candidate& c : shortlist_) {
        if (!Plan(me, c.at)) continue;
        fleePoints_.assign(1, me);
        fleeWaits_.assign(1, 0.0f);
        for (const Waypoint& w : path_) {
          fleePoints_.push_back(w.position);
          fleeWaits_.push_back(w.door && !w.door->isOpen ? Door::kOpenDuration + kDoorWaitExtra : 0.0f);
        }
        const size_t before = shortlist_.size();
        weigh(c.at, c.floor);
        if (shortlist_.size() == before) continue;
        const float score = shortlist_.back().score;
        shortlist_.pop_back();
        if (score > best) {
          best = score;
          fleeTarget_ = c.at;
          found = true;
        }
      }
      fleeUnsafe_ = !found || best < kUnsafeFlight * 0.5f;
      if (!found) {
        // Straight away along the floor, as far as the mesh goes.
        fleeTarget_ = me - back * kFleeStep;
        if (navMesh_) {
          engine::NavRaycastHit hit;
          navMesh_->Raycast(me, fleeTarget_, hit);
          fleeTarget_ = hit.position;
        }
      }
      fleeing_ = true;
      if (!Plan(me, fleeTarget_)) path_.clear();
      goalId_ = nullptr;
    }
    if (path_.empty()) {
      Walk(me, fleeTarget_, input);
    } else {
      Steer(me, input);
    }
  }

  bool Reachable(const glm::vec3& me, const glm::vec3& p) {
    return graph_.Route(graph_.FloorAt(me), graph_.FloorAt(p), route_);
  }

  bool ChooseGoal(GameManager* gm, const glm::vec3& me, glm::vec3& goal, const void*& id, std::string& why) {
    if (VictoryDoor* door = VisibleDoor()) {
      if (!Reachable(me, door->transform()->position())) {
        why = "the victory door cannot be reached";
        return false;
      }
      goal = door->transform()->position();
      id = door;
      return true;
    }
    // A goal held this long with nothing picked up, delivered or solved meanwhile is put aside for
    // a while (something about it is not as it looks: taken by another goal's trip, out of reach).
    int progress = static_cast<int>(player_->DropList.size());
    for (const DropItem* item : gm->listDropItems) progress += item && item->isPickable ? 1000 : 0;
    for (const Tablet* t : terminals_) progress += t && t->isCompleted ? 100000 : 0;
    if (goalId_ != heldGoal_ || progress != heldProgress_) {
      heldGoal_ = goalId_;
      heldProgress_ = progress;
      heldSince_ = Now();
    } else if (goalId_ && goalId_ != &idle_ && Now() - heldSince_ > kGoalPatience) {
      Say("no headway on this goal; leaving it for a while");
      shelved_.emplace_back(goalId_, Now() + kShelfSeconds);
      goalId_ = heldGoal_ = nullptr;
    }
    std::erase_if(shelved_, [this](const auto& e) { return e.second < Now(); });
    auto shelved = [this](const void* g) {
      return std::any_of(shelved_.begin(), shelved_.end(), [g](const auto& e) { return e.first == g; });
    };
    // A goal chosen earlier holds while it is still worth walking to: picking the nearest goal
    // afresh each time flips between two goals whose routes leave in opposite directions.
    for (Container_Parent* c : gm->ListContainers) {
      if (c == goalId_ && c->gameObject()->activeInHierarchy() &&
          player_->GetNumberDropItemByType(c->_ContainedType) > 0) {
        goal = Revisit(me, c->transform()->position());
        id = c;
        return true;
      }
    }
    for (DropItem* item : gm->listDropItems) {
      if (item == goalId_ && item->isPickable && item->gameObject()->activeInHierarchy()) {
        goal = item->transform()->position();
        id = item;
        return true;
      }
    }
    for (BoosterInGame* b : gm->ListBoosterInGame) {
      if (b == goalId_ && BoosterWorthTaking(b)) {
        goal = b->transform()->position();
        id = b;
        return true;
      }
    }
    if (Tablet* t = HeldTerminal(); t && !t->isCompleted) {
      goal = TerminalGoal(me, t);
      id = t;
      return true;
    }
    // Otherwise the nearest by route of every item on the map and every container that takes a
    // carried item: items are gathered on the way instead of one trip each.
    float best = 1e30f;
    bool blocked = false;
    bool greenWait = false;
    auto consider = [&](const void* candidate, const glm::vec3& p, float weight = 1.0f) {
      if (shelved(candidate)) return;
      // A goal a Green sits on waits until it has crept on (it catches in the box as well).
      if (GreenNear(p)) {
        greenWait = true;
        return;
      }
      float length = 0.0f;
      if (!RouteLength(me, p, length)) {
        blocked = true;
        return;
      }
      length *= weight;
      if (length < best) {
        best = length;
        goal = p;
        id = candidate;
      }
    };
    for (Container_Parent* c : gm->ListContainers) {
      if (!c || !c->gameObject()->activeInHierarchy() || Caged(c)) continue;
      if (player_->GetNumberDropItemByType(c->_ContainedType) == 0) continue;
      consider(c, c->transform()->position());
    }
    for (DropItem* item : gm->listDropItems) {
      if (!item || !item->isPickable || !item->gameObject()->activeInHierarchy() || OutOfReach(item))
        continue;
      consider(item, item->transform()->position());
    }
    ConsiderTerminals(me, consider);
    // A person takes the boosters lying about when an ad is ready to pay for them.
    for (BoosterInGame* b : gm->ListBoosterInGame) {
      if (BoosterWorthTaking(b)) consider(b, b->transform()->position(), kBoosterDetour);
    }
    if (id) return true;
    if (!shelved_.empty()) {
      // Only what was put aside is left: try it again.
      shelved_.clear();
      id = &idle_;
      goal = me;
      return true;
    }
    if (LockOpening()) {
      // A solved lock is still sliding or lighting up: wait where we stand.
      id = &idle_;
      goal = me;
      return true;
    }
    if (greenWait) {
      // Everything left is under a Green: wait for it to move on.
      id = &idle_;
      goal = me;
      return true;
    }
    if (!player_->DropList.empty()) {
      if (debug_) {
        for (Container_Parent* c : gm->ListContainers) {
          const glm::vec3 p = c->transform()->position();
          const MapFloor* f = map_.FloorAt(p);
          std::printf("  container %s at %.1f %.1f %.1f floor %s reachable %d active %d\n",
                      c->gameObject()->name().c_str(), p.x, p.y, p.z, f ? f->key.c_str() : "-",
                      Reachable(me, p), c->gameObject()->activeInHierarchy());
        }
      }
      const PICKUP_ITEM_TYPE kind = player_->DropList.front()->PICKUP_ITEM_TYPE;
      const std::string name = LevelConfig::Data::PickupItemTypeToString(kind);
      why = gm->GetContainerByType(kind)
                ? "the container for the " + name + " is behind an iron door or a blocked door"
                : "no container takes the " + name;
      return false;
    }
    why = blocked ? "items behind an iron door or a blocked door" : "nothing left to do but no door";
    return false;
  }

  /// The length of the walk to `p` through the doorways of its floor route; false when none leads there.
  bool RouteLength(const glm::vec3& me, const glm::vec3& p, float& length) {
    if (!graph_.Route(graph_.FloorAt(me), graph_.FloorAt(p), route_)) return false;
    length = 0.0f;
    glm::vec3 at = me;
    int atFloor = graph_.FloorAt(me);
    for (const auto& step : route_) {
      glm::vec3 door(0.0f);
      if (step.first == FloorGraph::kJoint)
        graph_.Joint(atFloor, step.second, door);
      else
        door = map_.doors[step.first].position;
      atFloor = step.second;
      length += Flat(at, door) + Danger(door);
      at = door;
    }
    length += Flat(at, p) + Danger(p);
    return true;
  }

  /// Door points of the floor route, then navmesh corners of each leg.
  bool Plan(const glm::vec3& me, const glm::vec3& goal) {
    path_.clear();
    pathIndex_ = 0;
    const int from = graph_.FloorAt(me);
    const int to = graph_.FloorAt(goal);
    if (!graph_.Route(from, to, route_)) return false;
    std::vector<Waypoint> coarse;
    int at = from;
    for (const auto& [doorIndex, nextFloor] : route_) {
      if (doorIndex == FloorGraph::kJoint) {
        glm::vec3 mid;
        graph_.Joint(at, nextFloor, mid);
        mid.y = me.y;
        coarse.push_back({mid, nullptr, false});
        at = nextFloor;
        continue;
      }
      const MapDoor& d = map_.doors[doorIndex];
      const float yaw = glm::radians(d.yaw);
      const glm::vec3 up(std::sin(yaw), 0.0f, std::cos(yaw));  // local +z: down side to up side
      const bool goingUp = graph_.floors[static_cast<size_t>(at)]->key == d.downside;
      const glm::vec3 dir = goingUp ? up : -up;
      coarse.push_back({d.position - dir * kDoorSide, graph_.doors[doorIndex], false});
      coarse.push_back({d.position + dir * kDoorFarSide, nullptr, true});
      at = nextFloor;
    }
    coarse.push_back({goal, nullptr, false});
    glm::vec3 from3 = me;
    for (const Waypoint& w : coarse) {
      corners_.clear();
      if (!w.straight && navMesh_ && navMesh_->FindPath(from3, w.position, corners_) && corners_.size() > 1) {
        for (size_t i = 1; i + 1 < corners_.size(); ++i) path_.push_back({corners_[i], nullptr});
      }
      path_.push_back(w);
      from3 = w.position;
    }
    return true;
  }

  void Steer(const glm::vec3& me, PlayerInputState* input) {
    if (escaping_) {
      // Out of a doorway whose leaves closed on the body, then a fresh plan from there.
      if (Flat(me, escapeTarget_) < kReach || Now() > escapeUntil_) {
        escaping_ = false;
        path_.clear();
        input->MoveInput(glm::vec2(0.0f));
        return;
      }
      Walk(me, escapeTarget_, input);
      return;
    }
    while (pathIndex_ < path_.size()) {
      const Waypoint& w = path_[pathIndex_];
      const bool last = pathIndex_ + 1 == path_.size();
      if (w.door) break;  // a door's near point is left only through the door (below)
      if (!last && Flat(me, w.position) < kReach) {
        ++pathIndex_;
        continue;
      }
      // A corner is cut when the point after it is in clear line along the floor: the body keeps
      // its pace instead of turning at each bend of the path.
      if (!last && !w.straight && CutsCorner(me, path_[pathIndex_ + 1])) {
        ++pathIndex_;
        continue;
      }
      break;
    }
    if (pathIndex_ >= path_.size()) {
      input->MoveInput(glm::vec2(0.0f));
      return;
    }
    const Waypoint& w = path_[pathIndex_];
    glm::vec3 target = w.position;
    if (w.door) {
      // A door opens when the body enters one of its zones. One that closed while the body stood
      // in its zone stays shut until the body leaves and comes again.
      const glm::vec3 away = w.position - w.door->transform()->position();
      if (doorPhase_ == DoorPhase::Retreat) {
        target = w.position + away * kRetreatFactor;
        if (Flat(me, target) < kReach) doorPhase_ = DoorPhase::Approach;
      } else if (Flat(me, w.position) < kDoorReach) {
        // Through as soon as the door opens: waiting for its leaves to swing all the way costs more
        // than a brush with a half-open leaf (a body caught in the doorway backs out, below).
        if (w.door->isOpen) {
          ++pathIndex_;  // through: the straight leg to the far side
          doorWait_ = 0.0f;
          Steer(me, input);
          return;
        }
        doorWait_ += 1.0f / kFps;
        if (w.door->isOpen || doorWait_ < kDoorPatience) {
          input->MoveInput(glm::vec2(0.0f));
          return;
        }
        doorWait_ = 0.0f;
        doorPhase_ = DoorPhase::Retreat;
        target = w.position + away * kRetreatFactor;
      }
    }
    // Caught on a corner: a sidestep for a moment; caught in a doorway: out the open way.
    const bool waiting = w.door && doorPhase_ == DoorPhase::Approach && Flat(me, w.position) < kDoorReach;
    if (Now() >= stuckCheck_) {
      // No headway towards the target over the window (a sidestep's wobble is no headway).
      // A new target (a flight turned, a corner cut) is not a lack of headway: then only a body
      // that barely moved is caught.
      const float left = Flat(me, target);
      const bool sameTarget = Flat(target, stuckTarget_) < kReach;
      stuck_ = !waiting && (sameTarget ? stuckLeft_ - left : Flat(me, stuckFrom_)) < kStuckProgress;
      stuckLeft_ = left;
      stuckTarget_ = target;
      stuckFrom_ = me;
      stuckCheck_ = Now() + kStuckWindow;
      stuckCount_ = stuck_ ? stuckCount_ + 1 : 0;
      if (stuck_) sidestep_ = -sidestep_;
      if (stuckCount_ >= 2 && EscapeDoorway(me)) {
        stuckCount_ = 0;
        Walk(me, escapeTarget_, input);
        return;
      }
      if (stuck_ && debug_) {
        std::printf("stuck at %.1f %.1f %.1f -> wp %zu/%zu %.1f %.1f %.1f door %p open %d\n", me.x, me.y,
                    me.z, pathIndex_, path_.size(), target.x, target.y, target.z, static_cast<void*>(w.door),
                    w.door ? w.door->isOpen : -1);
        for (size_t i = 0; i < map_.doors.size(); ++i) {
          if (Flat(me, map_.doors[i].position) < 2.0f && graph_.doors[i]) {
            std::printf("   door %d open %d iron %d disabled %d escaping %d count %d\n",
                        map_.doors[i].DoorIndex, graph_.doors[i]->isOpen, graph_.doors[i]->isIron,
                        graph_.doors[i]->isDisable, escaping_, stuckCount_);
          }
        }
        if (auto* pw = engine::PhysicsWorld::Of(eng())) {
          engine::Collider* hits[16];
          const int n = pw->OverlapSphere(me + glm::vec3(0, 0.9f, 0), 0.8f, hits, 16);
          for (int i = 0; i < n; ++i) {
            const engine::Bounds b = hits[i]->bounds();
            std::printf("   near %s/%s %s trig %d %.2f %.2f %.2f .. %.2f %.2f %.2f\n",
                        hits[i]->transform()->parent()
                            ? hits[i]->transform()->parent()->gameObject()->name().c_str()
                            : "",
                        hits[i]->gameObject()->name().c_str(), hits[i]->typeName(), hits[i]->isTrigger(),
                        b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z);
          }
        }
      }
    }
    Walk(me, target, input, stuck_);
  }

  /// True when the body can walk straight to `next` along the floor (a plain corner or a door's near
  /// point; a doorway's far side is only reached through the doorway).
  bool CutsCorner(const glm::vec3& me, const Waypoint& next) const {
    if (next.straight || !navMesh_ || Flat(me, next.position) > kCutRange) return false;
    engine::NavRaycastHit hit;
    return !navMesh_->Raycast(me, next.position, hit);
  }

  /// The move input that walks the body towards `target` (with a sidestep when asked).
  void Walk(const glm::vec3& me, const glm::vec3& target, PlayerInputState* input, bool sidestep = false) {
    glm::vec3 dir = target - me;
    dir.y = 0.0f;
    const float len = glm::length(dir);
    if (len < 1e-4f) {
      input->MoveInput(glm::vec2(0.0f));
      return;
    }
    dir /= len;
    if (sidestep) dir = glm::normalize(dir + glm::vec3(-dir.z, 0.0f, dir.x) * sidestep_);
    const engine::Transform* body = player_->transform();
    glm::vec3 right = body->right(), forward = body->forward();
    right.y = forward.y = 0.0f;
    input->MoveInput(glm::vec2(glm::dot(dir, glm::normalize(right)), glm::dot(dir, glm::normalize(forward))));
  }

  /// When the body stands in a doorway, a point out on the side the leaves do not swing into.
  bool EscapeDoorway(const glm::vec3& me) {
    for (size_t i = 0; i < map_.doors.size(); ++i) {
      const MapDoor& d = map_.doors[i];
      if (Flat(me, d.position) > kEscapeRange) continue;
      const float yaw = glm::radians(d.yaw);
      const glm::vec3 up(std::sin(yaw), 0.0f, std::cos(yaw));
      float leafSide = 0.0f;
      if (Door* door = graph_.doors[i]) {
        for (engine::Transform* leaf : {door->Left_Door, door->Right_Door}) {
          if (!leaf) continue;
          // A leaf's far end: its hinge plus its length along its local -x.
          const glm::vec3 tip = leaf->TransformPoint(glm::vec3(-1.0f, 0.0f, 0.0f));
          leafSide += glm::dot(tip - d.position, up);
        }
      }
      const float side = leafSide > 0.0f
                             ? -1.0f
                             : (leafSide < 0.0f ? 1.0f : (glm::dot(me - d.position, up) >= 0 ? 1.0f : -1.0f));
      escapeTarget_ = d.position + up * (side * kEscapeDistance);
      escapeUntil_ = Now() + kEscapeSeconds;
      escaping_ = true;
      return true;
    }
    return false;
  }

  /// True while a replan would throw away a door passage under way.
  bool Committed() const {
    if (pathIndex_ >= path_.size()) return false;
    return path_[pathIndex_].straight || (path_[pathIndex_].door && doorPhase_ == DoorPhase::Retreat);
  }

  enum class DoorPhase { Approach, Retreat };

  // ---- locks and their puzzle boards ----

  /// The minigame panel or an ad card is up: the body stands still and the hand plays the board.
  /// False when neither is, and the body walks on.
  bool PlayBoards() {
    UIManager* ui = UIManager::Existing();
    pfb_PanelPuzzllerGames* panel = ui ? ui->pfb_PanelPuzzllerGames : nullptr;
    const bool open = panel && panel->gameObject()->activeInHierarchy();
    if (!open && !boards_->AdCardShown()) {
      if (boardOpen_) {
        boardOpen_ = false;
        boards_->Forget();
        // Closed with the terminal still unsolved (a failed Simon attempt): out and in again.
        if (Tablet* t = HeldTerminal(); t && !t->isCompleted) {
          retreatUntil_ = Now() + 2.0f;
          Say("the board closed unsolved; stepping out to come back");
        } else if (t) {
          Say("solved the terminal");
        }
      }
      return false;
    }
    if (open && !boardOpen_) {
      boardOpen_ = true;
      Say(std::string("at a terminal: ") +
          ToString(panel->ShownBoard() ? panel->ShownBoard()->kind() : MINIGAME_TYPE::SORTER) + " board");
    }
    player_->starterAssetsInputs->MoveInput(glm::vec2(0.0f));
    if (!tutorial_->Step()) boards_->Step(panel);
    if (boards_->note() != lastNote_) {
      lastNote_ = boards_->note();
      if (!lastNote_.empty()) Say("the hand " + lastNote_);
    }
    return true;
  }

  /// A booster still on the map while a rewarded ad is ready.
  bool BoosterWorthTaking(BoosterInGame* b) const {
    if (!b || !b->gameObject()->activeInHierarchy()) return false;
    // The ad plays while the monsters move: none met lately may be anywhere near.
    if (GameManager* gm = GameManager::Existing()) {
      const glm::vec3 at = b->transform()->position();
      for (const Known& k : known_) {
        if (k.monster && k.monster->gameObject()->activeInHierarchy() && Now() - k.at < kMemory &&
            Flat(at, Expected(k)) < kBoosterMonsterGap)
          return false;
      }
      if (!gm->listMonters.empty() && Flat(at, player_->transform()->position()) > kBoosterMonsterGap)
        return false;
    }
    if (std::find(passedBoosters_.begin(), passedBoosters_.end(), b) != passedBoosters_.end()) return false;
    AdManager* ads = AdManager::Existing();
    return ads && ads->IsRewardReady();
  }

  /// The terminal the walk is heading for, if any.
  Tablet* HeldTerminal() const {
    for (Tablet* t : terminals_) {
      if (t == goalId_) return t;
    }
    return nullptr;
  }

  /// Where to walk for a terminal: onto it, or back out of its volume after a failed attempt.
  glm::vec3 TerminalGoal(const glm::vec3& me, Tablet* t) { return Revisit(me, t->transform()->position()); }

  /// Walks onto `at`. A volume reacts only when it is entered, so when standing on it leads to
  /// nothing for a while (entered before the item was carried, a board that closed unsolved),
  /// the body steps back out to where it came from and comes again.
  glm::vec3 Revisit(const glm::vec3& me, const glm::vec3& at) {
    if (Now() < retreatUntil_) {
      if (Flat(me, at) > 3.0f)
        retreatUntil_ = 0.0f;
      else
        return lastAway_;
    }
    const float d = Flat(me, at);
    if (d > 3.5f) {
      lastAway_ = me;
      nearSince_ = -1.0f;
    } else if (d < 1.8f) {
      if (nearSince_ < 0.0f) {
        nearSince_ = Now();
      } else if (Now() - nearSince_ > kRevisitPatience) {
        nearSince_ = -1.0f;
        retreatUntil_ = Now() + 3.0f;
        if (Flat(lastAway_, at) < 3.0f) {
          const glm::vec3 off = me - at;
          lastAway_ = me + (glm::length(off) > 1e-3f ? glm::normalize(off) : glm::vec3(1, 0, 0)) * 3.0f;
        }
        Say("nothing happened here; stepping out to come back");
      }
    }
    return at;
  }

  /// Unsolved terminals in play, as goals among the items and containers.
  template <typename Consider>
  void ConsiderTerminals(const glm::vec3& me, Consider& consider) {
    for (Tablet* t : terminals_) {
      if (!t || t->isCompleted || !t->gameObject()->activeInHierarchy()) continue;
      if (Flat(me, t->transform()->position()) > 3.5f) lastAway_ = me;
      consider(t, t->transform()->position());
    }
  }

  /// Items hung up high (in a ceiling cage) are out of reach until they fall.
  static bool OutOfReach(const DropItem* item) { return item->transform()->position().y > kReachHeight; }

  /// A container inside a closed land cage takes nothing.
  static bool Caged(const Container_Parent* c) {
    for (const engine::Transform* t = c->transform()->parent(); t; t = t->parent()) {
      if (const LandCage* cage = t->gameObject()->GetComponent<LandCage>()) return cage->isClosed();
    }
    return false;
  }

  /// A terminal is solved but what it locks has not opened yet.
  bool LockOpening() {
    for (const Tablet* t : terminals_) {
      if (!t || !t->isCompleted) continue;
      for (const engine::Transform* p = t->transform()->parent(); p; p = p->parent()) {
        if (const Door* d = p->gameObject()->GetComponent<Door>()) {
          if (d->isIron) return true;
          break;
        }
        if (const LandCage* c = p->gameObject()->GetComponent<LandCage>()) {
          if (c->isClosed() && c->gameObject()->activeInHierarchy()) return true;
          break;
        }
        if (const Ceiling_Cage* c = p->gameObject()->GetComponent<Ceiling_Cage>()) {
          if (c->isClosed() && c->gameObject()->activeInHierarchy()) return true;
          // Open: its items fall for a moment before they can be reached.
          if (!c->isClosed() && Now() < OpenedAt(c) + kFallSeconds) return true;
          break;
        }
      }
    }
    return false;
  }

  /// When the bot first saw a ceiling cage open.
  float OpenedAt(const Ceiling_Cage* cage) {
    for (const auto& [c, at] : cageOpenedAt_) {
      if (c == cage) return at;
    }
    cageOpenedAt_.emplace_back(cage, Now());
    return Now();
  }

  /// Items resting higher than this hang in a cage (its floor is at 2.2); a shelf top is lower.
  static constexpr float kReachHeight = 2.1f;
  /// Items let go by a ceiling cage land within this long.
  static constexpr float kFallSeconds = 3.0f;
  std::vector<std::pair<const Ceiling_Cage*, float>> cageOpenedAt_;

  bool skipBoards_ = false;
  std::unique_ptr<BoardBot> boards_;
  std::unique_ptr<TutorialBot> tutorial_;
  std::vector<Tablet*> terminals_;
  bool boardOpen_ = false;
  std::string lastNote_;
  float retreatUntil_ = 0.0f;
  float nearSince_ = -1.0f;
  glm::vec3 lastAway_{0.0f};
  /// Standing on a goal this long with nothing happening: out and in again.
  static constexpr float kRevisitPatience = 2.0f;
  int idle_ = 0;

  int level_;
  const MapDefinition& map_;
  const engine::NavMesh* navMesh_ = nullptr;
  bool verbose_;
  bool debug_;  ///< HB_BOT_DEBUG: print where the body got stuck and what was around it
  std::unique_ptr<GameHost> host_;
  FloorGraph graph_;
  PlayerController* player_ = nullptr;
  engine::Weak<VictoryDoor> door_;
  double startTime_ = 0.0;
  int total_ = 0;
  std::vector<Waypoint> path_;
  std::vector<glm::vec3> corners_;
  std::vector<std::pair<size_t, int>> route_;
  size_t pathIndex_ = 0;
  const void* goalId_ = nullptr;
  std::vector<const BoosterInGame*> passedBoosters_;
  float planFailedAt_ = -1.0f;
  float nextPlan_ = 0.0f;
  float doorWait_ = 0.0f;
  DoorPhase doorPhase_ = DoorPhase::Approach;
  float nextBoxPress_ = 0.0f;
  float stuckCheck_ = 0.0f;
  int stuckCount_ = 0;
  bool escaping_ = false;
  glm::vec3 escapeTarget_{0.0f};
  float escapeUntil_ = 0.0f;
  float stuckLeft_ = 1e9f;
  glm::vec3 stuckTarget_{0.0f};  ///< the target and the body's place at the last stuck check
  glm::vec3 stuckFrom_{0.0f};
  bool stuck_ = false;
  float sidestep_ = 1.0f;
  bool hiding_ = false;
  bool startInBox_ = true;  // cleared at the first look unless the box is on or going on
  bool blueCame_ = false;
  bool revived_ = false;
  std::vector<engine::Weak<Monster>> monsters_;
  std::vector<const Monster*> met_;
  int delivered_ = 0, catches_ = 0;
  int reportedCatches_ = 0;
  std::array<glm::vec3, 60> trail_{};  ///< the body's last two seconds (debug report)
  size_t trailAt_ = 0;
  float lastFleeStart_ = 0.0f;
  std::string broken_;
  bool fleeing_ = false;
  std::vector<Known> known_;
  bool fleeUnsafe_ = false;  ///< the last flight chosen had no way with time to spare
  engine::Weak<Flame_Line> flame_;
  float nextFlameLook_ = 0.0f;
  bool lineShown_ = false;
  const void* heldGoal_ = nullptr;
  int heldProgress_ = 0;
  float heldSince_ = 0.0f;
  std::vector<std::pair<const void*, float>> shelved_;  ///< goals put aside, until when
  std::vector<glm::vec3> fleePoints_;
  struct Candidate {
    float score = 0.0f;
    glm::vec3 at{0.0f};
    int floor = -1;
  };
  std::vector<Candidate> shortlist_;
  std::vector<float> fleeWaits_;
  float lastFlee_ = -100.0f;
  const Monster* lastThreat_ = nullptr;
  float nextFlee_ = 0.0f;
  glm::vec3 fleeTarget_{0.0f};
};

}  // namespace

std::vector<AutoplayResult> AutoplayLevels(const std::vector<int>& levels, uint64_t seed, bool verbose,
                                           const std::string& dataDir, bool printResults, bool skipBoards) {
  std::vector<AutoplayResult> results;
  MapDefinition map;
  std::string error;
  if (!MapBuilder::LoadShippedMap(map, error)) {
    for (int level : levels)
      results.push_back({level, false, 0.0f, 0.0, "the map could not be loaded: " + error});
    return results;
  }
  for (int level : levels) {
    if (verbose) std::printf("level %d (seed %llu)\n", level, static_cast<unsigned long long>(seed));
    LevelBot bot(level, seed, map, verbose, dataDir, skipBoards);
    LevelResult r = bot.Play();
    AutoplayResult out;
    out.level = level;
    out.won = r.won;
    out.gameSeconds = r.gameSeconds;
    out.wallSeconds = r.wallSeconds;
    out.reason = r.reason;
    out.itemsDelivered = r.itemsDelivered;
    out.monstersMet = r.monstersMet;
    out.catches = r.catches;
    out.minigamesSolved = r.minigamesSolved;
    out.invariant = r.invariant;
    results.push_back(out);
    if (!printResults) continue;
    if (r.won) {
      std::printf("WIN level %d in %.1f s\n", level, static_cast<double>(r.gameSeconds));
    } else {
      std::printf("LOSE level %d: %s\n", level, r.reason.c_str());
    }
    std::fflush(stdout);
  }
  return results;
}

int RunAutoplay(const CommandLine& cl) {
  if (!cl.all && cl.level < 1) {
    std::fprintf(stderr, "hushbox: --autoplay needs --level L or --all\n");
    return 2;
  }
  // The bot plays the shipped content: say why it cannot, instead of losing every level.
  if (const auto problems = StartupContentProblems(engine::ContentDirectory()); !problems.empty()) {
    std::fputs(ContentProblemReport(problems).c_str(), stderr);
    return 1;
  }
  std::vector<int> levels;
  if (cl.all) {
    for (int l = 1; l <= kLastLevel; ++l) levels.push_back(l);
  } else {
    levels.push_back(cl.level);
  }
  const uint64_t seed = cl.seedGiven ? (cl.seed == 0 ? 1 : cl.seed) : 1;
  // The bot's lines are the output; the game's own chatter stays in the log file.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // The bot keeps its own data folder (a fresh start each level, the navmesh cached), never the
  // player's stored progress.
  std::string dataDir = engine::ResolveDataDirectory(cl.dataDir);
  if (!dataDir.empty()) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(dataDir) / "autoplay";
    std::filesystem::create_directories(dir, ec);
    dataDir = ec ? std::string() : dir.string();
    // The bot's own log, beside its data; the player's log stays untouched.
    if (!dataDir.empty()) engine::Log::OpenFile((dir / "autoplay.log").string());
  }
  const std::vector<AutoplayResult> results =
      AutoplayLevels(levels, seed, !cl.all, dataDir, true, cl.autoplaySkip);
  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  int won = 0;
  double wall = 0.0, played = 0.0;
  for (const AutoplayResult& r : results) {
    won += r.won ? 1 : 0;
    wall += r.wallSeconds;
    played += r.gameSeconds;
  }
  if (cl.all) {
    std::printf(
        "autoplay: won %d of %zu levels; %.0f s of game time in %.2f s of wall time (%.0fx real time)\n", won,
        results.size(), played, wall, wall > 0.0 ? played / wall : 0.0);
  }
  return won == static_cast<int>(levels.size()) ? 0 : 1;
}

}  // namespace game
