// The story dialogue box: types sentences out and waits for the continue press between them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class pfb_Dialog : public UIBehavior {
 public:
  engine::Text* textDisplay = nullptr;
  /// The sentences of the list being shown; empty for the one-sentence form.
  std::vector<std::string> sentences;
  int index = 0;
  /// Seconds between two typed characters.
  float typingSpeed = 0.04f;
  /// Shown when the current sentence of a list is complete; its press runs NextSentence.
  engine::Button* continueButton = nullptr;
  std::function<void()> _Callback;

  /// One sentence; `_cb` runs once it is fully typed. The box stays shown.
  void ShowDialogWithSentence(const std::string& sentence, std::function<void()> _cb);
  /// A list, each sentence advanced by the continue button; `_cb` runs after the last.
  void ShowDialogWithSentence(const std::vector<std::string>& _sentence, std::function<void()> _cb);
  /// The continue button's handler.
  void NextSentence();

  /// The typed text so far (the label's text).
  const std::string& shownText() const;

  const char* typeName() const override { return "pfb_Dialog"; }

 protected:
  void Update() override;

 private:
  engine::Routine Type(std::string sentence, std::function<void()> done);
  /// The "Change" cue of the box on each continue press.
  void PlayChange();
  engine::RoutineHandle typing_;
};
