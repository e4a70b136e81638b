// Turns the map definition into scene objects (colliders, doors, zones, blockers, fixed objects) and navmesh
// input.
#include "src/world/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <tuple>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "src/art/GameTextures.h"
#include "src/data/DataMaker.h"
#include "src/minigames/rules/Tablet.h"
#include "src/world/BlueCage.h"
#include "src/world/CheckZone_Door.h"
#include "src/world/Door.h"
#include "src/world/DoorBlocker.h"
#include "src/world/MapController.h"
#include "src/world/RoomCulling.h"

namespace WorldLayers {
void Register(engine::Layers& layers) {
  const std::pair<int, const char*> names[] = {{kGround, "Ground"}, {kWall, "Wall"}, {kDoor, "Door"}};
  for (auto [index, name] : names) {
    if (layers.LayerToName(index).empty() && layers.NameToLayer(name) < 0) layers.Register(index, name);
  }
}
}  // namespace WorldLayers

namespace {

// Leaves: each spans local x in [-1, 0] from its hinge, 6 cm thick, inside the 20 cm wall. The
// collider stays a little lower than the opening so it never scrapes the lintel; the model fills
// the opening, so a shut door shows no slit of the room behind (which is then not drawn).
constexpr float kLeafWidth = 1.0f;
constexpr float kLeafThickness = 0.06f;
constexpr float kLeafHeightMargin = 0.05f;
// Iron leaves are 1.0 wide and as high as the opening, pivot 0.55 above the floor, 12 cm thick.
constexpr float kIronLeafThickness = 0.12f;

engine::GameObject* Child(engine::Scene& scene, engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// A child whose world rotation is the identity, centred on an axis-aligned world box: its box
// collider then has exactly the box's size.
engine::GameObject* AxisAlignedChild(engine::Scene& scene, engine::GameObject* parent,
                                     const std::string& name, const MapBox& box) {
  engine::GameObject* go = Child(scene, parent, name);
  go->transform()->SetPosition(box.center());
  go->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  return go;
}

// The centre and size of an axis-aligned world box in the local space of `t` (yaw-only rotations).
void LocalBox(const engine::Transform* t, const MapBox& box, glm::vec3& center, glm::vec3& size) {
  center = t->InverseTransformPoint(box.center());
  const glm::vec3 s = glm::inverse(t->rotation()) * box.size();
  size = glm::vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

engine::ColliderBox WorldBox(const MapBox& box) { return {box.center(), box.size(), glm::quat(1, 0, 0, 0)}; }

// Face bits of AppendBox.
enum Faces : unsigned { kPosX = 1, kNegX = 2, kPosY = 4, kNegY = 8, kPosZ = 16, kNegZ = 32, kAllFaces = 63 };

// For each face of a box: its normal axis and sign, and two in-plane axes U, V with U x V =
// normal, so the corners (u0,v0), (u1,v0), (u1,v1), (u0,v1) run counter-clockwise seen from outside.
struct BoxFace {
  unsigned bit;
  int axis, u, v;
  bool positive;
};
constexpr BoxFace kBoxFaces[] = {{kPosX, 0, 1, 2, true},  {kNegX, 0, 2, 1, false}, {kPosY, 1, 2, 0, true},
                                 {kNegY, 1, 0, 2, false}, {kPosZ, 2, 0, 1, true},  {kNegZ, 2, 1, 0, false}};

// Appends the chosen faces of a box, wound outwards, with texture coordinates in world units.
void AppendBox(engine::MeshData& mesh, const glm::vec3& min, const glm::vec3& max, unsigned faces) {
  const float tile = MapRenderMeshes::kSurfaceTile;
  for (const BoxFace& f : kBoxFaces) {
    if (!(faces & f.bit)) continue;
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    glm::vec3 normal(0.0f);
    normal[f.axis] = f.positive ? 1.0f : -1.0f;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : uv) {
      glm::vec3 p;
      p[f.axis] = f.positive ? max[f.axis] : min[f.axis];
      p[f.u] = c[0] ? max[f.u] : min[f.u];
      p[f.v] = c[1] ? max[f.v] : min[f.v];
      mesh.vertices.push_back({p, normal, glm::vec2(p[f.u], p[f.v]) / tile});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
  }
}

// A box model under `parent`: a child scaled to `size` around local `center`, drawn with `texture`.
void Model(engine::Scene& scene, engine::GameObject* parent, const glm::vec3& center, const glm::vec3& size,
           const char* texture, const glm::vec4& color, const glm::vec3& emissive = glm::vec3(0.0f)) {
  engine::GameObject* go = Child(scene, parent, "Model");
  go->transform()->SetLocalPosition(center);
  go->transform()->SetLocalScale(size);
  auto* r = go->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
  r->material().color = color;
  r->material().emissive = emissive;
  if (texture) r->SetTexture(texture);
}

const glm::vec4 kWhite{1.0f};
const glm::vec4 kIronTint{0.55f, 0.58f, 0.62f, 1.0f};
const glm::vec4 kBarricadeTint{0.85f, 0.55f, 0.2f, 1.0f};

const engine::AudioClip* DoorClip(engine::AudioDevice& device, const char* name) {
  if (const engine::AudioClip* clip = device.library().Find(name)) return clip;
  const std::string dir = engine::ContentDirectory();
  if (dir.empty()) return nullptr;
  return device.library().Load(name, dir + "/audio/" + name + ".ogg");
}

struct DoorSounds {
  engine::AudioDevice* device = nullptr;
  const engine::AudioClip* open = nullptr;
  const engine::AudioClip* close = nullptr;
  const engine::AudioClip* iron = nullptr;
};

engine::Transform* MakeLeaf(engine::Scene& scene, engine::GameObject* door, const char* name,
                            const MapDoorLeaf& leaf, float height, const MapBuildOptions& o) {
  engine::GameObject* go = Child(scene, door, name);
  go->SetLayer(WorldLayers::kDoor);
  go->transform()->SetPosition(leaf.hinge);
  go->transform()->SetLocalEulerAngles(leaf.closedEuler);
  const glm::vec3 size(kLeafWidth, height, kLeafThickness);
  const glm::vec3 center(-kLeafWidth * 0.5f, height * 0.5f, 0.0f);
  if (o.colliders) go->AddComponent<engine::BoxCollider>(size, center);
  if (o.renderers) {
    const glm::vec3 shown(kLeafWidth, height + kLeafHeightMargin, kLeafThickness);
    Model(scene, go, {center.x, shown.y * 0.5f, 0.0f}, shown, art::tex::kDoor, kWhite);
  }
  return go->transform();
}

engine::Transform* MakeIronLeaf(engine::Scene& scene, engine::GameObject* frame, const char* name,
                                const glm::vec3& local, float side, float openingHeight,
                                const MapBuildOptions& o) {
  engine::GameObject* go = Child(scene, frame, name);
  go->SetLayer(WorldLayers::kDoor);
  go->transform()->SetLocalPosition(local);
  // The leaf spans [-1, 0] (left, side -1) or [0, 1] (right, side +1) and reaches the floor.
  const glm::vec3 size(kLeafWidth, openingHeight, kIronLeafThickness);
  const glm::vec3 center(side * kLeafWidth * 0.5f, openingHeight * 0.5f - local.y, 0.0f);
  if (o.colliders) go->AddComponent<engine::BoxCollider>(size, center);
  if (o.renderers) Model(scene, go, center, size, art::tex::kWallPanels, kIronTint);
  return go->transform();
}

/// The Blue cage: four barred sides and a top, each a body of its own so the cage can burst.
void DressBlueCage(engine::Scene& scene, engine::GameObject* go, const MapBuildOptions& o) {
  auto* cage = go->AddComponent<BlueCage>();
  // Side panels in the parts' unscaled units (the rest pose stretches them 1.415 tall).
  const glm::vec3 sizes[5] = {{0.12f, 2.3f, 2.4f},
                              {0.12f, 2.3f, 2.4f},
                              {2.6f, 2.3f, 0.12f},
                              {2.6f, 2.3f, 0.12f},
                              {2.6f, 0.12f, 2.4f}};
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* part = Child(scene, go, "rb_cage" + std::to_string(i + 1));
    part->SetLayer(WorldLayers::kDoor);
    const glm::vec3 centre(0.0f, i < 4 ? sizes[i].y * 0.5f : 0.0f, 0.0f);
    if (o.colliders) part->AddComponent<engine::BoxCollider>(sizes[i], centre);
    auto* rb = part->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    cage->rb_cage[static_cast<size_t>(i)] = rb;
    if (o.renderers) Model(scene, part, centre, sizes[i], nullptr, kIronTint);
  }
  engine::GameObject* fx = Child(scene, go, "ExplosionFX");
  fx->transform()->SetLocalPosition({0, 1.5f, 0});
  cage->ExplosionFX = fx->AddComponent<engine::ParticleBurst>();
  cage->ExplosionFX->burstCount = 48;
  cage->ExplosionFX->speedMin = 2.0f, cage->ExplosionFX->speedMax = 6.0f;
  cage->Reset();
}

Door* MakeDoor(engine::Scene& scene, engine::GameObject* parent, const MapDefinition& map, const MapDoor& def,
               const MapIronDoor* iron, const DoorSounds& sounds, const MapBuildOptions& o) {
  const bool colliders = o.colliders;
  engine::GameObject* go = Child(scene, parent, "Door_" + std::to_string(def.DoorIndex));
  go->transform()->SetPosition(def.position);
  go->transform()->SetLocalEulerAngles(glm::vec3(0.0f, def.yaw, 0.0f));
  Door* door = go->AddComponent<Door>();
  door->InitLeft_Rot = def.left.closedEuler;
  const float leafHeight = map.doorOpeningHeight - kLeafHeightMargin;
  door->Left_Door = MakeLeaf(scene, go, "Left_Door", def.left, leafHeight, o);
  door->Right_Door = MakeLeaf(scene, go, "Right_Door", def.right, leafHeight, o);

  engine::GameObject* down = AxisAlignedChild(scene, go, "CheckZone_Downside", def.zoneDownside);
  engine::GameObject* up = AxisAlignedChild(scene, go, "CheckZone_Upside", def.zoneUpside);
  down->AddComponent<CheckZone_Downside>()->door = door;
  up->AddComponent<CheckZone_Upside>()->door = door;
  if (colliders) {
    for (auto [zone, box] : {std::pair{down, &def.zoneDownside}, std::pair{up, &def.zoneUpside}}) {
      auto* trigger = zone->AddComponent<engine::BoxCollider>(box->size());
      trigger->SetIsTrigger(true);
    }
  }

  if (sounds.device) {
    door->AudioSource = go->AddComponent<engine::AudioSourceComponent>(*sounds.device);
    door->open = sounds.open;
    door->close = sounds.close;
    door->iron_door_open = sounds.iron;
  }

  if (iron) {
    engine::GameObject* frame = Child(scene, go, "IronDoor");
    door->IronDoor = frame->transform();
    {
      // The frame is shown from Reset(true) until the leaves have slid apart: the doorway is shut
      // to agents all that while.
      glm::vec3 center, size;
      LocalBox(frame->transform(), MapBuilder::DoorwayNavBox(def), center, size);
      frame->AddComponent<engine::NavMeshObstacle>(center, size);
    }
    door->Iron_LeftDoor =
        MakeIronLeaf(scene, frame, "Iron_LeftDoor", iron->leftLocal, -1.0f, map.doorOpeningHeight, o);
    door->Iron_RightDoor =
        MakeIronLeaf(scene, frame, "Iron_RightDoor", iron->rightLocal, 1.0f, map.doorOpeningHeight, o);
    if (o.renderers) {
      // The frame: two posts beside the opening and a beam over it, proud of the wall.
      const float h = map.doorOpeningHeight, w = map.doorOpeningWidth * 0.5f;
      Model(scene, frame, {-w - 0.1f, h * 0.5f, 0}, {0.2f, h, 0.3f}, nullptr, kIronTint);
      Model(scene, frame, {w + 0.1f, h * 0.5f, 0}, {0.2f, h, 0.3f}, nullptr, kIronTint);
      Model(scene, frame, {0, h + 0.1f, 0}, {2.0f * w + 0.4f, 0.2f, 0.3f}, nullptr, kIronTint);
    }
    // The terminal belongs to the frame, so it shows only while the door is iron.
    engine::GameObject* tablet = Child(scene, frame, "Tablet");
    door->Tablet = tablet->transform();
    tablet->transform()->SetPosition(iron->tablet.position);
    tablet->transform()->SetEulerAngles(iron->tablet.euler);
    if (colliders) {
      glm::vec3 center, size;
      LocalBox(tablet->transform(), iron->tabletTrigger, center, size);
      tablet->AddComponent<engine::BoxCollider>(size, center)->SetIsTrigger(true);
    }
    ::Tablet* terminal = ::Tablet::AddTo(tablet, o.renderers);
    terminal->MINIGAME_TYPE = iron->minigame;
    terminal->DifLevel = iron->difficulty;
    terminal->_IronDoorCallback = [door] { door->DoOpenIronDoor(); };
    door->Reset(false);
  }
  return door;
}

}  // namespace

BuiltMap MapBuilder::Build(engine::Scene& scene, const MapDefinition& map, const MapBuildOptions& options) {
  BuiltMap built;
  engine::Engine* engine = scene.hasEngine() ? &scene.engine() : nullptr;
  if (engine) {
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Of(*engine))
      WorldLayers::Register(world->layers());
  }
  engine::GameObject* root = scene.CreateGameObject("Map");
  built.root = root;

