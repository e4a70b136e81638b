// Templates of the world objects (items, containers, victory door), the player body and the
// managers made from resources, and the object pool's authored entries.
#include "src/game/WorldTemplates.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "src/art/GameTextures.h"
#include "src/art/ItemAtlases.h"
#include "src/boosters/BoosterTemplates.h"
#include "src/boosters/Compass.h"
#include "src/boosters/IndicatorArrow.h"
#include "src/core/Constant.h"
#include "src/game/GameManager.h"
#include "src/minigames/rules/Tablet.h"
#include "src/player/FirstPersonController.h"
#include "src/player/PickUpController.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerInputState.h"
#include "src/ui/VictoryDoor.h"
#include "src/world/CageController.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/FoodOrange_Machine.h"
#include "src/world/MapBuilder.h"
#include "src/world/ObjectInMinimap.h"
#include "src/world/WorldTags.h"

namespace WorldTemplates {

using namespace WorldTags;

namespace {

// Body sizes (scene units). Items are hand-sized; containers come up to the chest so the player
// sees into the slots; the pick-up volume reaches a little past the body.
constexpr float kTesseractSize = 0.45f;
// The box collider and the mesh both take their size from this value, so changing it keeps what is
// seen and what collides the same.
constexpr glm::vec3 kFoodboxSize{0.5f, 0.35f, 0.4f};
constexpr glm::vec3 kPinSize{0.12f, 0.4f, 0.12f};
// The trigger sphere shares the collision box's centre and must enclose the box. The tesseract,
// the largest item, has a half diagonal of about 0.39, well inside 0.6.
constexpr float kItemTriggerRadius = 0.6f;
constexpr float kItemMass = 0.5f;
constexpr glm::vec3 kShelfSize{1.8f, 1.8f, 0.6f};
constexpr glm::vec3 kMachineSize{1.0f, 1.4f, 0.8f};
// The delivery volume reaches well in front of the body, so walking up to it delivers.
constexpr float kDeliveryReach = 0.9f;
constexpr float kContainerMass = 40.0f;
constexpr float kPlayerRadius = 0.35f;
constexpr float kPlayerHeight = 1.8f;
constexpr float kPickUpRadius = 0.9f;
constexpr float kOutlineRadius = 3.0f;
constexpr glm::vec3 kDoorSize{1.6f, 2.4f, 0.6f};

// Returns the object switched off, and the caller or the pool's user has to show it. Of the
// builders here, MainCharacter_ alone switches its root on before returning.
engine::GameObject* Root(engine::Scene& scene, const std::string& name) {
  engine::GameObject* go = scene.CreateGameObject(name);
  // Components wake at the first showing, with every field set.
  go->SetActive(false);
  return go;
}

// The position is in the parent's space, so nested children add up: the indicator arrow hangs from
// the camera root and moves with it, not with the body's origin.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name,
                          const glm::vec3& localPosition) {
  engine::GameObject* go = parent->scene().CreateGameObject(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(localPosition);
  return go;
}

// Puts the renderer on a child of its own, so the scale that stretches the unit primitive never
// reaches the parent's colliders or the sibling parts. The renderer is returned so the caller can
// add texture, emission or transparency.
engine::MeshRenderer* Mesh(engine::GameObject* parent, const std::string& name,
                           engine::PrimitiveType primitive, const glm::vec3& localPosition,
                           const glm::vec3& scale, const glm::vec4& color) {
  engine::GameObject* go = Child(parent, name, localPosition);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<engine::MeshRenderer>(primitive);
  mr->SetColor(color);
  return mr;
}

// Minimap marker sizes in panel units: items a little smaller than the containers they go to.
constexpr glm::vec2 kItemMarkerSize{46.0f, 46.0f};
constexpr glm::vec2 kContainerMarkerSize{60.0f, 60.0f};

// Tesseract has no case of its own and shares the default, so a new item type shows the tesseract
// marker until it gets a case here.
const char* ItemMarker(PICKUP_ITEM_TYPE type) {
  switch (type) {
    case PICKUP_ITEM_TYPE::FOOD_BOX:
      return art::tex::kMarkerFoodbox;
    case PICKUP_ITEM_TYPE::FUSE:
      return art::tex::kMarkerFuse;
    case PICKUP_ITEM_TYPE::PIN:
      return art::tex::kMarkerPin;
    default:
      return art::tex::kMarkerTesseract;
  }
}

/// The minimap registration of a template; shown only while the minimap is unlocked (level 1).
ObjectInMinimap* Tracked(engine::GameObject* go, VISIBLE_IN_MINIMAP_TYPE type, const char* sprite,
                         glm::vec2 size) {
  auto* oim = go->AddComponent<ObjectInMinimap>();
  oim->_type = type;
  oim->sprite = sprite;
  oim->sizeDelta = size;
  oim->level = 1;
  return oim;
}

// Builds what the item kinds share; Kind must offer the fields Trigger, Collision,
// PICKUP_ITEM_TYPE and outline. No mesh is made here: the caller adds one and must then set the
// outline's target, plus mat where the kind is textured.
template <typename Kind>
engine::GameObject* Item(engine::Scene& scene, const std::string& name, PICKUP_ITEM_TYPE type,
                         const glm::vec3& size) {
  engine::GameObject* go = Root(scene, name);
  go->SetTag(kDropItemTag);
  go->SetLayer(kItemLayer);
  // Lifts the colliders by half the height so the object's origin lies at its underside. A
  // tesseract 0.45 high gets its centre at 0.225 and rests on the floor when placed at floor
  // height.
  const glm::vec3 center(0.0f, size.y * 0.5f, 0.0f);
  auto* collision = go->AddComponent<engine::BoxCollider>(size, center);
  auto* trigger = go->AddComponent<engine::SphereCollider>(kItemTriggerRadius, center);
  trigger->SetIsTrigger(true);
  // The body makes the item fall and roll on its solid box, while the trigger sphere reports
  // overlaps without pushing anything.
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->SetMass(kItemMass);
  auto* outline = go->AddComponent<Outline>();
  auto* item = go->AddComponent<Kind>();
  item->Trigger = trigger;
  item->Collision = collision;
  item->PICKUP_ITEM_TYPE = type;
  item->outline = outline;
  // Items roll and are carried about: their markers follow them.
  Tracked(go, VISIBLE_IN_MINIMAP_TYPE::DYNAMIC, ItemMarker(type), kItemMarkerSize);
  return go;
}

engine::GameObject* Tesseract_(engine::Scene& scene) {
  const glm::vec3 size(kTesseractSize);
  engine::GameObject* go = Item<Tesseract>(scene, "Tesseract", PICKUP_ITEM_TYPE::TESSERACT, size);
  engine::MeshRenderer* mesh =
      Mesh(go, "Mesh", engine::PrimitiveType::Box, {0, size.y * 0.5f, 0}, size, glm::vec4(1));
  // Texture and tiling come from the same atlas record and belong together: with the tiling of
  // another atlas the faces would show the wrong part of the picture.
  mesh->SetTexture(art::TesseractAtlas().texture);
  mesh->SetTextureScale(art::TesseractAtlas().tiling);
  go->GetComponent<Tesseract>()->mat = mesh;
  go->GetComponent<Outline>()->target = mesh;
  return go;
}

engine::GameObject* Foodbox_(engine::Scene& scene) {
  engine::GameObject* go = Item<Foodbox>(scene, "Foodbox", PICKUP_ITEM_TYPE::FOOD_BOX, kFoodboxSize);
  engine::MeshRenderer* mesh =
      Mesh(go, "Mesh", engine::PrimitiveType::Box, {0, kFoodboxSize.y * 0.5f, 0}, kFoodboxSize, glm::vec4(1));
  mesh->SetTexture(art::FoodboxAtlas().texture);
  mesh->SetTextureScale(art::FoodboxAtlas().tiling);
  go->GetComponent<Foodbox>()->mat = mesh;
  go->GetComponent<Outline>()->target = mesh;
  return go;
}

engine::GameObject* Fuse_(engine::Scene& scene) {
  // The mesh below is scaled by half of the height because of the primitive's own height: 0.4 *
  // 0.5 = 0.2, times 2 gives 0.4 again, equal to the collision box.
  const glm::vec3 size(0.2f, 0.4f, 0.2f);
  engine::GameObject* go = Item<Fuse>(scene, "Fuse", PICKUP_ITEM_TYPE::FUSE, size);
  // The cylinder primitive is 2 high and 1 wide.
  engine::MeshRenderer* mesh = Mesh(go, "Body", engine::PrimitiveType::Cylinder, {0, size.y * 0.5f, 0},
                                    {size.x, size.y * 0.5f, size.z}, glm::vec4(1));
  mesh->SetTexture(art::FuseAtlas().texture);
  mesh->SetTextureScale(art::FuseAtlas().tiling);
  go->GetComponent<Fuse>()->mat = mesh;
  go->GetComponent<Outline>()->target = mesh;
  return go;
}

// Unlike the other three items the pin is plainly coloured: it takes no atlas texture and leaves
// mat unset.
engine::GameObject* Pin_(engine::Scene& scene) {
  engine::GameObject* go = Item<Pin>(scene, "Pin", PICKUP_ITEM_TYPE::PIN, kPinSize);
  engine::MeshRenderer* mesh =
      Mesh(go, "Body", engine::PrimitiveType::Cylinder, {0, kPinSize.y * 0.5f, 0},
           {kPinSize.x, kPinSize.y * 0.5f, kPinSize.z}, glm::vec4(0.85f, 0.7f, 0.2f, 1));
  mesh->material().specular = 0.6f;
  // The cap is centred on the top end of the body, at y = 0.4, so its upper half stands above the
  // collision box. It is decoration and is not part of the outline, whose target is the body
  // alone.
  Mesh(go, "Cap", engine::PrimitiveType::Sphere, {0, kPinSize.y, 0}, glm::vec3(0.16f),
       glm::vec4(0.8f, 0.2f, 0.2f, 1));
  go->GetComponent<Outline>()->target = mesh;
  return go;
}

// What differs between the container kinds. The size drives the body, both colliders and the slot
// grid together, so one change here moves them all. The builders fill it by position, so the field
// order matters.
struct ContainerLook {
  glm::vec3 size;
  glm::vec4 color;
  const char* icon;
  int slots;
  const char* minimapMarker;
};

// The pointer to member lets one function fill a list that each kind names differently, such as
// ContainBox_Pos or ContainPin_Pos. The slot transforms are appended in filling order, so an index
// in that list is also the slot's number.
template <typename Kind>
engine::GameObject* Container(engine::Scene& scene, const std::string& name, PICKUP_ITEM_TYPE type,
                              const ContainerLook& look, std::vector<engine::Transform*> Kind::*slotList) {
  engine::GameObject* go = Root(scene, name);
  go->SetLayer(kContainerLayer);
  const glm::vec3 size = look.size;
  go->AddComponent<engine::BoxCollider>(size, glm::vec3(0, size.y * 0.5f, 0));
  // Widens the body by half of kDeliveryReach on each side and by all of it in front and behind.
  // For the shelf (1.8, 1.8, 0.6) this gives 2.7 by 2.0 by 2.4: 0.45 beyond each side and 0.9
  // beyond front and back.
  const glm::vec3 reach(size.x + kDeliveryReach, size.y + 0.2f, size.z + 2.0f * kDeliveryReach);
  go->AddComponent<engine::BoxCollider>(reach, glm::vec3(0, reach.y * 0.5f, 0))->SetIsTrigger(true);
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->SetMass(kContainerMass);
  Mesh(go, "Body", engine::PrimitiveType::Box, {0, size.y * 0.5f, 0}, size, look.color);
  // A darker panel whose back lies flush with the body's front and which stands out by 0.02, so
  // the two surfaces do not flicker through each other. The slots sit at 0.05, in front of it.
  Mesh(go, "Face", engine::PrimitiveType::Box, {0, size.y * 0.5f, size.z * 0.5f + 0.01f},
       {size.x * 0.9f, size.y * 0.8f, 0.02f}, look.color * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f));
  auto* marker = go->AddComponent<PointMaker>();
  marker->SetIcon(look.icon);
  auto* container = go->AddComponent<Kind>();
  container->_ContainedType = type;
  container->pointMaker = marker;
  // Containers stand where the level puts them; a cage that moves one refreshes its marker.
  Tracked(go, VISIBLE_IN_MINIMAP_TYPE::STATIC, look.minimapMarker, kContainerMarkerSize);
  // Slots sit in rows across the front face, filled left to right, bottom to top.
  const int perRow = 4;
  // Division rounded up: 8 slots give (8 + 3) / 4 = 2 rows, and 6 slots give 9 / 4 = 2 rows, the
  // second one half filled.
  const int rows = (look.slots + perRow - 1) / perRow;
  for (int i = 0; i < look.slots; ++i) {
    const int col = i % perRow;
    const int row = i / perRow;
    // Centres each slot in its quarter of the width. On the shelf column 0 is at 0.125 * 1.8 - 0.9
    // = -0.675 and column 3 at 0.675. A short last row keeps the same columns, so it fills from
    // the left and is not centred.
    const float x = (static_cast<float>(col) + 0.5f) / perRow * size.x - size.x * 0.5f;
    // The rows share the middle 80 percent of the height, the same band the face panel covers. For
    // the shelf row 0 is at 0.25 * 1.44 + 0.18 = 0.54 and row 1 at 1.26.
    const float y =
        (static_cast<float>(row) + 0.5f) / static_cast<float>(rows) * size.y * 0.8f + size.y * 0.1f;
    engine::GameObject* slot = Child(go, "Slot_" + std::to_string(i), {x, y, size.z * 0.5f + 0.05f});
    // An object parented here with a local scale of 1 shrinks to 60 percent: a tesseract of 0.45
    // becomes 0.27 and fits the shelf's column spacing of 0.45.
    slot->transform()->SetLocalScale(glm::vec3(0.6f));
    (container->*slotList).push_back(slot->transform());
  }
  return go;
}

// Builds the body with its sensors and camera root, then links the components, and shows the
// object last. The links go both ways, so every component must exist before the assignments at the
// end.
engine::GameObject* MainCharacter_(engine::Scene& scene) {
  engine::Engine& eng = scene.engine();
  engine::GameObject* go = Root(scene, "MainCharacter");
  go->SetTag(kPlayerTag);
  go->SetLayer(kPlayerLayer);
  auto* motor = go->AddComponent<engine::CharacterMotor>(kPlayerRadius, kPlayerHeight);
  // Items never block the body: walking over them picks them up.
  motor->collisionMask = engine::kAllLayers & ~engine::LayerBit(kItemLayer);
  auto* input = go->AddComponent<PlayerInputState>();
  auto* dispatcher = go->AddComponent<PlayerInput>();
  auto* fps = go->AddComponent<FirstPersonController>();
  // Stays null when the engine has no audio device, and the player then receives a null
  // AudioSource; code that plays steps has to allow for that.
  engine::AudioSourceComponent* steps = nullptr;
  if (auto* device = eng.Get<engine::AudioDevice>())
    steps = go->AddComponent<engine::AudioSourceComponent>(*device);

  // One transform serves the motor, the view, the held item and the indicator arrow, so all of
  // them follow the same point. Replacing it means changing each of those links.
  engine::GameObject* cameraRoot = Child(go, "PlayerCameraRoot", PlayerController::kCameraRootPosition);
  motor->SetCameraRoot(cameraRoot->transform());

  engine::GameObject* pickUp = Child(go, "PickUpController", glm::vec3(0, 0.6f, 0));
  pickUp->SetLayer(kPlayerLayer);
  pickUp->AddComponent<engine::SphereCollider>(kPickUpRadius)->SetIsTrigger(true);
  auto* pick = pickUp->AddComponent<PickUpController>();
  pick->Holder = cameraRoot->transform();

  // The wider sphere sits on its own child, apart from the pick-up sphere, so that each handler
  // shares its object with one trigger volume: 0.9 for picking up, 3.0 for this check.
  engine::GameObject* check = Child(go, "CheckDropItem", glm::vec3(0, 0.6f, 0));
  check->SetLayer(kPlayerLayer);
  check->AddComponent<engine::SphereCollider>(kOutlineRadius)->SetIsTrigger(true);
  check->AddComponent<CheckDropItem>();

  engine::GameObject* arrow = Child(cameraRoot, "IndicatorArrow", glm::vec3(0, -0.35f, 0.9f));
  Mesh(arrow, "Arrow", engine::PrimitiveType::Box, glm::vec3(0), {0.06f, 0.02f, 0.3f},
       {0.3f, 1.0f, 0.45f, 1.0f})
      ->material()
      .emissive = glm::vec3(0.8f);
  auto* indicator = arrow->AddComponent<IndicatorArrow>();
  // Switched off by itself, so that showing the whole character at the end does not show the arrow
  // too.
  arrow->SetActive(false);

  auto* player = go->AddComponent<PlayerController>();
  player->PickUpController = pick;
  player->CameraRoot = cameraRoot->transform();
  player->starterAssetsInputs = input;
  player->playerInput = dispatcher;
  player->FPS_Controller = fps;
  player->AudioSource = steps;
  player->IndicatorArrow = indicator;
  // The movement component and the player controller refer to each other, so both are added first
  // and linked afterwards.
  fps->motor = motor;
  fps->input = input;
  fps->CinemachineCameraTarget = cameraRoot->transform();
  fps->PlayerController = player;
  fps->MoveSpeed = Constant::max_Speed_Player;
  // Has to stay the last step: the components wake here and may read the links set above. Shown
  // any earlier, they would find null fields.
  go->SetActive(true);
  return go;
}

// The one collider is a trigger as large as the opening, so the door can be walked into. Posts,
// lintel and light are drawn only and block nothing.
engine::GameObject* VictoryDoor_(engine::Scene& scene) {
  engine::GameObject* go = Root(scene, "VictoryDoor");
  go->AddComponent<engine::BoxCollider>(kDoorSize, glm::vec3(0, kDoorSize.y * 0.5f, 0))->SetIsTrigger(true);
  const glm::vec4 frame(0.15f, 0.5f, 0.25f, 1.0f);
  Mesh(go, "PostL", engine::PrimitiveType::Box, {-kDoorSize.x * 0.5f, kDoorSize.y * 0.5f, 0},
       {0.12f, kDoorSize.y, 0.2f}, frame);
  Mesh(go, "PostR", engine::PrimitiveType::Box, {kDoorSize.x * 0.5f, kDoorSize.y * 0.5f, 0},
       {0.12f, kDoorSize.y, 0.2f}, frame);
  // The posts are centred on the edges of the opening, x = -0.8 and 0.8, and are 0.12 thick. The
  // extra 0.12 makes the lintel 1.72 wide, which ends level with their outer faces at 0.86.
  Mesh(go, "Lintel", engine::PrimitiveType::Box, {0, kDoorSize.y, 0}, {kDoorSize.x + 0.12f, 0.12f, 0.2f},
       frame);
  engine::MeshRenderer* light = Mesh(go, "Light", engine::PrimitiveType::Box, {0, kDoorSize.y * 0.5f, 0},
                                     {kDoorSize.x, kDoorSize.y, 0.02f}, {0.6f, 1.0f, 0.7f, 0.6f});
  light->material().emissive = glm::vec3(1.0f);
  // The pane's colour has an alpha of 0.6, which needs this flag to blend with what is behind it.
  light->material().transparent = true;
  go->AddComponent<VictoryDoor>();
  return go;
}

// Cages: bars 5 cm thick, the land cage round a container (the pin machine sits off centre at
// (-0.7, 0, 1)), the ceiling cage's floor above the reach of the player's pick-up volume.
constexpr float kBar = 0.05f;
// The box reaches further to the front than to the back to take in the pin machine, so its middle
// is at z = 0.4 and not at the cage's origin. The flash effect uses that middle.
constexpr glm::vec3 kLandCageMin{-1.5f, 0.0f, -1.1f};
constexpr glm::vec3 kLandCageMax{1.5f, 2.4f, 1.9f};
constexpr float kCeilingFloorY = 2.2f;
constexpr float kCeilingTopY = 3.2f;
constexpr float kCeilingHalf = 1.0f;
constexpr glm::vec3 kTerminalTrigger{1.6f, 2.0f, 1.6f};
const glm::vec4 kBarColor{0.42f, 0.45f, 0.5f, 1.0f};

/// A terminal with its trigger volume, facing +z.
Tablet* Terminal(engine::GameObject* parent, const glm::vec3& at) {
  // The trigger volume and the tablet share this object, and the volume's underside is at the
  // object's origin, so the given position is the spot on the ground.
  engine::GameObject* go = Child(parent, "Tablet", at);
  go->AddComponent<engine::BoxCollider>(kTerminalTrigger, glm::vec3(0, kTerminalTrigger.y * 0.5f, 0))
      ->SetIsTrigger(true);
  return Tablet::AddTo(go, true);
}

/// One side of bars: a solid panel the body cannot pass, drawn as upright bars.
engine::GameObject* BarWall(engine::GameObject* parent, const std::string& name, const glm::vec3& min,
                            const glm::vec3& max, bool solid) {
  // The object is placed at the middle of the box from min to max, so the collider needs no offset
  // and the bars can be laid out evenly about zero.
  const glm::vec3 size = max - min;
  engine::GameObject* go = Child(parent, name, (min + max) * 0.5f);
  go->SetLayer(10);  // the doors' layer: solid to the motor, seen through by nobody in particular
  if (solid) go->AddComponent<engine::BoxCollider>(size);
  const bool alongX = size.x >= size.z;
  const float length = alongX ? size.x : size.z;
  // Counts the gaps, not the bars; the loop runs one further to close the far end. A side 2.0 long
  // gives 2.0 / 0.3 = 6 gaps, so 7 bars about 0.33 apart. The minimum of 2 keeps a bar at both
  // ends and one between them, and avoids a division by zero below.
  const int bars = std::max(2, static_cast<int>(length / 0.3f));
  for (int i = 0; i <= bars; ++i) {
    const float t = -0.5f * length + length * static_cast<float>(i) / static_cast<float>(bars);
    const glm::vec3 at = alongX ? glm::vec3(t, 0, 0) : glm::vec3(0, 0, t);
    Mesh(go, "Bar", engine::PrimitiveType::Box, at, {kBar, size.y, kBar}, kBarColor);
  }
  Mesh(go, "Rail", engine::PrimitiveType::Box, {0, size.y * 0.5f, 0},
       alongX ? glm::vec3(length, kBar, kBar) : glm::vec3(kBar, kBar, length), kBarColor);
  return go;
}

// The effect waits switched off and plays when it is switched on. To play it again the object must
// first be switched off. The end colour has an alpha of 0, so the particles fade out.
engine::GameObject* FlashFx(engine::GameObject* parent, const glm::vec3& at) {
  engine::GameObject* go = Child(parent, "FXFlash", at);
  auto* fx = go->AddComponent<engine::ParticleBurst>();
  fx->burstCount = 40;
  fx->speedMin = 1.0f, fx->speedMax = 3.0f;
  fx->startColor = glm::vec4(0.5f, 1.0f, 0.6f, 1.0f);
  fx->endColor = glm::vec4(0.2f, 1.0f, 0.3f, 0.0f);
  fx->playOnEnable = true;
  go->SetActive(false);
  return go;
}

// One object carries both kinds of cage under a single controller, each with its own terminal and
// flash. Both are built around the same origin, so the placed position is the ground point under
// either of them.
engine::GameObject* CageController_(engine::Scene& scene) {
  engine::GameObject* go = Root(scene, "CageController");
  auto* controller = go->AddComponent<CageController>();

  engine::GameObject* land = Child(go, "LandCage", glm::vec3(0));
  auto* lc = land->AddComponent<LandCage>();
  lc->ContainerPos = Child(land, "ContainerPos", glm::vec3(0))->transform();
  const glm::vec3 a = kLandCageMin, b = kLandCageMax;
  // Four sides and a top; there is no bottom panel, since the cage stands on the ground. The
  // navigation obstacle is appended to this same list below, so code that walks the list meets one
  // entry that has no bars.
  lc->iron_cages = {
      BarWall(land, "Bars_Back", {a.x, a.y, a.z}, {b.x, b.y, a.z + kBar}, true),
      BarWall(land, "Bars_Front", {a.x, a.y, b.z - kBar}, {b.x, b.y, b.z}, true),
      BarWall(land, "Bars_Left", {a.x, a.y, a.z}, {a.x + kBar, b.y, b.z}, true),
      BarWall(land, "Bars_Right", {b.x - kBar, a.y, a.z}, {b.x, b.y, b.z}, true),
      BarWall(land, "Bars_Top", {a.x, b.y - kBar, a.z}, {b.x, b.y, b.z}, true),
  };
  {
    // Shown and hidden with the bars: while they stand, agents keep out of the cage's place.
    const float side = 2.0f * MapBuilder::kCageNavHalfSide;
    engine::GameObject* block =
        Child(land, "NavObstacle", glm::vec3(0.0f, 0.5f * MapBuilder::kCageNavHeight, 0.0f));
    block->AddComponent<engine::NavMeshObstacle>(glm::vec3(0.0f),
                                                 glm::vec3(side, MapBuilder::kCageNavHeight, side));
    lc->iron_cages.push_back(block);
  }
  // The trigger is 1.6 deep, so with its centre at z = 2.9 it runs from 2.1 to 3.7. It starts 0.2
  // outside the front bars, and the player can use the terminal without entering the cage.
  lc->tablet = Terminal(land, {1.0f, 0.0f, b.z + 1.0f});
  lc->FXFlash = FlashFx(land, {0, 1.2f, 0.4f});

  engine::GameObject* ceiling = Child(go, "Ceiling_Cage", glm::vec3(0));
  auto* cc = ceiling->AddComponent<Ceiling_Cage>();
  engine::GameObject* body = Child(ceiling, "OtherCage", glm::vec3(0));
  const float h = kCeilingHalf, y0 = kCeilingFloorY, y1 = kCeilingTopY;
  // The floor holds the items up; the sides keep them from rolling off.
  engine::GameObject* floor = Child(body, "Floor", {0, y0 - kBar * 0.5f, 0});
  // The plate is centred half its thickness below y0, which puts its upper surface at exactly 2.2.
  floor->AddComponent<engine::BoxCollider>(glm::vec3(2 * h, kBar, 2 * h));
  Mesh(floor, "Mesh", engine::PrimitiveType::Box, glm::vec3(0), {2 * h, kBar, 2 * h}, kBarColor);
  BarWall(body, "Bars_Back", {-h, y0, -h}, {h, y1, -h + kBar}, true);
  BarWall(body, "Bars_Front", {-h, y0, h - kBar}, {h, y1, h}, true);
  BarWall(body, "Bars_Left", {-h, y0, -h}, {-h + kBar, y1, h}, true);
  BarWall(body, "Bars_Right", {h - kBar, y0, -h}, {h, y1, h}, true);
  // Chains up to the ceiling.
  for (float x : {-h, h})
    Mesh(body, "Chain", engine::PrimitiveType::Box, {x, y1 + 0.4f, 0}, {kBar, 0.8f, kBar}, kBarColor);
  // Holds the floor, sides and chains. The item places, terminal and flash hang from the parent
  // instead, so switching this object off leaves them as they are.
  cc->OtherCage = body;
  // Three columns at x = -0.6, 0 and 0.6, and rows at z = -0.35 and 0.35; slot 4 is at (0, 0.35).
  // A third row would land at z = 1.05, outside the half width of 1.0, so more than six slots need
  // another layout. The places are 0.05 above the floor, so items settle onto it.
  for (int i = 0; i < Ceiling_Cage::kSlots; ++i) {
    const glm::vec3 at(-0.6f + 0.6f * static_cast<float>(i % 3), y0 + 0.05f,
                       -0.35f + 0.7f * static_cast<float>(i / 3));
    cc->ListItemPos.push_back(Child(ceiling, "ItemPos" + std::to_string(i), at)->transform());
  }
  // The trigger spans z from 1.4 to 3.0, clear of the space under the cage, which ends at 1.0.
  cc->tablet = Terminal(ceiling, {0.0f, 0.0f, h + 1.2f});
  cc->FXFlash = FlashFx(ceiling, {0, y0, 0});

  controller->LandCage = lc;
  controller->Ceiling_Cage = cc;
  return go;
}

// The first registration of a name wins: a later builder is dropped without a message. This lets
// RegisterAll run again, and lets a template registered beforehand take the place of the one here.
void Register(engine::Resources& resources, const std::string& name, engine::Resources::Builder builder) {
  if (!resources.Has(name)) resources.Register(name, std::move(builder));
}

}  // namespace

