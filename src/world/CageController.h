// Cages that lock a level's goals behind a minigame: a land cage over a container, a ceiling
// cage holding pick-up items out of reach. One pooled controller carries both and shows one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"
#include "src/data/LevelConfig.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Container_Parent;
class DropItem;
class Tablet;

/// What a cage takes from the level: its container of a kind, and unreserved items of a kind
/// (each item reserved once, so two cages never take the same one). Supplied by the level loader.
struct CageLookup {
  std::function<Container_Parent*(PICKUP_ITEM_TYPE)> container;
  std::function<DropItem*(PICKUP_ITEM_TYPE)> item;
};

/// The land cage: bars around a container that takes no deliveries until the cage opens.
class LandCage : public engine::Component {
 public:
  /// The real-time wait between the solved terminal lighting up and the cage opening.
  static constexpr float kOpenDelay = 1.5f;

  engine::Transform* ContainerPos = nullptr;
  ::Tablet* tablet = nullptr;
  std::vector<engine::GameObject*> iron_cages;
  Container_Parent* Current_Container = nullptr;
  engine::GameObject* FXFlash = nullptr;

  /// Locks the level's container of `data.ContainerType`; false (and nothing locked, the cage
  /// left open) when the level has no such container.
  bool SetupContainerByType(const LevelConfig::DataPuzzler& data, const CageLookup& lookup);
  /// true closes at once; false lights the terminal and opens 1.5 s of real time later.
  void ActiveCages(bool b);
  void Reset() { ActiveCages(true); }
  /// Opens at once, without the terminal (a cage that could not be set up never traps anything).
  void OpenNow();
  bool isClosed() const { return closed_; }

  const char* typeName() const override { return "LandCage"; }

 protected:
  void OnDisable() override { ActiveCages(true); }

 private:
  engine::TweenHandle wait_;
  bool closed_ = true;
};

/// The ceiling cage: items held in slots high up until the cage opens and lets them fall.
class Ceiling_Cage : public engine::Component {
 public:
  static constexpr float kOpenDelay = 1.5f;
  /// Item slots the cage template has; level data asks no more of one cage.
  static constexpr int kSlots = 6;

  std::vector<engine::Transform*> ListItemPos;
  ::Tablet* tablet = nullptr;
  engine::GameObject* OtherCage = nullptr;
  engine::GameObject* FXFlash = nullptr;
  std::vector<DropItem*> listDropItem;

  /// Takes the items the record asks for into free slots; false when an item or a slot ran out
  /// (what was found is still held).
  bool SetupContainerByType(const LevelConfig::DataPuzzler& data, const CageLookup& lookup);
  void ActiveCages(bool b);
  void Reset() { ActiveCages(true); }
  void OpenNow();
  bool isClosed() const { return closed_; }

  const char* typeName() const override { return "Ceiling_Cage"; }

 protected:
  void OnDisable() override { ActiveCages(true); }

 private:
  void Release();
  engine::TweenHandle wait_;
  bool closed_ = true;
};

/// Pooled as "CageController"; the level loader places one per puzzle record.
class CageController : public engine::Component {
 public:
  ::LandCage* LandCage = nullptr;
  ::Ceiling_Cage* Ceiling_Cage = nullptr;
  PUZZLER_TYPE Type = PUZZLER_TYPE::NONE;

  /// Shows the cage the record asks for and locks its goal. A record the cage cannot set up is
  /// logged with `what` (naming the record) and leaves nothing locked.
  void SetUp(const LevelConfig::DataPuzzler& data, const CageLookup& lookup, const std::string& what);

  const char* typeName() const override { return "CageController"; }
};
