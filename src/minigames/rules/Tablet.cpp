// A minigame terminal: hands its puzzle to the panel on entry and notifies its owner when solved.
#include "src/minigames/rules/Tablet.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "src/minigames/rules/IMinigameHost.h"

namespace {
constexpr const char* kPlayerTag = "MainCharacter";
const glm::vec4 kStandColor{0.42f, 0.45f, 0.5f, 1.0f};

// The offset is set after the parent, so `at` is a place in the parent's own frame.
engine::GameObject* Part(engine::GameObject* parent, const char* name, const glm::vec3& at) {
  engine::GameObject* go = parent->scene().CreateGameObject(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(at);
  return go;
}

// The scale goes on the box's own object, not on `parent`, so sibling parts keep their size. The
// renderer is returned so that the caller can change the material further.
engine::MeshRenderer* Box(engine::GameObject* parent, const char* name, const glm::vec3& at,
                          const glm::vec3& size, const glm::vec4& color) {
  engine::GameObject* go = Part(parent, name, at);
  go->transform()->SetLocalScale(size);
  auto* mr = go->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
  mr->material().color = color;
  return mr;
}
}  // namespace

// The component is added before its parts exist, and without `looks` they are never made. Screen,
// LightingTV_FX and Arrow can therefore be null, which is why the methods below test each one.
Tablet* Tablet::AddTo(engine::GameObject* go, bool looks) {
  auto* t = go->AddComponent<Tablet>();
  if (!looks) return t;
  Box(go, "Stand", {0, 0.55f, 0}, {0.12f, 1.1f, 0.12f}, kStandColor);
  t->Screen = Box(go, "Screen", {0, 1.2f, 0}, {0.6f, 0.4f, 0.06f}, glm::vec4(1.0f));
  auto* fx = Part(go, "LightingTV_FX", {0, 1.2f, 0.08f})->AddComponent<engine::ParticleBurst>();
  fx->maxParticles = 24;
  fx->burstCount = 0;
  fx->emissionRate = 8.0f;
  fx->lifetimeMin = 0.8f, fx->lifetimeMax = 1.4f;
  fx->speedMin = 0.05f, fx->speedMax = 0.2f;
  fx->gravity = glm::vec3(0.0f, 0.15f, 0.0f);
  fx->startSize = 0.45f, fx->endSize = 0.2f;
  // Particles fade to fully transparent. The start colour is not set here because ShowColor owns
  // it.
  fx->endColor = glm::vec4(0.0f);
  fx->playOnEnable = true;
  t->LightingTV_FX = fx;
  // A gold diamond over the screen, shown while the terminal waits to be solved.
  engine::GameObject* arrow = Part(go, "Arrow", {0, 2.0f, 0});
  // The tilt sits on the arrow object and the box is its child, so the square face stands on a
  // corner as a diamond. Showing or hiding `Arrow` takes the box with it.
  arrow->transform()->SetLocalEulerAngles({0, 0, 45});
  Box(arrow, "Mesh", glm::vec3(0), glm::vec3(0.22f), {1.0f, 0.85f, 0.2f, 1.0f})->material().emissive =
      glm::vec3(0.9f, 0.7f, 0.1f);
  t->Arrow = arrow;
  return t;
}

void Tablet::OnEnable() {
  // Every activation starts the terminal afresh: a pooled cage's terminal comes back unsolved.
  if (Arrow) Arrow->SetActive(true);
  // Clearing the flag lets OnTriggerEnter hand the puzzle over again. The handlers in `_callback`
  // and `_IronDoorCallback` are left as they are.
  isCompleted = false;
  ShowColor(NormalColor);
}

void Tablet::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag(kPlayerTag) || isCompleted) return;
  if (IMinigameHost* host = IMinigameHost::Current()) host->TerminalEntered(this);
}

// Unlike entry, leaving does not look at isCompleted: the panel is told even when the puzzle was
// solved while the player stood here.
void Tablet::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->CompareTag(kPlayerTag)) return;
  if (IMinigameHost* host = IMinigameHost::Current()) host->TerminalLeft(this);
}

// The flag is set before any handler runs, so owners already see the terminal as solved. The arrow
// and colour do not change here; that waits for DoComplete.
void Tablet::CompletePuzzler() {
  if (IMinigameHost* host = IMinigameHost::Current()) host->ResetMinigame(MINIGAME_TYPE);
  isCompleted = true;
  if (_IronDoorCallback) _IronDoorCallback();
  // A handler may append another (a cage set up again); walk a copy.
  const std::vector<Callback> handlers = _callback;
  for (const Callback& handler : handlers) {
    if (handler) handler(false);
  }
}

void Tablet::DoComplete() {
  if (Arrow) Arrow->SetActive(false);
  ShowColor(CompleteColor);
}

// The glow keeps the colour's own alpha (about 0.5 for both states), while the screen takes only
// its red, green and blue and stays opaque.
void Tablet::ShowColor(const glm::vec4& color) {
  if (LightingTV_FX) LightingTV_FX->startColor = color;
  if (Screen) {
    Screen->material().color = glm::vec4(glm::vec3(color), 1.0f);
    Screen->material().emissive = glm::vec3(color);
  }
}
