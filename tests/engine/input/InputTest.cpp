// Input state: one-frame edges, pointer lifecycles, merged moves, focus loss, gamepad, the Input stage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Engine.h"

using namespace engine;

namespace {

// One row of the key table. Both vectors are indexed by the same frame number, so expected needs
// an entry for each frame in feeds, even an empty one where nothing is fed.
struct KeyFrames {
  const char* name;
  std::vector<std::vector<bool>> feeds;  // per frame, the OnKey(down) calls before BeginFrame
  std::vector<std::string> expected;     // per frame: "D" down edge, "H" held, "U" up edge
};

// Letters are appended in the fixed order D, H, U, whatever order the events came in, so a key
// released and pressed again within one frame reads "DHU".
std::string KeyState(const Input& in, Key k) {
  std::string s;
  if (in.GetKeyDown(k)) s += "D";
  if (in.GetKey(k)) s += "H";
  if (in.GetKeyUp(k)) s += "U";
  return s;
}

TEST(InputTest, KeyEdgesLastOneFrame) {
  // Edges and the held state are separate: {true, false} in one frame gives "DU", both edges but
  // no H, because the key is up when the frame's events have been applied. A down while already
  // held adds no edge, and neither does an up without a press.
  const KeyFrames cases[] = {
      {"press and hold", {{true}, {}, {}}, {"DH", "H", "H"}},
      {"press then release", {{true}, {false}, {}}, {"DH", "U", ""}},
      {"tap inside one frame", {{true, false}, {}}, {"DU", ""}},
      {"repeat downs are one press", {{true, true}, {true}}, {"DH", "H"}},
      {"release and press again in one frame", {{true}, {false, true}}, {"DH", "DHU"}},
      {"release without press", {{false}}, {""}},
  };
  for (const auto& c : cases) {
    Input in;
    for (size_t f = 0; f < c.feeds.size(); ++f) {
      for (bool down : c.feeds[f]) in.OnKey(Key::Space, down);
      in.BeginFrame();
      EXPECT_EQ(KeyState(in, Key::Space), c.expected[f]) << c.name << ", frame " << f;
      // Key::A is never fed, so any letter here would mean that Space's state leaked into another
      // key.
      EXPECT_EQ(KeyState(in, Key::A), "") << c.name;
    }
  }
}

TEST(InputTest, EventsFedBetweenFramesWaitForBeginFrame) {
  Input in;
  in.OnKey(Key::H, true);
  in.OnPointerDown(3, {10, 20});
  // Feeding only queues: state read before BeginFrame is still that of the previous frame, here an
  // empty one.
  EXPECT_FALSE(in.GetKey(Key::H));
  EXPECT_EQ(in.pointerCount(), 0);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Key::H));
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_TRUE(in.GetPointerDown(3));
}

TEST(InputTest, PointerLifecycleAcrossFrames) {
  Input in;
  in.OnPointerDown(0, {100, 200});
  in.BeginFrame();
  ASSERT_NE(in.FindPointer(0), nullptr);
  EXPECT_TRUE(in.GetPointerDown(0));
  EXPECT_TRUE(in.GetPointer(0));
  EXPECT_EQ(in.FindPointer(0)->pressPosition, glm::vec2(100, 200));
  EXPECT_EQ(in.touchCount(), 1);

  in.OnPointerMove(0, {110, 200});
  in.OnPointerMove(0, {130, 190});
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerDown(0));
  EXPECT_TRUE(in.GetPointer(0));
  EXPECT_EQ(in.FindPointer(0)->position, glm::vec2(130, 190));
  // The delta spans the whole frame, not the last move: (130, 190) - (100, 200) = (30, -10), where
  // the last step alone would give (20, -10).
  EXPECT_EQ(in.FindPointer(0)->delta, glm::vec2(30, -10));
  // Consecutive moves of one pointer arrive as one event.
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].phase, PointerPhase::Move);
  EXPECT_EQ(in.pointerEvents()[0].delta, glm::vec2(30, -10));

  in.BeginFrame();
  // With no move fed, the delta falls back to zero while the pointer itself stays down.
  EXPECT_EQ(in.FindPointer(0)->delta, glm::vec2(0));
  EXPECT_TRUE(in.pointerEvents().empty());

  in.OnPointerUp(0, {130, 190});
  in.BeginFrame();
  // A lifted pointer stays findable for the frame that reports its up edge, though it no longer
  // counts as held or as a touch. The next BeginFrame drops it.
  EXPECT_TRUE(in.GetPointerUp(0));
  EXPECT_FALSE(in.GetPointer(0));
  EXPECT_EQ(in.touchCount(), 0);
  in.BeginFrame();
  EXPECT_EQ(in.FindPointer(0), nullptr);
  EXPECT_EQ(in.pointerCount(), 0);
}

