// The bot's part in the tutorials: it comes to a level the way a player does (through its review
// or the Blue release), and follows a board walk-through by pressing the highlighted circle and
// dragging the wire the hand shows, with finger events fed to the engine's input.
#pragma once
#include <functional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class Input;
}

namespace game {

class GameHost;

class TutorialBot {
 public:
  using Say = std::function<void(const std::string&)>;
  TutorialBot(GameHost& host, Say say) : host_(host), say_(std::move(say)) {}

  /// From the waiting scene into `level`, as a player arriving at it: a level with a monster
  /// review is reached the way the previous level's next button reaches it (the review plays),
  /// then tap to play and, where the booster panel shows, its play button; level 3's tap plays the
  /// Blue release, which starts the level itself. True once the level is being played.
  bool StartLevel(int level);
  /// A board walk-through holds the game.
  bool Guiding() const;
  /// One frame of a walk-through: true while the bot is following it (the board bot waits).
  bool Step();

 private:
  engine::Input* input() const;
  bool TapButton(const std::string& name);
  void Press(glm::vec2 at);
  void Release(glm::vec2 at);

  GameHost& host_;
  Say say_;
  // What the hand is doing: frames until the next move, and a drag under way.
  int wait_ = 0;
  int dragStep_ = -1;
  glm::vec2 from_{0.0f}, to_{0.0f};
  glm::vec2 seenCircle_{-1.0f};
  int lastStep_ = 0;
};

}  // namespace game
