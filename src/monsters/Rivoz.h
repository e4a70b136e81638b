// The Rivoz turn: the end of the RIVOZ skin's "Turn" clip turns the Blue round and sets it running;
// and a small diagnostic that logs angles between a body and a reference object.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}
class Blue;

class Rivoz_ChangeAnim : public engine::Component {
 public:
  Blue* blueController = nullptr;
  /// Agent on, the player known, a half turn about the body's up axis, then RUNNING.
  void ChangeAnimToChase();
  const char* typeName() const override { return "Rivoz_ChangeAnim"; }
};

/// Diagnostic: space turns the object to look at `Cube`; the Log* calls print angles.
class Rivoz : public engine::Component {
 public:
  engine::Transform* Cube = nullptr;
  void LogEuler();
  void LogDot();
  void LogCurrentEuler();
  /// The signed angle LogEuler prints.
  float SignedAngle() const;
  const char* typeName() const override { return "Rivoz"; }

 protected:
  void LateUpdate() override;
};