TEST(InputTest, QuickTapKeepsBothEdgesAndTheEventOrder) {
  Input in;
  in.OnPointerDown(Input::kMousePointerId, {5, 5});
  in.OnPointerDown(1, {50, 50});
  in.OnPointerUp(Input::kMousePointerId, {6, 5});
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown(Input::kMousePointerId));
  EXPECT_TRUE(in.GetPointerUp(Input::kMousePointerId));
  EXPECT_FALSE(in.GetPointer(Input::kMousePointerId));
  EXPECT_EQ(in.touchCount(), 1);  // the mouse is not a touch
  const auto& ev = in.pointerEvents();
  // The mouse's down and up are not joined or grouped by pointer: the touch's down keeps its place
  // between them, as fed.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Down);
  EXPECT_EQ(ev[0].id, Input::kMousePointerId);
  EXPECT_EQ(ev[1].phase, PointerPhase::Down);
  EXPECT_EQ(ev[1].id, 1);
  EXPECT_EQ(ev[2].phase, PointerPhase::Up);
  EXPECT_EQ(ev[2].id, Input::kMousePointerId);
}

TEST(InputTest, StrayAndDuplicatePointerEventsAreNormalised) {
  Input in;
  in.OnPointerUp(7, {1, 1});    // never went down
  in.OnPointerMove(8, {1, 1});  // a touch cannot hover
  in.OnPointerMove(Input::kMousePointerId, {40, 30});
  in.BeginFrame();
  // A hovering mouse yields an event and a position but no pointer entry, since it has no button
  // held.
  EXPECT_EQ(in.pointerCount(), 0);
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_FALSE(in.pointerEvents()[0].held);  // mouse hover
  EXPECT_EQ(in.mousePosition(), glm::vec2(40, 30));

  in.OnPointerDown(2, {10, 10});
  in.BeginFrame();
  in.OnPointerDown(2, {20, 10});  // its up was lost: keep the press, report a move
  in.BeginFrame();
  // The second down gives no new edge, and pressPosition stays at (10, 10), so a drag measured
  // from the press is not reset.
  EXPECT_FALSE(in.GetPointerDown(2));
  EXPECT_EQ(in.FindPointer(2)->pressPosition, glm::vec2(10, 10));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].phase, PointerPhase::Move);
}

TEST(InputTest, FocusLossReleasesEverythingHeld) {
  Input in;
  in.OnKey(Key::W, true);
  in.OnGamepadButton(GamepadButton::South, true);
  in.OnPointerDown(0, {1, 1});
  in.BeginFrame();
  in.OnPointerDown(1, {2, 2});  // still queued when focus goes
  // The loss takes its place in the queue: events fed before it are released by it, while the E
  // press after it survives the same BeginFrame.
  in.OnFocusLost();
  in.OnKey(Key::E, true);  // after the loss: a fresh press
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Key::W));
  EXPECT_FALSE(in.GetKey(Key::W));
  EXPECT_TRUE(in.GetKeyDown(Key::E));
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::South));
  EXPECT_TRUE(in.GetPointerUp(0));
  EXPECT_TRUE(in.FindPointer(0)->cancelled);
  // Pointer 1 had not reached a frame before the loss, yet its press is not swallowed: it gets its
  // down and up edges together.
  EXPECT_TRUE(in.GetPointerDown(1));
  EXPECT_TRUE(in.GetPointerUp(1));
  // GetPointerUp is true for a cancelled pointer too, so only the Cancel phase or the cancelled
  // flag tells it from a real lift.
  EXPECT_EQ(in.pointerEvents().back().phase, PointerPhase::Cancel);
}

TEST(InputTest, GamepadValuesAreClampedAndDisconnectCentres) {
  Input in;
  in.OnGamepadConnected(true);
  // The lower bound depends on the axis: a stick at 2.0 is cut to 1.0 and keeps -0.5, while a
  // trigger at -1.0 becomes 0. NaN reads as 0.
  in.OnGamepadAxis(GamepadAxis::LeftX, 2.0f);
  in.OnGamepadAxis(GamepadAxis::LeftY, -0.5f);
  in.OnGamepadAxis(GamepadAxis::RightTrigger, -1.0f);
  in.OnGamepadAxis(GamepadAxis::RightX, std::nanf(""));
  in.OnGamepadButton(GamepadButton::Start, true);
  EXPECT_EQ(in.GetAxis(GamepadAxis::LeftX), 0.0f);  // not before the frame
  in.BeginFrame();
  EXPECT_TRUE(in.gamepadConnected());
  EXPECT_EQ(in.leftStick(), glm::vec2(1.0f, -0.5f));
  EXPECT_EQ(in.GetAxis(GamepadAxis::RightTrigger), 0.0f);
  EXPECT_EQ(in.GetAxis(GamepadAxis::RightX), 0.0f);
  EXPECT_TRUE(in.GetButtonDown(GamepadButton::Start));
  // Nothing releases Start or the stick by hand: the disconnect alone must centre the axes and
  // give the held button its up edge.
  in.OnGamepadConnected(false);
  in.BeginFrame();
  EXPECT_FALSE(in.gamepadConnected());
  EXPECT_EQ(in.leftStick(), glm::vec2(0));
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::Start));
}

