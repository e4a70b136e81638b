// The debug views' drawing. Everything here runs only while the developer tools are attached.
#include "src/debug/dev/DebugViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/VictoryDoor.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"

namespace dev {

namespace {
// Thin enough to see through, thick enough to read on a phone at a few metres.
constexpr float kLineWidth = 0.035f;
// The navmesh floats this far above its surface so the floor does not hide it.
constexpr float kNavLift = 0.06f;
// The route is planned at most four times a second; the frames between draw the stored one.
constexpr double kRoutePlanSeconds = 0.25;
// Twenty points put the corners of a ring 18 degrees apart.
constexpr int kCircleSegments = 20;
// From above, lines become 0.035 * 3 = 0.105 wide.
constexpr float kOverviewWidening = 3.0f;

const glm::vec4 kNavColor{0.2f, 0.9f, 0.9f, 0.55f};
const glm::vec4 kNavClosedColor{1.0f, 0.2f, 0.2f, 0.9f};  // shut by a closed door or cage
const glm::vec4 kColliderColor{0.35f, 0.55f, 1.0f, 0.8f};
const glm::vec4 kTriggerColor{1.0f, 0.85f, 0.15f, 0.9f};
const glm::vec4 kRouteColor{0.3f, 1.0f, 0.35f, 1.0f};

// The one table behind both Views and ParseViews, so an entry here is enough to make a view
// selectable by name. The name must hold no comma and must not be "all", since the parser treats
// both specially.
const ViewInfo kViews[] = {
    {kViewNavMesh, "navmesh", "Navmesh"},
    {kViewColliders, "colliders", "Colliders"},
    {kViewTriggers, "triggers", "Trigger volumes"},
    {kViewRoute, "route", "Route to the next goal (as the bot plans it)"},
    {kViewVision, "vision", "Monster vision cones and what they see"},
    {kViewStates, "states", "Monster states and targets"},
    {kViewMonsterPaths, "monster-paths", "Monster paths"},
    {kViewStats, "stats", "Frame time and counts"},
    {kViewOverview, "overview", "Look from above the player (no fog)"},
};
}  // namespace

// The span points into a static table, so callers may keep it.
std::span<const ViewInfo> Views() { return kViews; }

// Clears views first, then adds one view per name. Empty entries are skipped, so "navmesh,,route"
// works and an empty list gives no views and true. On an unknown name it stops with that name in
// bad, and views keeps what came before it.
bool ParseViews(std::string_view list, uint32_t& views, std::string& bad) {
  views = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    // With no comma left, the name above took the whole rest, and the empty view ends the loop.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (name.empty()) continue;
    if (name == "all") {
      for (const ViewInfo& v : kViews) views |= v.view;
      continue;
    }
    bool found = false;
    for (const ViewInfo& v : kViews) {
      if (name == v.name) {
        views |= v.view;
        found = true;
      }
    }
    if (!found) {
      bad = std::string(name);
      return false;
    }
  }
  return true;
}

// The engine is given a pointer to a member, so this object must stay in place while it is
// registered.
DebugViews::DebugViews(engine::Engine& engine) : engine_(engine) {
  engine_.Provide<DebugDrawRegistry>(&registry_);
}

DebugViews::~DebugViews() {
  // Withdraws only its own registry; if another has been provided since, that one stays.
  if (engine_.Get<DebugDrawRegistry>() == &registry_) engine_.Provide<DebugDrawRegistry>(nullptr);
}

// Every line drawn by the views passes through here. It works only while AppendWorld has frame_
// set; at other times, or with fewer than two points, the call does nothing.
void DebugViews::Strip(const glm::vec3* points, uint32_t count, const glm::vec4& color, bool loop) {
  if (!frame_ || count < 2) return;
  // Seen from above, lines need to be wider to read at the same size on screen.
  const float width = (enabled & kViewOverview) ? kLineWidth * kOverviewWidening : kLineWidth;
  frame_->AddLine(points, count, width, color).loop = loop;
  ++linesAdded_;
}

void DebugViews::Line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) {
  const glm::vec3 pts[2] = {a, b};
  Strip(pts, 2, color, false);
}

void DebugViews::Label(const glm::vec3& at, std::string_view text, const glm::vec4& color) {
  // The text is copied, so a caller may pass a local buffer, as DrawRoute does. Labels stay until
  // the next AppendWorld clears them.
  labels_.push_back({at, std::string(text), color});
}

// Draws the enabled views into one frame. frame_ is set only for the length of this call, and the
// line count and labels start anew each time.
void DebugViews::AppendWorld(engine::FrameDrawList& frame) {
  frame_ = &frame;
  linesAdded_ = 0;
  labels_.clear();
  // Must come first: DrawColliders leaves out volumes around the camera, so it needs the position
  // the frame will really be seen from.
  if (enabled & kViewOverview) LookFromAbove();
  if (enabled & kViewNavMesh) DrawNavMesh();
  if (enabled & kViewColliders) DrawColliders(false);
  if (enabled & kViewTriggers) DrawColliders(true);
  if (enabled & kViewRoute) DrawRoute();
  uint32_t layers = 0;
  if (enabled & kViewVision) layers |= kDebugVision;
  if (enabled & kViewStates) layers |= kDebugStates;
  if (enabled & kViewMonsterPaths) layers |= kDebugPaths;
  if (layers) {
    // Registered objects draw themselves through this class and choose by layers what to add. They
    // are not called at all when none of the three layers is on.
    for (IDebugDrawable* d : registry_.items()) d->DrawDebug(*this, layers);
  }
  frame_ = nullptr;
}