// The match is exact and case-sensitive. An unknown name is logged and gives null, so the caller
// must test the result. The item comes back switched off.
engine::GameObject* BuildItem(engine::Scene& scene, const std::string& poolName) {
  if (poolName == "Tesseract") return Tesseract_(scene);
  if (poolName == "Foodbox") return Foodbox_(scene);
  if (poolName == "Fuse") return Fuse_(scene);
  if (poolName == "Pin") return Pin_(scene);
  engine::Log::Error("WorldTemplates: no item template \"" + poolName + "\".");
  return nullptr;
}

// Each branch pairs a component kind with the item type it accepts and with that kind's own slot
// list. The three must agree, and the spelling of the names is uneven ("light_machine" but
// "Electric_Machine"), so copy them exactly.
engine::GameObject* BuildContainer(engine::Scene& scene, const std::string& poolName) {
  if (poolName == "Box-shelf") {
    return Container<Box_Shelf>(
        scene, poolName, PICKUP_ITEM_TYPE::TESSERACT,
        {kShelfSize, {0.45f, 0.33f, 0.22f, 1}, art::tex::kIconTesseract, kShelfSlots, art::tex::kMarkerShelf},
        &Box_Shelf::ContainBox_Pos);
  }
  if (poolName == "Food_machine") {
    return Container<FoodMachine>(scene, poolName, PICKUP_ITEM_TYPE::FOOD_BOX,
                                  {kMachineSize,
                                   {0.75f, 0.45f, 0.15f, 1},
                                   art::tex::kIconFoodbox,
                                   kMachineSlots,
                                   art::tex::kMarkerFoodMachine},
                                  &FoodMachine::ContainFood_Pos);
  }
  if (poolName == "light_machine") {
    return Container<LightMachine>(scene, poolName, PICKUP_ITEM_TYPE::FUSE,
                                   {kMachineSize,
                                    {0.3f, 0.45f, 0.7f, 1},
                                    art::tex::kIconFuse,
                                    kMachineSlots,
                                    art::tex::kMarkerLightMachine},
                                   &LightMachine::ContainFuse_Pos);
  }
  if (poolName == "Electric_Machine") {
    return Container<ElectricMachine>(scene, poolName, PICKUP_ITEM_TYPE::PIN,
                                      {kMachineSize,
                                       {0.6f, 0.6f, 0.62f, 1},
                                       art::tex::kIconPin,
                                       kMachineSlots,
                                       art::tex::kMarkerElectricMachine},
                                      &ElectricMachine::ContainPin_Pos);
  }
  engine::Log::Error("WorldTemplates: no container template \"" + poolName + "\".");
  return nullptr;
}

