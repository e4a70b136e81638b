// Bad content is refused at start-up with a message naming the file and the rule, and a failing exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Platform.h"
#include "src/game/CommandLine.h"
#include "src/game/ContentCheck.h"
#include "src/game/Launcher.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped content, damaged by the case; HB_CONTENT_DIR points at it while alive.
struct ContentCopy {
  explicit ContentCopy(const std::string& name) {
    // The process id and case name keep parallel runs and cases in separate folders, and the
    // removal clears leftovers before the recursive copy.
    dir = fs::temp_directory_path() / ("hb-content-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    // The source is resolved before HB_CONTENT_DIR is redirected. Setting the variable first would
    // make the copy's own path the source.
    fs::copy(engine::ContentDirectory(), dir, fs::copy_options::recursive);
    ::setenv("HB_CONTENT_DIR", dir.c_str(), 1);
  }
  ~ContentCopy() {
    ::unsetenv("HB_CONTENT_DIR");
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the content check reads it. Existing content is replaced, not appended to.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
  fs::path dir;
};

TEST(ContentCheckTest, BadContentIsRefusedNamingTheFileAndTheRule) {
  std::string fewLevels = R"({"ListData":[)";
  // Builds well-formed JSON with LevelIndex 1 to 5, separated by commas, so the refusal comes from
  // the number of records and not from a parse error.
  for (int i = 1; i <= 5; ++i)
    fewLevels += (i > 1 ? "," : "") + std::string(R"({"LevelIndex":)") + std::to_string(i) +
                 R"(,"SetupSpawnPlayer":{}})";
  fewLevels += "]}";
  struct Case {
    const char* name;
    std::function<void(const ContentCopy&)> damage;
    const char* says;
  };
  const Case cases[] = {
      {"no-map", [](const ContentCopy& c) { fs::remove(c.dir / "map.json"); }, "map.json: file:"},
      {"no-levels", [](const ContentCopy& c) { fs::remove(c.dir / "LevelConfig.json"); },
       "LevelConfig.json: file:"},
      {"no-rooms", [](const ContentCopy& c) { fs::remove(c.dir / "Data_Room"); }, "Data_Room: file:"},
      {"bad-monsters", [](const ContentCopy& c) { c.Write("MonsterConfig.json", "{"); },
       "MonsterConfig.json: file:"},
      {"bad-room-file", [](const ContentCopy& c) { c.Write("Data_Room", "{}"); }, "Data_Room: file:"},
      {"few-levels", [&](const ContentCopy& c) { c.Write("LevelConfig.json", fewLevels); },
       "levels.index: 5 level records"},
      {"not-ours", [](const ContentCopy& c) { fs::remove(c.dir / engine::ContentMarker()); }, "marker file"},
      {"empty",
       [](const ContentCopy& c) {
         // Empties the folder but keeps the folder itself, so this case differs from a missing
         // content directory.
         for (auto& e : fs::directory_iterator(c.dir)) fs::remove_all(e.path());
       },
       "marker file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentCopy copy(c.name);
    c.damage(copy);
    const auto problems = game::StartupContentProblems(engine::ContentDirectory());
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, so the damage has to be reported ahead of any problem
    // that follows from it.
    EXPECT_NE(problems.front().find(c.says), std::string::npos) << problems.front();

    game::CommandLine cl;
    cl.headless = true;
    cl.frames = 5;
    // Run data goes inside the copy, so the copy's destructor removes it too.
    cl.dataDir = (copy.dir / "data").string();
    ::testing::internal::CaptureStderr();
    const int rc = game::RunHeadless(cl);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("Hushbox cannot start"), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // The control case: an untouched copy has no problems, which shows that the refusals above come
  // from the damage and not from copying.
  ContentCopy good("good");
  EXPECT_TRUE(game::StartupContentProblems(engine::ContentDirectory()).empty());
}

}  // namespace