TEST(InputTest, KeyNamesRoundTrip) {
  // Comparing the key that comes back also catches two keys sharing a name, as one of them would
  // return as the other.
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("NoSuchKey"), Key::Unknown);
  EXPECT_STREQ(KeyName(Key::F12), "F12");
}

TEST(InputTest, ScreenSizeAndTopLeftConversion) {
  std::vector<std::string> errors;
  // The callback holds errors by reference, so it is removed before that vector goes out of scope.
  const int id = Log::AddListener([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  Input in;
  in.SetScreenSize(1280, 720);
  // A zero width is refused with one logged error, and the earlier 1280 x 720 stays in force.
  in.SetScreenSize(0, 720);
  Log::RemoveListener(id);
  EXPECT_EQ(in.screenSize(), glm::ivec2(1280, 720));
  EXPECT_EQ(errors.size(), 1u);
  // Only y flips, against the screen height: 720 - 20 = 700.
  EXPECT_EQ(in.ScreenFromTopLeft({10, 20}), glm::vec2(10, 700));
}

struct Recorder : InputListener {
  std::vector<size_t> seen;  // pointer events per frame
  std::function<void()> onFrame;
  void OnInputFrame(const Input& input) override {
    seen.push_back(input.pointerEvents().size());
    // Calling an empty std::function throws, and some tests leave onFrame unset.
    if (onFrame) onFrame();
  }
};

TEST(InputTest, ListenersDetachEitherWay) {
  Recorder a, b;
  {
    Input in;
    in.AddListener(&a);
    in.AddListener(&b);
    // The first listener removes b before b's turn, so b must be skipped within the same pass, not
    // just from the next one.
    a.onFrame = [&] { in.RemoveListener(&b); };  // during notification
    in.NotifyListeners();
    in.NotifyListeners();
    EXPECT_EQ(a.seen.size(), 2u);
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(a.attachedInput(), &in);
  }
  // The input went first: the listener knows.
  EXPECT_EQ(a.attachedInput(), nullptr);
  {
    Input in;
    auto temp = std::make_unique<Recorder>();
    in.AddListener(temp.get());
    // The listener dies while attached and without a RemoveListener call, so its destruction has
    // to detach it.
    temp.reset();
    in.NotifyListeners();  // no dangling call
  }
}

// The Input stage runs before Update: what the platform pumps in a frame is what Update sees.
class InputReader : public Component {
 public:
  // The pointer is borrowed: the Input must be alive whenever Update runs.
  explicit InputReader(Input* in) : in_(in) {}
  std::vector<std::string> log;

 protected:
  void Update() override {
    log.push_back(std::string(in_->GetKeyDown(Key::Space) ? "down" : "-") +
                  (in_->GetPointer(0) ? "+touch" : ""));
  }

 private:
  Input* in_;
};

TEST(InputTest, InputStagePumpsAppliesAndNotifiesBeforeUpdate) {
  Engine engine;
  Input input;
  InputSystem system(engine, input);
  std::vector<std::string> order;
  Recorder listener;
  listener.onFrame = [&] { order.push_back("notify"); };
  input.AddListener(&listener);
  int frame = 0;
  system.SetEventPump([&](Input& in) {
    order.push_back("pump");
    // Events are fed in the second frame only and never released. The third frame therefore logs
    // "-+touch": the down edge is gone but the touch is still held.
    if (++frame == 2) {
      in.OnKey(Key::Space, true);
      in.OnPointerDown(0, {1, 1});
    }
  });
  auto* reader = engine.scene().CreateGameObject("reader")->AddComponent<InputReader>(&input);
  engine.StepFrames(3);
  EXPECT_EQ(reader->log, (std::vector<std::string>{"-", "down+touch", "-+touch"}));
  EXPECT_EQ(order, (std::vector<std::string>{"pump", "notify", "pump", "notify", "pump", "notify"}));
  // The counts cover pointer events alone, so the Space press in the second frame adds nothing to
  // its 1.
  EXPECT_EQ(listener.seen, (std::vector<size_t>{0, 1, 0}));
}

}  // namespace
