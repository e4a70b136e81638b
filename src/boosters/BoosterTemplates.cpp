// The map booster's look: a translucent glowing box with its kind's picture, a small model of the
// kind inside, a light and sparks in the kind's colour, and the ad sign above.
#include "src/boosters/BoosterTemplates.h"

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "src/art/GameTextures.h"
#include "src/boosters/BoosterInGame.h"

namespace BoosterTemplates {

namespace {
// Builds the map booster as an inactive object tree: the root carries the trigger and the
// BoosterInGame component, and a spinner child carries the box, light, models and ad sign. The
// builder stores each part in the component's fields, then the pictures and colours, and finally
// calls ChangeSkin, which reads them all. Register makes the builder available by name.
constexpr float kTriggerRadius = 0.9f;
constexpr float kBoxHeight = 0.95f;
constexpr float kBoxSize = 0.7f;
const glm::vec4 kSpeedColor{1.0f, 0.8f, 0.15f, 1.0f};
const glm::vec4 kShieldColor{0.3f, 0.65f, 1.0f, 1.0f};
const glm::vec4 kMinimapColor{0.3f, 0.95f, 0.55f, 1.0f};

// Parents before positioning, so `at` is an offset in the parent's own space.
engine::GameObject* Node(engine::Transform* parent, const char* name, const glm::vec3& at) {
  engine::GameObject* go = parent->gameObject()->scene().CreateGameObject(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(at);
  return go;
}

// Every part gets an emissive of 0.8 here, so it stays visible on a dark map. A caller wanting
// another value sets it afterwards, as the box does.
engine::MeshRenderer* Part(engine::Transform* parent, const char* name, engine::PrimitiveType shape,
                           const glm::vec3& at, const glm::vec3& euler, const glm::vec3& scale,
                           const glm::vec4& color) {
  engine::GameObject* go = Node(parent, name, at);
  go->transform()->SetLocalEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<engine::MeshRenderer>(shape);
  mr->SetColor(color);
  mr->material().emissive = glm::vec3(0.8f);
  return mr;
}

// A lightning bolt of three slanted bars.
engine::GameObject* SpeedModel(engine::Transform* parent) {
  engine::GameObject* m = Node(parent, "MZ_Speed", glm::vec3(0));
  const glm::vec3 bar{0.08f, 0.22f, 0.08f};
  // The top and low bars share one slant and sit at mirrored offsets, (0.05, 0.14) and (-0.05,
  // -0.14), so the bolt turns about its own middle.
  Part(m->transform(), "Top", engine::PrimitiveType::Box, {0.05f, 0.14f, 0}, {0, 0, -25}, bar, kSpeedColor);
  Part(m->transform(), "Mid", engine::PrimitiveType::Box, {0, 0, 0}, {0, 0, 70}, {0.08f, 0.16f, 0.08f},
       kSpeedColor);
  Part(m->transform(), "Low", engine::PrimitiveType::Box, {-0.05f, -0.14f, 0}, {0, 0, -25}, bar, kSpeedColor);
  return m;
}

// A shield: a flattened disc with a raised boss.
engine::GameObject* ShieldModel(engine::Transform* parent) {
  engine::GameObject* m = Node(parent, "MZ_Shield", glm::vec3(0));
  // The 90 degree turn about X stands the disc upright. Scale applies before rotation, so the 0.03
  // thickness ends up along Z and the 0.38 becomes the height, a little more than the 0.34 width.
  Part(m->transform(), "Plate", engine::PrimitiveType::Cylinder, glm::vec3(0), {90, 0, 0},
       {0.34f, 0.03f, 0.38f}, kShieldColor);
  Part(m->transform(), "Boss", engine::PrimitiveType::Sphere, {0, 0, 0.03f}, glm::vec3(0), glm::vec3(0.12f),
       glm::vec4(0.9f, 0.95f, 1.0f, 1.0f));
  return m;
}

// A folded map: three panels at alternating angles with a red pin.
engine::GameObject* MinimapModel(engine::Transform* parent) {
  engine::GameObject* m = Node(parent, "MZ_Minimap", glm::vec3(0));
  for (int i = 0; i < 3; ++i) {
    // Gives x = -0.11, 0 and 0.11, one panel width apart, so the panels meet like folds.
    const float x = -0.11f + 0.11f * static_cast<float>(i);
    // The middle panel turns the opposite way and is darker, which makes the folds visible.
    Part(m->transform(), "Panel", engine::PrimitiveType::Box, {x, 0, 0}, {0, i == 1 ? 20.0f : -20.0f, 0},
         {0.11f, 0.3f, 0.015f}, i == 1 ? kMinimapColor * 0.7f : kMinimapColor);
  }
  Part(m->transform(), "Pin", engine::PrimitiveType::Sphere, {0.03f, 0.06f, 0.04f}, glm::vec3(0),
       glm::vec3(0.06f), glm::vec4(0.95f, 0.2f, 0.15f, 1.0f));
  return m;
}
}  // namespace

engine::GameObject* BuildBoosterInGame(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("BoosterInGame");
  // Switched off before the components go on, so BoosterInGame is not enabled while its fields are
  // still null. The object is returned inactive, and whoever creates it must activate it.
  go->SetActive(false);
  // The trigger sits on the root, outside the spinning part, and is centred on the box: at unit
  // scale it reaches from 0.05 to 1.85 above the root.
  auto* trigger = go->AddComponent<engine::SphereCollider>(kTriggerRadius, glm::vec3(0, kBoxHeight, 0));
  trigger->SetIsTrigger(true);
  auto* booster = go->AddComponent<BoosterInGame>();

  engine::GameObject* spinner = Node(go->transform(), "Spinner", {0, kBoxHeight, 0});
  booster->Spinner = spinner->transform();
  // The 0.55 alpha lets the model inside show through. ChangeSkin later replaces the colour but
  // keeps this alpha.
  engine::MeshRenderer* box = Part(spinner->transform(), "PsBox", engine::PrimitiveType::Box, glm::vec3(0),
                                   glm::vec3(0), glm::vec3(kBoxSize), glm::vec4(1, 1, 1, 0.55f));
  box->material().transparent = true;
  // Replaces the 0.8 set by Part, so the kind's picture shows at full strength.
  box->material().emissive = glm::vec3(1.0f);
  booster->Box = box;

  auto* ps = box->gameObject()->AddComponent<engine::ParticleBurst>();
  ps->maxParticles = 40;
  ps->burstCount = 6;
  ps->emissionRate = 10.0f;
  ps->lifetimeMin = 0.8f;
  ps->lifetimeMax = 1.4f;
  ps->speedMin = 0.2f;
  ps->speedMax = 0.6f;
  ps->spreadDegrees = 180.0f;
  // Positive Y, so the sparks drift upwards.
  ps->gravity = {0.0f, 0.4f, 0.0f};
  ps->startSize = 0.12f;
  ps->endSize = 0.02f;
  booster->PsBox = ps;

  // No colour is set here because ChangeSkin supplies the kind's colour.
  auto* glow = spinner->AddComponent<engine::Light>(engine::Light::Type::Point);
  glow->SetIntensity(1.6f);
  glow->SetRange(4.5f);
  booster->Glow = glow;

  // All three models share the spinner's centre and start active. They overlap until ChangeSkin
  // leaves just one on.
  booster->MZ_Speed = SpeedModel(spinner->transform());
  booster->MZ_Shield = ShieldModel(spinner->transform());
  booster->MZ_Minimap = MinimapModel(spinner->transform());

  // The sign faces both ways, so it reads at every turn of the spin.
  engine::GameObject* sign = Node(spinner->transform(), "TextAds", {0, kBoxSize * 0.5f + 0.32f, 0});
  // Both quads share the sign's origin, 0.35 + 0.32 = 0.67 above the box's centre. With a half
  // height of 0.15, that leaves a gap of 0.17 over the box. The 0.6 by 0.3 size keeps the 2:1
  // shape of the sign's texture.
  for (float yaw : {0.0f, 180.0f}) {
    engine::MeshRenderer* face = Part(sign->transform(), "Face", engine::PrimitiveType::Quad, glm::vec3(0),
                                      {0, yaw, 0}, {0.6f, 0.3f, 1.0f}, glm::vec4(1));
    face->SetTexture(art::tex::kAdSign);
    // Unlit, so the sign reads the same in the dark and takes no tint from the coloured light.
    face->material().unlit = true;
    face->material().transparent = true;
  }
  booster->TextAds = sign->transform();

  booster->sprSpeed = art::tex::kIconSpeed;
  booster->sprShield = art::tex::kIconShield;
  booster->sprMinimap = art::tex::kIconMinimap;
  booster->colorSpeed = kSpeedColor;
  booster->colorShield = kShieldColor;
  booster->colorMinimap = kMinimapColor;
  // Must come after the fields above are filled, since it copies them into the box, sparks and
  // light. Calling it again later switches the kind.
  booster->ChangeSkin(BOOSTER_INGAME::MINIMAP);
  return go;
}

void Register(engine::Resources& resources) {
  // The check makes a repeated call harmless: an entry already under this name stays.
  if (!resources.Has("BoosterInGame")) resources.Register("BoosterInGame", BuildBoosterInGame);
}

}  // namespace BoosterTemplates
