// The check the game makes of its content before it starts: refuse clearly instead of a dead screen.
#pragma once
#include <string>
#include <vector>

namespace game {

/// What keeps the content in `contentDir` from being played, one line per problem, each naming
/// the file and the rule it breaks. Empty when the game can start. An empty `contentDir` (none
/// found) is one problem saying where the game looked.
std::vector<std::string> StartupContentProblems(const std::string& contentDir);

/// The text shown to the player (stderr headless, the window otherwise) for those problems.
std::string ContentProblemReport(const std::vector<std::string>& problems);

}  // namespace game