  if (options.colliders) {
    std::vector<engine::ColliderBox> floors;
    for (const auto* list : {&map.rooms, &map.corridors}) {
      for (const MapFloor& f : *list) {
        MapBox slab{{f.x0, map.floorY - map.floorSlabThickness, f.z0}, {f.x1, map.floorY, f.z1}};
        floors.push_back(WorldBox(slab));
      }
    }
    engine::GameObject* floorObject = Child(scene, root, "Floors");
    floorObject->SetLayer(WorldLayers::kGround);
    floorObject->AddComponent<engine::MeshCollider>()->SetBoxes(floors);

    std::vector<engine::ColliderBox> walls;
    walls.reserve(map.walls.size());
    for (const MapWall& w : map.walls) walls.push_back(WorldBox(w.box));
    engine::GameObject* wallObject = Child(scene, root, "Walls");
    wallObject->SetLayer(WorldLayers::kWall);
    wallObject->AddComponent<engine::MeshCollider>()->SetBoxes(walls);
  }
  engine::MeshLibrary* meshes = engine ? engine->Get<engine::MeshLibrary>() : nullptr;
  if (options.renderers && meshes) {
    // One set per floor, each in the floor's culling cell (cells follow Floors() order).
    std::vector<MapRenderMeshes> surfaces = BuildRenderMeshes(map);
    const std::vector<const MapFloor*> floors = Floors(map);
    engine::GameObject* surfacesObject = Child(scene, root, "Surfaces");
    for (size_t i = 0; i < floors.size(); ++i) {
      const std::tuple<const char*, engine::MeshData*, const char*> parts[] = {
          {kFloorMesh, &surfaces[i].floors, art::tex::kFloorTiles},
          {kWallMesh, &surfaces[i].walls, art::tex::kWallPanels},
          {kCeilingMesh, &surfaces[i].ceilings, art::tex::kConcrete}};
      for (auto& [prefix, data, texture] : parts) {
        if (data->indices.empty()) continue;
        const std::string name = std::string(prefix) + "/" + floors[i]->key;
        engine::GameObject* go = Child(scene, surfacesObject, name.substr(4));
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(meshes->Add(name, std::move(*data)));
        r->SetTexture(texture);
        r->SetCell(static_cast<int>(i));
      }
    }
  }

