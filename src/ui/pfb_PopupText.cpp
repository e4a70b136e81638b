// Popup notices: taken from the pool at a button, rising and fading, then back to the pool.
#include "src/ui/pfb_PopupText.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/world/ObjectPooling.h"

namespace {
// The notice rises 4.5 world units of the UI camera's canvas plane, on which the 1080-unit
// reference height spans about 115.5 world units (a 60-degree camera at distance 100).
constexpr float kRiseWorldUnits = 4.5f;
constexpr float kCanvasUnitsPerWorldUnit = 1080.0f / 115.47f;
constexpr float kRiseSeconds = 0.7f;
constexpr float kFadeSeconds = 1.0f;
}  // namespace

void pfb_PopupText::ShowText(engine::Transform* _trans) {
  ObjectPooling* pool = ObjectPooling::Instance();
  if (!pool || !_trans) return;
  engine::GameObject* go = pool->GetPooledObject("PopupText", transform());
  if (!go) return;
  go->transform()->SetLocalScale(glm::vec3(1.0f));
  go->transform()->SetPosition(_trans->position());
  go->SetActive(true);
}

void PopupText::OnEnable() {
  if (txt) {
    glm::vec4 c = txt->color();
    c.a = 1.0f;
    txt->SetColor(c);
  }
  float scale = 1.0f;
  if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
    if (engine::Canvas* canvas = rt->rootCanvas()) scale = canvas->scaleFactor();
  }
  engine::Transform* t = transform();
  const float endY = t->position().y + kRiseWorldUnits * kCanvasUnitsPerWorldUnit * scale;
  engine().tweens().MoveY(t, endY, kRiseSeconds).SetEase(engine::Ease::OutQuad).OnComplete([this] {
    if (!txt) {
      gameObject()->SetActive(false);
      return;
    }
    engine()
        .tweens()
        .Float([this] { return txt->color().a; },
               [this](float a) {
                 glm::vec4 c = txt->color();
                 c.a = a;
                 txt->SetColor(c);
               },
               0.0f, kFadeSeconds, txt)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { gameObject()->SetActive(false); });
  });
}

void PopupText::OnDisable() {
  engine().tweens().KillTarget(transform());
  if (txt) engine().tweens().KillTarget(txt);
}
