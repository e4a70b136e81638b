// Pointer routing: topmost targets, pass-through, hidden and disabled buttons, drags, multi-touch, clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/core/Log.h"

using namespace engine;
using engine::testing::UITestWorld;

namespace {

std::vector<std::string>* g_events = nullptr;

/// Records every pointer callback as "name:Event#pointer".
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
 public:
  explicit Probe(bool takesDrags = true) : takesDrags_(takesDrags) {}
  void OnPointerDown(PointerEventData& e) override { Log("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Log("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Log("Click", e); }
  void OnBeginDrag(PointerEventData& e) override { Log("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override {
    lastDrag = e.position;
    Log("Drag", e);
  }
  void OnEndDrag(PointerEventData& e) override { Log("EndDrag", e); }
  glm::vec2 lastDrag{0};

 private:
  void Log(const char* what, const PointerEventData& e) {
    if (!takesDrags_ && std::string(what).find("Drag") != std::string::npos) return;
    if (g_events) g_events->push_back(gameObject()->name() + ":" + what + "#" + std::to_string(e.pointerId));
  }
  bool takesDrags_;
};

/// Only clicks.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override {
    if (g_events) g_events->push_back(gameObject()->name() + ":Click");
  }
};

/// Only drags (a scrolling list, say).
class DragOnly : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Note("Drag"); }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }

 private:
  void Note(const char* what) {
    if (g_events) g_events->push_back(gameObject()->name() + ":" + what);
  }
};

using Events = std::vector<std::string>;

class EventRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    canvas = world.MakeCanvas("Canvas");
    root = canvas->gameObject();
  }
  void TearDown() override { g_events = nullptr; }

  std::string First() {
    Events e = Take();
    return e.empty() ? std::string("(none)") : e.front();
  }
  Events Take() {
    Events out;
    out.swap(events);
    return out;
  }
  void Down(int id, glm::vec2 p) { world.events->ProcessPointerEvent({PointerPhase::Down, id, p, {}, true}); }
  void MoveTo(int id, glm::vec2 p) {
    const PointerEventData* d = world.events->FindPointerData(id);
    const glm::vec2 from = d ? d->position : p;
    world.events->ProcessPointerEvent({PointerPhase::Move, id, p, p - from, true});
  }
  void Up(int id, glm::vec2 p) { world.events->ProcessPointerEvent({PointerPhase::Up, id, p, {}, false}); }
  void Tap(glm::vec2 p) {
    Down(0, p);
    Up(0, p);
  }
  GameObject* ProbeImage(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    GameObject* go = world.MakeImage(parent, name, centre, size)->gameObject();
    go->AddComponent<Probe>();
    return go;
  }

  UITestWorld world{{1000, 1000}};
  Canvas* canvas = nullptr;
  GameObject* root = nullptr;
  Events events;
};

TEST_F(EventRoutingTest, TopmostTargetTakesThePress) {
  GameObject* back = ProbeImage(root, "Back", {500, 500}, {400, 400});
  ProbeImage(back, "Child", {200, 200}, {100, 100});  // centred on its parent
  ProbeImage(root, "Front", {600, 500}, {200, 200});  // a later sibling
  Tap({500, 500});  // Back, its child and Front overlap here: Front is the later sibling
  EXPECT_EQ(Take(), (Events{"Front:Down#0", "Front:Up#0", "Front:Click#0"}));
  Tap({460, 500});  // only Back and its child here: the child is over its parent
  EXPECT_EQ(Take(), (Events{"Child:Down#0", "Child:Up#0", "Child:Click#0"}));
  Tap({320, 320});
  EXPECT_EQ(Take(), (Events{"Back:Down#0", "Back:Up#0", "Back:Click#0"}));
  Tap({50, 50});  // nothing there
  EXPECT_TRUE(Take().empty());
}

