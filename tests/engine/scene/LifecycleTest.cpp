// Object and component lifecycle: activity through parents, Start ordering, finds, deferred destroy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
 public:
  explicit Probe(std::string id) : id_(std::move(id)) {}
  int updates = 0;
  std::function<void()> onUpdate;

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    ++updates;
    Log("Update");
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) {
    if (g_calls) g_calls->push_back(id_ + ":" + what);
  }
  std::string id_;
};

class Idle : public Component {};

class DestroyHook : public Component {
 public:
  std::function<void()> hook;

 protected:
  void OnDestroy() override {
    if (hook) hook();
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> Take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  std::vector<std::string> calls;
  Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  GameObject* go = engine.scene().CreateGameObject("a");
  auto* p = go->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable"}));
  engine.Step();
  EXPECT_EQ(Take(), (Calls{"a:Start", "a:Update"}));
  engine.Step();
  EXPECT_EQ(Take(), (Calls{"a:Update"}));
  EXPECT_EQ(p->updates, 2);
}

// The loop passes sleeping components without looking at them until something wakes: what runs
// in each frame, and in which order, is what a look at every component would give.
TEST_F(LifecycleTest, UpdatesFollowActivationsWithinAndBetweenFrames) {
  Scene& scene = engine.scene();
  std::vector<Probe*> p;
  for (int i = 0; i < 6; ++i)
    p.push_back(scene.CreateGameObject("p")->AddComponent<Probe>("p" + std::to_string(i)));
  engine.Step();
  Take();
  int frame = 1;
  p[1]->onUpdate = [&] {
    if (frame == 3) {  // wakes one behind it (waits a frame) and one ahead (runs this frame)
      p[0]->gameObject()->SetActive(true);
      p[4]->gameObject()->SetActive(true);
    }
  };
  p[3]->onUpdate = [&] {
    if (frame == 6) p[3]->SetEnabled(false);
  };
  p[5]->onUpdate = [&] {
    if (frame == 8) scene.CreateGameObject("late")->AddComponent<Probe>("late");
  };
  const auto step = [&] {
    ++frame;
    engine.Step();
    return Take();
  };
  p[0]->gameObject()->SetActive(false);
  p[4]->gameObject()->SetActive(false);
  Take();
  EXPECT_EQ(step(), (Calls{"p1:Update", "p2:Update", "p3:Update", "p5:Update"}));  // 2
  EXPECT_EQ(step(), (Calls{"p1:Update", "p0:OnEnable", "p4:OnEnable", "p2:Update", "p3:Update", "p4:Update",
                           "p5:Update"}));  // 3
  const Calls all{"p0:Update", "p1:Update", "p2:Update", "p3:Update", "p4:Update", "p5:Update"};
  EXPECT_EQ(step(), all);  // 4: no wake since the last pass
  EXPECT_EQ(step(), all);  // 5
  EXPECT_EQ(step(), (Calls{"p0:Update", "p1:Update", "p2:Update", "p3:Update", "p3:OnDisable", "p4:Update",
                           "p5:Update"}));  // 6
  const Calls withoutP3{"p0:Update", "p1:Update", "p2:Update", "p4:Update", "p5:Update"};
  EXPECT_EQ(step(), withoutP3);  // 7
  Calls eight = withoutP3;
  eight.insert(eight.end(), {"late:Awake", "late:OnEnable"});
  EXPECT_EQ(step(), eight);  // 8: made during the pass, it waits for the next
  Calls nine = withoutP3;
  nine.insert(nine.begin(), "late:Start");
  nine.push_back("late:Update");
  EXPECT_EQ(step(), nine);  // 9
  p[3]->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"p3:OnEnable"}));
  Calls ten = all;
  ten.push_back("late:Update");
  EXPECT_EQ(step(), ten);  // 10
  EXPECT_EQ(step(), ten);  // 11
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilFirstActivation) {
  GameObject* go = engine.scene().CreateGameObject("a");
  go->SetActive(false);
  go->AddComponent<Probe>("a");
  engine.Step();
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnEnable"}));
  engine.Step();
  EXPECT_EQ(Take(), (Calls{"a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, ParentActivityPropagatesToChildren) {
  GameObject* parent = engine.scene().CreateGameObject("p");
  GameObject* child = engine.scene().CreateGameObject("c");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Probe>("c");
  Take();

  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(Take(), (Calls{"c:OnDisable"}));

  // A child switched off while its parent is off stays off when the parent returns.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  child->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"c:OnEnable"}));

  // Re-parenting under an inactive parent deactivates.
  GameObject* off = engine.scene().CreateGameObject("off");
  off->SetActive(false);
  child->transform()->SetParent(off->transform());
  EXPECT_EQ(Take(), (Calls{"c:OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateAndStartWaitsForEnable) {
  GameObject* go = engine.scene().CreateGameObject("a");
  auto* p = go->AddComponent<Probe>("a");
  p->SetEnabled(false);
  Take();
  engine.Step();
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  engine.Step();
  EXPECT_EQ(Take(), (Calls{"a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndSafeDuringUpdate) {
  Scene& scene = engine.scene();
  GameObject* root = scene.CreateGameObject("root");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 3; ++i) {
    GameObject* k = scene.CreateGameObject("k" + std::to_string(i));
    k->transform()->SetParent(root->transform());
    k->AddComponent<Probe>("k" + std::to_string(i));
    kids.push_back(k);
  }
  auto* killer = root->AddComponent<Probe>("root");
  Weak<Probe> weakKid(kids[2]->GetComponent<Probe>());
  killer->onUpdate = [&] {
    // Destroying every child inside a loop over the children sees them all.
    for (Transform* t : root->transform()->children()) scene.Destroy(t->gameObject());
  };
  engine.Step();
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_FALSE(weakKid);
  int destroyed = 0;
  for (auto& c : Take()) destroyed += c.find("OnDestroy") != std::string::npos;
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(scene.Find("k1", true), nullptr);
}

TEST_F(LifecycleTest, DestroyedSubtreeIsDisabledWholeBeforeAnyOfItIsFreed) {
  Scene& scene = engine.scene();
  GameObject* root = scene.CreateGameObject("root");
  GameObject* kid = scene.CreateGameObject("kid");
  kid->transform()->SetParent(root->transform());
  kid->AddComponent<Probe>("kid");
  auto* parent = root->AddComponent<Probe>("root");
  (void)parent;
  engine.Step();
  Take();
  scene.Destroy(root);
  engine.Step();
  // Every OnDisable of the subtree runs while all of it is alive, before the first OnDestroy.
  EXPECT_EQ(Take(), (Calls{"root:OnDisable", "kid:OnDisable", "kid:OnDestroy", "root:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyRequestsForObjectsAlreadyGoneAreSkipped) {
  Scene& scene = engine.scene();
  std::vector<GameObject*> row;
  for (int i = 0; i < 6; ++i) row.push_back(scene.CreateGameObject("o" + std::to_string(i)));
  GameObject* y = row[1];
  GameObject* x = row[3];
  x->AddComponent<Probe>("x");
  // y is listed first, then x, which becomes y's child before the flush: y takes x down with it,
  // and x's own request must find it gone. y's OnDestroy asks for one more destroy and a new object.
  y->AddComponent<DestroyHook>()->hook = [&] {
    scene.Destroy(row[4]);
    scene.CreateGameObject("late");
  };
  engine.Step();
  scene.Destroy(y);
  scene.Destroy(x);
  x->transform()->SetParent(y->transform());
  Take();
  engine.Step();
  EXPECT_EQ(Take(), (Calls{"x:OnDisable", "x:OnDestroy"}));
  for (const char* gone : {"o1", "o3", "o4"}) EXPECT_EQ(scene.Find(gone, true), nullptr) << gone;
  for (const char* kept : {"o0", "o2", "o5", "late"}) EXPECT_NE(scene.Find(kept, true), nullptr) << kept;
  EXPECT_EQ(scene.objectCount(), 4u);

  // The objects left behind the compacted list are still destroyed one by one.
  scene.Destroy(row[2]);
  engine.Step();
  scene.Destroy(scene.Find("late", true));
  scene.Destroy(row[0]);
  engine.Step();
  EXPECT_EQ(scene.objectCount(), 1u);
  EXPECT_EQ(scene.Find("o5", true), row[5]);
}

TEST_F(LifecycleTest, FindByTypeNameAndTagHonoursInactive) {
  Scene& scene = engine.scene();
  GameObject* a = scene.CreateGameObject("Alpha");
  a->SetTag("MainCharacter");
  a->AddComponent<Idle>();
  a->SetActive(false);
  EXPECT_EQ(scene.Find("Alpha"), nullptr);
  EXPECT_EQ(scene.Find("Alpha", true), a);
  EXPECT_EQ(scene.FindObjectOfType<Idle>(), nullptr);
  EXPECT_NE(scene.FindObjectOfType<Idle>(true), nullptr);
  EXPECT_EQ(scene.FindWithTag("MainCharacter"), nullptr);
  a->SetActive(true);
  EXPECT_EQ(scene.FindWithTag("MainCharacter"), a);
  std::vector<Idle*> all;
  scene.CreateGameObject("Gamma")->AddComponent<Idle>()->SetEnabled(false);
  scene.FindObjectsOfType<Idle>(all);
  EXPECT_EQ(all.size(), 1u);  // the disabled one only with includeInactive
  all.clear();
  scene.FindObjectsOfType<Idle>(all, true);
  EXPECT_EQ(all.size(), 2u);

  GameObject* child = scene.CreateGameObject("Beta");
  child->transform()->SetParent(a->transform());
  EXPECT_EQ(scene.Find("Alpha/Beta"), child);
  EXPECT_EQ(a->transform()->Find("Beta"), child->transform());
}

TEST_F(LifecycleTest, FindFollowsRenamesAndKeepsCreationOrder) {
  Scene& scene = engine.scene();
  GameObject* first = scene.CreateGameObject("Card");
  GameObject* second = scene.CreateGameObject("Other");
  GameObject* third = scene.CreateGameObject("Card");
  EXPECT_EQ(scene.Find("Card"), first);
  // A rename takes the object out under its old name and in under the new one, in creation
  // order among the objects already there: the older one is still found first.
  first->SetName("Gone");
  EXPECT_EQ(scene.Find("Card"), third);
  EXPECT_EQ(scene.Find("Gone"), first);
  second->SetName("Card");
  EXPECT_EQ(scene.Find("Card"), second);
  first->SetName("Card");
  EXPECT_EQ(scene.Find("Card"), first);
  EXPECT_EQ(scene.Find("Gone"), nullptr);
  // Inactive and destroyed ones are passed over; a path starts at a root of that name.
  first->SetActive(false);
  EXPECT_EQ(scene.Find("Card"), second);
  scene.Destroy(second);
  EXPECT_EQ(scene.Find("Card"), third);
  scene.FlushDestroyed();
  EXPECT_EQ(scene.Find("Card"), third);
  EXPECT_EQ(scene.Find("Other"), nullptr);
  scene.CreateGameObject("Leaf")->transform()->SetParent(third->transform());
  scene.CreateGameObject("Leaf")->transform()->SetParent(first->transform());
  EXPECT_EQ(scene.Find("Card/Leaf"), third->transform()->Find("Leaf")->gameObject());
  EXPECT_EQ(scene.Find("Card/Leaf", true), first->transform()->Find("Leaf")->gameObject());
}

TEST_F(LifecycleTest, DestroyImmediateRemovesComponentNow) {
  GameObject* go = engine.scene().CreateGameObject("a");
  auto* p = go->AddComponent<Probe>("a");
  Take();
  engine.scene().DestroyImmediate(p);
  EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  engine.Step();
  EXPECT_TRUE(Take().empty());
}

TEST(TransformTest, EulerAnglesReadBackInRangeAndWorldPoseSurvivesReparenting) {
  Engine engine;
  GameObject* a = engine.scene().CreateGameObject("a");
  struct Case {
    glm::vec3 in, out;
  };
  for (const Case& c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 450, 0}, {0, 90, 0}},
                        Case{{30, 45, 10}, {30, 45, 10}}, Case{{-30, 0, 0}, {330, 0, 0}}}) {
    a->transform()->SetEulerAngles(c.in);
    glm::vec3 e = a->transform()->eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      EXPECT_NEAR(e[i], c.out[i], 1e-3f) << "axis " << i;
    }
  }

  GameObject* parent = engine.scene().CreateGameObject("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  a->transform()->SetPosition({1, 2, 3});
  a->transform()->SetEulerAngles({0, 0, 0});
  a->transform()->SetParent(parent->transform(), true);
  EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 0.0f, 1e-3f);
  parent->transform()->SetPosition({20, 0, 0});
  EXPECT_NEAR(a->transform()->position().x, 11.0f, 1e-4f);
  // Yaw 90 turns forward (+z) to +x.
  EXPECT_NEAR(glm::distance(parent->transform()->forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  a->transform()->LookAt(a->transform()->position() + glm::vec3(0, 0, -5));
  EXPECT_NEAR(glm::distance(a->transform()->forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
  // A parent inside its own subtree is refused.
  parent->transform()->SetParent(a->transform());
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

}  // namespace

// Engines may die in any order; Current() is the newest one still alive, never a dead one.
TEST(EngineCurrentTest, NewestLiveEngineWhateverTheOrderOfDestruction) {
  Engine* const before = Engine::Current();
  for (bool newestDiesFirst : {false, true}) {
    SCOPED_TRACE(newestDiesFirst ? "B dies first" : "A dies first");
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), b.get());
    if (newestDiesFirst) {
      b.reset();
      EXPECT_EQ(Engine::Current(), a.get());
      a.reset();
    } else {
      a.reset();
      EXPECT_EQ(Engine::Current(), b.get());
      b.reset();
    }
    EXPECT_EQ(Engine::Current(), before);
  }
}
