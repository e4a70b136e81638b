// The data-directory file operations: replace on write, the missing-file warning, refused names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "src/data/DataController.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an engine with its own data directory. The test's name is part of the path, so
// the tests do not see each other's files.
class DataControllerTest : public ::testing::Test {
 protected:
  DataControllerTest()
      : dir_(fs::temp_directory_path() /
             ("hb-datacontroller-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // An earlier run that was cut short may have left the directory behind, and its files would
    // change the results.
    fs::remove_all(dir_);
    // With this directory in place, "inner/file" is a path that could be written, so its refusal
    // must come from the name.
    fs::create_directories(dir_ / "inner");
    engine::EngineOptions o;
    o.dataDirectory = dir_.string();
    engine_ = std::make_unique<engine::Engine>(o);
  }
  ~DataControllerTest() override {
    // Members are destroyed after the destructor's body, so the engine is dropped by hand to be
    // gone before its directory is.
    engine_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(DataControllerTest, WritingTwiceReplacesTheFile) {
  EXPECT_EQ(DataController::GetFilePath("Data_Room"), dir_.string() + "/Data_Room");
  // The first text is longer on purpose: if the old bytes were merely overwritten, a tail would
  // follow "second".
  DataController::WriteToFile("Data_Room", "first, and longer");
  DataController::WriteToFile("Data_Room", "second");
  EXPECT_EQ(DataController::ReadFromFile("Data_Room"), "second");
  // Writing empty text must leave a file of 0 bytes, not remove it.
  DataController::WriteToFile("Data_Room", "");
  EXPECT_EQ(fs::file_size(dir_ / "Data_Room"), 0u);
}

TEST_F(DataControllerTest, AMissingFileWarnsAndReadsEmpty) {
  std::vector<std::string> warnings;
  const int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  EXPECT_EQ(DataController::ReadFromFile("nothing_here"), "");
  // The listener refers to the local list of warnings, so it has to go before the test returns.
  engine::Log::RemoveListener(id);
  EXPECT_EQ(warnings, std::vector<std::string>{"File not found!"});
}

TEST_F(DataControllerTest, NamesThatWouldLeaveTheDirectoryAreRefused) {
  // Backslashes are refused as well, although they are ordinary characters in a POSIX file name.
  for (const char* bad : {"", ".", "..", "../escape", "inner/file", "/etc/passwd", "a\\b", "..\\x"}) {
    EXPECT_FALSE(DataController::IsSafeFileName(bad)) << bad;
    EXPECT_THROW(DataController::WriteToFile(bad, "x"), DataController::Error) << bad;
    EXPECT_THROW(DataController::ReadFromFile(bad), DataController::Error) << bad;
    EXPECT_THROW(DataController::GetFilePath(bad), DataController::Error) << bad;
  }
  // The length is given because a plain C string would end at the zero byte and be checked as just
  // "a".
  EXPECT_FALSE(DataController::IsSafeFileName(std::string_view("a\0b", 3)));
  // Dots are refused only when they are the whole name, so "..hidden" and "a..b" pass.
  for (const char* good : {"Data_Room", "prefs.json", "..hidden", "a..b", "x y"}) {
    EXPECT_TRUE(DataController::IsSafeFileName(good)) << good;
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
  EXPECT_TRUE(fs::is_empty(dir_ / "inner"));
}

TEST_F(DataControllerTest, LinksAreReplacedNotWrittenThroughAndAFifoIsRefused) {
  // This file lies beside the fixture's directory, so the fixture does not delete it. The test
  // does so itself, and the process id keeps parallel runs apart.
  const fs::path outside = dir_.parent_path() / ("hb-dc-outside-" + std::to_string(::getpid()));
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, dir_ / "Data_Room");
  DataController::WriteToFile("Data_Room", "new");
  std::ifstream in(outside);
  // The target still reads "keep", so the write put a new file in the link's place and did not
  // follow it.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
  EXPECT_EQ(DataController::ReadFromFile("Data_Room"), "new");
  fs::remove(outside);
  // The pipe has no writer, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  EXPECT_THROW(DataController::ReadFromFile("pipe"), DataController::Error);  // never blocks
}

TEST(DataControllerNoDirectoryTest, WithoutADataDirectoryNothingIsWritten) {
  engine::Engine e;  // data kept in memory
  EXPECT_THROW(DataController::WriteToFile("Data_Room", "x"), DataController::Error);
  EXPECT_THROW(DataController::ReadFromFile("Data_Room"), DataController::Error);
}

}  // namespace
