// A top-down picture of the map: floors, walls, doors, markers, the Orange circuit, the waiting position.
#pragma once
#include <string>

#include "src/world/MapDefinition.h"

namespace game {
/// Draws `map` at `pixelsPerMetre` and writes a PNG to `path`. Returns false and fills `error`.
bool WriteMapPicture(const MapDefinition& map, const std::string& path, int pixelsPerMetre,
                     std::string& error);
}  // namespace game