TEST_F(EventRoutingTest, HigherCanvasesAndLaterEqualCanvasesAreOnTop) {
  ProbeImage(root, "Base", {500, 500}, {200, 200});
  Canvas* overlay = world.MakeCanvas("Overlay", 5);
  Canvas* sameOrder = world.MakeCanvas("Late", 0);  // same order as the base, made later
  ProbeImage(sameOrder->gameObject(), "LateImage", {500, 500}, {200, 200});
  Tap({500, 500});
  EXPECT_EQ(First(), "LateImage:Down#0");
  ProbeImage(overlay->gameObject(), "OverlayImage", {500, 500}, {200, 200});
  Tap({500, 500});
  EXPECT_EQ(First(), "OverlayImage:Down#0");
  overlay->SetSortingOrder(-1);
  Tap({500, 500});
  EXPECT_EQ(First(), "LateImage:Down#0");
  sameOrder->SetEnabled(false);  // a disabled canvas neither draws nor catches
  Tap({500, 500});
  EXPECT_EQ(First(), "Base:Down#0");
}

TEST_F(EventRoutingTest, NonTargetsLetEventsThrough) {
  Button* button = world.MakeButton(root, "Button", {500, 500}, {200, 200});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  UIImage* decoration = world.MakeImage(root, "Decoration", {500, 500}, {300, 300});
  decoration->SetRaycastTarget(false);
  auto* label = world.MakeRect(root, "Label", {500, 500}, {300, 300})->gameObject()->AddComponent<Text>();
  label->SetText("Tap");
  label->SetRaycastTarget(false);
  // A handler with no graphic is no target either.
  world.MakeRect(root, "Invisible", {500, 500}, {300, 300})->gameObject()->AddComponent<Probe>();
  // A disabled image is not a target.
  world.MakeImage(root, "Disabled", {500, 500}, {300, 300})->SetEnabled(false);
  // A group that does not block: its whole subtree lets events through.
  GameObject* group = world.MakeImage(root, "Group", {500, 500}, {300, 300})->gameObject();
  group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  world.MakeImage(group, "InGroup", {150, 150}, {300, 300});

  EXPECT_TRUE(ClickButton(button));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.events->Raycast({500, 500}), button->gameObject());
  EXPECT_TRUE(Take().empty());  // the invisible probe heard nothing

  decoration->SetRaycastTarget(true);  // now it catches the tap above the button
  EXPECT_FALSE(ClickButton(button));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, HiddenAndNonInteractableButtonsIgnoreClicks) {
  Button* below = world.MakeButton(root, "Below", {500, 500}, {200, 200});
  Button* above = world.MakeButton(root, "Above", {500, 500}, {200, 200});
  int belowClicks = 0, aboveClicks = 0;
  below->onClick.AddListener([&] { ++belowClicks; });
  above->onClick.AddListener([&] { ++aboveClicks; });

  above->SetInteractable(false);
  Tap({500, 500});  // it still catches the press, so nothing below reacts
  EXPECT_EQ(aboveClicks, 0);
  EXPECT_EQ(belowClicks, 0);
  EXPECT_EQ(above->targetGraphic()->tint(), above->colors().disabledColor);

  above->SetInteractable(true);
  above->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
  EXPECT_FALSE(above->IsInteractable());
  Tap({500, 500});
  EXPECT_EQ(aboveClicks, 0);
  EXPECT_EQ(above->targetGraphic()->tint(), above->colors().disabledColor);
  above->gameObject()->GetComponent<CanvasGroup>()->SetInteractable(true);
  EXPECT_EQ(above->targetGraphic()->tint(), above->colors().normalColor);

  above->gameObject()->SetActive(false);  // hidden: the press reaches the button below
  Tap({500, 500});
  EXPECT_EQ(aboveClicks, 0);
  EXPECT_EQ(belowClicks, 1);

  below->SetEnabled(false);  // a disabled Button component does not click
  Tap({500, 500});
  EXPECT_EQ(belowClicks, 1);
}

