// The compass strip of the gameplay screen: container icons placed by bearing, shrinking with distance.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
class UIImage;
}  // namespace engine

class PointerMakerUI;
class Compass;

/// A world marker shown on the compass (on containers).
class PointMaker : public engine::Component {
 public:
  /// Sprite name of the compass icon.
  std::string icon;
  /// The icon image on the strip, set when the marker is registered.
  engine::UIImage* image = nullptr;

  /// The object's world position as (x, z).
  glm::vec2 position() const;
  void SetIcon(const std::string& spr) { icon = spr; }
  const char* typeName() const override { return "PointMaker"; }
};

/// One icon on the strip.
class PointerMakerUI : public engine::Component {
 public:
  engine::UIImage* img = nullptr;
  /// Its placement on the strip, looked up once when it is handed a marker.
  engine::RectTransform* rect = nullptr;
  /// The marker it shows; null while it waits, hidden, for the next level's markers.
  ::PointMaker* PointMaker = nullptr;

  void SetImage(const std::string& spr);
  void SetPointerMaker(::PointMaker* marker) { PointMaker = marker; }
  const char* typeName() const override { return "PointerMakerUI"; }
};

/// The strip's heading letters and ticks, scrolled with the player's view like the strip picture.
class CompassHeadings : public engine::Component {
 public:
  struct Mark {
    engine::Transform* rect = nullptr;
    float heading = 0.0f;  ///< degrees: 0 is +z (north), 90 is +x (east)
  };
  ::Compass* compass = nullptr;
  std::vector<Mark> marks;
  const char* typeName() const override { return "CompassHeadings"; }

 protected:
  void LateUpdate() override;
};

class Compass : public engine::Component {
 public:
  /// Builds one icon object under `parent` (the strip image).
  std::function<engine::GameObject*(engine::Transform* parent)> iconTemplate;
  std::vector<PointMaker*> PointMarkers;
  engine::UIImage* compassImage = nullptr;
  /// The player's body, set at "start_game".
  engine::Transform* player = nullptr;
  /// Strip units per degree (strip width / 360), computed before the first frame.
  float compassUnit = 0.0f;
  float maxDistance = 200.0f;
  std::vector<PointerMakerUI*> PointerUIList;

  void AddPointMaker(PointMaker* marker);
  /// The icon's anchored position on the strip.
  glm::vec2 GetPosOnCompass(const PointMaker* marker) const;
  /// Hides the icons and frees them for the next level's markers (the level teardown).
  void ClearMarkers();
  /// Places the strip and every icon now (the per-frame step).
  void UpdateStrip();

  const char* typeName() const override { return "Compass"; }

 protected:
  void Start() override;
  void Update() override;
};
