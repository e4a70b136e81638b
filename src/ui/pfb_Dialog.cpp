// The dialogue box: typing, the continue button, the callback after the last sentence.
#include "src/ui/pfb_Dialog.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "src/services/SoundManager.h"

namespace {
const std::string kEmpty;
// The "Change" cue: the box dips a little and comes back, so a new sentence reads as new.
constexpr float kChangeScale = 0.96f;
constexpr float kChangeSeconds = 0.08f;
}  // namespace

const std::string& pfb_Dialog::shownText() const { return textDisplay ? textDisplay->text() : kEmpty; }

void pfb_Dialog::ShowDialogWithSentence(const std::string& sentence, std::function<void()> _cb) {
  gameObject()->SetActive(true);
  if (textDisplay) textDisplay->SetText("");
  StopCoroutine(typing_);
  typing_ = StartCoroutine(Type(sentence, std::move(_cb)));
}

void pfb_Dialog::ShowDialogWithSentence(const std::vector<std::string>& _sentence,
                                        std::function<void()> _cb) {
  gameObject()->SetActive(true);
  if (textDisplay) textDisplay->SetText("");
  index = 0;
  sentences = _sentence;
  _Callback = std::move(_cb);
  if (continueButton) continueButton->gameObject()->SetActive(false);
  StopCoroutine(typing_);
  if (!sentences.empty()) typing_ = StartCoroutine(Type(sentences[0], nullptr));
}

void pfb_Dialog::NextSentence() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::CLICK);
  PlayChange();
  if (continueButton) continueButton->gameObject()->SetActive(false);
  if (index + 1 < static_cast<int>(sentences.size())) {
    ++index;
    if (textDisplay) textDisplay->SetText("");
    StopCoroutine(typing_);
    typing_ = StartCoroutine(Type(sentences[static_cast<size_t>(index)], nullptr));
    return;
  }
  if (textDisplay) textDisplay->SetText("");
  if (continueButton) continueButton->gameObject()->SetActive(false);
  // The list is done: the per-frame comparison stops, and the callback may start a new list.
  sentences.clear();
  std::function<void()> cb = std::move(_Callback);
  _Callback = nullptr;
  if (cb) cb();
  gameObject()->SetActive(false);
}

void pfb_Dialog::Update() {
  if (sentences.empty() || !textDisplay || !continueButton) return;
  if (index < 0 || index >= static_cast<int>(sentences.size())) return;
  if (textDisplay->text() == sentences[static_cast<size_t>(index)] &&
      !continueButton->gameObject()->activeSelf()) {
    continueButton->gameObject()->SetActive(true);
  }
}

engine::Routine pfb_Dialog::Type(std::string sentence, std::function<void()> done) {
  // Whole UTF-8 characters are appended, so the label never holds half a letter.
  std::string shown;
  size_t pos = 0;
  while (pos < sentence.size()) {
    size_t next = pos;
    engine::DecodeUtf8(sentence, next);
    if (next <= pos) next = pos + 1;
    shown.append(sentence, pos, next - pos);
    pos = next;
    if (textDisplay) textDisplay->SetText(shown);
    co_await engine::Wait(typingSpeed);
  }
  if (done) done();
}

void pfb_Dialog::PlayChange() {
  engine::Transform* box = transform()->Find("Box");
  if (!box) return;
  engine().tweens().KillTarget(box);
  box->SetLocalScale(glm::vec3(kChangeScale));
  engine().tweens().Scale(box, glm::vec3(1.0f), kChangeSeconds).SetUpdate(true);
}