TEST_F(EventRoutingTest, ButtonHiddenDuringThePressDoesNotClick) {
  Button* button = world.MakeButton(root, "Button", {500, 500}, {200, 200});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Down(0, {500, 500});
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(button->targetGraphic()->tint(), button->colors().pressedColor);
  button->gameObject()->SetActive(false);
  Up(0, {500, 500});
  EXPECT_EQ(clicks, 0);
  button->gameObject()->SetActive(true);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->targetGraphic()->tint(), button->colors().normalColor);
}

TEST_F(EventRoutingTest, DragAndUpGoToThePressedObjectWherever) {
  ProbeImage(root, "Pad", {200, 200}, {200, 200});
  ProbeImage(root, "Other", {800, 800}, {200, 200});
  Down(0, {200, 200});
  MoveTo(0, {204, 200});  // under the drag threshold: no drag yet
  EXPECT_EQ(Take(), (Events{"Pad:Down#0"}));
  MoveTo(0, {500, 500});  // far outside the pad
  MoveTo(0, {800, 800});  // over the other probe
  EXPECT_EQ(Take(), (Events{"Pad:BeginDrag#0", "Pad:Drag#0", "Pad:Drag#0"}));
  EXPECT_FALSE(world.events->FindPointerData(0)->pointerPress.get() == nullptr);
  Up(0, {800, 800});
  // Lifted over another object: up and end-drag for the pad, no click for anyone.
  EXPECT_EQ(Take(), (Events{"Pad:Up#0", "Pad:EndDrag#0"}));
  EXPECT_EQ(world.events->FindPointerData(0), nullptr);
}

TEST_F(EventRoutingTest, ReleaseBackOverThePressedObjectClicks) {
  ProbeImage(root, "A", {200, 200}, {200, 200});
  ProbeImage(root, "B", {600, 200}, {200, 200});
  Down(0, {200, 200});
  Up(0, {600, 200});
  EXPECT_EQ(Take(), (Events{"A:Down#0", "A:Up#0"}));
  Down(0, {200, 200});
  MoveTo(0, {600, 200});
  MoveTo(0, {250, 200});
  Up(0, {250, 200});
  EXPECT_EQ(Take(), (Events{"A:Down#0", "A:BeginDrag#0", "A:Drag#0", "A:Drag#0", "A:Up#0", "A:Click#0",
                            "A:EndDrag#0"}));
}

TEST_F(EventRoutingTest, TwoFingersOnTwoTargetsStayApart) {
  auto* left = ProbeImage(root, "Left", {200, 500}, {300, 300})->GetComponent<Probe>();
  auto* right = ProbeImage(root, "Right", {800, 500}, {300, 300})->GetComponent<Probe>();
  Down(0, {200, 500});
  Down(1, {800, 500});
  MoveTo(1, {700, 560});
  MoveTo(0, {260, 450});
  MoveTo(1, {600, 600});  // the right finger crosses towards the left zone
  Up(0, {260, 450});
  MoveTo(1, {300, 500});  // now over the left target: still the right one's drag
  Up(1, {300, 500});
  EXPECT_EQ(Take(), (Events{"Left:Down#0", "Right:Down#1", "Right:BeginDrag#1", "Right:Drag#1",
                            "Left:BeginDrag#0", "Left:Drag#0", "Right:Drag#1", "Left:Up#0", "Left:Click#0",
                            "Left:EndDrag#0", "Right:Drag#1", "Right:Up#1", "Right:EndDrag#1"}));
  EXPECT_EQ(left->lastDrag, glm::vec2(260, 450));
  EXPECT_EQ(right->lastDrag, glm::vec2(300, 500));
}

