// UI painting: bottom-left UI pixels become top-left viewport pixels; fills crop the quad.
#include "engine/platform/UiPainter.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {

namespace {
// Rebuilds the list of visible UI items from the event system and adds each one to the 2D draw
// list as a quad or a text, in list order. Layout and cropping are worked out with y growing
// upward, and ToTopLeft flips the finished rectangle at the end. The sprite cache lives on between
// frames, so a name is looked up in the texture library only once.
UiRect ToTopLeft(const Rect& r, float screenHeight) {
  return {{r.x, screenHeight - (r.y + r.height)}, {r.x + r.width, screenHeight - r.y}};
}
}  // namespace

uint32_t UiPainter::Texture(const std::string& sprite) {
  if (sprite.empty()) return kWhiteTexture;
  auto it = spriteCache_.find(sprite);
  // Unknown names are cached as the white texture too, which limits the warning to one per name. A
  // texture registered after its name was first looked up here is therefore not picked up.
  if (it != spriteCache_.end()) return it->second;
  TextureId id = textures_.Find(sprite);
  if (id == kWhiteTexture) Log::Warning("UI sprite \"" + sprite + "\" is not a known texture; drawn plain.");
  spriteCache_.emplace(sprite, id);
  return id;
}

void UiPainter::Paint(EventSystem& events, DrawList2D& out, glm::ivec2 viewport) {
  const float h = static_cast<float>(viewport.y);
  list_.Build(events);
  for (const UIDrawItem& item : list_.items()) {
    // Push and pop enclose a single item, so a clip never carries over to the next one.
    if (item.clipped) out.PushClip(ToTopLeft(item.clipRect, h));
    if (item.kind == UIDrawItem::Kind::Image) {
      PaintImage(item, out, h);
    } else {
      PaintText(item, out, h);
    }
    if (item.clipped) out.PopClip();
  }
}

void UiPainter::PaintImage(const UIDrawItem& item, DrawList2D& out, float screenHeight) {
  const UIImage* image = item.image;
  UiQuad q;
  q.color = item.color;
  q.texture = image ? Texture(image->sprite()) : kWhiteTexture;
  glm::vec4 uv = image ? image->uvRect() : glm::vec4(0, 0, 1, 1);  // x, y, width, height
  // Rotation from the element's top edge; the quad is drawn around its centre.
  const glm::vec2 edge = item.corners[2] - item.corners[1];
  const float angle = std::atan2(edge.y, edge.x);
  // Corners 0, 1 and 2 run bottom-left, top-left, top-right. Edge lengths give the size without
  // the rotation, and the midpoint of the diagonal gives the centre, so `r` is the upright
  // rectangle that the quad's rotation then turns.
  const float width = glm::length(item.corners[2] - item.corners[1]);
  const float height = glm::length(item.corners[1] - item.corners[0]);
  glm::vec2 center = (item.corners[0] + item.corners[2]) * 0.5f;
  Rect r{center.x - width * 0.5f, center.y - height * 0.5f, width, height};
  // The white texture stands for no sprite, so its proportions must not reshape the element.
  if (image && image->preserveAspect() && q.texture != kWhiteTexture) {
    const Image& px = textures_.GetImage(q.texture);
    if (px.height > 0) r = FitAspect(r, static_cast<float>(px.width) / static_cast<float>(px.height));
  }
  if (image && image->type() == UIImage::Type::Filled && image->fillAmount() < 1.0f) {
    // A negative amount becomes 0 and gives an empty quad; amounts of 1 or more skip the crop.
    const float f = std::max(0.0f, image->fillAmount());
    // Linear fills crop from their origin edge; radial ones are shown as a vertical crop,
    // which reads the same for the countdown and charge bars the game uses.
    const bool horizontal = image->fillMethod() == UIImage::FillMethod::Horizontal;
    if (horizontal) {
      const bool fromRight = image->fillOrigin() == 1;
      if (fromRight) {
        // The shift uses the full width, so it must come before the width is scaled. With width
        // 100 and f 0.25, x moves by 75 and 25 remain; the uv moves in the same proportion, so the
        // picture is cut, not squeezed.
        r.x += r.width * (1 - f);
        uv.x += uv.z * (1 - f);
      }
      r.width *= f;
      uv.z *= f;
    } else {
      const bool fromTop = image->fillOrigin() == 1;
      if (fromTop) {
        // y still grows upward here, so raising the lower edge keeps the top part.
        r.y += r.height * (1 - f);
        uv.y += uv.w * (1 - f);
      }
      r.height *= f;
      uv.w *= f;
    }
  }
  // In a viewport 720 high, y 10 with height 30 becomes top 680 and bottom 710.
  q.rect = ToTopLeft(r, screenHeight);
  q.uvMin = {uv.x, uv.y};
  q.uvMax = {uv.x + uv.z, uv.y + uv.w};
  // Screen y is flipped, so a counter-clockwise UI turn is clockwise on screen.
  q.rotation = -angle;
  out.AddQuad(q);
}

void UiPainter::PaintText(const UIDrawItem& item, DrawList2D& out, float screenHeight) {
  const Text* text = item.text;
  // Without a font, texts are skipped while images still draw.
  if (!text || !font_) return;
  TextLayout layout;
  const UiRect box = ToTopLeft(item.screenRect, screenHeight);
  layout.boxMin = box.min;
  layout.boxMax = box.max;
  layout.pixelSize = text->fontSize() * item.pixelsPerUnit;
  layout.style = text->bold() ? FontStyle::Bold : FontStyle::Regular;
  layout.wrap = text->wrapping();
  const int a = static_cast<int>(text->alignment());
  constexpr TextAlign kAlign[3] = {TextAlign::Start, TextAlign::Center, TextAlign::End};
  // Alignment values count along rows of three: 5 gives column 2 (End) and row 1 (Center). The
  // enum must keep that order and stay within 0 to 8, or the index leaves the table.
  layout.horizontal = kAlign[a % 3];
  layout.vertical = kAlign[a / 3];
  out.AddText(text->text(), layout, item.color);
}

}  // namespace engine
