// The scene transition: a mask closes, the caller's work runs behind it, the mask opens.
#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "src/ui/UIBehavior.h"

namespace engine {
class GameObject;
}

class pfb_ChangeScene : public UIBehavior {
 public:
  using Callback = std::function<void()>;

  engine::GameObject* FadeFrame = nullptr;
  /// Its scale is animated: at BigScale the screen is open, at (1, 1, 1) it is covered.
  engine::GameObject* InverseMask = nullptr;
  glm::vec3 BigScale{30.0f, 30.0f, 30.0f};

  using UIBehavior::ActiveNormalPopup;
  /// Shows (or hides) the overlay, then plays the transition.
  void ActiveNormalPopup(bool active, Callback callback1, Callback callback2);
  void ActiveNormalPopup(bool active, Callback callback1, Callback callback2, Callback callback_between);
  /// Timetable: closed at 0.7 s (callback1, then callback_between), camera-root check and sound
  /// at 1.2 s (real time), opening from 2.2 s, open at 3.2 s (callback2, overlay hidden).
  void DoAnimChangeScene(Callback callback1, Callback callback2);
  void DoAnimChangeScene(Callback callback1, Callback callback2, Callback callback_between);

  const char* typeName() const override { return "pfb_ChangeScene"; }

 protected:
  void LateUpdate() override;
};
