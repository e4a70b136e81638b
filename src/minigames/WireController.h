// The wire-matching board: drag a wire end across onto the end of the same colour and symbol.
#pragma once
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/PointerEvents.h"
#include "src/minigames/MinigameBoard.h"
#include "src/minigames/rules/BoardRules.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
class UIImage;
}  // namespace engine

class WireController;

/// One wire end. The right column sits in a mirrored parent, so a right wire turned by 180 - θ
/// points the same way as a left wire turned by θ.
class rope : public engine::Component,
             public engine::IPointerDownHandler,
             public engine::IDragHandler,
             public engine::IPointerUpHandler {
 public:
  bool isLeft = true;
  int IdRope = 0;
  engine::UIImage* img = nullptr;
  engine::UIImage* imgHead = nullptr;
  /// The symbol on the socket and on the tip, so the pairs read without colour.
  engine::Text* symbol = nullptr;
  engine::Text* headSymbol = nullptr;
  engine::UIImage* socket = nullptr;  ///< where the wire is fixed; shown with it
  engine::RectTransform* containerRect = nullptr;
  engine::RectTransform* CurrentRect = nullptr;
  engine::Transform* CheckPoint = nullptr;
  glm::vec2 StartCache{0.0f};
  glm::vec2 DataCache{0.0f};
  glm::vec2 RotCache{1.0f, 0.0f};
  glm::vec2 InitSizeDelta{93.0f, 47.0f};
  bool isAllowedToTouch = true;
  WireController* controller = nullptr;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void Reset();
  /// Draws the wire from its socket towards `d` (container units), `length` long.
  void Point(glm::vec2 d, float length);
  /// The tip's position in the container's units.
  glm::vec2 TipInContainer() const;
  /// The socket (where the wire is fixed) in the container's units.
  glm::vec2 BaseInContainer() const;
  void SetColor(const glm::vec4& color);
  /// Shows or hides the wire with its socket.
  void Shown(bool shown);

  const char* typeName() const override { return "rope"; }

 protected:
  void Awake() override;

 private:
  bool IsRightRope();
  bool pressed_ = false;
};

class WireController : public MinigameBoard {
 public:
  /// Tips closer than this (container units) meet; the rows are twice as far apart.
  static constexpr float kMatchRadius = 55.0f;

  std::array<rope*, WireRules::kWires> LeftZone{};
  std::array<rope*, WireRules::kWires> RightZone{};
  std::vector<glm::vec4> ListColor;
  std::vector<std::string> ListSymbol;
  WireRules rules;

  void SetLv(DifficultLevel level) override;
  MINIGAME_TYPE kind() const override { return MINIGAME_TYPE::WIRE; }
  bool isWin();
  /// Undoes every connection (and logs the reset).
  void Reset();
  /// A correct connection between `dragged` and `other`.
  void Connected(rope* dragged, rope* other);
  /// A drop that met no wire of its colour.
  void WrongDrop(rope* dragged);

  int winnumber() const { return rules.winnumber; }
  int targetwin() const { return rules.targetwin; }

  const char* typeName() const override { return "WireController"; }

 protected:
  void OnDisable() override;

 private:
  void HideAll();
  void SetupByLevel();
  void SetTutorial();
  void Show(rope* r, int id, bool touchable);
};
