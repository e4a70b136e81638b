// Monster bodies: root with agent, body trigger, sounds and the kind's component; children for the
// vision cone, the catch volume, the death view and one rig per skin, posed by its animator.
#include "src/monsters/MonsterTemplates.h"

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/monsters/Blue.h"
#include "src/monsters/FieldOfView.h"
#include "src/monsters/Green.h"
#include "src/monsters/LineRendererSmoother.h"
#include "src/monsters/MonsterPose.h"
#include "src/monsters/Orange.h"
#include "src/monsters/Rivoz.h"
#include "src/world/MapBuilder.h"
#include "src/world/WorldTags.h"

namespace MonsterTemplates {
namespace {

using engine::PrimitiveType;

// Sight: a Blue sees 8 m across 70 degrees, an Orange 12 m across 110 (it hunts along corridors).
constexpr float kBlueSight = 8.0f, kBlueAngle = 70.0f;
constexpr float kOrangeSight = 12.0f, kOrangeAngle = 110.0f;
// The eye sits at head height; the cone is drawn at 2 rays per degree... halved: 0.5 per degree.
constexpr float kEyeHeight = 1.6f;
// Catch reach in front of the body (the player's capsule is 0.35 wide).
constexpr float kBlueCatchRadius = 0.7f;
constexpr float kOrangeCatchRadius = 0.8f;
constexpr float kGreenCatchRadius = 0.75f;
// Body triggers (what door zones and the player's capsule meet) are spheres at chest height: on
// flat floors a sphere reaches sideways exactly as far as an upright capsule of the same radius,
// and the physics tests a moving sphere against boxes and capsules in closed form, where a capsule
// costs a convex contact test against every floor and wall it stands near, each frame it moves.
constexpr float kBodyRadius = 0.4f, kBodyHeight = 1.0f;
// Positional sound: full volume within 2 m, silent past 25 m.
constexpr float kSoundNear = 2.0f, kSoundFar = 25.0f;
// The Orange's origin sits 1 m above the floor, where its circuit's waypoints are.
constexpr float kOrangeBaseOffset = 1.0f;

engine::GameObject* Root(engine::Scene& scene, const std::string& name) {
  engine::GameObject* go = scene.CreateGameObject(name);
  go->SetActive(false);
  go->SetLayer(kMonsterLayer);
  go->SetTag(kMonsterTag);
  return go;
}

engine::GameObject* Child(engine::GameObject* parent, const std::string& name, const glm::vec3& p,
                          const glm::vec3& euler = glm::vec3(0.0f)) {
  engine::GameObject* go = parent->scene().CreateGameObject(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(p);
  go->transform()->SetLocalEulerAngles(euler);
  go->SetLayer(kMonsterLayer);
  return go;
}

engine::MeshRenderer* Part(engine::GameObject* parent, const std::string& name, PrimitiveType shape,
                           const glm::vec3& p, const glm::vec3& scale, const glm::vec4& color,
                           const glm::vec3& euler = glm::vec3(0.0f)) {
  engine::GameObject* go = Child(parent, name, p, euler);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<engine::MeshRenderer>(shape);
  mr->SetColor(color);
  mr->material().specular = 0.25f;
  return mr;
}

/// A glowing mark: full brightness in the dark, so eyes read in the headlamp and beyond it.
engine::MeshRenderer* Glow(engine::GameObject* parent, const std::string& name, PrimitiveType shape,
                           const glm::vec3& p, const glm::vec3& scale, const glm::vec3& color) {
  engine::MeshRenderer* mr = Part(parent, name, shape, p, scale, glm::vec4(color, 1.0f));
  mr->material().emissive = glm::vec3(1.0f);
  mr->material().unlit = true;
  return mr;
}

engine::AudioSourceComponent* Loop(engine::GameObject* go, const char* clip, float volume, bool loop = true) {
  auto* device = go->scene().engine().Get<engine::AudioDevice>();
  if (!device) return nullptr;
  auto* src = go->AddComponent<engine::AudioSourceComponent>(*device);
  engine::AudioSource& s = src->source();
  s.SetClip(device->library().Find(clip));
  s.SetLoop(loop);
  s.SetSpatial(true);
  s.SetVolume(volume);
  s.SetMinDistance(kSoundNear);
  s.SetMaxDistance(kSoundFar);
  s.SetMute(true);
  src->SetPlayOnEnable(loop);
  return src;
}

engine::NavMeshAgent* Agent(engine::GameObject* go, float baseOffset) {
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->baseOffset = baseOffset;
  agent->SetAngularSpeed(360.0f);
  return agent;
}

FieldOfView* Eyes(engine::GameObject* root, float radius, float angle, float height) {
  engine::GameObject* eye = Child(root, "FieldOfView", {0.0f, height, 0.15f});
  auto* fov = eye->AddComponent<FieldOfView>();
  fov->viewRadius = radius;
  fov->viewAngle = angle;
  fov->targetMask = engine::LayerBit(WorldTags::kPlayerLayer);
  fov->obstacleMask = engine::LayerBit(WorldLayers::kWall) | engine::LayerBit(WorldLayers::kDoor);
  fov->meshResolution = 0.5f;
  fov->edgeResolveIterations = 4;
  fov->edgeDstThreshold = 0.5f;
  fov->maskCutawayDst = 0.1f;
  engine::GameObject* cone = Child(eye, "ViewVisualisation", glm::vec3(0.0f));
  auto* mr = cone->AddComponent<engine::MeshRenderer>();
  mr->SetMesh(engine::kNoMesh);
  // A faint warm wash on the floor: visible in the dark, never hiding what lies in it.
  mr->SetColor({1.0f, 0.25f, 0.1f, 0.16f});
  mr->material().unlit = true;
  mr->material().transparent = true;
  mr->material().emissive = glm::vec3(1.0f);
  cone->SetActive(false);
  fov->viewMeshFilter = mr;
  return fov;
}

engine::Transform* DeadView(engine::GameObject* root, float height, float distance, float pitch) {
  // In front of the face at the height of a caught player's eyes, looking back into it.
  return Child(root, "DeadView", {0.0f, height, distance}, {pitch, 180.0f, 0.0f})->transform();
}

/// The parts of one skin's rig.
struct Rig {
  engine::GameObject* skin = nullptr;
  engine::GameObject* model = nullptr;
  engine::GameObject* body = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* armL = nullptr;
  engine::GameObject* armR = nullptr;
  engine::GameObject* legL = nullptr;
  engine::GameObject* legR = nullptr;
  MonsterPose* pose = nullptr;
  engine::Animator* animator = nullptr;
};

/// A skin object with its animator (real clip lengths), its pose and the joints of a biped:
/// hips at `hip`, shoulders at `shoulder` above the floor, limbs hanging from their joints.
Rig Biped(engine::GameObject* root, const std::string& name, float hip, float shoulder, float width,
          bool withTurn, float yOffset = 0.0f) {
  Rig r;
  r.skin = Child(root, name, {0.0f, yOffset, 0.0f});
  r.animator = r.skin->AddComponent<engine::Animator>();
  r.animator->AddState(Monster::kIdle, kIdleClip, true);
  r.animator->AddState(Monster::kWalk, kWalkClip, true);
  r.animator->AddState(Monster::kRun, kRunClip, true);
  r.animator->AddState(Monster::kCatch, kCatchClip, false);
  if (withTurn) r.animator->AddState(Monster::kTurn, kTurnClip, false);
  r.model = Child(r.skin, "Model", glm::vec3(0.0f));
  r.body = Child(r.model, "Body", {0.0f, hip, 0.0f});
  r.head = Child(r.body, "Head", {0.0f, shoulder - hip + 0.05f, 0.0f});
  r.armL = Child(r.body, "ArmL", {-width, shoulder - hip, 0.0f});
  r.armR = Child(r.body, "ArmR", {width, shoulder - hip, 0.0f});
  r.legL = Child(r.model, "LegL", {-width * 0.45f, hip, 0.0f});
  r.legR = Child(r.model, "LegR", {width * 0.45f, hip, 0.0f});
  r.pose = r.skin->AddComponent<MonsterPose>();
  r.pose->animator = r.animator;
  r.pose->model = r.model->transform();
  r.pose->body = r.body->transform();
  r.pose->head = r.head->transform();
  r.pose->armL = r.armL->transform();
  r.pose->armR = r.armR->transform();
  r.pose->legL = r.legL->transform();
  r.pose->legR = r.legR->transform();
  r.skin->SetActive(false);
  return r;
}

/// Limbs hanging from their joints: a cylinder of `length` and `thickness`.
void Limbs(const Rig& r, float armLength, float legLength, float armThick, float legThick,
           const glm::vec4& color) {
  for (engine::GameObject* arm : {r.armL, r.armR}) {
    Part(arm, "Arm", PrimitiveType::Capsule, {0.0f, -armLength * 0.5f, 0.0f},
         {armThick, armLength * 0.5f, armThick}, color);
  }
  for (engine::GameObject* leg : {r.legL, r.legR}) {
    Part(leg, "Leg", PrimitiveType::Capsule, {0.0f, -legLength * 0.5f, 0.0f},
         {legThick, legLength * 0.5f, legThick}, color);
  }
}

// ---------------------------------------------------------------- Blue bodies

// HALT: a hunched grey-teal brute with one red visor slit across its face.
Rig BlueHalt(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_HALT", 0.9f, 1.75f, 0.5f, true);
  const glm::vec4 skin(0.28f, 0.42f, 0.45f, 1.0f);
  Part(r.body, "Torso", PrimitiveType::Box, {0, 0.45f, 0.05f}, {0.95f, 0.95f, 0.6f}, skin, {18, 0, 0});
  Part(r.head, "Skull", PrimitiveType::Box, {0, 0.2f, 0.15f}, {0.5f, 0.42f, 0.5f}, skin * 0.8f);
  Glow(r.head, "Visor", PrimitiveType::Box, {0, 0.24f, 0.41f}, {0.42f, 0.07f, 0.02f}, {1.0f, 0.08f, 0.05f});
  Limbs(r, 1.0f, 0.9f, 0.26f, 0.3f, skin);
  r.pose->stride = 30.0f;
  r.pose->bob = 0.06f;
  return r;
}

// SEEK: a thin black figure covered in small white eyes.
Rig BlueSeek(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_SEEK", 1.0f, 1.9f, 0.32f, true);
  const glm::vec4 skin(0.06f, 0.06f, 0.08f, 1.0f);
  Part(r.body, "Torso", PrimitiveType::Capsule, {0, 0.45f, 0}, {0.42f, 0.5f, 0.3f}, skin);
  Part(r.head, "Skull", PrimitiveType::Sphere, {0, 0.22f, 0}, {0.42f, 0.5f, 0.42f}, skin);
  const glm::vec3 eyeColor(0.95f, 0.95f, 0.85f);
  const glm::vec3 headEyes[] = {{0, 0.3f, 0.2f},
                                {-0.12f, 0.18f, 0.18f},
                                {0.12f, 0.18f, 0.18f},
                                {-0.08f, 0.38f, 0.16f},
                                {0.09f, 0.4f, 0.15f}};
  int i = 0;
  for (const glm::vec3& p : headEyes)
    Glow(r.head, "Eye" + std::to_string(i++), PrimitiveType::Sphere, p, glm::vec3(0.07f), eyeColor);
  const glm::vec3 bodyEyes[] = {
      {-0.1f, 0.6f, 0.16f}, {0.12f, 0.45f, 0.16f}, {-0.05f, 0.25f, 0.16f}, {0.1f, 0.75f, 0.14f}};
  for (const glm::vec3& p : bodyEyes)
    Glow(r.body, "Eye" + std::to_string(i++), PrimitiveType::Sphere, p, glm::vec3(0.06f), eyeColor);
  Limbs(r, 1.1f, 1.0f, 0.12f, 0.14f, skin);
  r.pose->stride = 45.0f;
  return r;
}

// BLUE: a tall blue humanoid with long arms and two white eyes.
Rig BlueBlue(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_BLUE", 1.05f, 2.05f, 0.42f, true);
  const glm::vec4 skin(0.12f, 0.28f, 0.85f, 1.0f);
  Part(r.body, "Torso", PrimitiveType::Capsule, {0, 0.5f, 0}, {0.62f, 0.55f, 0.4f}, skin);
  Part(r.head, "Skull", PrimitiveType::Sphere, {0, 0.25f, 0.02f}, {0.5f, 0.56f, 0.5f}, skin);
  Glow(r.head, "EyeL", PrimitiveType::Sphere, {-0.11f, 0.3f, 0.22f}, {0.12f, 0.08f, 0.05f}, glm::vec3(1.0f));
  Glow(r.head, "EyeR", PrimitiveType::Sphere, {0.11f, 0.3f, 0.22f}, {0.12f, 0.08f, 0.05f}, glm::vec3(1.0f));
  Part(r.head, "Mouth", PrimitiveType::Box, {0, 0.1f, 0.23f}, {0.2f, 0.05f, 0.02f}, {0.02f, 0.02f, 0.05f, 1});
  Limbs(r, 1.35f, 1.05f, 0.16f, 0.2f, skin);
  return r;
}

// RIVOZ: a violet body with a face on the back of its head (it turns round before it chases).
Rig BlueRivoz(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_RIVOZ", 1.0f, 1.95f, 0.44f, true);
  const glm::vec4 skin(0.42f, 0.18f, 0.6f, 1.0f);
  Part(r.body, "Torso", PrimitiveType::Box, {0, 0.48f, 0}, {0.7f, 0.9f, 0.42f}, skin);
  Part(r.head, "Skull", PrimitiveType::Sphere, {0, 0.25f, 0}, {0.55f, 0.55f, 0.55f}, skin);
  // One great eye facing forward and a grin on the back.
  Glow(r.head, "Eye", PrimitiveType::Sphere, {0, 0.28f, 0.24f}, {0.22f, 0.22f, 0.08f}, {1.0f, 0.85f, 0.2f});
  Glow(r.head, "BackGrin", PrimitiveType::Box, {0, 0.18f, -0.27f}, {0.3f, 0.06f, 0.02f}, {0.9f, 0.2f, 0.9f});
  Glow(r.body, "Spine", PrimitiveType::Box, {0, 0.5f, -0.22f}, {0.06f, 0.7f, 0.02f}, {0.9f, 0.2f, 0.9f});
  Limbs(r, 1.2f, 1.0f, 0.18f, 0.22f, skin);
  return r;
}

// ---------------------------------------------------------------- Green bodies

// GREEN: a squat green crawler, low and wide, with a glowing maw.
Rig GreenGreen(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_GREEN", 0.55f, 1.05f, 0.55f, false);
  const glm::vec4 skin(0.18f, 0.5f, 0.16f, 1.0f);
  Part(r.body, "Hump", PrimitiveType::Sphere, {0, 0.3f, 0}, {1.2f, 0.8f, 1.3f}, skin);
  Part(r.head, "Snout", PrimitiveType::Sphere, {0, 0.0f, 0.45f}, {0.6f, 0.45f, 0.6f}, skin * 0.85f);
  Glow(r.head, "Maw", PrimitiveType::Box, {0, -0.05f, 0.74f}, {0.36f, 0.14f, 0.02f}, {0.7f, 1.0f, 0.2f});
  Glow(r.head, "EyeL", PrimitiveType::Sphere, {-0.17f, 0.14f, 0.68f}, glm::vec3(0.07f), {0.9f, 1.0f, 0.3f});
  Glow(r.head, "EyeR", PrimitiveType::Sphere, {0.17f, 0.14f, 0.68f}, glm::vec3(0.07f), {0.9f, 1.0f, 0.3f});
  Limbs(r, 0.6f, 0.55f, 0.22f, 0.26f, skin);
  r.pose->stride = 20.0f;
  r.pose->bob = 0.05f;
  return r;
}

// SCREECH: a small floating head with a huge jaw and trailing tendrils.
Rig GreenScreech(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_SCREECH", 1.1f, 1.5f, 0.25f, false);
  const glm::vec4 skin(0.1f, 0.12f, 0.1f, 1.0f);
  Part(r.head, "Head", PrimitiveType::Sphere, {0, 0.0f, 0}, {0.7f, 0.6f, 0.7f}, skin);
  Glow(r.head, "Jaw", PrimitiveType::Box, {0, -0.12f, 0.33f}, {0.5f, 0.24f, 0.02f}, {1.0f, 0.95f, 0.9f});
  Glow(r.head, "EyeL", PrimitiveType::Sphere, {-0.15f, 0.14f, 0.3f}, glm::vec3(0.05f), {0.4f, 1.0f, 0.4f});
  Glow(r.head, "EyeR", PrimitiveType::Sphere, {0.15f, 0.14f, 0.3f}, glm::vec3(0.05f), {0.4f, 1.0f, 0.4f});
  for (engine::GameObject* limb : {r.legL, r.legR, r.armL, r.armR}) {
    Part(limb, "Tendril", PrimitiveType::Capsule, {0, -0.35f, 0}, {0.06f, 0.35f, 0.06f}, skin);
  }
  r.pose->hovers = true;
  r.pose->bob = 0.12f;
  return r;
}

// EYES: a dark floating orb crowded with violet eyes.
Rig GreenEyes(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_EYES", 1.2f, 1.2f, 0.2f, false);
  Part(r.body, "Orb", PrimitiveType::Sphere, {0, 0.2f, 0}, glm::vec3(1.0f), {0.08f, 0.04f, 0.12f, 1});
  const glm::vec3 eyes[] = {{0, 0.3f, 0.48f},      {-0.25f, 0.1f, 0.42f}, {0.25f, 0.1f, 0.42f},
                            {-0.3f, 0.45f, 0.33f}, {0.3f, 0.45f, 0.33f},  {0, 0.62f, 0.3f},
                            {-0.45f, 0.2f, 0.15f}, {0.45f, 0.2f, 0.15f}};
  int i = 0;
  for (const glm::vec3& p : eyes) {
    Glow(r.body, "Eye" + std::to_string(i++), PrimitiveType::Sphere, p, glm::vec3(0.1f),
         {0.75f, 0.35f, 1.0f});
  }
  r.pose->hovers = true;
  r.pose->bob = 0.1f;
  return r;
}

// FIGURE: a huge pale faceless shape with a glowing ribbed chest.
Rig GreenFigure(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_FIGURE", 1.3f, 2.45f, 0.55f, false);
  const glm::vec4 skin(0.62f, 0.55f, 0.5f, 1.0f);
  Part(r.body, "Torso", PrimitiveType::Capsule, {0, 0.55f, 0}, {0.8f, 0.7f, 0.5f}, skin);
  Part(r.head, "Head", PrimitiveType::Sphere, {0, 0.28f, 0}, {0.5f, 0.65f, 0.5f}, skin);
  for (int k = 0; k < 4; ++k) {
    Glow(r.body, "Rib" + std::to_string(k), PrimitiveType::Box,
         {0, 0.3f + 0.16f * static_cast<float>(k), 0.25f}, {0.5f, 0.04f, 0.02f}, {1.0f, 0.45f, 0.25f});
  }
  Limbs(r, 1.6f, 1.3f, 0.18f, 0.24f, skin);
  r.pose->stride = 25.0f;
  return r;
}

// ---------------------------------------------------------------- Orange bodies

// ORANGE: a burning runner, bright orange with yellow eyes and a flame crest.
Rig OrangeOrange(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_ORANGE", 0.95f, 1.8f, 0.4f, false, -kOrangeBaseOffset);
  const glm::vec4 skin(0.95f, 0.42f, 0.08f, 1.0f);
  engine::MeshRenderer* torso =
      Part(r.body, "Torso", PrimitiveType::Capsule, {0, 0.45f, 0}, {0.55f, 0.5f, 0.38f}, skin);
  torso->material().emissive = glm::vec3(0.35f, 0.15f, 0.0f);
  Part(r.head, "Skull", PrimitiveType::Sphere, {0, 0.22f, 0}, {0.45f, 0.5f, 0.45f}, skin);
  Glow(r.head, "EyeL", PrimitiveType::Sphere, {-0.1f, 0.26f, 0.2f}, {0.1f, 0.06f, 0.04f},
       {1.0f, 0.95f, 0.2f});
  Glow(r.head, "EyeR", PrimitiveType::Sphere, {0.1f, 0.26f, 0.2f}, {0.1f, 0.06f, 0.04f}, {1.0f, 0.95f, 0.2f});
  Glow(r.head, "Crest", PrimitiveType::Box, {0, 0.5f, -0.02f}, {0.08f, 0.3f, 0.35f}, {1.0f, 0.6f, 0.1f});
  Limbs(r, 1.05f, 0.95f, 0.16f, 0.2f, skin);
  r.pose->stride = 50.0f;
  r.pose->bob = 0.1f;
  return r;
}

// GLITCH: a stack of misaligned cyan and magenta blocks with a white slit.
Rig OrangeGlitch(engine::GameObject* root) {
  Rig r = Biped(root, "Skin_GLITCH", 0.95f, 1.8f, 0.38f, false, -kOrangeBaseOffset);
  const glm::vec3 colors[] = {{0.1f, 0.9f, 1.0f}, {1.0f, 0.15f, 0.85f}, {0.2f, 1.0f, 0.4f}};
  for (int k = 0; k < 5; ++k) {
    const float dx = (k % 2 == 0 ? 0.08f : -0.1f) * static_cast<float>(k % 3);
    engine::MeshRenderer* block = Part(
        r.body, "Block" + std::to_string(k), PrimitiveType::Box, {dx, 0.1f + 0.2f * static_cast<float>(k), 0},
        {0.6f - 0.05f * static_cast<float>(k), 0.18f, 0.42f}, glm::vec4(colors[k % 3] * 0.7f, 1.0f));
    block->material().emissive = glm::vec3(0.5f);
  }
  Part(r.head, "Head", PrimitiveType::Box, {0.05f, 0.22f, 0}, {0.42f, 0.4f, 0.42f}, {0.1f, 0.1f, 0.12f, 1});
  Glow(r.head, "Slit", PrimitiveType::Box, {0.05f, 0.25f, 0.22f}, {0.34f, 0.05f, 0.02f}, glm::vec3(1.0f));
  Limbs(r, 1.0f, 0.95f, 0.14f, 0.18f, {0.1f, 0.8f, 0.9f, 1.0f});
  r.pose->stride = 50.0f;
  return r;
}

void AddSkin(Monster* monster, const Rig& rig) {
  monster->SkinArray.push_back({rig.skin, rig.skin->name(), nullptr});
}

}  // namespace

engine::GameObject* BuildBlue(engine::Scene& scene) {
  engine::GameObject* go = Root(scene, "Blue");
  Agent(go, 0.0f);
  go->AddComponent<engine::SphereCollider>(kBodyRadius, glm::vec3(0, kBodyHeight, 0))->SetIsTrigger(true);
  auto* foot = Loop(go, "monster_footstep", 0.9f);
  auto* mouth = Loop(go, "monster_growl", 0.7f);
  auto* blue = go->AddComponent<Blue>();
  go->AddComponent<DebugDrawHook>()->drawable = blue;
  blue->navMeshAgent = go->GetComponent<engine::NavMeshAgent>();
  blue->audio_Foot = foot;
  blue->audio_Mouth = mouth;
  blue->FieldOfView = Eyes(go, kBlueSight, kBlueAngle, kEyeHeight);
  engine::GameObject* zone = Child(go, "CatchZone", {0.0f, 1.0f, 0.45f});
  zone->AddComponent<engine::SphereCollider>(kBlueCatchRadius)->SetIsTrigger(true);
  auto* catchZone = zone->AddComponent<Blue_CatchZone>();
  catchZone->blue = blue;
  catchZone->monster = blue;
  blue->DeadView = DeadView(go, 1.45f, 1.4f, -28.0f);  // up into a head 2.2 to 2.4 high
  // Skin slots: HALT 0, SEEK 1, BLUE 2, RIVOZ 3.
  AddSkin(blue, BlueHalt(go));
  AddSkin(blue, BlueSeek(go));
  AddSkin(blue, BlueBlue(go));
  Rig rivoz = BlueRivoz(go);
  auto* turn = rivoz.skin->AddComponent<Rivoz_ChangeAnim>();
  turn->blueController = blue;
  rivoz.animator->SetClipEndEvent([turn](const std::string& state) {
    if (state == Monster::kTurn) turn->ChangeAnimToChase();
  });
  AddSkin(blue, rivoz);
  return go;
}

engine::GameObject* BuildGreen(engine::Scene& scene) {
  engine::GameObject* go = Root(scene, "Green");
  Agent(go, 0.0f);
  // Its own trigger is the catch volume (and opens doors: it carries the monster tag).
  go->AddComponent<engine::SphereCollider>(kGreenCatchRadius, glm::vec3(0, 0.9f, 0))->SetIsTrigger(true);
  auto* walking = Loop(go, "monster_footstep", 0.8f);
  auto* scream = Loop(go, "monster_scream", 1.0f, false);
  auto* green = go->AddComponent<Green>();
  go->AddComponent<DebugDrawHook>()->drawable = green;
  green->navMeshAgent = go->GetComponent<engine::NavMeshAgent>();
  green->AS_Walking = walking;
  green->AS_Scream = scream;
  green->DeadView = DeadView(go, 1.2f, 1.5f, 10.0f);  // the crawler's maw, the orbs, the heads
  // Skin slots: GREEN 0, SCREECH 1, EYES 2, FIGURE 3.
  AddSkin(green, GreenGreen(go));
  AddSkin(green, GreenScreech(go));
  AddSkin(green, GreenEyes(go));
  AddSkin(green, GreenFigure(go));
  return go;
}

engine::GameObject* BuildOrange(engine::Scene& scene) {
  engine::GameObject* go = Root(scene, "Orange");
  Agent(go, kOrangeBaseOffset);
  go->AddComponent<engine::SphereCollider>(kBodyRadius, glm::vec3(0, kBodyHeight - kOrangeBaseOffset, 0))
      ->SetIsTrigger(true);
  auto* fire = Loop(go, "monster_fire", 0.8f);
  auto* run = Loop(go, "monster_run", 0.8f);
  auto* scream = Loop(go, "monster_growl", 0.5f);
  auto* orange = go->AddComponent<Orange>();
  go->AddComponent<DebugDrawHook>()->drawable = orange;
  orange->navMeshAgent = go->GetComponent<engine::NavMeshAgent>();
  orange->audio_Fire = fire;
  orange->AS_Run = run;
  orange->AS_Scream = scream;
  orange->FieldOfView = Eyes(go, kOrangeSight, kOrangeAngle, kEyeHeight - kOrangeBaseOffset);
  engine::GameObject* zone = Child(go, "CatchZone", {0.0f, 0.0f, 0.45f});
  zone->AddComponent<engine::SphereCollider>(kOrangeCatchRadius)->SetIsTrigger(true);
  zone->AddComponent<Orange_CatchZone>()->orange = orange;
  orange->DeadView = DeadView(go, 0.45f, 1.3f, -18.0f);  // its origin is 1 m up
  // Skin slots: ORANGE 0, GLITCH 1.
  AddSkin(orange, OrangeOrange(go));
  AddSkin(orange, OrangeGlitch(go));
  return go;
}

engine::GameObject* BuildFlameLine(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateGameObject("Flame_Line");
  go->SetActive(false);
  auto* line = go->AddComponent<Flame_Line>();
  auto strand = [](engine::GameObject* parent, const std::string& name, float lift, float width,
                   const glm::vec4& a, const glm::vec4& b) {
    engine::GameObject* s = parent->scene().CreateGameObject(name);
    s->transform()->SetParent(parent->transform(), false);
    auto* lr = s->AddComponent<engine::LineRenderer>();
    lr->additive = true;
    lr->startWidth = lr->endWidth = width;
    lr->startColor = a;
    lr->endColor = b;
    // The strand's lift above the floor rides in its first point until the line is laid.
    lr->SetPositionCount(1);
    lr->SetPosition(0, glm::vec3(0.0f, lift, 0.0f));
    return lr;
  };
  engine::GameObject* flame = scene.CreateGameObject("LineFlame");
  flame->transform()->SetParent(go->transform(), false);
  auto* flameLook = flame->AddComponent<Orange_LineFlame>();
  flameLook->Line1 =
      strand(flame, "Line1", 0.05f, 0.45f, {1.0f, 0.3f, 0.02f, 0.9f}, {0.9f, 0.15f, 0.0f, 0.9f});
  flameLook->Line2 =
      strand(flame, "Line2", 0.12f, 0.3f, {1.0f, 0.6f, 0.1f, 0.8f}, {1.0f, 0.45f, 0.05f, 0.8f});
  flameLook->Line3 = strand(flame, "Line3", 0.2f, 0.16f, {1.0f, 0.9f, 0.4f, 0.7f}, {1.0f, 0.8f, 0.3f, 0.7f});
  flameLook->Line4 = strand(flame, "Line4", 0.3f, 0.08f, {1.0f, 1.0f, 0.8f, 0.5f}, {1.0f, 0.95f, 0.6f, 0.5f});
  flameLook->lines = {flameLook->Line1, flameLook->Line2, flameLook->Line3, flameLook->Line4};
  flameLook->to = glm::vec2(10.0f, 0.0f);
  engine::GameObject* spectrum = scene.CreateGameObject("LineSpectrum");
  spectrum->transform()->SetParent(go->transform(), false);
  auto* spectrumLook = spectrum->AddComponent<Orange_LineSpectrum>();
  spectrumLook->Line_Spectrum =
      strand(spectrum, "Line_Spectrum", 0.06f, 0.4f, {0.1f, 0.9f, 1.0f, 0.85f}, {1.0f, 0.15f, 0.9f, 0.85f});
  spectrumLook->lines = {spectrumLook->Line_Spectrum};
  spectrumLook->to = glm::vec2(0.0f, 10.0f);
  line->LineFlame = flame;
  line->LineSpectrum = spectrum;
  go->AddComponent<LineRendererSmoother>()->Line = flameLook->Line1;
  return go;
}

void RegisterAll(engine::Engine& eng) {
  engine::Resources& r = eng.resources();
  auto reg = [&r](const char* name, engine::GameObject* (*build)(engine::Scene&)) {
    if (!r.Has(name)) r.Register(name, [build](engine::Scene& s) { return build(s); });
  };
  reg("Blue", &BuildBlue);
  reg("Green", &BuildGreen);
  reg("Orange", &BuildOrange);
  reg("Flame_Line", &BuildFlameLine);
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(eng)) {
    engine::Layers& layers = physics->layers();
    if (layers.LayerToName(kMonsterLayer).empty()) layers.Register(kMonsterLayer, "Monster");
  }
}

}  // namespace MonsterTemplates
