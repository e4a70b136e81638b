// The minimap's picture: painted from the shipped map, each room's floor where the world has it.
#include <gtest/gtest.h>

#include "src/boosters/pfb_Minimap.h"
#include "src/ui/MapPainter.h"
#include "src/world/MapBuilder.h"
#include "src/world/MapDefinition.h"

namespace {

TEST(MapPainterTest, EveryRoomLiesUnderItsMarkersPlaceAndNorthIsUp) {
  MapDefinition map;
  std::string error;
  ASSERT_TRUE(MapBuilder::LoadShippedMap(map, error)) << error;
  constexpr int kPixels = 240;  // 2 pixels per metre
  const engine::Image img = game::PaintMinimapPlan(map, pfb_Minimap::kMinVal, pfb_Minimap::kMaxVal, kPixels);
  ASSERT_EQ(img.width, kPixels);
  ASSERT_EQ(img.height, kPixels);
  // The pixel a marker at world (x, z) sits on: the panel's ratio times the picture's size, the
  // picture's row 0 being its bottom edge (ratio 0).
  auto at = [&](float x, float z) {
    const glm::vec2 r = (glm::vec2(x, z) - pfb_Minimap::kMinVal) / pfb_Minimap::kMaxVal;
    return img.Get(static_cast<int>(r.x * kPixels), static_cast<int>(r.y * kPixels));
  };
  const glm::u8vec4 background = at(pfb_Minimap::kMinVal.x + 0.2f, pfb_Minimap::kMinVal.y + 0.2f);
  for (const MapFloor& room : map.rooms) {
    SCOPED_TRACE(room.key);
    const glm::u8vec4 floor = at((room.x0 + room.x1) * 0.5f, (room.z0 + room.z1) * 0.5f);
    EXPECT_NE(floor, background);
    // Each of the room's item positions lands on floor, not on the dark ground around the map.
    for (const glm::vec3& p : room.markers.ListDropItemPos) EXPECT_NE(at(p.x, p.z), background);
  }
  // Outside every floor the ground shows: the north-east corner holds no room.
  EXPECT_EQ(at(47.0f, 59.0f), background);
}

}  // namespace
