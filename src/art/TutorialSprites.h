// The tutorial overlay's sprites, painted in code: the pointing hand, the highlight ring, the
// rounded frame and the dimming panel's round hole.
#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Image.h"

namespace engine {
class TextureLibrary;
}

namespace art {

namespace tex {
inline constexpr const char* kTutorialHand = "ui/tutorial_hand";
inline constexpr const char* kTutorialRing = "ui/tutorial_ring";
inline constexpr const char* kTutorialRingThin = "ui/tutorial_ring_thin";
inline constexpr const char* kTutorialFrame = "ui/tutorial_frame";
inline constexpr const char* kTutorialHole = "ui/tutorial_hole";
}  // namespace tex

/// Side of the hand sprite in texels, and where its fingertip is as a pivot (0..1, y up): the
/// hand is placed by its fingertip.
inline constexpr int kHandSize = 256;
inline constexpr glm::vec2 kHandFingertip{0.39f, 0.95f};
/// The frame's corners for nine-slice drawing, as a fraction of its side.
inline constexpr float kFrameBorder = 48.0f / 128.0f;

/// A pointing hand, index finger up, white with a dark outline so it reads on any board.
engine::Image MakeTutorialHand();
/// A white ring with a soft glow on both sides; the UI colour tints it.
engine::Image MakeTutorialRing();
/// The same, a fine line on a larger sprite: a circle round a whole board stays light.
engine::Image MakeTutorialRingThin();
/// A white rounded-rectangle outline with a soft glow, for nine-slice drawing.
engine::Image MakeTutorialFrame();
/// White everywhere outside a centred circle filling the square, clear inside.
engine::Image MakeTutorialHole();

void RegisterTutorialSprites(engine::TextureLibrary& library);

}  // namespace art
