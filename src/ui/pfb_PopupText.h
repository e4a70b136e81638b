// Floating notices at a button (no rewarded ad ready), pooled as "PopupText".
#pragma once
#include "engine/scene/Component.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

/// The panel the notices float on.
class pfb_PopupText : public UIBehavior {
 public:
  /// Spawns a notice at the world position of `_trans`.
  void ShowText(engine::Transform* _trans);
  const char* typeName() const override { return "pfb_PopupText"; }
};

/// One notice: rises and fades when shown, then hides itself (back to the pool).
class PopupText : public engine::Component {
 public:
  /// The wording is set by the notice's template.
  engine::Text* txt = nullptr;
  const char* typeName() const override { return "PopupText"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
