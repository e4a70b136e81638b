// Cells from the floors, portals from the doors and the open joins; door portals follow the leaves.
#include "src/world/RoomCulling.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "src/world/Door.h"
#include "src/world/MapBuilder.h"

namespace {

// Floors and walls are authored on a 5 cm grid at worst: coordinates this close are the same.
constexpr float kSame = 0.01f;
// Shorter gaps along a shared edge are slivers between wall boxes, not openings.
constexpr float kMinOpening = 0.05f;
// A leaf turned by less than about 0.16 degrees (|dot| of the rotations within this of 1) is at
// rest: its edge then stands under 3 mm from the jamb.
constexpr float kClosedDot = 1.0f - 1e-6f;
// An iron leaf within a millimetre of its closed place is shut.
constexpr float kClosedDistance = 1e-3f;

bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }

bool AtRest(const engine::Transform* leaf, const glm::quat& closed) {
  return std::fabs(glm::dot(leaf->localRotation(), closed)) >= kClosedDot;
}

// Removes [lo, hi] from a sorted list of disjoint intervals.
void Subtract(std::vector<std::pair<float, float>>& intervals, float lo, float hi) {
  std::vector<std::pair<float, float>> out;
  for (auto [a, b] : intervals) {
    if (hi <= a || lo >= b) {
      out.emplace_back(a, b);
      continue;
    }
    if (lo > a) out.emplace_back(a, lo);
    if (hi < b) out.emplace_back(hi, b);
  }
  intervals = std::move(out);
}

}  // namespace

std::vector<MapOpening> RoomCulling::OpenJoins(const MapDefinition& map) {
  std::vector<MapOpening> joins;
  const std::vector<const MapFloor*> floors = MapBuilder::Floors(map);
  for (size_t i = 0; i < floors.size(); ++i) {
    for (size_t j = i + 1; j < floors.size(); ++j) {
      const MapFloor& a = *floors[i];
      const MapFloor& b = *floors[j];
      // across: the axis the shared edge is perpendicular to (0 = x, 2 = z); along: the other.
      for (int across : {0, 2}) {
        const int along = 2 - across;
        const float aLo = across == 0 ? a.x0 : a.z0, aHi = across == 0 ? a.x1 : a.z1;
        const float bLo = across == 0 ? b.x0 : b.z0, bHi = across == 0 ? b.x1 : b.z1;
        float edge;
        if (std::fabs(aHi - bLo) < kSame) {
          edge = aHi;
        } else if (std::fabs(aLo - bHi) < kSame) {
          edge = aLo;
        } else {
          continue;
        }
        const float lo = std::max(along == 0 ? a.x0 : a.z0, along == 0 ? b.x0 : b.z0);
        const float hi = std::min(along == 0 ? a.x1 : a.z1, along == 0 ? b.x1 : b.z1);
        if (hi - lo <= kSame) continue;
        std::vector<std::pair<float, float>> open{{lo, hi}};
        auto cut = [&](const MapBox& box) {
          if (edge < box.min[across] - kSame || edge > box.max[across] + kSame) return;
          Subtract(open, box.min[along], box.max[along]);
        };
        for (const MapWall& w : map.walls)
          if (w.box.min.y <= map.floorY + kSame) cut(w.box);
        for (const MapDoor& d : map.doors) cut(d.opening);
        for (auto [from, to] : open) {
          if (to - from < kMinOpening) continue;
          MapOpening join{a.key, b.key, {}};
          join.box.min[across] = join.box.max[across] = edge;
          join.box.min[along] = from;
          join.box.max[along] = to;
          join.box.min.y = map.floorY;
          join.box.max.y = map.floorY + std::min(a.height, b.height);
          joins.push_back(std::move(join));
        }
      }
    }
  }
  return joins;
}

bool RoomCulling::Sealed(const Door& door, const glm::quat& leftClosed, const glm::quat& rightClosed) {
  if (Shown(door.IronDoor)) {
    for (const engine::Transform* leaf : {door.Iron_LeftDoor, door.Iron_RightDoor}) {
      if (!Shown(leaf) || glm::length(leaf->localPosition() - Door::kIronClosedPosition) > kClosedDistance)
        return false;
    }
    return true;
  }
  return Shown(door.Left_Door) && Shown(door.Right_Door) && AtRest(door.Left_Door, leftClosed) &&
         AtRest(door.Right_Door, rightClosed);
}

RoomCulling* RoomCulling::AddTo(engine::GameObject* go, const MapDefinition& map,
                                const std::vector<Door*>& doors) {
  engine::RenderSystem* render =
      go->scene().hasEngine() ? go->scene().engine().Get<engine::RenderSystem>() : nullptr;
  if (!render) return nullptr;
  auto* culling = go->AddComponent<RoomCulling>();
  engine::CellVisibility& cells = render->cells();
  cells.Clear();
  const std::vector<const MapFloor*> floors = MapBuilder::Floors(map);
  auto cellOf = [&](const std::string& key) {
    for (size_t i = 0; i < floors.size(); ++i)
      if (floors[i]->key == key) return static_cast<int>(i);
    return -1;
  };
  for (const MapFloor* f : floors) {
    cells.AddCell({f->x0, map.floorY - map.floorSlabThickness, f->z0},
                  {f->x1, map.floorY + f->height + map.floorSlabThickness, f->z1});
  }
  bool ok = true;
  for (size_t i = 0; i < map.doors.size() && i < doors.size(); ++i) {
    const MapDoor& def = map.doors[i];
    Doorway way;
    way.door = doors[i];
    way.portal = cells.AddPortal(cellOf(def.downside), cellOf(def.upside), def.opening.min, def.opening.max);
    if (way.portal < 0) {
      engine::Log::Error("RoomCulling: door " + std::to_string(def.DoorIndex) + " joins unknown floors '" +
                         def.downside + "' and '" + def.upside + "'");
      ok = false;
    }
    if (way.door && way.door->Left_Door) way.leftClosed = way.door->Left_Door->localRotation();
    if (way.door && way.door->Right_Door) way.rightClosed = way.door->Right_Door->localRotation();
    culling->doorways_.push_back(way);
  }
  for (const MapOpening& join : OpenJoins(map))
    ok = cells.AddPortal(cellOf(join.a), cellOf(join.b), join.box.min, join.box.max) >= 0 && ok;
  if (!ok) {
    // A floor that no portal reaches would vanish: draw everything instead.
    cells.Clear();
    culling->doorways_.clear();
  }
  culling->Refresh();
  return culling;
}

void RoomCulling::Refresh() {
  engine::RenderSystem* render = engine::RenderSystem::Of(*this);
  if (!render) return;
  for (const Doorway& way : doorways_) {
    const bool sealed = way.door && Sealed(*way.door, way.leftClosed, way.rightClosed);
    render->cells().SetPortalOpen(way.portal, !sealed);
  }
}

void RoomCulling::LateUpdate() { Refresh(); }

void RoomCulling::OnDestroy() {
  if (engine::RenderSystem* render = engine::RenderSystem::Of(*this)) render->cells().Clear();
}
