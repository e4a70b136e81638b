// validate-content also checks the services settings, the sound manifest and its files, and monster speeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Platform.h"
#include "src/tools/ContentFileChecks.h"
#include "src/tools/ContentValidator.h"

namespace fs = std::filesystem;

namespace {

// Puts one problem on each line, so a case can search the whole report for its text and a failure
// can print it.
std::string Joined(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.ToString() + "\n";
  return out;
}

TEST(ContentFileChecksTest, BrokenServicesSoundsAndSpeedsAreEachReported) {
  const fs::path shipped = engine::ContentDirectory();
  // Replaces the first match only. If the shipped file no longer holds the text, the assertion
  // fails, so a case cannot go on unnoticed with an unbroken file. It leaves just this lambda; the
  // case itself continues.
  auto rewrite = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    const char* expected;
  };
  // The edits keep the JSON readable so that the intended check is reached. For the fill rate, the
  // key becomes "fill_rate": 7, "x", and the old value then belongs to the key x.
  const Case cases[] = {
      {"no services file", [](const fs::path& d) { fs::remove(d / "services.json"); },
       "services.json: file:"},
      {"services not JSON", [](const fs::path& d) { std::ofstream(d / "services.json") << "{"; },
       "services.json: services: not a JSON object"},
      {"bad fill rate",
       [&](const fs::path& d) { rewrite(d / "services.json", "\"fill_rate\"", "\"fill_rate\": 7, \"x\""); },
       "house_ads.fill_rate must be a number in [0, 1]"},
      {"no sound manifest", [](const fs::path& d) { fs::remove(d / "audio" / "sounds.json"); },
       "audio/sounds.json: file:"},
      {"a sound type missing",
       [&](const fs::path& d) { rewrite(d / "audio" / "sounds.json", "\"CLICK\"", "\"CLICKX\""); },
       "sound_types.CLICK: missing"},
      {"a named file missing", [](const fs::path& d) { fs::remove(d / "audio" / "win.ogg"); },
       "sound_types.WIN: audio/win.ogg"},
      {"a file that is not audio",
       [](const fs::path& d) {
         // The file still exists under its name, so only a look at its contents can report it.
         std::ofstream(d / "audio" / "footstep.ogg", std::ios::trunc) << "not audio at all";
       },
       "clips.footstep: audio/footstep.ogg: neither WAV nor Ogg"},
      {"a loop missing", [](const fs::path& d) { fs::remove(d / "audio" / "monster_growl.ogg"); },
       "audio/monster_growl.ogg"},
      {"a runaway speed",
       [&](const fs::path& d) {
         // The new digits go in front of the old ones: a value of 3.0 becomes 4003.0, still a
         // valid number but far above 12.
         rewrite(d / "MonsterConfig.json", "\"Speed_Boost\": ", "\"Speed_Boost\": 400");
       },
       "a speed above 12 m/s"},
      {"a slow boost",
       [&](const fs::path& d) {
         // The value stays a plausible speed, well under the upper limit, so only the comparison
         // with the normal speed can object.
         rewrite(d / "MonsterConfig.json", "\"Speed_Boost\": 3.0", "\"Speed_Boost\": 1.0");
       },
       "Speed_Boost is below Speed_Normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process id keeps test programs running side by side out of each other's copies.
    // Leftovers go first, because a plain recursive copy fails on files that already exist.
    const fs::path dir = fs::temp_directory_path() / ("hb-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(shipped, dir, fs::copy_options::recursive);
    c.breakIt(dir);
    ContentSet content;
    std::vector<ContentProblem> problems;
    LoadContent(dir.string(), content, problems);
    std::vector<ContentProblem> found = problems;
    // The later checks run only on content that loaded without problems. A case that already fails
    // in LoadContent must find its expected text among the loading problems.
    if (problems.empty()) {
      CheckMonsterSpeeds(content.monsters, found);
      CheckServiceAndSoundFiles(dir.string(), found);
    }
    EXPECT_NE(Joined(found).find(c.expected), std::string::npos) << Joined(found);
    fs::remove_all(dir);
  }
  // The counterpart to the cases: the untouched content must give no line, or a match above could
  // come from a fault that was there all along.
  std::vector<ContentProblem> none;
  CheckServiceAndSoundFiles(shipped.string(), none);
  EXPECT_TRUE(none.empty()) << Joined(none);
}

}  // namespace