// The door is returned switched off, while the character on the next line is returned already
// active.
engine::GameObject* BuildVictoryDoor(engine::Scene& scene) { return VictoryDoor_(scene); }
engine::GameObject* BuildMainCharacter(engine::Scene& scene) { return MainCharacter_(scene); }

// Each entry refers to a template by name, so a new entry needs a template registered under
// exactly the same spelling.
std::vector<ObjectPooling::ObjectPoolItems> PoolEntries() {
  // Amounts cover the largest level of the shipped configuration, so no level grows the pool.
  return {
      {"Tesseract", 6, "Tesseract", true},
      {"Foodbox", 5, "Foodbox", true},
      {"Fuse", 5, "Fuse", true},
      {"Pin", 5, "Pin", true},
      {"Box-shelf", 1, "Box-shelf", true},
      {"Food_machine", 1, "Food_machine", true},
      {"light_machine", 1, "light_machine", true},
      {"Electric_Machine", 1, "Electric_Machine", true},
      {"PickupItem_UI", 4, "PickupItem_UI", true},
      {"PopupText", 3, "PopupText", true},
      {"TutorialArrow", 1, "TutorialArrow", true},
      {"CageController", 2, "CageController", true},
      // Monster bodies (their templates are registered with the monsters).
      {"Blue", 3, "Blue", true},
      {"Green", 2, "Green", true},
      {"Orange", 1, "Orange", true},
      {"Flame_Line", 1, "Flame_Line", true},
      {"BoosterInGame", 3, "BoosterInGame", true},
  };
}

