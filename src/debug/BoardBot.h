// The bot's hand on the minigame panel: reads each puzzle board from what it shows and plays it
// with taps and drags fed to the engine's input, as a finger would.
#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Engine;
class Input;
class RectTransform;
}  // namespace engine

class pfb_PanelPuzzllerGames;

namespace game {

class BoardBot {
 public:
  /// `skip`: every board is skipped through the rewarded ad instead of played.
  BoardBot(engine::Engine& engine, bool skip) : engine_(engine), skip_(skip) {}

  /// One frame with the panel open (or an ad card up): queues and feeds the next pointer moves.
  void Step(pfb_PanelPuzzllerGames* panel);
  /// An ad card is on screen (the bot closes it when it may).
  bool AdCardShown() const;
  /// Closes an ad card that may be closed; true when one is up.
  bool HandleAdCard();
  /// The panel closed: forget what was being done.
  void Forget();
  /// What the bot did last, for the log.
  const std::string& note() const { return note_; }

 private:
  struct Move {
    enum Kind { Down, Drag, Up, Wait } kind = Wait;
    glm::vec2 at{0.0f};
    int frames = 1;  ///< frames to wait after this move
  };

  engine::Input* input() const;
  void Tap(glm::vec2 at, int waitAfter = 2);
  void DragFromTo(glm::vec2 from, glm::vec2 to, int steps = 8);
  void Wait(int frames) { queue_.push_back({Move::Wait, {}, frames}); }
  bool Feed();
  static glm::vec2 ScreenCentre(const engine::RectTransform* rect);

  void PlaySimon(pfb_PanelPuzzllerGames* panel);
  void PlayPipe(pfb_PanelPuzzllerGames* panel);
  void PlayWire(pfb_PanelPuzzllerGames* panel);
  void PlaySorter(pfb_PanelPuzzllerGames* panel);

  engine::Engine& engine_;
  bool skip_ = false;
  std::vector<Move> queue_;
  size_t next_ = 0;
  int waitFrames_ = 0;
  bool holding_ = false;
  std::string note_;
  const void* board_ = nullptr;  ///< the board being played
  // Simon: what was seen flashing, and whether the pads were bright last frame.
  std::vector<int> seen_;
  std::array<float, 4> lastAlpha_{1, 1, 1, 1};
  bool simonWatching_ = false;
  // Sorter: the number each tile was found to hold (0: unknown), and the press being checked.
  std::array<int, 9> known_{};
  int pressedTile_ = -1;
  int pressedFor_ = 0;
  std::array<std::array<bool, 10>, 9> ruledOut_{};
};

}  // namespace game
