// Checks the shipped content against every limit the game relies on authored data to respect.
#pragma once
#include <string>
#include <vector>

#include "src/data/Data_Room.h"
#include "src/data/LevelConfig.h"
#include "src/world/MapDefinition.h"

/// One broken limit: where (file, level, field) and what.
struct ContentProblem {
  std::string file;
  int level = 0;  ///< 0 when the problem is not about one level
  std::string field;
  std::string message;
  /// "file: level N: field: message" (the level part only when there is one).
  std::string ToString() const;
};

/// Everything the game loads, as loaded.
struct ContentSet {
  std::string directory;  ///< where it was loaded from (the sound and services files are read there)
  LevelConfig levels;
  MonsterConfigTable monsters;
  MapDefinition map;
  std::string roomFileText;       ///< the shipped Data_Room
  std::string freshRoomFileText;  ///< what the room-file maker writes from the map now
};

struct ContentValidationOptions {
  /// Build the map's navmesh and check that the Orange circuit and the Blue's release can be walked.
  bool navigation = true;
};

/// Loads the content folder's files into `out`. Returns false with one line per file that could
/// not be read or parsed in `problems`.
bool LoadContent(const std::string& contentDir, ContentSet& out, std::vector<ContentProblem>& problems);

/// Every broken limit, in a stable order (map, room file, levels, monster tables). Empty when all hold.
std::vector<ContentProblem> ValidateContent(const ContentSet& content,
                                            const ContentValidationOptions& options = {});
