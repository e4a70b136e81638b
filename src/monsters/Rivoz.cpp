// The Rivoz turn's end and the angle diagnostic.
#include "src/monsters/Rivoz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/monsters/Blue.h"
#include "src/player/PlayerController.h"

// Ends the turn by preparing the Blue before its state changes: the agent is on, Player is set if
// one exists, and the body has turned by 180 degrees when RUNNING begins. Rivoz is separate and
// only measures its own transform against Cube.
void Rivoz_ChangeAnim::ChangeAnimToChase() {
  Blue* blue = blueController ? blueController : gameObject()->GetComponentInParent<Blue>();
  if (!blue) return;
  blue->SetEnableNavMeshAgent(true);
  if (PlayerController* p = PlayerController::Existing()) blue->Player = p->transform();
  blue->transform()->Rotate(glm::vec3(0.0f, 180.0f, 0.0f));
  blue->CURRENT_STATE(MONSTER_STATE::RUNNING);
}

void Rivoz::LateUpdate() {
  const engine::Input* input = engine().Get<engine::Input>();
  if (!input || !input->GetKeyDown(engine::Key::Space)) return;
  engine::Log::Error("Vao ");
  if (Cube) transform()->LookAt(Cube->position());
}

// The vector runs from Cube to the body, so facing Cube reads 180 and facing away reads 0. With
// forward +z, a Cube towards -x gives +90 and one towards +x gives -90. A missing Cube or
// coinciding positions give 0.
float Rivoz::SignedAngle() const {
  if (!Cube) return 0.0f;
  const glm::vec3 f = transform()->forward();
  const glm::vec3 v = transform()->position() - Cube->position();
  const float lf = glm::length(f), lv = glm::length(v);
  if (lf < 1e-6f || lv < 1e-6f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN; the clamp prevents that.
  const float angle = glm::degrees(std::acos(std::clamp(glm::dot(f, v) / (lf * lv), -1.0f, 1.0f)));
  return glm::dot(glm::cross(f, v), glm::vec3(0, 1, 0)) >= 0.0f ? angle : -angle;
}

void Rivoz::LogEuler() { engine::Log::Error("Angle: " + std::to_string(SignedAngle())); }

void Rivoz::LogDot() {
  if (!Cube) return;
  engine::Log::Error(
      "Dot: " + std::to_string(glm::dot(Cube->position() - transform()->position(), transform()->forward())));
}

void Rivoz::LogCurrentEuler() {
  const glm::vec3 f = transform()->forward();
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(f.x), static_cast<double>(f.y),
                static_cast<double>(f.z));
  engine::Log::Error(std::string("Current Angle: ") + text);
}
