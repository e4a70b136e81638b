// Land and ceiling cages: lock a container or items at level start, open when the terminal is solved.
#include "src/world/CageController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "src/core/Utils.h"
#include "src/minigames/rules/Tablet.h"
#include "src/services/SoundManager.h"
#include "src/world/Container_Parent.h"
#include "src/world/DropItem.h"
#include "src/world/ObjectInMinimap.h"

namespace {

// Locks a level's container or pick-up items in a cage and frees them once a terminal's puzzle is
// solved. CageController::SetUp shows the cage that fits the record and has it take its goal from
// the lookup and arm the terminal with a handler. That handler leads to ActiveCages(false), which
// lights the terminal and waits before OpenNow frees the goal. Both cages close again when
// disabled, which also cancels a pending opening, so a pooled cage comes back closed.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void Show(Tablet* tablet, bool shown) {
  if (tablet) tablet->gameObject()->SetActive(shown);
}

/// Hands the record's puzzle to the terminal; solving it runs `open` (once per setup: the
/// earlier level's handler goes, so a pooled cage opens once and plays its sound once).
void Arm(Tablet* tablet, const LevelConfig::DataPuzzler& data, std::function<void(bool)> open) {
  if (!tablet) return;
  tablet->MINIGAME_TYPE = data.minigame;
  tablet->SetupLevelOfDifficult(data.difficultLevel);
  tablet->_callback.clear();
  tablet->_callback.push_back(std::move(open));
}

void LightTerminal(Tablet* tablet) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::LIGHT_TV);
  if (tablet) tablet->DoComplete();
}

}  // namespace

bool LandCage::SetupContainerByType(const LevelConfig::DataPuzzler& data, const CageLookup& lookup) {
  // Overwritten even when the lookup fails, so a reused cage does not keep the previous level's
  // container, and OpenNow then has nothing to unlock.
  Current_Container = lookup.container ? lookup.container(data.ContainerType) : nullptr;
  if (!Current_Container) return false;
  Current_Container->transform()->SetParent(ContainerPos, true);
  // Turns off the container's colliders and makes its body kinematic, so it takes no deliveries
  // and does not fall. The container's own OnEnable turns them on again, so enabling it after this
  // point would undo the lock.
  Current_Container->ActiveCollider(false);
  Arm(tablet, data, [this](bool b) { ActiveCages(b); });
  // A PIN container sits 0.7 to the side and 1.0 forward along the holder's axes; the other kinds
  // sit exactly on ContainerPos.
  const glm::vec3 local =
      data.ContainerType == PICKUP_ITEM_TYPE::PIN ? glm::vec3(-0.7f, 0.0f, 1.0f) : glm::vec3(0.0f);
  Current_Container->transform()->SetLocalPosition(local);
  Current_Container->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
  if (Current_Container->OIM) Current_Container->OIM->Refresh();
  return true;
}

void LandCage::ActiveCages(bool b) {
  if (b) {
    // Without this, an opening already scheduled would still run and open the cage that was just
    // closed.
    engine().tweens().Kill(wait_);
    wait_ = {};
    closed_ = true;
    Show(tablet, true);
    for (engine::GameObject* bar : iron_cages) Show(bar, true);
    Show(FXFlash, false);
    return;
  }
  LightTerminal(tablet);
  // A repeated call restarts the wait instead of queuing a second opening. Until OpenNow runs,
  // isClosed() stays true and the bars stay up.
  engine().tweens().Kill(wait_);
  wait_ = engine()
              .tweens()
              .DelayedCall(
                  kOpenDelay, [this] { OpenNow(); }, true)
              .SetTarget(this);
}

void LandCage::OpenNow() {
  wait_ = {};
  closed_ = false;
  Show(tablet, false);
  for (engine::GameObject* bar : iron_cages) Show(bar, false);
  // Undoes the lock from SetupContainerByType; the container stays parented to the cage.
  if (Current_Container) Current_Container->ActiveCollider(true);
  Show(FXFlash, true);
}