void DebugViews::LookFromAbove() {
  // High enough to see a room and its neighbours; the camera is only moved for this frame's
  // drawing, so the game's own camera goes on as before.
  constexpr float kHeight = 28.0f;
  PlayerController* player = PlayerController::Existing();
  // With no player to look down on, the frame keeps its own camera and fog.
  if (!player) return;
  engine::CameraView& cam = frame_->camera;
  cam.position = player->transform()->position() + glm::vec3(0, kHeight, 0);
  // A quarter turn about x carries +z to -y, so a camera that looks along +z looks straight down.
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  // At least 84, three times the height, so floors well below the player are still drawn; a longer
  // range is kept.
  cam.farPlane = std::max(cam.farPlane, kHeight * 3.0f);
  frame_->fog.enabled = false;
  // Lifts each channel to at least 0.35 and leaves brighter ones alone.
  frame_->ambient = glm::max(frame_->ambient, glm::vec3(0.35f));
}

void DebugViews::DrawNavMesh() {
  const engine::NavMesh* mesh = engine_.Get<engine::NavMesh>();
  if (!mesh || mesh->empty()) return;
  // The outline changes only with the mesh or when a blocker opens or closes.
  if (mesh->key() != navKey_ || mesh->stateVersion() != navVersion_ || navTriangles_.empty()) {
    mesh->CollectTriangles(navTriangles_, &navClosed_);
    // The lift goes into the stored points, so it belongs with the collecting; run each frame, it
    // would make the outline climb.
    for (glm::vec3& p : navTriangles_) p.y += kNavLift;
    for (glm::vec3& p : navClosed_) p.y += kNavLift;
    navKey_ = mesh->key();
    navVersion_ = mesh->stateVersion();
  }
  // Every three points are one triangle, drawn as its own closed loop. The i + 2 test keeps an
  // incomplete last group from being read past the end.
  for (size_t i = 0; i + 2 < navTriangles_.size(); i += 3) Strip(&navTriangles_[i], 3, kNavColor, true);
  for (size_t i = 0; i + 2 < navClosed_.size(); i += 3) Strip(&navClosed_[i], 3, kNavClosedColor, true);
}

