// Replays: a session with windowed-style input (events fed as the window's event pump feeds
// them, frames on varying real time steps) plays back headless to the same state; a replay of
// other content, and a damaged or truncated one, are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "src/game/CommandLine.h"
#include "src/game/GameHost.h"
#include "src/game/Replay.h"
#include "tests/support/WorldTestKit.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class ReplayTest : public ::testing::Test {
 protected:
  testkit::TempDataDir dir{"replay"};
  std::filesystem::path file = dir.path() / "session.hbreplay";
  uint64_t recordedHash = 0;

  void SetUp() override {
    const testkit::TempDataDir data{"replay-data"};
    // A stored preference the replay must carry: the level reached.
    WriteAll(data.path() / "prefs.json", R"({"ints": {"CurrentLevel": 2}, "strings": {}})");
    game::HostOptions o;
    o.headless = true;
    o.seed = 77;
    o.dataDir = data.str();
    game::GameHost host(o);
    engine::Engine& eng = host.engine();
    engine::Input& in = host.input();
    game::SessionRecorder recorder(eng, in, game::CommandLine{}, data.str());
    host.Boot();
    // Wall-clock frames of uneven length, and a finger, keys and the mouse between them.
    const float steps[] = {0.016f, 0.021f, 0.033f, 0.012f, 0.05f};
    for (int f = 0; f < 240; ++f) {
      if (f == 40) in.SetScreenSize(1080, 1920);
      if (f == 60) in.OnPointerDown(0, {540.0f, 960.0f});
      if (f > 60 && f < 90) in.OnPointerMove(0, {540.0f + 4.0f * static_cast<float>(f - 60), 960.0f});
      if (f == 90) in.OnPointerUp(0, {660.0f, 960.0f});
      if (f == 100) in.OnKey(engine::Key::W, true);
      if (f == 150) in.OnKey(engine::Key::W, false);
      if (f == 160) in.OnPointerDown(engine::Input::kMousePointerId, {200.0f, 300.0f});
      if (f == 161) in.OnPointerUp(engine::Input::kMousePointerId, {200.0f, 300.0f});
      eng.Frame(steps[f % 5]);
    }
    std::string error;
    ASSERT_TRUE(recorder.Save(file.string(), error)) << error;
    recordedHash = game::StateHash(eng);
  }
};

TEST_F(ReplayTest, PlaysBackToTheSameFinalState) {
  const game::ReplayOutcome r = game::PlayReplay(file.string());
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(r.frames, 240);
  EXPECT_EQ(r.finalHash, recordedHash);
}

TEST_F(ReplayTest, RefusesOtherContentOtherBuildsAndDamage) {
  const std::string text = ReadAll(file);
  const size_t headEnd = text.find('\n');
  const std::string head = text.substr(0, headEnd);
  auto replaced = [&](const std::string& key, const std::string& value) {
    const size_t at = head.find("\"" + key + "\":\"");
    const size_t start = at + key.size() + 4, end = head.find('"', start);
    return head.substr(0, start) + value + head.substr(end) + text.substr(headEnd);
  };
  // Truncated: the last lines (and so the end line) cut off.
  const std::string truncated = text.substr(0, text.rfind('\n', text.size() - 2) - 40);
  struct Case {
    const char* what;
    std::string body;
    const char* says;
  };
  const Case cases[] = {
      {"other content", replaced("content", "0123456789abcdef"), "recorded with other content"},
      {"another build", replaced("build", "hushbox 0.0.0 exe 0"), "recorded by another build"},
      {"truncated", truncated, ""},
      {"a damaged frame", head + "\n[0.016, [[99, 0, false, 0, 0, 0]]]\n" + text.substr(headEnd + 1),
       "damaged at line 2"},
      {"not a replay", "hello\n", "not a Hushbox replay"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / "bad.hbreplay";
    WriteAll(path, c.body);
    const game::ReplayOutcome r = game::PlayReplay(path.string());
    EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << c.what;
  }
}

TEST(ErrorReplayTest, AnErrorWritesTheSessionsReplayIntoTheDataFolder) {
  const testkit::TempDataDir data{"replay-error"};
  const auto replays = data.path() / "replays";
  {
    game::HostOptions o;
    o.headless = true;
    o.seed = 5;
    o.dataDir = data.str();
    game::GameHost host(o);
    game::SessionRecorder recorder(host.engine(), host.input(), game::CommandLine{}, data.str());
    host.Boot();
    host.Step(20);
    engine::Log::Error("a first test error after 20 frames");
    host.input().OnKey(engine::Key::Escape, true);
    host.Step(20);
    engine::Log::Error("a later test error after 40 frames");
    host.Step(20);
    // One more the rewrite pacing has not written yet: the end of the session writes it.
    engine::Log::Error("a test error after 60 frames");
  }
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(replays)) found.push_back(e.path());
  ASSERT_EQ(found.size(), 1u);
  const game::ReplayOutcome r = game::PlayReplay(found[0].string());
  EXPECT_EQ(r.exitCode, 0) << r.message;
  // Written when the session ended, after errors the first write had not seen.
  EXPECT_EQ(r.frames, 60);
}

}  // namespace
