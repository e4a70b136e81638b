// The dialogue box's typing and continue rules, and the popup notice's flight back to the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/PanelTemplates.h"
#include "src/ui/pfb_Dialog.h"
#include "src/ui/pfb_PopupText.h"
#include "src/world/ObjectPooling.h"

namespace {

// Drives the dialogue box and the popup notice frame by frame at 30 frames per second, so that
// each delay becomes an exact number of frames. The dialogue is shown with one sentence or a list,
// typed as frames pass, and moved on by NextSentence, which the tests call in place of a button
// press. The popup test has its own engine, since it also needs an object pool. In both, the
// screen templates must be registered before a panel can be instantiated by name.
struct DialogWorld {
  engine::Engine engine;
  pfb_Dialog* dialog = nullptr;
  DialogWorld() {
    RegisterScreenTemplates(engine.resources());
    engine::GameObject* go = engine.resources().Instantiate("pfb_Dialog", engine.scene());
    dialog = go->GetComponent<pfb_Dialog>();
    dialog->typingSpeed = 0.1f;  // three frames a character at 30 frames per second
    engine.SetTargetFrameRate(30);
  }
  void Frames(int n) { engine.StepFrames(n); }
  bool continueShown() const { return dialog->continueButton->gameObject()->activeSelf(); }
};

TEST(Dialog, TypesOneCharacterEachIntervalThenEndsItsOneSentenceForm) {
  DialogWorld w;
  int done = 0;
  w.dialog->ShowDialogWithSentence(std::string("abc"), [&] { ++done; });
  EXPECT_TRUE(w.dialog->gameObject()->activeSelf());
  EXPECT_EQ(w.dialog->shownText(), "a");  // the first character at once
  w.Frames(3);
  EXPECT_EQ(w.dialog->shownText(), "ab");
  w.Frames(3);
  // Characters appear at frames 0, 3 and 6, and the callback runs at frame 9.
  EXPECT_EQ(w.dialog->shownText(), "abc");
  EXPECT_EQ(done, 0);  // one more interval after the last character
  w.Frames(3);
  EXPECT_EQ(done, 1);
  w.Frames(10);
  EXPECT_FALSE(w.continueShown());                    // never for the one-sentence form
  EXPECT_TRUE(w.dialog->gameObject()->activeSelf());  // the caller hides it
}

TEST(Dialog, TypesWholeUtf8Characters) {
  DialogWorld w;
  // The accented letter takes two bytes, C3 A9. Typing byte by byte would first show C3 alone,
  // which is not valid UTF-8.
  w.dialog->ShowDialogWithSentence(std::string("\xC3\xA9t\xC3\xA9"), nullptr);
  EXPECT_EQ(w.dialog->shownText(), "\xC3\xA9");
  w.Frames(3);
  EXPECT_EQ(w.dialog->shownText(), "\xC3\xA9t");
}

TEST(Dialog, AListWaitsForContinueAndRunsItsCallbackBeforeHiding) {
  DialogWorld w;
  std::vector<std::string> order;
  w.dialog->ShowDialogWithSentence(std::vector<std::string>{"ab", "cd"}, [&] {
    // Notes whether the box is still active at the moment of the call, which could not be told
    // afterwards.
    order.push_back(w.dialog->gameObject()->activeSelf() ? "callback while shown" : "callback after hide");
  });
  EXPECT_FALSE(w.continueShown());
  w.Frames(4);
  EXPECT_EQ(w.dialog->shownText(), "ab");
  // The second character came at frame 3, so the button is up by frame 5, before another full
  // interval ends at frame 6.
  w.Frames(1);
  EXPECT_TRUE(w.continueShown());
  w.Frames(30);
  EXPECT_EQ(w.dialog->shownText(), "ab");  // it waits for the press
  w.dialog->NextSentence();
  EXPECT_FALSE(w.continueShown());
  // The index counts from 0, so 1 is "cd", whose first character shows without waiting for a
  // frame.
  EXPECT_EQ(w.dialog->index, 1);
  EXPECT_EQ(w.dialog->shownText(), "c");
  w.Frames(5);
  EXPECT_TRUE(w.continueShown());
  // On the last sentence the same call ends the dialogue: callback first, then the box is hidden
  // and its text cleared.
  w.dialog->NextSentence();
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "callback while shown");
  EXPECT_FALSE(w.dialog->gameObject()->activeSelf());
  EXPECT_EQ(w.dialog->shownText(), "");
}

TEST(PopupText, SeveralNoticesFloatAtOnceAndReturnToThePool) {
  engine::Engine engine;
  engine.SetTargetFrameRate(30);
  RegisterScreenTemplates(engine.resources());
  auto* pool = engine.scene().CreateGameObject("ObjectPooling")->AddComponent<ObjectPooling>();
  // One copy to begin with, so two notices at once force the pool to grow.
  pool->itemsToPool.push_back({"PopupText", 1, "PopupText", true});
  auto* panel =
      engine.resources().Instantiate("pfb_PopupText", engine.scene())->GetComponent<pfb_PopupText>();
  engine::GameObject* button = engine.scene().CreateGameObject("Button");
  button->transform()->SetPosition({300.0f, 200.0f, 0.0f});
  engine.Step();

  panel->ShowText(button->transform());
  panel->ShowText(button->transform());
  EXPECT_EQ(pool->CountCopies("PopupText"), 2);  // the second grew the pool
  std::vector<engine::GameObject*> notices;
  // The pointers stay usable after the flight, because a finished notice is switched off, not
  // destroyed.
  for (engine::Transform* t : panel->transform()->children()) notices.push_back(t->gameObject());
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0]->transform()->position(), glm::vec3(300.0f, 200.0f, 0.0f));
  engine.StepFrames(21);  // 0.7 s: risen
  EXPECT_GT(notices[0]->transform()->position().y, 200.0f);
  EXPECT_TRUE(notices[0]->activeSelf());
  // 32 frames are about 1.07 seconds, a little over the fade, so the last frame of it is surely
  // past.
  engine.StepFrames(32);  // then a second of fading
  EXPECT_FALSE(notices[0]->activeSelf());
  EXPECT_FALSE(notices[1]->activeSelf());
  panel->ShowText(button->transform());
  EXPECT_EQ(pool->CountCopies("PopupText"), 2);  // reused, not grown
}

}  // namespace
