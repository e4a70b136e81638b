// The texture registry and the list of built-in procedural textures.
#include "engine/render/TextureLibrary.h"

#include "engine/render/ProceduralTextures.h"

namespace engine {

TextureLibrary::TextureLibrary() { Put(tex::kWhite, nullptr, MakeWhiteTexture(), true, {true, false, true}); }

TextureId TextureLibrary::Put(std::string name, Generator generator, Image image, bool generated,
                              TextureSampling sampling) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.name != name) continue;
    e.generator = std::move(generator);
    e.image = std::move(image);
    e.generated = generated;
    e.sampling = sampling;
    ++e.version;
    return static_cast<TextureId>(i);
  }
  Entry e;
  e.name = std::move(name);
  e.generator = std::move(generator);
  e.image = std::move(image);
  e.generated = generated;
  e.sampling = sampling;
  entries_.push_back(std::move(e));
  return static_cast<TextureId>(entries_.size() - 1);
}

TextureId TextureLibrary::Register(std::string name, Generator generator, TextureSampling sampling) {
  return Put(std::move(name), std::move(generator), Image(), false, sampling);
}

TextureId TextureLibrary::Register(std::string name, Image image, TextureSampling sampling) {
  return Put(std::move(name), nullptr, std::move(image), true, sampling);
}

TextureId TextureLibrary::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<TextureId>(i);
  return kWhiteTexture;
}

bool TextureLibrary::Contains(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

const Image& TextureLibrary::GetImage(TextureId id) {
  if (id >= entries_.size()) id = kWhiteTexture;
  Entry& e = entries_[id];
  if (!e.generated) {
    if (e.generator) e.image = e.generator();
    e.generated = true;
    // A generator that fails to paint must not leave a hole: show white instead.
    if (e.image.empty()) e.image = MakeWhiteTexture();
  }
  return e.image;
}

const TextureSampling& TextureLibrary::Sampling(TextureId id) const {
  return entries_[id < entries_.size() ? id : kWhiteTexture].sampling;
}

const std::string& TextureLibrary::Name(TextureId id) const {
  return entries_[id < entries_.size() ? id : kWhiteTexture].name;
}

uint32_t TextureLibrary::Version(TextureId id) const {
  return id < entries_.size() ? entries_[id].version : 0;
}

void RegisterBuiltinTextures(TextureLibrary& library) {
  const TextureSampling surface{true, true, false};
  // UI sprites are drawn near their texel size; clamping keeps the edges clean.
  const TextureSampling sprite{false, true, false};
  library.Register(tex::kTesseract, MakeTesseractAtlas, surface);
  library.Register(tex::kFoodbox, MakeFoodboxAtlas, surface);
  library.Register(tex::kFuse, MakeFuseAtlas, surface);
  library.Register(tex::kFloorTiles, MakeFloorTilesTexture, surface);
  library.Register(tex::kConcrete, MakeConcreteTexture, surface);
  library.Register(tex::kWallPanels, MakeWallPanelsTexture, surface);
  library.Register(tex::kDoor, MakeDoorTexture, surface);
  library.Register(tex::kCircle, MakeCircleSprite, sprite);
  library.Register(tex::kButtonRound, MakeRoundButtonSprite, sprite);
  library.Register(tex::kArrow, MakeArrowSprite, sprite);
  library.Register(tex::kJoystickBase, MakeJoystickBaseSprite, sprite);
  library.Register(tex::kJoystickKnob, MakeJoystickKnobSprite, sprite);
  library.Register(tex::kIconTesseract, MakeTesseractIcon, sprite);
  library.Register(tex::kIconFoodbox, MakeFoodboxIcon, sprite);
  library.Register(tex::kIconFuse, MakeFuseIcon, sprite);
  library.Register(tex::kIconPin, MakePinIcon, sprite);
  library.Register(tex::kIconShield, MakeShieldIcon, sprite);
  library.Register(tex::kIconSpeed, MakeSpeedIcon, sprite);
  library.Register(tex::kIconMinimap, MakeMinimapIcon, sprite);
  library.Register(tex::kGlow, MakeGlowSprite, sprite);
}

}  // namespace engine
