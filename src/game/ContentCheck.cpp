// Start-up content check: every file loads and the few rules without which nothing can be played.
#include "src/game/ContentCheck.h"

#include "engine/core/Platform.h"
#include "src/data/Data_Room.h"
#include "src/tools/ContentValidator.h"

namespace game {

// Loads the content once and turns whatever keeps it from being played into lines of text, which
// the second function joins under a heading. The checks run in stages: a missing folder ends them
// at once, and load problems end them before the rules are tried. The room file, the rooms and the
// level records are then checked independently, so one call can report several of them.
std::vector<std::string> StartupContentProblems(const std::string& contentDir) {
  std::vector<std::string> out;
  if (contentDir.empty()) {
    out.push_back("no content folder: " + engine::ContentSearchDescription());
    return out;
  }
  ContentSet content;
  std::vector<ContentProblem> problems;
  LoadContent(contentDir, content, problems);
  for (const ContentProblem& p : problems) out.push_back(p.ToString());
  if (!problems.empty()) return out;

  std::string error;
  if (!RoomFile::Parse(content.roomFileText, error)) out.push_back("Data_Room: file: " + error);
  if (content.map.rooms.empty()) out.push_back("map.json: map.rooms: the map has no rooms");
  // Level selection needs records 1..n with n at least 10 (later levels replay 10..n).
  const int n = static_cast<int>(content.levels.ListData.size());
  if (n < 10) {
    out.push_back("LevelConfig.json: levels.index: " + std::to_string(n) +
                  " level records; the game needs at least 10");
  } else {
    for (int level = 1; level <= n; ++level) {
      if (!content.levels.GetDataByIndex(level)) {
        out.push_back("LevelConfig.json: levels.index: no record with LevelIndex " + std::to_string(level) +
                      " (records must run from 1 to " + std::to_string(n) + ")");
        // The first gap ends the search: 12 records numbered 1 to 13 without 4 give one line, for
        // level 4.
        break;
      }
    }
  }
  return out;
}

std::string ContentProblemReport(const std::vector<std::string>& problems) {
  std::string text = "Hushbox cannot start: its content is not usable.\n";
  for (const std::string& p : problems) text += "  " + p + "\n";
  return text;
}

}  // namespace game
