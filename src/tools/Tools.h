// The authoring tools behind "hushbox tools NAME ...": room-file maker, content validator, map picture.
#pragma once
#include <string>
#include <vector>

#include "src/world/MapDefinition.h"

namespace game {

/// Runs the tool named by toolArgs[0] with the remaining arguments:
///   make-rooms [--content DIR]              prints the room file made from map.json
///   validate-content [--content DIR]        checks every content limit; a summary, or one line each
///   map-picture OUT.png [--content DIR] [--scale PX_PER_M]
/// Output goes to stdout, problems to stderr. Returns the process exit code: 0 on success, 1 when
/// the content breaks a limit or the tool failed, 2 for an unknown tool or bad arguments.
int RunTool(const std::vector<std::string>& toolArgs);

/// The room file's text for `map`: its markers placed as scene objects and collected by the
/// room-file maker (DataMaker), exactly what "make-rooms" prints.
std::string MakeRoomFile(const MapDefinition& map);

}  // namespace game
