// The first manager: sets the frame rate, creates the player data and starts the other managers.
#pragma once
#include "src/core/MonoSingleton.h"

class PlayerData;
class GameManager;

class Facade : public MonoSingleton<Facade> {
 public:
  ::PlayerData* PlayerData = nullptr;
  ::GameManager* GameManager = nullptr;

  /// Vibrates once, only while the vibration switch is exactly 1.
  void Vibrate();
  /// Only asks whether "BundleVersion" is stored; changes nothing.
  void ClearData();
  /// Creates the object pool, the UI manager and the game controller, in that order.
  void Initialize();

  const char* typeName() const override { return "Facade"; }

 protected:
  void OnCreated() override;
  void Start() override { Initialize(); }
};