  DoorSounds sounds;
  if (engine) sounds.device = engine->Get<engine::AudioDevice>();
  if (sounds.device) {
    sounds.open = DoorClip(*sounds.device, "door_open");
    sounds.close = DoorClip(*sounds.device, "door_close");
    sounds.iron = DoorClip(*sounds.device, "door_iron");
  }

  engine::GameObject* doorsObject = Child(scene, root, "Doors");
  std::vector<Iron_Door> ironDoors;
  for (const MapDoor& def : map.doors) {
    const MapIronDoor* iron = nullptr;
    for (const MapIronDoor& d : map.ironDoors) {
      if (d.DoorIndex == def.DoorIndex) iron = &d;
    }
    Door* door = MakeDoor(scene, doorsObject, map, def, iron, sounds, options);
    built.doors.push_back(door);
    if (iron) ironDoors.push_back({iron->id, door, iron->difficulty});
  }
  // Iron doors in the order the map lists them.
  std::vector<Iron_Door> orderedIron;
  for (const MapIronDoor& d : map.ironDoors) {
    bool found = false;
    for (const Iron_Door& e : ironDoors) {
      if (e.id == d.id) {
        orderedIron.push_back(e);
        found = true;
        break;
      }
    }
    if (!found) engine::Log::Error("MapBuilder: iron door " + std::to_string(d.id) + " names no door");
  }

