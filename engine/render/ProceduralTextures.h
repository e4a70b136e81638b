// The engine's own sprites, painted in code (see Paint.h for the painter a game uses for its own).
// All return CPU images (bottom row first) so they can be checked without a GPU.
#pragma once
#include "engine/render/Image.h"

namespace engine {

/// UI sprites, white on transparent; UI colour multiplies them.
Image MakeWhiteTexture();
Image MakeCircleSprite();
/// White rounded rectangle for 9-slice drawing with kButtonSliceBorder.
Image MakeRoundButtonSprite();
inline constexpr float kButtonSliceBorder = 40.0f;  // texels of the 128-texel sprite's corners
Image MakeArrowSprite();                            // points up
/// Soft round glow for particles and line caps.
Image MakeGlowSprite();

}  // namespace engine
