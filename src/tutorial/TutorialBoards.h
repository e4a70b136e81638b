// The walk-throughs of the first Simon, wire and pipe boards: one highlighted control at a time.
#pragma once

/// Simon (the tutorial sequence 1, 2, 4 is pressed at pads 0, 1 and 3).
class Tutorial_07 {
 public:
  static constexpr const char* kWatchText = "Watch the color";
  static constexpr float kFirstDelay = 0.1f;
  static constexpr float kTextSeconds = 1.2f;
  /// The board has flashed its sequence by then.
  static constexpr float kPressDelay = 4.8f;
  static constexpr float kBoardScale = 1.5f;

  static void Play();
  static void onClick_01();
  static void onClick_02();
  static void onClick_03();
};

/// Wires (left 0 to right 1, then left 1 to right 0).
class Tutorial_08 {
 public:
  static constexpr float kFirstDelay = 0.1f;

  static void Play();
  /// The first connection: only left wire 1 may be dragged; the hand shows where.
  static void step2();
  /// The second connection: the walk-through ends.
  static void step3();
  /// A wire was pressed: the dragging hand hides.
  static void HideHand();
  /// A wrong drop snapped the wire back: the hand shows the way again.
  static void ShowHandAgain();
};

/// Pipes (tutorial layout Map04: tile 2, then tile 1).
class Tutorial_09 {
 public:
  static constexpr float kFirstDelay = 0.3f;
  static constexpr float kNextTileDelay = 1.0f;
  static constexpr float kCloseDelay = 0.3f;
  static constexpr float kTileScale = 2.0f;
  /// The terminal whose difficulty the walk-through leaves at MEDIUM.
  static constexpr int kIronDoor = 11;

  static void Play();
  static void onClick_01();
  static void onClick_02();
};
