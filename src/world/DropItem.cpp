// Pick-up item behaviour: collider switches, outline, and the atlas look drawn at every showing.
#include "src/world/DropItem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "src/core/Constant.h"
#include "src/world/ObjectInMinimap.h"
#include "src/world/WorldTags.h"

namespace {
template <size_t N>
void SetRandomOffset(engine::MeshRenderer* mat, const std::array<glm::vec2, N>& table,
                     engine::Random& random) {
  // The table size is passed as an exclusive upper end: 3 looks give indices 0 to 2. The draw
  // comes before the null check, so an item without a mesh uses up a random number too.
  const glm::vec2 offset = table[static_cast<size_t>(random.Range(0, static_cast<int>(N)))];
  if (mat) mat->SetTextureOffset(offset);
}
}  // namespace

void Outline::SetOn(bool on) {
  on_ = on;
  // Switching off writes black, so a glow the material had of its own is not restored.
  if (target) target->material().emissive = on ? glow : glm::vec3(0.0f);
}

// Rigid has to be found before the first OnEnable, because ActiveAllCollider does nothing without
// it.
void DropItem::Awake() {
  Rigid = gameObject()->GetComponent<engine::Rigidbody>();
  OIM = gameObject()->GetComponent<ObjectInMinimap>();
}

// Items are reused, so each showing clears the highlight and the collider state left from the last
// use.
void DropItem::OnEnable() {
  SetActiveOutline(false);
  ActiveAllCollider(true);
}

void DropItem::ActiveAllCollider(bool b) {
  if (!Rigid) return;
  EnableTrigger(b);
  EnableCollision(b);
  // The body turns kinematic along with losing its solid collider; otherwise gravity would drop it
  // through the floor.
  IsKinematic(!b);
  isPickable = b;
}

void DropItem::EnableTrigger(bool b) {
  if (Trigger) Trigger->SetEnabled(b);
}

void DropItem::EnableCollision(bool b) {
  if (Collision) Collision->SetEnabled(b);
}

void DropItem::IsKinematic(bool b) {
  if (Rigid) Rigid->SetIsKinematic(b);
}

void DropItem::SetActiveOutline(bool b) {
  if (outline) outline->SetOn(b);
}

void Tesseract::Awake() {
  DropItem::Awake();
  // A renderer assigned beforehand is kept; the search only fills a gap.
  if (!mat) mat = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
}
// The base step must be called explicitly, or a reused item would keep its old outline and
// switched-off colliders.
void Tesseract::OnEnable() {
  DropItem::OnEnable();
  ChangeUVMesh();
}
void Tesseract::ChangeUVMesh() { SetRandomOffset(mat, Constant::UVOffset_Tesseract, engine().random()); }

void Foodbox::Awake() {
  DropItem::Awake();
  if (!mat) mat = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
}
void Foodbox::OnEnable() {
  DropItem::OnEnable();
  ChangeUVMesh();
}
void Foodbox::ChangeUVMesh() { SetRandomOffset(mat, Constant::UVOffset_Food_box, engine().random()); }

void Fuse::Awake() {
  DropItem::Awake();
  if (!mat) mat = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
}
void Fuse::OnEnable() {
  DropItem::OnEnable();
  ChangeUVMesh();
}
void Fuse::ChangeUVMesh() { SetRandomOffset(mat, Constant::UVOffset_Fuse, engine().random()); }

namespace {
// The tag is checked on the collider, while the item may sit on a parent object. Null covers both
// a foreign collider and a tagged one with no item above it, and the handlers below then do
// nothing.
DropItem* ItemOf(engine::Collider* other) {
  if (!other || !other->CompareTag(WorldTags::kDropItemTag)) return nullptr;
  return other->gameObject()->GetComponentInParent<DropItem>();
}
}  // namespace

void CheckDropItem::OnTriggerEnter(engine::Collider* other) {
  if (DropItem* item = ItemOf(other)) item->SetActiveOutline(true);
}

void CheckDropItem::OnTriggerExit(engine::Collider* other) {
  if (DropItem* item = ItemOf(other)) item->SetActiveOutline(false);
}
