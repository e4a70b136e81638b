// Named textures: CPU images made on demand from generators, handed to the renderer by TextureId.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// Names of the built-in textures that RegisterBuiltinTextures adds.
namespace tex {
inline constexpr const char* kWhite = "ui/white";
inline constexpr const char* kTesseract = "item/tesseract";
inline constexpr const char* kFoodbox = "item/foodbox";
inline constexpr const char* kFuse = "item/fuse";
inline constexpr const char* kFloorTiles = "env/floor_tiles";
inline constexpr const char* kConcrete = "env/concrete";
inline constexpr const char* kWallPanels = "env/wall_panels";
inline constexpr const char* kDoor = "env/door";
inline constexpr const char* kCircle = "ui/circle";
inline constexpr const char* kButtonRound = "ui/button_round";
inline constexpr const char* kArrow = "ui/arrow";
inline constexpr const char* kJoystickBase = "ui/joystick_base";
inline constexpr const char* kJoystickKnob = "ui/joystick_knob";
inline constexpr const char* kIconTesseract = "ui/icon_tesseract";
inline constexpr const char* kIconFoodbox = "ui/icon_foodbox";
inline constexpr const char* kIconFuse = "ui/icon_fuse";
inline constexpr const char* kIconPin = "ui/icon_pin";
inline constexpr const char* kIconShield = "ui/icon_shield";
inline constexpr const char* kIconSpeed = "ui/icon_speed";
inline constexpr const char* kIconMinimap = "ui/icon_minimap";
inline constexpr const char* kGlow = "fx/glow";
}  // namespace tex

struct TextureSampling {
  bool repeat = true;    // REPEAT wrapping, else clamp to edge
  bool mipmaps = true;   // trilinear filtering
  bool nearest = false;  // pixel-exact magnification
};

/// Registry of textures by name. Images are generated the first time someone asks for their
/// pixels (the renderer at upload, or a test), so a headless run that only looks up ids never
/// paints anything. Id 0 is always white. Not thread-safe: main thread only.
class TextureLibrary {
 public:
  using Generator = std::function<Image()>;

  TextureLibrary();

  /// Adds (or replaces, keeping the id and bumping the version) a texture made by `generator`.
  TextureId Register(std::string name, Generator generator, TextureSampling sampling = {});
  /// Adds (or replaces) a texture from ready pixels.
  TextureId Register(std::string name, Image image, TextureSampling sampling = {});
  /// The id for `name`, or kWhiteTexture when there is none (so a missing texture draws plain).
  TextureId Find(std::string_view name) const;
  bool Contains(std::string_view name) const;
  /// The pixels, generated now if needed. An unknown id gives the white image.
  const Image& GetImage(TextureId id);
  const TextureSampling& Sampling(TextureId id) const;
  const std::string& Name(TextureId id) const;
  /// Changes whenever the texture is replaced; the renderer re-uploads on change.
  uint32_t Version(TextureId id) const;
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    Generator generator;
    Image image;
    bool generated = false;
    TextureSampling sampling;
    uint32_t version = 1;
  };
  TextureId Put(std::string name, Generator generator, Image image, bool generated, TextureSampling sampling);
  std::vector<Entry> entries_;
};

/// Registers every built-in texture under the names in `tex` (the item atlases, surfaces, sprites).
void RegisterBuiltinTextures(TextureLibrary& library);

}  // namespace engine