TEST_F(EventRoutingTest, HandlersAreFoundUpTheChain) {
  // A drag surface with a button on it: a tap clicks the button, a drag scrolls the surface.
  GameObject* list = world.MakeImage(root, "List", {500, 500}, {600, 600})->gameObject();
  list->AddComponent<DragOnly>();
  Button* item = world.MakeButton(list, "Item", {300, 300}, {200, 100});
  int clicks = 0;
  item->onClick.AddListener([&] { ++clicks; });
  // The button's visible part is a child image; the hit on it walks up to the button.
  UIImage* icon = world.MakeImage(item->gameObject(), "Icon", {100, 50}, {50, 50});

  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  Down(0, {500, 500});
  MoveTo(0, {500, 505});  // jitter below the threshold is still a tap
  Up(0, {500, 505});
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(Take().empty());

  Down(0, {500, 500});
  MoveTo(0, {500, 560});  // a real drag: the list takes it, the button's press ends
  EXPECT_FALSE(item->isPressed());
  Up(0, {500, 500});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Take(), (Events{"List:BeginDrag", "List:Drag", "List:EndDrag"}));

  EXPECT_EQ(world.events->Raycast(glm::vec2(icon->rectTransform()->screenRect().center())),
            icon->gameObject());
  ASSERT_TRUE(ClickButton(item));  // through the icon at its centre
  EXPECT_EQ(clicks, 3);

  // A click-only object takes the press too (no down handler needed).
  world.MakeImage(root, "Badge", {100, 100}, {50, 50})->gameObject()->AddComponent<ClickOnly>();
  Tap({100, 100});
  EXPECT_EQ(Take(), (Events{"Badge:Click"}));
}

TEST_F(EventRoutingTest, MaskClipsHitsToItsRectangle) {
  GameObject* below = ProbeImage(root, "Below", {500, 500}, {800, 800});
  GameObject* viewport = world.MakeImage(root, "Viewport", {500, 500}, {200, 200})->gameObject();
  viewport->AddComponent<Mask>();
  viewport->GetComponent<UIImage>()->SetRaycastTarget(false);
  ProbeImage(viewport, "Content", {100, 100}, {600, 600});  // spills out of the viewport
  Tap({500, 500});
  EXPECT_EQ(First(), "Content:Down#0");
  Tap({300, 500});  // inside the content, outside the mask
  EXPECT_EQ(First(), "Below:Down#0");
  (void)below;
}

TEST_F(EventRoutingTest, IsPointerOverUI) {
  world.MakeButton(root, "Button", {500, 500}, {200, 200});
  Down(3, {500, 500});
  EXPECT_TRUE(world.events->IsPointerOverUI(3));
  MoveTo(3, {900, 900});  // dragged off into the world
  EXPECT_FALSE(world.events->IsPointerOverUI(3));
  Down(4, {50, 50});
  EXPECT_FALSE(world.events->IsPointerOverUI(4));
  Up(3, {500, 500});
  EXPECT_TRUE(world.events->IsPointerOverUI(3));  // the lifted finger, until the next input frame
  world.engine.Step();
  EXPECT_FALSE(world.events->IsPointerOverUI(3));
  // The mouse hovering without a button.
  world.events->ProcessPointerEvent({PointerPhase::Move, Input::kMousePointerId, {500, 500}, {}, false});
  EXPECT_TRUE(world.events->IsPointerOverUI());
  EXPECT_TRUE(world.events->IsScreenPointOverUI({450, 450}));
  EXPECT_FALSE(world.events->IsScreenPointOverUI({50, 450}));
}

TEST_F(EventRoutingTest, RealInputFramesRouteBeforeUpdate) {
  Button* button = world.MakeButton(root, "Play", {500, 500}, {200, 100});
  std::vector<uint64_t> clickFrames;
  button->onClick.AddListener([&] { clickFrames.push_back(world.engine.time().frameCount); });
  world.input.OnPointerDown(0, {480, 510});
  world.engine.Step();
  EXPECT_TRUE(button->isPressed());
  world.input.OnPointerMove(0, {470, 500});
  world.input.OnPointerUp(0, {470, 500});
  world.engine.Step();
  EXPECT_EQ(clickFrames, (std::vector<uint64_t>{2}));
  // The mouse as a finger, pressed and released inside one frame.
  world.input.OnPointerDown(Input::kMousePointerId, {500, 500});
  world.input.OnPointerUp(Input::kMousePointerId, {500, 500});
  world.engine.Step();
  EXPECT_EQ(clickFrames, (std::vector<uint64_t>{2, 3}));
  // Focus loss cancels a press without a click.
  world.input.OnPointerDown(1, {500, 500});
  world.engine.Step();
  world.input.OnFocusLost();
  world.engine.Step();
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(clickFrames.size(), 2u);
}