void RegisterAll(engine::Engine& eng) {
  engine::Resources& r = eng.resources();
  for (const char* name : {"Tesseract", "Foodbox", "Fuse", "Pin"}) {
    // The builder captures its own std::string copy of the name, so it does not depend on the loop
    // variable when it runs later.
    Register(r, name, [n = std::string(name)](engine::Scene& s) { return BuildItem(s, n); });
  }
  for (const char* name : {"Box-shelf", "Food_machine", "light_machine", "Electric_Machine"}) {
    Register(r, name, [n = std::string(name)](engine::Scene& s) { return BuildContainer(s, n); });
  }
  Register(r, "VictoryDoor", [](engine::Scene& s) { return VictoryDoor_(s); });
  Register(r, "CageController", [](engine::Scene& s) { return CageController_(s); });
  BoosterTemplates::Register(r);
  Register(r, "MainCharacter", [](engine::Scene& s) { return MainCharacter_(s); });
  Register(r, "PlayerFollowCamera", [](engine::Scene& s) {
    engine::GameObject* go = s.CreateGameObject("PlayerFollowCamera");
    go->AddComponent<engine::VirtualCamera>();
    return go;
  });
  Register(r, "UI_EventSystem", [](engine::Scene& s) {
    engine::GameObject* go = s.CreateGameObject("UI_EventSystem");
    // The input service is looked up when the template is built, not when it is registered, so it
    // can be added to the engine in between.
    go->AddComponent<engine::EventSystem>(s.engine().Get<engine::Input>());
    return go;
  });
  Register(r, "ObjectPooling", [](engine::Scene& s) {
    engine::GameObject* go = s.CreateGameObject("ObjectPooling");
    // The object is already active when the component is added, so the entries arrive after
    // AddComponent returns; code that runs within that call cannot count on them.
    go->AddComponent<ObjectPooling>()->itemsToPool = PoolEntries();
    return go;
  });
  Register(r, "GameManager", [](engine::Scene& s) {
    engine::GameObject* go = s.CreateGameObject("GameManager");
    go->AddComponent<GameManager>();
    return go;
  });
  // Without a physics world the layers stay unnamed and the templates are still registered. A
  // layer that already has a name keeps it.
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(eng)) {
    engine::Layers& layers = physics->layers();
    if (layers.LayerToName(kItemLayer).empty()) layers.Register(kItemLayer, "Item");
    if (layers.LayerToName(kContainerLayer).empty()) layers.Register(kContainerLayer, "Container");
    if (layers.LayerToName(kPlayerLayer).empty()) layers.Register(kPlayerLayer, "Player");
  }
}

