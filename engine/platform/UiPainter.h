// Turns the visible UI (images and texts in draw order) into the renderer's 2D draw list.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class DrawList2D;
class EventSystem;
class FontAtlas;
class TextureLibrary;

/// Paints one frame of UI. Sprites are looked up by name in the texture library (an unknown
/// name draws as a plain coloured quad, once warned); texts are laid out with the font atlas,
/// which is also the UI's text measurer, so what is laid out is what is drawn. Reuses its
/// storage: a warm frame allocates nothing.
class UiPainter {
 public:
  UiPainter(TextureLibrary& textures, const FontAtlas* font) : textures_(textures), font_(font) {}
  /// Fills `out` with every canvas of `events` for a viewport of `viewport` pixels.
  void Paint(EventSystem& events, DrawList2D& out, glm::ivec2 viewport);

 private:
  void PaintImage(const UIDrawItem& item, DrawList2D& out, float screenHeight);
  void PaintText(const UIDrawItem& item, DrawList2D& out, float screenHeight);
  uint32_t Texture(const std::string& sprite);

  TextureLibrary& textures_;
  const FontAtlas* font_;
  UIDrawList list_;
  std::unordered_map<std::string, uint32_t> spriteCache_;
};

}  // namespace engine
