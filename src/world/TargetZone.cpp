// The delivery target's rows: made from the row template and reused by later levels, and the
// level's item test.
#include "src/world/TargetZone.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/core/UiKit.h"
#include "src/world/TargetItem.h"

namespace {
// Row height and spacing on the 1920 x 1080 reference canvas.
constexpr float kRowHeight = 56.0f;
constexpr float kRowGap = 6.0f;
constexpr float kRowWidth = 340.0f;
}  // namespace

TargetZone::TargetZone() : TargetPref(&TargetZone::DefaultRow) {}

engine::GameObject* TargetZone::DefaultRow(engine::Transform* parent) {
  // UpdateUI looks for the TargetItem on the returned object itself, so a replacement for this
  // template must carry it there and not on a child.
  engine::GameObject* row =
      uikit::MakeNode(parent, "TargetItem", uikit::At({0, 1}, {0, 0}, {kRowWidth, kRowHeight}));
  auto* item = row->AddComponent<TargetItem>();
  uikit::MakeImage(row->transform(), "Shade", uikit::Fill(), "", uikit::color::kShade);
  // Across the 340 unit row the icon spans 8 to 52, the name 60 to 230 and the counter, anchored
  // to the right edge, 230 to 330.
  item->img = uikit::MakeImage(row->transform(), "img", uikit::At({0, 0.5f}, {8, 0}, {44, 44}, {0, 0.5f}), "",
                               uikit::color::kWhite);
  item->TMP_ItemText =
      uikit::MakeText(row->transform(), "TMP_ItemText", uikit::At({0, 0.5f}, {60, 0}, {170, 44}, {0, 0.5f}),
                      "", 28.0f, engine::TextAnchor::MiddleLeft);
  item->TMP_Number =
      uikit::MakeText(row->transform(), "TMP_Number", uikit::At({1, 0.5f}, {-10, 0}, {100, 44}, {1, 0.5f}),
                      "0/0", 30.0f, engine::TextAnchor::MiddleRight, uikit::color::kAccent, true);
  return row;
}

void TargetZone::UpdateUI(const LevelConfig::Data* data) {
  // Releasing all rows first keeps those beyond the new level's entries hidden and uncounted, and
  // leaves the zone empty when the data is null.
  HideRows();
  if (!data || !TargetPref) return;
  for (const LevelConfig::DataPickupItem& entry : data->ListPickupItem) {
    // The size of ListTargetItem is the index of the next row to use. With two rows made earlier
    // and three entries, the first two are reused and the third is built.
    TargetItem* item = ListTargetItem.size() < rows_.size() ? rows_[ListTargetItem.size()] : nullptr;
    if (!item) {
      engine::GameObject* row = TargetPref(transform());
      item = row ? row->GetComponent<TargetItem>() : nullptr;
      // A skipped entry adds nothing to the list, so the next entry takes its place and no gap
      // appears.
      if (!item) continue;
      rows_.push_back(item);
    }
    item->gameObject()->SetActive(true);
    // Rows stack downwards from the zone's top-left corner.
    if (auto* rt = uikit::RectOf(item->gameObject())) {
      // The third row (index 2) sits at y = -(56 + 6) * 2 = -124.
      uikit::Apply(rt,
                   uikit::At({0, 1}, {0, -(kRowHeight + kRowGap) * static_cast<float>(ListTargetItem.size())},
                             {kRowWidth, kRowHeight}, {0, 1}));
    }
    // Init also reopens the counting that Release shut off in HideRows.
    item->Init(entry);
    ListTargetItem.push_back(item);
  }
}

void TargetZone::HideRows() {
  for (TargetItem* item : rows_) item->Release();
  ListTargetItem.clear();
}

bool TargetZone::IsFullTarget() const {
  for (const TargetItem* item : ListTargetItem) {
    if (!item || !item->isFull) return false;
  }
  return true;
}