TEST_F(EventRoutingTest, ListenersAreRemovedByIdOrAll) {
  Button* button = world.MakeButton(root, "Button", {500, 500}, {100, 100});
  std::vector<std::string> calls;
  const int a = button->onClick.AddListener([&] { calls.push_back("a"); });
  int b = 0;
  b = button->onClick.AddListener([&] {
    calls.push_back("b");
    button->onClick.RemoveListener(b);                              // removes itself while running
    button->onClick.AddListener([&] { calls.push_back("late"); });  // runs from the next click
  });
  button->onClick.AddListener([&] { calls.push_back("c"); });
  EXPECT_EQ(button->onClick.AddListener(nullptr), 0);
  ASSERT_TRUE(ClickButton(button));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  calls.clear();
  EXPECT_TRUE(button->onClick.RemoveListener(a));
  EXPECT_FALSE(button->onClick.RemoveListener(a));
  ASSERT_TRUE(ClickButton(button));
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "late"}));
  button->onClick.RemoveAllListeners();
  EXPECT_EQ(button->onClick.listenerCount(), 0);
  calls.clear();
  ASSERT_TRUE(ClickButton(button));  // still a click, just nobody listens
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(button->clickCount(), 3u);
}

TEST_F(EventRoutingTest, ClickByNameExplainsFailures) {
  GameObject* panel = CreateUIObject(root, "Panel");
  auto* panelRect = panel->GetComponent<RectTransform>();
  panelRect->SetAnchors({0, 0}, {1, 1});
  panelRect->SetSizeDelta({0, 0});
  panelRect->SetAnchoredPosition({0, 0});
  Button* play = world.MakeButton(panel, "btnPlay", {500, 500}, {200, 100});
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  std::vector<std::string> warnings;
  const int id = Log::AddListener([&](LogLevel, std::string_view m) { warnings.emplace_back(m); });

  EXPECT_EQ(FindButton(world.scene(), "btnPlay"), play);
  EXPECT_EQ(FindButton(world.scene(), "Canvas/Panel/btnPlay"), play);
  EXPECT_EQ(FindButton(world.scene(), "nothing"), nullptr);
  EXPECT_TRUE(ClickButton(world.scene(), "btnPlay"));

  GameObject* cover = world.MakeImage(root, "Popup", {500, 500}, {600, 600})->gameObject();
  EXPECT_FALSE(ClickButton(world.scene(), "btnPlay"));
  cover->SetActive(false);
  panel->SetActive(false);
  EXPECT_EQ(FindButton(world.scene(), "btnPlay", false), nullptr);
  EXPECT_FALSE(ClickButton(world.scene(), "btnPlay"));
  panel->SetActive(true);
  play->SetInteractable(false);
  EXPECT_FALSE(ClickButton(play->gameObject()));
  EXPECT_FALSE(ClickButton(world.scene(), "nothing"));
  Log::RemoveListener(id);

  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("covered by 'Popup'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("hidden"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("not interactable"), std::string::npos) << warnings[2];
  EXPECT_NE(warnings[3].find("no button called 'nothing'"), std::string::npos) << warnings[3];
}

TEST_F(EventRoutingTest, DestroyedTargetsAndEventSystemsAreSafe) {
  GameObject* pad = ProbeImage(root, "Pad", {500, 500}, {200, 200});
  Down(0, {500, 500});
  world.scene().Destroy(pad);
  MoveTo(0, {600, 600});
  Up(0, {600, 600});
  world.engine.Step();  // the destroy lands
  EXPECT_EQ(Take(), (Events{"Pad:Down#0"}));
  // An event system going away leaves canvases working without it.
  world.scene().Destroy(world.events->gameObject());
  world.engine.Step();
  EXPECT_EQ(canvas->eventSystem(), nullptr);
  EXPECT_EQ(canvas->screenSize(), canvas->referenceResolution());
}

}  // namespace
