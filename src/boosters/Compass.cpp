// The compass strip: scrolls with the player's yaw; marker icons by bearing, shrinking with distance.
#include "src/boosters/Compass.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/data/Enums.h"
#include "src/world/IGameFlow.h"

namespace {
// Runs the compass strip: its picture scrolls with the player's yaw, and each registered marker is
// paired with an icon placed by bearing and scaled by distance. AddPointMaker makes the pairing,
// Update moves the paired icons, and ClearMarkers breaks the pairs but keeps the icons for reuse.
// Start works out compassUnit, the canvas units per degree that both the icons and CompassHeadings
// depend on.
constexpr float kIconSize = 46.0f;  // canvas units: a clear icon under the strip's heading letters

engine::GameObject* DefaultIcon(engine::Transform* parent) {
  engine::GameObject* go = parent->gameObject()->scene().CreateGameObject("PointerMakerUI");
  go->transform()->SetParent(parent, false);
  auto* rt = engine::RectTransform::Ensure(go);
  // The icons ride the lower part of the strip; the heading letters take the upper part.
  rt->SetAnchors({0.5f, 0.34f}, {0.5f, 0.34f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({kIconSize, kIconSize});
  auto* img = go->AddComponent<engine::UIImage>();
  img->SetRaycastTarget(false);
  auto* ui = go->AddComponent<PointerMakerUI>();
  ui->img = img;
  return go;
}
}  // namespace

// Drops the height: the result's y holds world z, so bearings and distances are measured on the
// ground.
glm::vec2 PointMaker::position() const {
  const glm::vec3 p = transform()->position();
  return {p.x, p.z};
}

void PointerMakerUI::SetImage(const std::string& spr) {
  if (img) img->SetSprite(spr);
}

void Compass::Start() {
  if (!iconTemplate) iconTemplate = DefaultIcon;
  if (compassImage) {
    if (auto* rt = compassImage->gameObject()->GetComponent<engine::RectTransform>()) {
      // The strip's full width stands for a whole turn, so a width of 720 gives 2 units per
      // degree.
      compassUnit = rt->rect().width / 360.0f;
    }
  }
}

void Compass::AddPointMaker(PointMaker* marker) {
  if (!marker) return;
  for (PointMaker* known : PointMarkers) {
    // A marker already registered gets its picture refreshed and its icon shown again, never a
    // second icon.
    if (known != marker) continue;
    for (PointerMakerUI* ui : PointerUIList) {
      if (ui && ui->PointMaker == marker) {
        ui->SetImage(marker->icon);
        ui->gameObject()->SetActive(true);
        break;
      }
    }
    return;
  }
  if (!compassImage) return;
  // An icon the last level's teardown freed goes to the new marker; only a shortfall makes one.
  PointerMakerUI* ui = nullptr;
  for (PointerMakerUI* spare : PointerUIList) {
    if (spare && !spare->PointMaker) {
      ui = spare;
      break;
    }
  }
  if (!ui) {
    if (!iconTemplate) iconTemplate = DefaultIcon;
    engine::GameObject* go = iconTemplate(compassImage->transform());
    ui = go ? go->GetComponent<PointerMakerUI>() : nullptr;
    if (!ui) return;
    PointerUIList.push_back(ui);
  }
  ui->rect = ui->gameObject()->GetComponent<engine::RectTransform>();
  ui->SetImage(marker->icon);
  ui->SetPointerMaker(marker);
  ui->gameObject()->SetActive(true);
  // This link back to the icon is required: UpdateStrip skips an icon whose marker does not point
  // to the same image.
  marker->image = ui->img;
  PointMarkers.push_back(marker);
}

void Compass::ClearMarkers() {
  for (PointMaker* marker : PointMarkers) {
    if (marker) marker->image = nullptr;
  }
  for (PointerMakerUI* ui : PointerUIList) {
    if (!ui) continue;
    // Unpairing marks the icon as spare, which is what AddPointMaker looks for.
    ui->SetPointerMaker(nullptr);
    ui->gameObject()->SetActive(false);
  }
  PointMarkers.clear();
}

glm::vec2 Compass::GetPosOnCompass(const PointMaker* marker) const {
  if (!player || !marker) return {0.0f, 0.0f};
  const glm::vec3 fw = player->forward();
  const glm::vec2 f(fw.x, fw.z);
  const glm::vec3 pp = player->position();
  const glm::vec2 v = marker->position() - glm::vec2(pp.x, pp.z);
  float angle = 0.0f;
  const float lf = glm::length(f), lv = glm::length(v);
  // A marker at the player's own spot, or a straight vertical view, has no bearing. It stays at
  // angle 0 and avoids a division by zero.
  if (lf > 1e-6f && lv > 1e-6f) {
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float c = glm::clamp(glm::dot(f, v) / (lf * lv), -1.0f, 1.0f);
    angle = glm::degrees(std::acos(c));
  }
  // acos gives only 0 to 180 degrees, so the cross product picks the side. Facing +z with the
  // marker towards +x, f = (0, 1) and v = (1, 0) give +1 and 90 degrees: 180 units to the right at
  // 2 units per degree.
  const float sign = (f.y * v.x - f.x * v.y) >= 0.0f ? 1.0f : -1.0f;
  return {compassUnit * sign * angle, 0.0f};
}

void Compass::UpdateStrip() {
  if (!player) return;
  if (compassImage) {
    const float yaw = player->localEulerAngles().y;
    // A yaw of 90 shifts the picture by a quarter of its width.
    compassImage->SetUvRect({yaw / 360.0f, 0.0f, 1.0f, 1.0f});
  }
  const glm::vec3 pp = player->position();
  for (PointerMakerUI* ui : PointerUIList) {
    PointMaker* marker = ui ? ui->PointMaker : nullptr;
    if (!marker || marker->image != ui->img) continue;
    if (ui->rect) ui->rect->SetAnchoredPosition(GetPosOnCompass(marker));
    const glm::vec2 d2 = marker->position() - glm::vec2(pp.x, pp.z);
    const float d = glm::length(d2);
    // Size falls linearly, to 0.5 at half of maxDistance and 0 from there outwards to the limit
    // and beyond. The comparison also keeps a zero maxDistance from being divided by.
    const float s = d < maxDistance ? 1.0f - d / maxDistance : 0.0f;
    ui->transform()->SetLocalScale(glm::vec3(s));
  }
}

void Compass::Update() {
  const IGameFlow* game = IGameFlow::Current();
  if (game && game->GAMESTATE() == GAME_STATE::PAUSE) return;
  if (PointMarkers.empty()) return;
  UpdateStrip();
}

void CompassHeadings::LateUpdate() {
  if (!compass || !compass->player) return;
  const float yaw = compass->player->eulerAngles().y;
  for (const Mark& m : marks) {
    if (!m.rect) continue;
    // Wraps the difference into -180 to 180 so a mark takes the shorter way round. Heading 350 at
    // yaw 10 gives 340 + 540 = 880, which leaves 160 and then -20. The added 540 keeps fmod's
    // input positive for angles within one turn.
    float delta = std::fmod(m.heading - yaw + 540.0f, 360.0f) - 180.0f;
    if (auto* rt = m.rect->gameObject()->GetComponent<engine::RectTransform>()) {
      rt->SetAnchoredPosition({compass->compassUnit * delta, rt->anchoredPosition().y});
    }
  }
}