bool Ceiling_Cage::SetupContainerByType(const LevelConfig::DataPuzzler& data, const CageLookup& lookup) {
  listDropItem.clear();
  bool complete = true;
  for (const LevelConfig::DataPickupItem& entry : data.ListPickupItem) {
    // Each unit is looked up separately: a Number of 3 with two items free gives two held items
    // and a false result, and the later entries are still tried.
    for (int i = 0; i < entry.Number; ++i) {
      DropItem* item = lookup.item ? lookup.item(entry.type) : nullptr;
      if (item)
        listDropItem.push_back(item);
      else
        complete = false;
    }
  }
  std::vector<int> used;
  for (DropItem* item : listDropItem) {
    const int slot = Utils::RandomNumberExclusive(0, static_cast<int>(ListItemPos.size()), used);
    // A negative slot means none is left. With 6 slots and 7 items, the seventh stays in
    // listDropItem but is never moved under the cage.
    if (slot < 0) {
      complete = false;
      break;
    }
    used.push_back(slot);
    item->transform()->SetParent(ListItemPos[static_cast<size_t>(slot)], true);
    item->transform()->SetLocalPosition(glm::vec3(0.0f));
    if (item->OIM) item->OIM->Refresh();
  }
  // Armed even after a shortfall, so the items that were found can still be won.
  Arm(tablet, data, [this](bool b) { ActiveCages(b); });
  return complete;
}

void Ceiling_Cage::ActiveCages(bool b) {
  if (b) {
    engine().tweens().Kill(wait_);
    wait_ = {};
    closed_ = true;
    Show(OtherCage, true);
    Show(tablet, true);
    Show(FXFlash, false);
    return;
  }
  LightTerminal(tablet);
  // As in the land cage, a second call restarts the wait, and the items stay held until it ends.
  engine().tweens().Kill(wait_);
  wait_ = engine()
              .tweens()
              .DelayedCall(
                  kOpenDelay, [this] { OpenNow(); }, true)
              .SetTarget(this);
}

void Ceiling_Cage::OpenNow() {
  wait_ = {};
  closed_ = false;
  Show(OtherCage, false);
  Show(tablet, false);
  Show(FXFlash, true);
  Release();
}

void Ceiling_Cage::Release() {
  // The cage body held the items up; without it they fall where they hung and can be picked up.
  for (DropItem* item : listDropItem) {
    if (!item || !item->gameObject()->activeInHierarchy()) continue;
    // Frees only items still below this cage. Those that never got a slot, or have since been
    // moved elsewhere, keep their parent.
    if (item->transform()->parent() && item->transform()->parent()->IsChildOf(transform()))
      item->transform()->SetParent(nullptr, true);
  }
}

void CageController::SetUp(const LevelConfig::DataPuzzler& data, const CageLookup& lookup,
                           const std::string& what) {
  Type = data.puzzler_type;
  switch (data.puzzler_type) {
    case PUZZLER_TYPE::LOCK_PICKUP_ITEM:
      if (LandCage) LandCage->gameObject()->SetActive(false);
      if (Ceiling_Cage) {
        // Activated before the setup, while the other cage is switched off, which cancels any
        // opening it had pending.
        Ceiling_Cage->gameObject()->SetActive(true);
        if (!Ceiling_Cage->SetupContainerByType(data, lookup)) {
          engine::Log::Error(what + ": the ceiling cage found fewer free items or slots than it asks for");
          // A partly filled cage stays locked around what it holds; only one with no items at all
          // opens straight away.
          if (Ceiling_Cage->listDropItem.empty()) Ceiling_Cage->OpenNow();
        }
      }
      break;
    case PUZZLER_TYPE::LOCK_CONTAINER:
      if (Ceiling_Cage) Ceiling_Cage->gameObject()->SetActive(false);
      if (LandCage) {
        LandCage->gameObject()->SetActive(true);
        if (!LandCage->SetupContainerByType(data, lookup)) {
          engine::Log::Error(what + ": no container of kind " + std::string(ToString(data.ContainerType)) +
                             " in the level; the land cage stays open");
          LandCage->OpenNow();
        }
      }
      break;
    default:
      // Any other puzzle type needs no cage, so both are hidden.
      if (LandCage) LandCage->gameObject()->SetActive(false);
      if (Ceiling_Cage) Ceiling_Cage->gameObject()->SetActive(false);
      break;
  }
}
