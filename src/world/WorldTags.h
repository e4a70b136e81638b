// Tags and physics layers of the world's bodies, shared by the world objects and their templates.
#pragma once

namespace WorldTags {

/// Tags the game's trigger volumes test.
inline constexpr const char* kPlayerTag = "MainCharacter";
inline constexpr const char* kDropItemTag = "DropItem";

/// Physics layers of world objects (the map's geometry uses 8 to 10).
inline constexpr int kItemLayer = 11;
inline constexpr int kContainerLayer = 12;
inline constexpr int kPlayerLayer = 13;

}  // namespace WorldTags
