// Containers and machines: the delivery volume that takes every carried item of its kind into slots.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Timers.h"
#include "src/core/GameEventListeners.h"
#include "src/data/Enums.h"
#include "src/data/LevelConfig.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

class DropItem;
class ObjectInMinimap;
class PointMaker;

/// Base of the four containers. Created: looks up `rigid` and every collider of its object into
/// `triggers`. Shown: Freeze(), then ActiveCollider(true). First frame: subscribes OnStartGame.
/// Delivery: the player's body ("MainCharacter") entering a trigger volume hands over every
/// carried item of `_ContainedType`, each into the next empty slot (see Deliver).
class Container_Parent : public engine::Component, public IStartGame {
 public:
  /// Real seconds a freshly shown container settles under physics before it is frozen.
  static constexpr float kSettleSeconds = 2.0f;

  ::PICKUP_ITEM_TYPE _ContainedType = ::PICKUP_ITEM_TYPE::TESSERACT;
  ::PointMaker* pointMaker = nullptr;
  engine::Rigidbody* rigid = nullptr;
  std::vector<engine::Collider*> triggers;
  /// The container's minimap registration, looked up at creation.
  ObjectInMinimap* OIM = nullptr;

  /// Enables or disables every collider of `triggers`; the body is kinematic exactly when `b`
  /// is false. With `b` false the container takes no deliveries.
  void ActiveCollider(bool b);
  /// Adds `pointMaker` to the gameplay screen's compass.
  virtual void LoadPointerMaker();
  /// Clears the body's constraints, then after kSettleSeconds of real time freezes it.
  void Freeze();
  /// Handler of "start_game"; does nothing in every kind.
  void OnStartGame(const LevelConfig::Data* data) override;

  /// The slot points, in authored order (a slot is empty when it has no child).
  virtual std::vector<engine::Transform*>& Slots() = 0;
  /// Hands every carried item of the kind over; returns how many were taken.
  int Deliver();

  void OnTriggerEnter(engine::Collider* other) override;
  const char* typeName() const override { return "Container_Parent"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Where an item goes: the first empty slot (shown), else the first slot (kept hidden), else
  /// the container itself (kept hidden).
  void PlaceInSlot(DropItem* item);
  engine::TimerHandle freezeTimer_;
  EventSubscription onStartGame_;
};

/// The tesseract shelf ("Box-shelf").
class Box_Shelf : public Container_Parent {
 public:
  std::vector<engine::Transform*> ContainBox_Pos;
  std::vector<engine::Transform*>& Slots() override { return ContainBox_Pos; }
  /// From the last slot to the first, the first slot's first child that is shown; null when none.
  engine::GameObject* GetAvailableItemFromReversedList();
  const char* typeName() const override { return "Box_Shelf"; }
};

/// The light machine for fuses ("light_machine").
class LightMachine : public Container_Parent {
 public:
  std::vector<engine::Transform*> ContainFuse_Pos;
  std::vector<engine::Transform*>& Slots() override { return ContainFuse_Pos; }
  const char* typeName() const override { return "LightMachine"; }
};

/// The electric machine for pins ("Electric_Machine").
class ElectricMachine : public Container_Parent {
 public:
  std::vector<engine::Transform*> ContainPin_Pos;
  std::vector<engine::Transform*>& Slots() override { return ContainPin_Pos; }
  const char* typeName() const override { return "ElectricMachine"; }
};

/// The food machine ("Food_machine"). It takes food boxes by the shared delivery rule; its slots
/// (`ContainFood_Pos`) are the hatches the boxes rest in.
class FoodMachine : public Container_Parent {
 public:
  std::vector<engine::Transform*> ContainFood_Pos;
  std::vector<engine::Transform*>& Slots() override { return ContainFood_Pos; }
  const char* typeName() const override { return "FoodMachine"; }
};