  engine::GameObject* blockersObject = Child(scene, root, "DoorBlockers");
  for (const MapDoorBlocker& def : map.doorBlockers) {
    engine::GameObject* go =
        AxisAlignedChild(scene, blockersObject, "DoorBlocker_" + std::to_string(def.DoorIndex), def.box);
    go->SetLayer(WorldLayers::kDoor);
    if (options.colliders) go->AddComponent<engine::BoxCollider>(def.box.size());
    if (options.renderers)
      Model(scene, go, glm::vec3(0.0f), def.box.size(), art::tex::kConcrete, kBarricadeTint);
    auto* blocker = go->AddComponent<DoorBlocker>();
    blocker->DoorIndex = def.DoorIndex;
    for (size_t i = 0; i < map.doors.size(); ++i) {
      if (map.doors[i].DoorIndex != def.door) continue;
      blocker->door = built.doors[i];
      // While raised it shuts its door's doorway to agents.
      const MapBox cut = DoorwayNavBox(map.doors[i]);
      go->AddComponent<engine::NavMeshObstacle>(cut.center() - def.box.center(), cut.size());
    }
    if (!blocker->door)
      engine::Log::Error("MapBuilder: blocker " + std::to_string(def.DoorIndex) + " names no door");
    go->SetActive(false);
    built.blockers.push_back(blocker);
  }

