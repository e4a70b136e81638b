// The game's own textures, painted in code: the item atlases, the map's surfaces, the joystick
// sprites and the item and booster icons. RegisterGameTextures hands them to the engine's texture
// library at start-up. All painters return CPU images (bottom row first) and are pure functions.
#pragma once
#include "engine/render/Image.h"

namespace engine {
class TextureLibrary;
}

namespace art {

/// Names of the textures RegisterGameTextures adds.
namespace tex {
inline constexpr const char* kTesseract = "item/tesseract";
inline constexpr const char* kFoodbox = "item/foodbox";
inline constexpr const char* kFuse = "item/fuse";
inline constexpr const char* kFloorTiles = "env/floor_tiles";
inline constexpr const char* kConcrete = "env/concrete";
inline constexpr const char* kWallPanels = "env/wall_panels";
inline constexpr const char* kDoor = "env/door";
inline constexpr const char* kJoystickBase = "ui/joystick_base";
inline constexpr const char* kJoystickKnob = "ui/joystick_knob";
inline constexpr const char* kIconTesseract = "ui/icon_tesseract";
inline constexpr const char* kIconFoodbox = "ui/icon_foodbox";
inline constexpr const char* kIconFuse = "ui/icon_fuse";
inline constexpr const char* kIconPin = "ui/icon_pin";
inline constexpr const char* kIconShield = "ui/icon_shield";
inline constexpr const char* kIconSpeed = "ui/icon_speed";
inline constexpr const char* kIconMinimap = "ui/icon_minimap";
/// The "watch an ad" sign over a map booster.
inline constexpr const char* kAdSign = "fx/ad_sign";
/// Minimap markers: round badges for the items lying on the map, square ones in the machine's
/// colour for the containers that take them, and the player's heading arrow.
inline constexpr const char* kMarkerTesseract = "ui/marker_tesseract";
inline constexpr const char* kMarkerFoodbox = "ui/marker_foodbox";
inline constexpr const char* kMarkerFuse = "ui/marker_fuse";
inline constexpr const char* kMarkerPin = "ui/marker_pin";
inline constexpr const char* kMarkerShelf = "ui/marker_shelf";
inline constexpr const char* kMarkerFoodMachine = "ui/marker_food_machine";
inline constexpr const char* kMarkerLightMachine = "ui/marker_light_machine";
inline constexpr const char* kMarkerElectricMachine = "ui/marker_electric_machine";
inline constexpr const char* kMarkerPlayer = "ui/marker_player";
}  // namespace tex

/// Registers every texture in `tex`, plus the sprite names authored data uses for the item icons
/// ("Icon_Tesseract" and the like). Call once, before the library paints in the background.
void RegisterGameTextures(engine::TextureLibrary& library);

/// 768x768, 36 looks in a 6x6 grid (see ItemAtlases.h): a hue per column, a glyph per row.
engine::Image MakeTesseractAtlas();
/// 512x128 cardboard with three labelled looks at the atlas positions (see ItemAtlases.h).
engine::Image MakeFoodboxAtlas();
/// 512x128 fuse bodies (metal caps, coloured ceramic, rating digits) at the atlas positions.
engine::Image MakeFuseAtlas();

/// Tileable 256x256 surfaces.
engine::Image MakeFloorTilesTexture();
engine::Image MakeConcreteTexture();
engine::Image MakeWallPanelsTexture();
engine::Image MakeDoorTexture();

/// Sprites, white or coloured on transparent; UI colour multiplies them.
engine::Image MakeJoystickBaseSprite();
engine::Image MakeJoystickKnobSprite();
engine::Image MakeTesseractIcon();
engine::Image MakeFoodboxIcon();
engine::Image MakeFuseIcon();
engine::Image MakePinIcon();
engine::Image MakeShieldIcon();
engine::Image MakeSpeedIcon();
engine::Image MakeMinimapIcon();
/// 256x128 yellow sign with a play mark and "AD".
engine::Image MakeAdSign();
/// 128x128 minimap badges carrying `icon` (a 128x128 sprite): a dark disc with a light rim for
/// an item, a rounded square of the container's body colour for a container.
engine::Image MakeItemMarker(const engine::Image& icon);
engine::Image MakeContainerMarker(const engine::Image& icon, glm::vec4 body);
/// 128x128 the player's marker: a bright arrow pointing to the top of the picture.
engine::Image MakePlayerMarker();

}  // namespace art
