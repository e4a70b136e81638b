// The hiding box: the put-on and take-off sequences, the reset, the box button's look.
#include "src/player/CartonBox.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/Constant.h"
#include "src/core/EventHandler.h"
#include "src/core/EventID.h"
#include "src/player/FirstPersonController.h"
#include "src/player/PlayerController.h"
#include "src/services/SoundManager.h"
#include "src/world/IGameFlow.h"

namespace {
constexpr float kStepSeconds = 0.5f;
constexpr float kLowerSeconds = 0.5f;
constexpr float kUnboxSeconds = 1.0f;
constexpr float kRaiseSeconds = 0.7f;
// The box model, seen from inside when worn. Its footprint stays inside the body's 0.35 m radius
// at every heading (corners included): any part outside would sit behind a wall the player leans
// on, and the wall would show inside the box.
const glm::vec3 kBoxSize{0.44f, 0.75f, 0.44f};
const glm::vec4 kCarton{0.62f, 0.46f, 0.28f, 1.0f};
}  // namespace

void CartonBox::OnCreated() {
  if (!meshRenderer) {
    // Worn, the camera sits inside the carton: thin walls, with a slit in the front to peek
    // through, so the hidden view is framed by cardboard rather than blacked out.
    meshRenderer = scene().CreateGameObject("CartonBoxModel");
    meshRenderer->transform()->SetParent(transform(), false);
    struct Slab {
      const char* name;
      glm::vec3 center;
      glm::vec3 size;
    };
    const float w = kBoxSize.x, h = kBoxSize.y, d = kBoxSize.z, t = 0.02f;
    const Slab slabs[] = {
        {"Top", {0, h * 0.5f, 0}, {w, t, d}},
        {"Left", {-w * 0.5f, 0, 0}, {t, h, d}},
        {"Right", {w * 0.5f, 0, 0}, {t, h, d}},
        {"Back", {0, 0, -d * 0.5f}, {w, h, t}},
        // The slit: from 0.14 m to 0.23 m above the centre, just around the eyes (0.2 m up).
        {"FrontLow", {0, -0.118f, d * 0.5f}, {w, 0.514f, t}},
        {"FrontHigh", {0, 0.301f, d * 0.5f}, {w, 0.148f, t}},
    };
    for (const Slab& slab : slabs) {
      engine::GameObject* go = scene().CreateGameObject(slab.name);
      go->transform()->SetParent(meshRenderer->transform(), false);
      go->transform()->SetLocalPosition(slab.center);
      go->transform()->SetLocalScale(slab.size);
      auto* mr = go->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
      mr->SetColor(kCarton);
    }
  }
  meshRenderer->SetActive(false);
  transform()->SetLocalEulerAngles(V3_Unboxing);
}

void CartonBox::Start() {
  AttachToPlayer();
  onArrested_ = EventHandler::RegisterEvent(EventID::m_player_arrested, this, &CartonBox::OnArrested);
}

void CartonBox::OnDestroy() { onArrested_.Reset(); }

engine::Transform* CartonBox::cameraRoot() const {
  PlayerController* player = PlayerController::Existing();
  return player ? player->CameraRoot : nullptr;
}

engine::Transform* CartonBox::boxTransform() const { return transform(); }

bool CartonBox::AttachToPlayer() {
  engine::Transform* root = cameraRoot();
  if (!root) return false;
  if (transform()->parent() != root) {
    transform()->SetParent(root, false);
    transform()->SetLocalPosition(V3_FirstStep);
    transform()->SetLocalEulerAngles(V3_Unboxing);
  }
  return true;
}

void CartonBox::SetBoxButtonLook(bool boxing) {
  if (IGameFlow* game = IGameFlow::Current()) game->ShowBoxingButton(boxing);
}

void CartonBox::Boxing() {
  if (CurrentTween && isDoAnim) return;
  AttachToPlayer();
  if (!isBox) {
    BoxOn();
  } else {
    BoxOff();
  }
}

void CartonBox::BoxOn() {
  PlayerController* player = PlayerController::Existing();
  if (player && player->FPS_Controller) player->FPS_Controller->MoveSpeed = Constant::min_Speed_Player;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayAudioClip(SoundManager::BOXING);
  isDoAnim = true;
  if (meshRenderer) meshRenderer->SetActive(true);
  engine::Transform* box = boxTransform();
  box->SetLocalEulerAngles(V3_FirstRotation);
  box->SetLocalPosition(V3_FirstStep);
  auto& tweens = engine().tweens();
  CurrentTween = tweens.LocalMove(box, V3_SecondStep, kStepSeconds).SetTarget(this).OnComplete([this, box] {
    auto& tw = engine().tweens();
    tw.LocalRotate(box, glm::vec3(0.0f), kStepSeconds).SetTarget(this);
    tw.LocalMove(box, V3_EndPos, kStepSeconds).SetTarget(this).OnComplete([this] {
      engine::Transform* root = cameraRoot();
      if (!root) {
        isBox = true;
        isDoAnim = false;
        SetBoxButtonLook(true);
        return;
      }
      engine().tweens().LocalMoveY(root, kHiddenHeight, kLowerSeconds).SetTarget(this).OnComplete([this] {
        isBox = true;
        isDoAnim = false;
        SetBoxButtonLook(true);
      });
    });
  });
}

void CartonBox::BoxOff() {
  isDoAnim = true;
  engine::Transform* box = boxTransform();
  CurrentTween =
      engine().tweens().LocalRotate(box, V3_Unboxing, kUnboxSeconds).SetTarget(this).OnComplete([this] {
        auto done = [this] {
          isDoAnim = false;
          if (meshRenderer) meshRenderer->SetActive(false);
          isBox = false;
          if (PlayerController* player = PlayerController::Existing()) player->ResetSpeed();
          SetBoxButtonLook(false);
        };
        engine::Transform* root = cameraRoot();
        if (!root) {
          done();
          return;
        }
        engine().tweens().LocalMoveY(root, kStandingHeight, kRaiseSeconds).SetTarget(this).OnComplete(done);
      });
}

void CartonBox::ResetBox() {
  // Every step of both sequences is tagged with this box, so one call stops them all.
  engine().tweens().Kill(CurrentTween);
  engine().tweens().KillTarget(this);
  engine().tweens().KillTarget(boxTransform());
  CurrentTween = {};
  if (meshRenderer) meshRenderer->SetActive(false);
  isBox = false;
  isDoAnim = false;
  boxTransform()->SetLocalEulerAngles(V3_Unboxing);
  if (PlayerController* player = PlayerController::Existing()) player->ResetSpeed();
  SetBoxButtonLook(false);
}

void CartonBox::OnArrested(Monster* /*monster*/) { ResetBox(); }