void DressFoodOrangeMachine(engine::GameObject* host) {
  // The component itself marks an object as dressed, so a second call adds no second set of parts
  // or sound.
  if (!host || host->GetComponent<FoodOrange_Machine>()) return;
  auto* machine = host->AddComponent<FoodOrange_Machine>();
  Mesh(host, "Body1", engine::PrimitiveType::Box, {0, 0.6f, 0}, {0.8f, 1.2f, 0.6f}, {0.9f, 0.5f, 0.1f, 1});
  engine::MeshRenderer* body2 = Mesh(host, "Body2", engine::PrimitiveType::Box, {0, 1.3f, 0.2f},
                                     {0.5f, 0.12f, 0.3f}, {0.35f, 0.35f, 0.38f, 1});
  engine::MeshRenderer* body3 = Mesh(host, "Body3", engine::PrimitiveType::Box, {0, 0.4f, 0.32f},
                                     {0.4f, 0.25f, 0.05f}, {0.35f, 0.35f, 0.38f, 1});
  // The two parts that move are handed over as objects; Body1 stays fixed and the component gets
  // no link to it.
  machine->Body2 = body2->gameObject();
  machine->Body3 = body3->gameObject();
  // Without an audio device the machine gets no source, and AS keeps whatever value the component
  // gave it.
  if (auto* device = host->scene().engine().Get<engine::AudioDevice>()) {
    machine->AS = host->AddComponent<engine::AudioSourceComponent>(*device);
    machine->AS->source().SetClip(device->library().Find("claim"));
  }
}

}  // namespace WorldTemplates