  // The Orange food dispenser (FoodOrange_Machine) joins its object below.
  built.blueCage = Child(scene, root, "BlueCage");
  built.blueCage->transform()->SetPosition(map.blueCage.position);
  built.blueCage->transform()->SetEulerAngles(map.blueCage.euler);
  DressBlueCage(scene, built.blueCage, options);
  built.blueCage->SetActive(false);

  built.foodOrangeMachine = Child(scene, root, "FoodOrange_Machine");
  built.foodOrangeMachine->transform()->SetPosition(map.foodOrangeMachine.position);
  built.foodOrangeMachine->transform()->SetEulerAngles(map.foodOrangeMachine.euler);
  if (options.colliders) {
    glm::vec3 center, size;
    LocalBox(built.foodOrangeMachine->transform(), map.foodOrangeTrigger, center, size);
    built.foodOrangeMachine->AddComponent<engine::BoxCollider>(size, center)->SetIsTrigger(true);
  }

  if (options.markers) {
    engine::GameObject* markers = Child(scene, root, "Markers");
    built.dataMaker = markers->AddComponent<DataMaker>();
    for (const MapFloor& room : map.rooms) {
      engine::GameObject* roomObject = Child(scene, markers, "Room_" + std::to_string(room.roomId));
      DataMaker::DataMaker_Room entry;
      entry.Id_Room = room.roomId;
      auto place = [&](const char* kind, const std::vector<glm::vec3>& points,
                       std::vector<engine::Weak<engine::GameObject>>& out) {
        for (size_t i = 0; i < points.size(); ++i) {
          engine::GameObject* m = Child(scene, roomObject, std::string(kind) + "_" + std::to_string(i));
          m->transform()->SetLocalPosition(points[i]);
          out.emplace_back(m);
        }
      };
      place("BluePos", room.markers.ListBluePos, entry.ListBluePos);
      place("ContainerPos", room.markers.ListContainerPos, entry.ListContainerPos);
      place("DropItemPos", room.markers.ListDropItemPos, entry.ListDropItemPos);
      place("BoosterInGamePos", room.markers.ListBoosterInGamePos, entry.ListBoosterIngamePos);
      for (size_t i = 0; i < room.markers.ListPlayerPos.size(); ++i) {
        engine::GameObject* m = Child(scene, roomObject, "PlayerPos_" + std::to_string(i));
        m->transform()->SetLocalPosition(room.markers.ListPlayerPos[i].position);
        m->transform()->SetLocalEulerAngles(room.markers.ListPlayerPos[i].euler);
        entry.ListPlayerPos.emplace_back(m);
      }
      place("CageControllerPos", room.markers.ListCageControllerPos, entry.ListCageControllerPos);
      built.dataMaker->ListData_Room.push_back(std::move(entry));
    }
  }

