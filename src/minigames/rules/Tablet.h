// A minigame terminal in the world: walking into it opens its puzzle; solving it tells its owner.
#pragma once
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "src/data/Enums.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class ParticleBurst;
}  // namespace engine

/// Carries a trigger volume on its object. Owners (cages, iron doors) append their handler to
/// `_callback` or set `_IronDoorCallback`; the terminal passes false to every handler.
class Tablet : public engine::Component {
 public:
  using Callback = std::function<void(bool)>;

  ::MINIGAME_TYPE MINIGAME_TYPE = ::MINIGAME_TYPE::SORTER;
  DifficultLevel DifLevel = DifficultLevel::EASY;
  std::vector<Callback> _callback;
  std::function<void()> _IronDoorCallback;
  /// The screen glow; its start colour shows the state.
  engine::ParticleBurst* LightingTV_FX = nullptr;
  /// The screen itself, lit in the glow's colour so the state reads from afar too.
  engine::MeshRenderer* Screen = nullptr;
  bool isCompleted = false;
  /// The pointer above the terminal, shown while unsolved.
  engine::GameObject* Arrow = nullptr;
  glm::vec4 NormalColor{0.19215687f, 0.5803922f, 1.0f, 0.49803922f};
  glm::vec4 CompleteColor{0.19215687f, 1.0f, 0.2509804f, 0.49803922f};

  /// Makes `go` a terminal facing +z: the component and, with `looks`, a screen on a stand, its
  /// glow and the arrow above. The trigger volume is the caller's (its size depends on the place).
  static Tablet* AddTo(engine::GameObject* go, bool looks);

  void SetupLevelOfDifficult(DifficultLevel level) { DifLevel = level; }
  /// Forgets the panel's board of this kind, marks the terminal solved and notifies the owner.
  void CompletePuzzler();
  /// Hides the arrow and shows the completion colour (the owner calls it when it reacts).
  void DoComplete();

  const char* typeName() const override { return "Tablet"; }

 protected:
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void ShowColor(const glm::vec4& color);
};
