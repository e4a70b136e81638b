// The command line: options that must not be silently ignored, and the tools' own options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "src/game/CommandLine.h"
#include "src/tools/Tools.h"

namespace {

using Args = std::vector<std::string>;

// Checks how arguments are accepted, passed on and acted upon: ParseCommandLine must reject
// options that would have no effect, hand everything after "tools" to the tool, and RunTool must
// report its outcome through its exit status. The first two tests need only argument lists and the
// content directory; the last one validates an altered copy of the shipped content, so the
// original is never touched.
TEST(CommandLineTest, OptionsThatWouldBeIgnoredAreErrors) {
  struct Case {
    Args args;
    const char* says;
  };
  // --headless with --screenshot fails in either order, so the conflict cannot be judged while
  // only part of the list has been read. Level 100001 is one past the highest accepted value.
  const Case cases[] = {
      {{"--data-dir", ""}, "--data-dir"},
      {{"--all"}, "--all"},
      {{"--headless", "--all"}, "--all"},
      {{"--headless", "--screenshot", "out.png"}, "--screenshot"},
      {{"--screenshot", "out.png", "--headless"}, "--screenshot"},
      {{"--level", "2147483647"}, "--level"},
      {{"--level", "100001"}, "--level"},
      {{"--level", "0"}, "--level"},
      {{"--tutorial", "7"}, "--tutorial"},
      {{"--tutorial", "1"}, "--tutorial"},
      {{"--headless", "--autoplay", "--tutorial", "3"}, "--tutorial"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(game::ParseCommandLine(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  // --all is refused alone and with --headless only, but is valid once --autoplay is there too.
  auto ok = game::ParseCommandLine({"--headless", "--autoplay", "--all", "--level", "100000"}, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->level, 100000);
}

TEST(CommandLineTest, ToolOptionsReachTheToolAndAreInTheHelp) {
  std::string error;
  auto cl =
      game::ParseCommandLine({"tools", "map-picture", "out.png", "--content", "dir", "--scale", "4"}, error);
  ASSERT_TRUE(cl) << error;
  // Options after "tools" arrive unchanged and in order; the main parser does not interpret
  // --content or --scale.
  EXPECT_EQ(cl->tool, (Args{"map-picture", "out.png", "--content", "dir", "--scale", "4"}));
  const std::string usage = game::UsageText();
  for (const char* part : {"validate-content [--content DIR]", "make-rooms [--content DIR]", "--scale"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;

  const std::string content = engine::ContentDirectory();
  const auto out = std::filesystem::temp_directory_path() / ("hb-cl-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(game::RunTool({"map-picture", out.string(), "--content", content, "--scale", "2"}), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  std::filesystem::remove(out);
  // The exit status tells the failures apart: 1 for content that cannot be loaded, 2 for an option
  // value out of range.
  EXPECT_EQ(game::RunTool({"make-rooms", "--content", "/nonexistent-hushbox-content"}), 1);
  EXPECT_EQ(game::RunTool({"map-picture", out.string(), "--scale", "0"}), 2);
}

TEST(CommandLineTest, ValidateContentNamesAMapThatLeavesTheMinimap) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("hb-wide-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(engine::ContentDirectory(), dir, fs::copy_options::recursive);
  // Room 1's west wall moved 10 m past the minimap's west edge (-72.5).
  std::string text;
  {
    std::ifstream in(dir / "map.json");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // This matches the exact layout of map.json, line break included. If the file is reformatted or
  // the wall moves, the ASSERT below stops the test instead of validating an unchanged copy.
  const std::string from = "\"rect\": [\n    -44.0,";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "\"rect\": [\n    -82.5,");
  // The temporary stream is closed when the statement ends, so the tool reads the complete file.
  std::ofstream(dir / "map.json") << text;

  testing::internal::CaptureStderr();
  const int status = game::RunTool({"validate-content", "--content", dir.string()});
  const std::string err = testing::internal::GetCapturedStderr();
  // Removed before the expectations, as the status and the error text are already held in locals.
  fs::remove_all(dir);
  EXPECT_EQ(status, 1);
  // Only the west edge has moved: -82.5 lies 10 beyond the minimap's -72.5, while the other three
  // sides are inside its area.
  EXPECT_NE(err.find("map.json: geometry: spans x -82.5..46.6, z -54.1..48.1"), std::string::npos) << err;
  EXPECT_NE(err.find("beyond the minimap's area x -72.5..47.5, z -60.0..60.0"), std::string::npos) << err;
}

}  // namespace