  // Rooms behind shut doors are not drawn; only a host that draws has a render system.
  if (options.renderers && engine && engine->Get<engine::RenderSystem>())
    RoomCulling::AddTo(Child(scene, root, "RoomCulling"), map, built.doors);

  if (options.controller) {
    // Set up inactive so the controller's creation step sees its authored fields.
    engine::GameObject* go = scene.CreateGameObject("MapController");
    go->SetActive(false);
    MapController* controller = go->AddComponent<MapController>();
    controller->DataRoom = options.roomFileText;
    controller->ListDoorBlocker = built.blockers;
    controller->ListIronDoors = orderedIron;
    controller->BlueCage = built.blueCage->transform();
    controller->OrangeCircuit = map.orangeCircuit;
    controller->FlameLine = map.flameLine;
    controller->FixedPoints.clear();
    for (const MapFixedPoint& f : map.fixedPoints) controller->FixedPoints.push_back({f.name, f.position});
    go->SetActive(true);
    built.controller = MapController::Existing() == controller ? controller : nullptr;
    if (!built.controller)
      engine::Log::Error("MapBuilder: another MapController is live; the map's one was dropped");
  }
  return built;
}

std::vector<const MapFloor*> MapBuilder::Floors(const MapDefinition& map) {
  std::vector<const MapFloor*> floors;
  for (const auto* list : {&map.rooms, &map.corridors})
    for (const MapFloor& f : *list) floors.push_back(&f);
  return floors;
}

