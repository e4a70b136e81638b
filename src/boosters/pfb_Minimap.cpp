// The minimap's markers (made once per tracked object, placed by the map ratio), its picture and its arrow.
#include "src/boosters/pfb_Minimap.h"

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "src/boosters/P_Booster.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/player/PlayerController.h"
#include "src/ui/MapPainter.h"
#include "src/ui/UIManager.h"
#include "src/ui/pfb_GamePlay.h"
#include "src/ui/pfb_JoystickController.h"
#include "src/world/MapDefinition.h"
#include "src/world/ObjectInMinimap.h"
#include "src/world/ObjectPooling.h"

void MinimapMarker::Setup(ObjectInMinimap* oim) {
  OIM = oim;
  if (!oim) return;
  if (rect) rect->SetSizeDelta(oim->sizeDelta);
  if (img) img->SetSprite(oim->sprite);
}

void pfb_Minimap::Start() {
  onEndGame_ = EventHandler::RegisterEvent(EventID::m_end_game, this, &pfb_Minimap::OnEndGame);
  if (btnClose) btnClose->onClick.AddListener([this] { ActiveNormalPopup(false); });
}

void pfb_Minimap::OnDestroy() { onEndGame_.Reset(); }

void pfb_Minimap::OnEnable() {
  // The update runs at once on opening, then every timeDelay seconds while the panel is shown.
  UIManager* ui = UIManager::Existing();
  boosters_ = ui && ui->pfb_GamePlay ? ui->pfb_GamePlay->P_Booster : nullptr;
  UpdateMarkers();
  UpdatePlayerMarker();
  nextUpdate_ = engine().time().time + timeDelay;
}

void pfb_Minimap::LateUpdate() {
  const double now = engine().time().time;
  if (now >= nextUpdate_) {
    UpdateMarkers();
    nextUpdate_ += timeDelay;
    // After a long hitch the next update is a whole period away, not a burst of catch-ups.
    if (nextUpdate_ <= now) nextUpdate_ = now + timeDelay;
  }
  // The arrow turns with the view every frame: a heading that lags reads as wrong.
  UpdatePlayerMarker();
}

void pfb_Minimap::ActiveNormalPopup(bool active) {
  UIBehavior::ActiveNormalPopup(active);
  UIManager* ui = UIManager::Existing();
  if (ui && ui->pfb_JoystickController) ui->pfb_JoystickController->UpdateUIButtonMinimap();
}

void pfb_Minimap::OnEndGame() { ActiveNormalPopup(false); }

MinimapMarker* pfb_Minimap::FindMarker(const ObjectInMinimap* oim) const {
  if (!oim) return nullptr;
  for (MinimapMarker* m : ListMinimapMarker) {
    if (m->OIM == oim) return m;
  }
  return nullptr;
}

void pfb_Minimap::AddMinimapMarker(ObjectInMinimap* oim) {
  if (!oim) return;
  if (MinimapMarker* m = FindMarker(oim)) {
    m->gameObject()->SetActive(true);
    SetMiniPositionObj(m, GetViewPortPointRatio(oim->transform()));
    return;
  }
  if (!MapContainer) return;
  engine::GameObject* go = engine().resources().Instantiate(MinimapMarkerPref, scene());
  MinimapMarker* m = go ? go->GetComponent<MinimapMarker>() : nullptr;
  if (!m) {
    engine::Log::Error("pfb_Minimap: the template \"" + MinimapMarkerPref + "\" makes no MinimapMarker.");
    if (go) scene().Destroy(go);
    return;
  }
  go->transform()->SetParent(MapContainer->transform(), false);
  // Containers lie under the items: an item returned into one shows on top of it.
  if (oim->_type == VISIBLE_IN_MINIMAP_TYPE::STATIC) go->transform()->SetSiblingIndex(0);
  go->SetName(oim->gameObject()->name());
  ListMinimapMarker.push_back(m);
  m->Setup(oim);
  go->SetActive(true);
  SetMiniPositionObj(m, GetViewPortPointRatio(oim->transform()));
}

void pfb_Minimap::DisableOIM(ObjectInMinimap* oim) {
  if (MinimapMarker* m = FindMarker(oim)) m->gameObject()->SetActive(false);
}