void DebugViews::DrawColliders(bool triggers) {
  const engine::PhysicsWorld* physics = engine_.Get<engine::PhysicsWorld>();
  if (!physics) return;
  const glm::vec4 color = triggers ? kTriggerColor : kColliderColor;
  // Draws a box as two rings and four uprights. With a transform the corners are taken from its
  // local space; with null they are world positions already.
  auto box = [&](const engine::Transform* t, const glm::vec3& center, const glm::vec3& size,
                 const glm::quat& rot) {
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 local =
          center + rot * (0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
      c[i] = t ? t->TransformPoint(local) : local;
    }
    // The order 0, 1, 5, 4 walks round the face; in counting order the ring would cross itself.
    // The top follows the same order, each index two higher, so bottom[i] lies under top[i] for
    // the uprights.
    const glm::vec3 bottom[4] = {c[0], c[1], c[5], c[4]};
    const glm::vec3 top[4] = {c[2], c[3], c[7], c[6]};
    Strip(bottom, 4, color, true);
    Strip(top, 4, color, true);
    for (int i = 0; i < 4; ++i) Line(bottom[i], top[i], color);
  };
  // axis is the direction the ring faces: 1 gives a flat ring in x and z. The start point is not
  // repeated, as the loop flag closes the ring.
  auto circle = [&](const glm::vec3& center, float radius, int axis) {
    glm::vec3 pts[kCircleSegments];
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kCircleSegments;
      const float u = radius * std::cos(a), v = radius * std::sin(a);
      pts[i] = center + (axis == 0   ? glm::vec3(0, u, v)
                         : axis == 1 ? glm::vec3(u, 0, v)
                                     : glm::vec3(u, v, 0));
    }
    Strip(pts, kCircleSegments, color, true);
  };
  for (const engine::Collider* c : physics->colliders()) {
    if (!c || c->isTrigger() != triggers || !c->gameObject()->activeInHierarchy()) continue;
    // What the eye stands inside (the player's own volumes) would only streak across the view.
    if (c->bounds().Contains(frame_->camera.position)) continue;
    const engine::Transform* t = c->transform();
    const glm::vec3 scale = t->lossyScale();
    switch (c->shapeKind()) {
      case engine::Collider::ShapeKind::Box: {
        const auto* b = static_cast<const engine::BoxCollider*>(c);
        box(t, b->center(), b->size(), glm::quat(1, 0, 0, 0));
        break;
      }
      case engine::Collider::ShapeKind::Sphere: {
        const auto* s = static_cast<const engine::SphereCollider*>(c);
        // A sphere stays round under uneven scale, so the largest factor counts: radius 0.5 with
        // scale (1, 2, 1) is drawn as 1.
        const float r =
            s->radius() * std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
        const glm::vec3 at = t->TransformPoint(s->center());
        for (int axis = 0; axis < 3; ++axis) circle(at, r, axis);
        break;
      }
      case engine::Collider::ShapeKind::Capsule: {
        const auto* k = static_cast<const engine::CapsuleCollider*>(c);
        const float r = k->radius() * std::max(std::abs(scale.x), std::abs(scale.z));
        // The height is never less than two radii, which keeps the offset below from going
        // negative and swapping the rings.
        const float h = std::max(k->height() * std::abs(scale.y), 2.0f * r);
        const glm::vec3 at = t->TransformPoint(k->center());
        // Reaches the centre of each round cap and not its tip: radius 0.5 and height 2 put the
        // rings 0.5 above and below the middle. The caps themselves are not drawn.
        const glm::vec3 up(0, 0.5f * h - r, 0);
        circle(at + up, r, 1);
        circle(at - up, r, 1);
        for (const glm::vec3 side :
             {glm::vec3(r, 0, 0), glm::vec3(-r, 0, 0), glm::vec3(0, 0, r), glm::vec3(0, 0, -r)}) {
          Line(at - up + side, at + up + side, color);
        }
        break;
      }
      case engine::Collider::ShapeKind::Mesh: {
        const auto* m = static_cast<const engine::MeshCollider*>(c);
        if (m->boxCount() > 0) {
          for (const engine::ColliderBox& b : m->boxes()) box(t, b.center, b.size, b.rotation);
          break;
        }
        // A mesh without boxes is drawn by its bounds, like any other shape kind.
        [[fallthrough]];
      }
      default: {
        const engine::Bounds bounds = c->bounds();
        box(nullptr, bounds.center(), bounds.size(), glm::quat(1, 0, 0, 0));
        break;
      }
    }
  }
}

// Plans now and then but draws every frame, so between plans the line and its length start from
// where the player stood at the last plan.
void DebugViews::DrawRoute() {
  const engine::NavMesh* mesh = engine_.Get<engine::NavMesh>();
  PlayerController* player = PlayerController::Existing();
  GameManager* gm = GameManager::Existing();
  if (!mesh || mesh->empty() || !player || !gm) return;
  const double now = engine_.time().unscaledTime;
  if (now >= nextRoutePlan_) {
    nextRoutePlan_ = now + kRoutePlanSeconds;
    const glm::vec3 from = player->transform()->position();
    // The bot's order: deliver what is carried, else fetch the nearest item, else leave.
    bool haveGoal = false;
    glm::vec3 goal(0.0f);
    // Only the first carried item sets the goal. If no container takes its type, the search goes
    // on to the items lying about.
    if (!player->DropList.empty() && player->DropList.front()) {
      if (Container_Parent* c = gm->GetContainerByType(player->DropList.front()->PICKUP_ITEM_TYPE)) {
        goal = c->transform()->position();
        haveGoal = true;
      }
    }
    if (!haveGoal) {
      float best = 1e30f;
      for (DropItem* item : gm->listDropItems) {
        if (!item || !item->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 p = item->transform()->position();
        const glm::vec3 d = p - from;
        // Squared distances order the items just as well without a square root. They are
        // straight-line distances, so the chosen item need not have the shortest walk.
        const float dist = glm::dot(d, d);
        if (dist < best) {
          best = dist;
          goal = p;
          haveGoal = true;
        }
      }
    }
    if (!haveGoal) {
      if (VictoryDoor* door = engine_.scene().FindObjectOfType<VictoryDoor>()) {
        goal = door->transform()->position();
        haveGoal = true;
      }
    }
    // Emptied even when no goal is found, so an old route does not stay on screen.
    route_.clear();
    if (haveGoal) mesh->QueryPath(from, goal, route_);
    // Twice the navmesh lift, 0.12 against 0.06, so the route lies above the navmesh outline.
    for (glm::vec3& p : route_) p.y += kNavLift * 2.0f;
  }
  if (route_.size() < 2) return;
  Strip(route_.data(), static_cast<uint32_t>(route_.size()), kRouteColor, false);
  float length = 0.0f;
  // Adds up the walk along the corners: legs of 3 and 4 give "goal, 7.0 m".
  for (size_t i = 1; i < route_.size(); ++i) length += glm::distance(route_[i - 1], route_[i]);
  char text[48];
  std::snprintf(text, sizeof text, "goal, %.1f m", static_cast<double>(length));
  Label(route_.back() + glm::vec3(0, 0.6f, 0), text, kRouteColor);
}

}  // namespace dev