std::vector<MapRenderMeshes> MapBuilder::BuildRenderMeshes(const MapDefinition& map) {
  const std::vector<const MapFloor*> floors = Floors(map);
  std::vector<MapRenderMeshes> out(floors.size());
  for (size_t i = 0; i < floors.size(); ++i) {
    const MapFloor& f = *floors[i];
    AppendBox(out[i].floors, {f.x0, map.floorY - map.floorSlabThickness, f.z0}, {f.x1, map.floorY, f.z1},
              kPosY);
    const float top = map.floorY + f.height;
    AppendBox(out[i].ceilings, {f.x0, top, f.z0}, {f.x1, top + map.floorSlabThickness, f.z1}, kNegY);
  }
  // A face is seen from the floors in front of it. A wall face runs along one horizontal axis and
  // may face several floors (a long wall beside a room and a corridor): it is cut where they meet,
  // and each piece goes to the floor in front of it. What faces no floor (the map's outside, the
  // tops of walls) goes to the floor nearest a point just in front of it.
  constexpr float kInFront = 0.05f;
  constexpr float kMinPiece = 1e-3f;
  auto lo = [](const MapFloor& f, int axis) { return axis == 0 ? f.x0 : f.z0; };
  auto hi = [](const MapFloor& f, int axis) { return axis == 0 ? f.x1 : f.z1; };
  auto nearest = [&](const glm::vec3& p) {
    auto distance = [&](const MapFloor& f) {
      const float dx = std::max({f.x0 - p.x, 0.0f, p.x - f.x1});
      const float dz = std::max({f.z0 - p.z, 0.0f, p.z - f.z1});
      const float dy = std::max({map.floorY - p.y, 0.0f, p.y - (map.floorY + f.height)});
      return dx * dx + dy * dy + dz * dz;
    };
    size_t best = 0;
    for (size_t i = 1; i < floors.size(); ++i)
      if (distance(*floors[i]) < distance(*floors[best])) best = i;
    return best;
  };
  for (const MapWall& w : map.walls) {
    for (const BoxFace& face : kBoxFaces) {
      glm::vec3 front = w.box.center();
      front[face.axis] = face.positive ? w.box.max[face.axis] + kInFront : w.box.min[face.axis] - kInFront;
      if (face.axis == 1) {
        AppendBox(out[nearest(front)].walls, w.box.min, w.box.max, face.bit);
        continue;
      }
      const int along = 2 - face.axis;
      std::vector<std::pair<float, float>> uncovered{{w.box.min[along], w.box.max[along]}};
      auto piece = [&](size_t floor, float from, float to) {
        glm::vec3 min = w.box.min, max = w.box.max;
        min[along] = from;
        max[along] = to;
        AppendBox(out[floor].walls, min, max, face.bit);
      };
      for (size_t i = 0; i < floors.size(); ++i) {
        const MapFloor& f = *floors[i];
        if (front[face.axis] < lo(f, face.axis) || front[face.axis] > hi(f, face.axis)) continue;
        const float from = std::max(w.box.min[along], lo(f, along));
        const float to = std::min(w.box.max[along], hi(f, along));
        if (to - from < kMinPiece) continue;
        piece(i, from, to);
        std::vector<std::pair<float, float>> rest;
        for (auto [a, b] : uncovered) {
          if (to <= a || from >= b) {
            rest.emplace_back(a, b);
            continue;
          }
          if (from > a) rest.emplace_back(a, from);
          if (to < b) rest.emplace_back(to, b);
        }
        uncovered = std::move(rest);
      }
      for (auto [a, b] : uncovered) {
        if (b - a < kMinPiece) continue;
        glm::vec3 p = front;
        p[along] = (a + b) * 0.5f;
        piece(nearest(p), a, b);
      }
    }
  }
  return out;
}

engine::NavGeometry MapBuilder::BuildNavGeometry(const MapDefinition& map) {
  engine::NavGeometry geometry;
  for (const auto* list : {&map.rooms, &map.corridors}) {
    for (const MapFloor& f : *list) {
      geometry.AddFloor({f.x0, map.floorY - map.floorSlabThickness, f.z0}, {f.x1, map.floorY, f.z1});
    }
  }
  for (const MapWall& w : map.walls) geometry.AddWall(w.box.min, w.box.max);
  for (const MapDoor& d : map.doors) {
    const MapBox cut = DoorwayNavBox(d);
    geometry.AddCutVolume(cut.min, cut.max);
  }
  for (const MapFloor& room : map.rooms) {
    for (const glm::vec3& p : room.markers.ListCageControllerPos) {
      const MapBox cut = CageNavBox(map, p);
      geometry.AddCutVolume(cut.min, cut.max);
    }
  }
  return geometry;
}

MapBox MapBuilder::DoorwayNavBox(const MapDoor& door) {
  MapBox box = door.opening;
  // The opening is thin across the wall: reach out of it on that axis.
  const glm::vec3 size = box.size();
  const int across = size.x < size.z ? 0 : 2;
  box.min[across] -= kDoorwayNavDepth;
  box.max[across] += kDoorwayNavDepth;
  return box;
}

MapBox MapBuilder::CageNavBox(const MapDefinition& map, const glm::vec3& position) {
  const glm::vec3 half(kCageNavHalfSide, 0.0f, kCageNavHalfSide);
  MapBox box{position - half, position + half};
  box.min.y = map.floorY;
  box.max.y = map.floorY + kCageNavHeight;
  return box;
}

