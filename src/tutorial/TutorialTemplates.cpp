// Builders of the tutorial's scene objects.
#include "src/tutorial/TutorialTemplates.h"

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "src/tutorial/TutorialArrow.h"
#include "src/tutorial/TutorialScenes.h"
#include "src/tutorial/Tutorial_01.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/MapController.h"

namespace TutorialTemplates {

namespace {
// Counted from the moment BuildSmoke runs. The longest-lived particle lasts 1.8 s, so a burst
// started at once has faded about 1.2 s before the object is removed.
constexpr float kSmokeSeconds = 3.0f;
// The arrow floats above the spot it marks, where a player looking ahead sees it.
constexpr float kArrowHeight = 1.7f;
constexpr float kArrowTrigger = 1.3f;
const glm::vec4 kArrowColor{1.0f, 0.82f, 0.2f, 1.0f};
const glm::vec4 kCircleColor{0.55f, 0.3f, 0.95f, 1.0f};

// Takes the first container position of the first room with id 2 that has any; a room 2 with an
// empty list does not end the search. Without a map or such a room, the fixed spot from the header
// is used.
glm::vec3 ShelfSpot() {
  if (MapController* map = MapController::Existing()) {
    for (const Data_Room& room : map->ListRoom) {
      if (room.Id_Room == 2 && !room.ListContainerPos.empty()) return room.ListContainerPos[0];
    }
  }
  return {kShelfX, kShelfY, kShelfZ};
}

// Adds one coloured primitive under `parent`. The parent is set before the position, angles and
// scale, so all three are in the parent's space and the part follows it when the whole object is
// moved later.
engine::GameObject* Part(engine::Transform* parent, const char* name, engine::PrimitiveType shape,
                         const glm::vec3& pos, const glm::vec3& euler, const glm::vec3& scale,
                         const glm::vec4& color) {
  engine::GameObject* go = parent->gameObject()->scene().CreateGameObject(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<engine::MeshRenderer>(shape);
  mr->SetColor(color);
  // The same glow for every part whatever its colour, so the parts do not depend on a lamp to be
  // seen.
  mr->material().emissive = glm::vec3(0.85f);
  return go;
}
}  // namespace

// Hands over the two builders without running them: the shelf is built in Tutorial_01::Init and
// the smoke in its BlockSequence.
engine::GameObject* BuildTutorial01(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("Tutorial_01");
  auto* step = go->AddComponent<Tutorial_01>();
  step->Full_Table_Pref = BuildFullShelf;
  step->EffectSmokeExplode = BuildSmoke;
  return go;
}

namespace {
// Only attaches the step component; nothing is staged until Init is called on it.
template <typename Step>
engine::GameObject* BuildStep(engine::Scene& scene, const char* name) {
  engine::GameObject* go = scene.CreateGameObject(name);
  go->AddComponent<Step>();
  return go;
}
}  // namespace

engine::GameObject* BuildTutorial02(engine::Scene& scene) {
  return BuildStep<Tutorial_02>(scene, "Tutorial_02");
}
engine::GameObject* BuildTutorial03(engine::Scene& scene) {
  engine::GameObject* go = BuildStep<Tutorial_03>(scene, "Tutorial_03");
  // Has to be set before Init runs: Tutorial_03::Init tests this function and leaves the circle
  // out when it is empty.
  go->GetComponent<Tutorial_03>()->MagicCircleFX = BuildMagicCircle;
  return go;
}
engine::GameObject* BuildTutorial04(engine::Scene& scene) {
  return BuildStep<Tutorial_04>(scene, "Tutorial_04");
}
engine::GameObject* BuildTutorial05(engine::Scene& scene) {
  return BuildStep<Tutorial_05>(scene, "Tutorial_05");
}
engine::GameObject* BuildTutorial06(engine::Scene& scene) {
  return BuildStep<Tutorial_06>(scene, "Tutorial_06");
}

engine::GameObject* BuildMagicCircle(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("MagicCircleFX");
  // Kept inactive while it is put together. Tutorial_03::Init moves it under the Blue first and
  // then activates it, which is when the sparks begin.
  go->SetActive(false);
  // A glowing disc on the floor with a brighter rim, lit from within, and sparks that rise
  // slowly: the caged monster stands in a spot the eye is drawn to in the dark hall.
  Part(go->transform(), "Disc", engine::PrimitiveType::Cylinder, {0.0f, 0.02f, 0.0f}, {0, 0, 0},
       {2.6f, 0.01f, 2.6f}, kCircleColor);
  // Wider than the disc (3.0 against 2.6) and set slightly lower, so the disc covers its middle
  // and only the outer band shows.
  Part(go->transform(), "Rim", engine::PrimitiveType::Cylinder, {0.0f, 0.015f, 0.0f}, {0, 0, 0},
       {3.0f, 0.008f, 3.0f}, glm::vec4(0.9f, 0.75f, 1.0f, 1.0f));
  engine::GameObject* glow = scene.CreateGameObject("Glow");
  // Parented before the particles are added, so they join an inactive hierarchy and do not start
  // playing at the scene's origin.
  glow->transform()->SetParent(go->transform(), false);
  glow->transform()->SetLocalPosition({0.0f, 0.6f, 0.0f});
  auto* light = glow->AddComponent<engine::Light>(engine::Light::Type::Point);
  light->SetColor({0.7f, 0.45f, 1.0f});
  light->SetIntensity(2.4f);
  light->SetRange(6.0f);
  auto* sparks = glow->AddComponent<engine::ParticleBurst>();
  sparks->maxParticles = 60;
  // No opening burst, just a steady stream. At 18 sparks a second living up to 2.2 s, about 40 are
  // alive at once, which stays under the limit of 60.
  sparks->burstCount = 0;
  sparks->emissionRate = 18.0f;
  sparks->lifetimeMin = 1.2f;
  sparks->lifetimeMax = 2.2f;
  sparks->speedMin = 0.3f;
  sparks->speedMax = 0.8f;
  sparks->spreadDegrees = 25.0f;
  // Points upward, so the sparks gain height as they age instead of falling back.
  sparks->gravity = {0.0f, 0.6f, 0.0f};
  sparks->startSize = 0.12f;
  sparks->endSize = 0.02f;
  sparks->startColor = {0.85f, 0.6f, 1.0f, 1.0f};
  sparks->endColor = {0.5f, 0.3f, 1.0f, 0.0f};
  sparks->playOnEnable = true;
  return go;
}

// Returns null when the shelf cannot be instantiated; Tutorial_01 then skips the smoke and the
// blocks but still tells the story. The lamp and the blocks are children of the shelf, so the
// caller has just one object to destroy.
engine::GameObject* BuildFullShelf(engine::Scene& scene) {
  engine::Engine& engine = scene.engine();
  engine::GameObject* go = engine.resources().Instantiate("Box-shelf", scene);
  if (!go) return nullptr;
  go->SetName("Full_Table");
  go->transform()->SetPosition(ShelfSpot());
  // Facing the story camera, which looks at the spot from the north-west.
  go->transform()->SetEulerAngles({0.0f, -45.0f, 0.0f});
  go->SetActive(true);
  // A lamp over the shelf: the story is told in a dark room, and the blocks must be seen to vanish.
  engine::GameObject* lamp = scene.CreateGameObject("ShelfLamp");
  lamp->transform()->SetParent(go->transform(), false);
  // An offset in the shelf's space: it turns with the shelf's yaw, so the lamp keeps its place
  // relative to the shelf if that angle is changed.
  lamp->transform()->SetLocalPosition({0.0f, 2.6f, 1.2f});
  auto* light = lamp->AddComponent<engine::Light>(engine::Light::Type::Point);
  light->SetColor({1.0f, 0.86f, 0.62f});
  light->SetIntensity(2.2f);
  light->SetRange(9.0f);
  if (auto* shelf = go->GetComponent<Box_Shelf>()) {
    for (engine::Transform* slot : shelf->ContainBox_Pos) {
      // A slot that already has a child is left as it is, so no slot gets two blocks.
      if (!slot || slot->childCount() > 0) continue;
      engine::GameObject* block = engine.resources().Instantiate("Tesseract", scene);
      // A failed block ends the filling but not the build: the shelf is returned with the blocks
      // placed so far.
      if (!block) break;
      block->SetActive(true);
      // The block is scenery in this story, so its colliders are turned off before it goes into
      // the slot.
      if (auto* item = block->GetComponent<DropItem>()) item->ActiveAllCollider(false);
      block->transform()->SetParent(slot, false);
      // Zeroed offsets make the block take the slot's position and rotation; its own scale is left
      // alone.
      block->transform()->SetLocalPosition(glm::vec3(0.0f));
      block->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    }
  }
  return go;
}

// Returns the smoke inactive: the caller places it, then activates it to start the burst. The
// removal timer is already running by then, so the two should follow the build directly.
engine::GameObject* BuildSmoke(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("EffectSmokeExplode");
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleBurst>();
  ps->maxParticles = 80;
  ps->burstCount = 70;
  ps->lifetimeMin = 0.9f;
  ps->lifetimeMax = 1.8f;
  ps->speedMin = 0.6f;
  ps->speedMax = 2.6f;
  // Lets the particles leave in all directions, forming a ball of smoke and not a jet.
  ps->spreadDegrees = 180.0f;
  ps->gravity = {0.0f, 0.5f, 0.0f};
  ps->startSize = 0.6f;
  ps->endSize = 1.6f;
  ps->startColor = {0.62f, 0.62f, 0.64f, 0.85f};
  ps->endColor = {0.35f, 0.35f, 0.38f, 0.0f};
  // Plain blending lets the grey cover what is behind it; additive blending would turn it into a
  // bright glow.
  ps->additive = false;
  ps->playOnEnable = true;
  // The smoke may be destroyed before the timer fires, so the callback holds a weak handle and
  // does nothing once the object is gone.
  engine::Weak<engine::GameObject> weak(go);
  scene.engine().timers().Delay(kSmokeSeconds, [weak] {
    if (engine::GameObject* g = weak.get()) g->scene().Destroy(g);
  });
  return go;
}

// The root carries the trigger and the TutorialArrow component, while the visible arrow is a child
// and can move without shifting the trigger. It is returned inactive, to be placed and activated
// by its user.
engine::GameObject* BuildTutorialArrow(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("TutorialArrow");
  go->SetActive(false);
  // Centred 1.0 above the root with a radius of 1.3, the sphere spans heights -0.3 to 2.3 and so
  // reaches through the floor level.
  auto* trigger = go->AddComponent<engine::SphereCollider>(kArrowTrigger, glm::vec3(0.0f, 1.0f, 0.0f));
  trigger->SetIsTrigger(true);
  go->AddComponent<TutorialArrow>();
  engine::GameObject* arrow = scene.CreateGameObject("Arrow");
  arrow->transform()->SetParent(go->transform(), false);
  arrow->transform()->SetLocalPosition({0.0f, kArrowHeight, 0.0f});
  // A shaft and a head pointing down at the spot.
  Part(arrow->transform(), "Shaft", engine::PrimitiveType::Cylinder, {0.0f, 0.35f, 0.0f}, {0, 0, 0},
       {0.12f, 0.25f, 0.12f}, kArrowColor);
  // Tilting the box 45 degrees about both x and z brings one corner almost straight below its
  // centre, which serves as the tip.
  Part(arrow->transform(), "Head", engine::PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {45.0f, 0.0f, 45.0f},
       {0.32f, 0.32f, 0.32f}, kArrowColor);
  auto* glow = arrow->AddComponent<engine::Light>(engine::Light::Type::Point);
  glow->SetColor({1.0f, 0.8f, 0.35f});
  glow->SetIntensity(1.2f);
  glow->SetRange(4.0f);
  return go;
}

void Register(engine::Resources& resources) {
  if (!resources.Has("TutorialArrow")) resources.Register("TutorialArrow", BuildTutorialArrow);
}

}  // namespace TutorialTemplates
