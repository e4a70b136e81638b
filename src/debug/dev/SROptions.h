// The game's developer options: values testers set and actions that apply them.
#pragma once
#include <span>

/// One instance, made on first use. The values take effect only through their action: editing
/// `Level` or `BanAds` alone changes nothing in the game. The developer panel lists every entry
/// of Options() under its category label.
class SROptions {
 public:
  static SROptions& Current();

  /// The level number used by SetLevel.
  int Level = 0;
  /// The value used by SetBanAds: 1 removes advertisements, anything else shows them.
  int BanAds = 0;

  /// Stores Level as the current level, then restarts as the result screen does (back to the
  /// waiting scene with that level). Levels past the configured ones are accepted.
  void SetLevel();
  /// Stores BanAds as the stored RemoveAds switch.
  void SetBanAds();
  /// Every pick-up item of the level moves to a drop position in room 3.
  void Win();
  void DisableAllMonster();
  /// Hides the gameplay screen and makes the joystick's background and handle, the box button and
  /// the minimap button transparent; a second run shows and restores them.
  void ActiveUI();

  /// A panel entry: a value field (`value` set) or a button (`action` set).
  struct Option {
    const char* name;
    const char* category;
    int SROptions::*value;
    void (SROptions::*action)();
  };
  static std::span<const Option> Options();
};