engine::NavBuildSettings MapBuilder::NavSettings() { return engine::NavBuildSettings{}; }

std::string MapBuilder::ShippedNavMeshPath(const MapDefinition& map, const std::string& contentDir) {
  return engine::NavMesh::CachePath(contentDir,
                                    engine::NavMesh::CacheKey(BuildNavGeometry(map), NavSettings()));
}

namespace {
// The content's copy of the map's navmesh: building it takes a first launch about a tenth of a second.
bool LoadShippedNavMesh(engine::NavMesh& mesh, uint64_t key) {
  const std::string dir = engine::ContentDirectory();
  if (dir.empty()) return false;
  const std::string path = engine::NavMesh::CachePath(dir, key);
  std::string why;
  const engine::NavMesh::FileStatus status = mesh.LoadFile(path, key, &why);
  if (status == engine::NavMesh::FileStatus::Unusable)
    engine::Log::Warning("MapBuilder: the shipped navmesh " + path + " is unusable (" + why +
                         "); building it");
  return status == engine::NavMesh::FileStatus::Loaded;
}
}  // namespace

bool MapBuilder::BuildNavMesh(const MapDefinition& map, engine::NavMesh& mesh, const std::string& cacheDir) {
  const engine::NavGeometry geometry = BuildNavGeometry(map);
  const uint64_t key = engine::NavMesh::CacheKey(geometry, NavSettings());
  if (!cacheDir.empty())
    return LoadShippedNavMesh(mesh, key) || mesh.LoadOrBuild(geometry, NavSettings(), cacheDir);
  // No data directory (tests, bots): keep the last mesh in memory, so booting the game
  // again in this process does not read or rebuild the same mesh.
  static uint64_t cachedKey = 0;
  static std::vector<uint8_t> cachedBytes;
  if (key == cachedKey && !cachedBytes.empty() && mesh.Deserialize(cachedBytes.data(), cachedBytes.size())) {
    return true;
  }
  if (!LoadShippedNavMesh(mesh, key) && !mesh.Build(geometry, NavSettings())) return false;
  cachedKey = key;
  cachedBytes = mesh.Serialize();
  return true;
}

BuiltMap MapBuilder::BuildShippedWorld(engine::Engine& engine, std::string& error) {
  MapDefinition map;
  if (!LoadShippedMap(map, error)) {
    engine::Log::Error("MapBuilder: " + error);
    return {};
  }
  BuiltMap built = Build(engine.scene(), map);
  engine::NavMesh* navMesh = engine.Get<engine::NavMesh>();
  if (navMesh && !BuildNavMesh(map, *navMesh, engine.dataDirectory())) {
    error = "the map's navmesh could not be built";
    engine::Log::Error("MapBuilder: " + error);
  }
  return built;
}

bool MapBuilder::LoadShippedMap(MapDefinition& out, std::string& error) {
  const std::string dir = engine::ContentDirectory();
  if (dir.empty()) {
    error = "no content folder found";
    return false;
  }
  const std::string path = dir + "/map.json";
  // Parsed once per process: every level boot reads the same file.
  // The file's size and time tell a changed map (a content tool wrote it) from the parsed one.
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto stamp = fs::last_write_time(path, ec);
  const uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  struct Parsed {
    std::mutex lock;
    std::string path;
    fs::file_time_type stamp;
    uintmax_t size = 0;
    std::optional<MapDefinition> map;
  };
  static Parsed parsed;
  const std::lock_guard<std::mutex> hold(parsed.lock);
  const bool known = !ec && parsed.map && parsed.path == path && parsed.stamp == stamp && parsed.size == size;
  if (!known) {
    std::optional<MapDefinition> map = MapDefinition::Load(path, error);
    if (!map) return false;
    if (ec) {  // no size or time to tell a later change by: not kept
      out = std::move(*map);
      return true;
    }
    parsed.path = path;
    parsed.stamp = stamp;
    parsed.size = size;
    parsed.map = std::move(map);
  }
  out = *parsed.map;
  return true;
}
