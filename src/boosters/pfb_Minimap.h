// The minimap panel: the flat map picture, a marker per tracked item and container, the player's arrow.
#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Object.h"
#include "src/core/GameEventListeners.h"
#include "src/ui/UIBehavior.h"

namespace engine {
class Button;
class Component;
class GameObject;
class RectTransform;
class Resources;
class Scene;
class Transform;
class UIImage;
}  // namespace engine

class ObjectInMinimap;
class P_Booster;
struct MapDefinition;

/// One marker on the panel, tracking one object.
class MinimapMarker : public engine::Component {
 public:
  engine::Weak<ObjectInMinimap> OIM;
  engine::RectTransform* rect = nullptr;
  engine::UIImage* img = nullptr;

  /// Tracks `oim`: the marker takes its size and picture.
  void Setup(ObjectInMinimap* oim);
  const char* typeName() const override { return "MinimapMarker"; }
};

/// Full-screen map of the level. Markers are made once per tracked object and reused across
/// levels; while the panel is shown they are brought up to date at once and then every
/// `timeDelay` seconds of game time, and only while the minimap is unlocked (the booster
/// panel's number_Minimap at least the object's `level`).
class pfb_Minimap : public UIBehavior, public IEndGame {
 public:
  /// The world area the map covers: x from -72.5 and z from -60, 120 metres on both axes.
  static constexpr glm::vec2 kMinVal{-72.5f, -60.0f};
  static constexpr float kMaxVal = 120.0f;
  /// The marker template's resource name and the map picture's texture name.
  static constexpr const char* kMarkerTemplate = "MinimapMarker";
  static constexpr const char* kPictureTexture = "ui/minimap_plan";
  /// The map picture's side in pixels: about 8.5 pixels per metre, sharp on a 1080p screen.
  static constexpr int kPicturePixels = 1024;

  /// World x and z of the map's origin corner (the panel's bottom-left).
  glm::vec2 minVal = kMinVal;
  /// World extent covered by the map, on both axes.
  float maxVal = kMaxVal;
  /// Not read: the map is a picture painted from the map's geometry, not a camera's view.
  engine::Component* miniCam = nullptr;
  /// The map area; markers are placed inside it, (0, 0) its bottom-left corner.
  engine::RectTransform* MapContainer = nullptr;
  /// The marker template (a resource name).
  std::string MinimapMarkerPref = kMarkerTemplate;
  /// Every marker made so far.
  std::vector<MinimapMarker*> ListMinimapMarker;
  /// Seconds of game time between marker updates.
  float timeDelay = 0.15f;
  engine::Button* btnClose = nullptr;
  /// The last ratio computed.
  glm::vec2 tempV2{0.0f};

  /// The player's arrow (position and heading), shown while the minimap is unlocked.
  engine::RectTransform* PlayerMarker = nullptr;
  /// Shown instead of the markers while the minimap is locked.
  engine::GameObject* LockedNotice = nullptr;

  /// Shows or hides the panel and refreshes the minimap button's look.
  void ActiveNormalPopup(bool active) override;
  /// Handler of "end_game": the panel closes.
  void OnEndGame() override;

  /// Shows the object's marker (making it the first time) where the object now is.
  void AddMinimapMarker(ObjectInMinimap* oim);
  /// Hides the object's marker, if it has one. Markers are never destroyed.
  void DisableOIM(ObjectInMinimap* oim);
  /// ((x - minVal.x) / maxVal, (z - minVal.y) / maxVal) of the target's world position; kept in tempV2.
  glm::vec2 GetViewPortPointRatio(const engine::Transform* target);
  /// Puts the marker at (ratio.x x width, ratio.y x height) of MapContainer.
  void SetMiniPositionObj(MinimapMarker* marker, glm::vec2 ratio);
  /// One pass of the marker update over every marker, in list order (allocates nothing).
  void UpdateMarkers();
  /// The marker tracking `oim`, or null.
  MinimapMarker* FindMarker(const ObjectInMinimap* oim) const;

  /// The map picture's texture from `map` (painted once, on a worker thread when one is free).
  static void RegisterPicture(engine::Scene& scene, const MapDefinition& map);
  /// Registers the marker template.
  static void RegisterTemplates(engine::Resources& resources);
  const char* typeName() const override { return "pfb_Minimap"; }

 protected:
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  /// The player's arrow and the locked notice, after the count.
  void UpdatePlayerMarker();
  bool Unlocked(int level) const;
  EventSubscription onEndGame_;
  /// Found once when the panel opens, as the update routine does.
  P_Booster* boosters_ = nullptr;
  double nextUpdate_ = 0.0;
};
