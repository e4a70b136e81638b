// Textures painted in code at start-up: item atlases, floor/wall/door surfaces, UI sprites.
// All return CPU images (bottom row first) so they can be checked without a GPU.
#pragma once
#include "engine/render/Image.h"

namespace engine {

/// 768x768, 36 looks in a 6x6 grid (see AtlasLayout.h): a hue per column, a glyph per row.
Image MakeTesseractAtlas();
/// 512x128 cardboard with three labelled looks at the item atlas positions (see AtlasLayout.h).
Image MakeFoodboxAtlas();
/// 512x128 fuse bodies (metal caps, coloured ceramic, rating digits) at the item atlas positions.
Image MakeFuseAtlas();

/// Tileable 256x256 surfaces.
Image MakeFloorTilesTexture();
Image MakeConcreteTexture();
Image MakeWallPanelsTexture();
Image MakeDoorTexture();

/// UI sprites, white or coloured on transparent; UI colour multiplies them.
Image MakeWhiteTexture();
Image MakeCircleSprite();
/// White rounded rectangle for 9-slice drawing with kButtonSliceBorder.
Image MakeRoundButtonSprite();
inline constexpr float kButtonSliceBorder = 40.0f;  // texels of the 128-texel sprite's corners
Image MakeArrowSprite();                            // points up
Image MakeJoystickBaseSprite();
Image MakeJoystickKnobSprite();
Image MakeTesseractIcon();
Image MakeFoodboxIcon();
Image MakeFuseIcon();
Image MakePinIcon();
Image MakeShieldIcon();
Image MakeSpeedIcon();
Image MakeMinimapIcon();
/// Soft round glow for particles and line caps.
Image MakeGlowSprite();

}  // namespace engine