glm::vec2 pfb_Minimap::GetViewPortPointRatio(const engine::Transform* target) {
  const glm::vec3 p = target ? target->position() : glm::vec3(0.0f);
  tempV2 = {(p.x - minVal.x) / maxVal, (p.z - minVal.y) / maxVal};
  return tempV2;
}

void pfb_Minimap::SetMiniPositionObj(MinimapMarker* marker, glm::vec2 ratio) {
  if (!marker || !marker->rect || !MapContainer) return;
  const glm::vec2 size = MapContainer->size();
  marker->rect->SetAnchoredPosition({ratio.x * size.x, ratio.y * size.y});
}

bool pfb_Minimap::Unlocked(int level) const { return boosters_ && boosters_->number_Minimap >= level; }

void pfb_Minimap::UpdateMarkers() {
  const ObjectPooling* pool = ObjectPooling::Existing();
  const engine::Transform* poolRoot = pool ? pool->transform() : nullptr;
  for (MinimapMarker* m : ListMinimapMarker) {
    engine::GameObject* marker = m->gameObject();
    ObjectInMinimap* oim = m->OIM.get();
    if (!oim || !Unlocked(oim->level)) {
      marker->SetActive(false);
      continue;
    }
    engine::GameObject* object = oim->gameObject();
    const bool objectActive = object->activeInHierarchy();
    // An item lying free on the map, not held in a container slot.
    if (!marker->activeSelf() && objectActive && object->transform()->parent() == poolRoot)
      marker->SetActive(true);
    if (!objectActive) {
      marker->SetActive(false);
    } else if (marker->activeSelf() && oim->_type == VISIBLE_IN_MINIMAP_TYPE::DYNAMIC) {
      SetMiniPositionObj(m, GetViewPortPointRatio(object->transform()));
    }
  }
}

void pfb_Minimap::UpdatePlayerMarker() {
  // The player's place needs the same count as a tracked object of level 1.
  const bool unlocked = Unlocked(1);
  if (LockedNotice) LockedNotice->SetActive(!unlocked);
  if (!PlayerMarker) return;
  const PlayerController* player = PlayerController::Existing();
  const bool show = unlocked && player;
  PlayerMarker->gameObject()->SetActive(show);
  if (!show || !MapContainer) return;
  const glm::vec3 p = player->transform()->position();
  const glm::vec2 size = MapContainer->size();
  PlayerMarker->SetAnchoredPosition({(p.x - minVal.x) / maxVal * size.x, (p.z - minVal.y) / maxVal * size.y});
  // The heading from the view's forward direction (Euler angles may come back as 180, y, 180):
  // 0 faces +z, up on the map, and it grows clockwise seen from above, toward +x on the right.
  const glm::vec3 f = player->transform()->forward();
  if (f.x * f.x + f.z * f.z > 1e-8f) {
    const float heading = glm::degrees(std::atan2(f.x, f.z));
    PlayerMarker->transform()->SetLocalEulerAngles({0.0f, 0.0f, -heading});
  }
}

void pfb_Minimap::RegisterPicture(engine::Scene& scene, const MapDefinition& map) {
  auto* textures = scene.engine().Get<engine::TextureLibrary>();
  if (!textures) return;
  // The painter keeps its own copy of the map, so it may run on a worker thread.
  auto copy = std::make_shared<const MapDefinition>(map);
  textures->Register(
      kPictureTexture, [copy] { return game::PaintMinimapPlan(*copy, kMinVal, kMaxVal, kPicturePixels); },
      engine::TextureSampling{false, true, false}, engine::PaintThread::AnyThread);
  textures->PaintInBackground();
}

void pfb_Minimap::RegisterTemplates(engine::Resources& resources) {
  if (resources.Has(kMarkerTemplate)) return;
  resources.Register(kMarkerTemplate, [](engine::Scene& scene) {
    engine::GameObject* go = scene.CreateGameObject(kMarkerTemplate);
    go->SetActive(false);
    auto* rect = engine::RectTransform::Ensure(go);
    // Anchored at the map's bottom-left corner, so the anchored position is the map position.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({30.0f, 30.0f});
    auto* img = go->AddComponent<engine::UIImage>();
    img->SetRaycastTarget(false);
    auto* marker = go->AddComponent<MinimapMarker>();
    marker->rect = rect;
    marker->img = img;
    return go;
  });
}
