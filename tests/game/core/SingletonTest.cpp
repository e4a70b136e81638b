// Single-instance managers: lookup, stand-by creation, duplicate removal, Init once per run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/core/MonoSingleton.h"

namespace {

// The listener captures this, so a LogCapture must stay where it was built and must not be copied.
// The destructor takes the listener out before the lines it writes to are gone.
struct LogCapture {
  LogCapture() {
    id = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  }
  ~LogCapture() { engine::Log::RemoveListener(id); }
  bool Has(const std::string& text) const {
    for (auto& l : lines)
      if (l == text) return true;
    return false;
  }
  int id;
  std::vector<std::string> lines;
};

class Manager : public MonoSingleton<Manager> {
 public:
  // A static count outlives the engine and the test, so each test that checks it sets it to zero
  // first. The created count belongs to one object and needs no reset.
  static inline int inits = 0;
  int created = 0;

 protected:
  void Init() override { ++inits; }
  void OnCreated() override { ++created; }
};

class Other : public MonoSingleton<Other> {};

// Asks for a manager that was never placed while its own object is torn down with the scene.
class LateAsker : public engine::Component {
 public:
  // The seen pointer starts out null, so a null result alone could also mean that OnDestroy did
  // not run. This flag tells the two apart.
  static inline bool asked = false;
  static inline Other* seen = nullptr;

 protected:
  void OnDestroy() override {
    asked = true;
    seen = Other::Instance();
  }
};

// Asks for Manager during its own creation, before Manager's object has run its creation step.
class EarlyAsker : public engine::Component {
 public:
  Manager* seen = nullptr;

 protected:
  void Awake() override { seen = Manager::Instance(); }
};

TEST(SingletonTest, InstanceFoundBeforeCreationStepIsKeptAndInitRunsOnce) {
  Manager::inits = 0;
  engine::Engine engine;
  engine::GameObject* go = engine.scene().CreateGameObject("Managers");
  // While the object is inactive the creation steps are held back, so both components are in place
  // before either Awake runs.
  go->SetActive(false);
  auto* asker = go->AddComponent<EarlyAsker>();
  auto* placed = go->AddComponent<Manager>();
  go->SetActive(true);  // the asker's Awake runs first and finds the placed manager
  EXPECT_EQ(asker->seen, placed);
  EXPECT_EQ(Manager::Instance(), placed);
  EXPECT_EQ(Manager::inits, 1);
  EXPECT_EQ(placed->created, 1);
  for (int i = 0; i < 5; ++i) Manager::Instance();
  EXPECT_EQ(Manager::inits, 1);
}

TEST(SingletonTest, SecondInstanceRemovesItselfWithTheMessage) {
  Manager::inits = 0;
  engine::Engine engine;
  LogCapture log;
  // The engine is declared before this and lives to the end of the test, so first stays valid for
  // the comparison below.
  auto* first = engine.scene().CreateGameObject("A")->AddComponent<Manager>();
  engine::GameObject* b = engine.scene().CreateGameObject("B");
  b->AddComponent<Manager>();
  EXPECT_TRUE(log.Has("Another instance of Manager is already exist! Destroying self..."));
  // The lookup no longer finds the duplicate even before the frame ends, although its memory is
  // still held until Step.
  EXPECT_EQ(b->GetComponent<Manager>(), nullptr);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(Manager::inits, 1);
  engine.Step();                                 // the removed component is freed at the end of the frame
  EXPECT_NE(engine.scene().Find("B"), nullptr);  // only the component went
}

TEST(SingletonTest, MissingManagerGetsAStandByInstanceAndStaleOnesAreSearchedAgain) {
  engine::Engine engine;
  LogCapture log;
  Other* temp = Other::Instance();
  ASSERT_NE(temp, nullptr);
  EXPECT_TRUE(Other::isTemporaryInstance());
  EXPECT_TRUE(log.Has("No instance of Other, a temporary one is created."));
  EXPECT_NE(engine.scene().Find("Temp Instance of Other"), nullptr);

  // The stand-by object is destroyed and a frame is stepped before the real manager is placed.
  // Otherwise the new one would be the duplicate.
  engine.scene().Destroy(temp->gameObject());
  engine.Step();
  auto* placed = engine.scene().CreateGameObject("Placed")->AddComponent<Other>();
  EXPECT_EQ(Other::Instance(), placed);
}

TEST(SingletonTest, EachRunOfTheGameInitialisesAgain) {
  Manager::inits = 0;
  for (int run = 0; run < 2; ++run) {
    // The engine is local to the loop body, so each pass tears one game down before the next
    // starts: one Init per run, 2 in total.
    engine::Engine engine;
    engine.scene().CreateGameObject("M")->AddComponent<Manager>();
  }
  EXPECT_EQ(Manager::inits, 2);
}

}  // namespace

// Covers two ways down: ClearScene with the engine still alive, then the engine's own destructor
// at the end of the inner block.
TEST(SingletonTest, LookupDuringTheScenesTeardownFindsNothingAndCreatesNothing) {
  LateAsker::asked = false;
  {
    engine::Engine engine;
    engine.scene().CreateGameObject("Asker")->AddComponent<LateAsker>();
    engine.ClearScene();
    EXPECT_TRUE(LateAsker::asked);
    EXPECT_EQ(LateAsker::seen, nullptr);
    EXPECT_EQ(Other::Existing(), nullptr);
    // Without this reset the final check would pass on the flag left by the first teardown.
    LateAsker::asked = false;
    engine.scene().CreateGameObject("Asker")->AddComponent<LateAsker>();
  }
  EXPECT_TRUE(LateAsker::asked);
  EXPECT_EQ(LateAsker::seen, nullptr);
}
