// The room file: exact text form, round trip, the absent-member rule and errors that name the member.
#include <gtest/gtest.h>

#include "src/data/Data_Room.h"

namespace {

Data_Room Sample() {
  Data_Room r;
  r.Id_Room = 4;
  r.ListBluePos = {{-37.3f, 0.0f, 12.5f}, {1.0f, 2.0f, 3.0f}};
  r.ListDropItemPos = {{0.1f, 0.5f, -0.25f}};
  r.ListPlayerPos = {{-2.0f, 1.0f, -3.0f}};
  r.ListPlayerEuler = {{0.0f, 266.0f, 0.0f}};
  r.ListCageControllerPos = {{1e-3f, -1e6f, 7.0f}};
  return r;  // no containers, no boosters
}

TEST(RoomFileTest, WritesCompactTextInTheFixedMemberOrder) {
  Data_Room r;
  r.Id_Room = 1;
  r.ListBluePos = {{-37.3f, 0.0f, 2.5f}};
  EXPECT_EQ(RoomFile::Write({r}),
            R"([{"Id_Room":1,"ListBluePos":[{"x":-37.3,"y":0.0,"z":2.5}],"ListContainerPos":[],)"
            R"("ListDropItemPos":[],"ListBoosterInGamePos":[],"ListPlayerPos":[],"ListPlayerEuler":[],)"
            R"("ListCageControllerPos":[]}])");
  EXPECT_EQ(RoomFile::Write({}), "[]");
}

TEST(RoomFileTest, RoundTripKeepsEveryRoomAndEmptyLists) {
  Data_Room empty;
  empty.Id_Room = 9;
  const std::vector<Data_Room> rooms{Sample(), empty};
  std::string error;
  auto back = RoomFile::Parse(RoomFile::Write(rooms), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, rooms);
  EXPECT_TRUE((*back)[0].ListContainerPos.empty());
  // Writing what was read gives the same text again.
  EXPECT_EQ(RoomFile::Write(*back), RoomFile::Write(rooms));
}

TEST(RoomFileTest, AbsentMembersReadAsEmptyAndUnknownOnesAreIgnored) {
  struct Case {
    const char* text;
    int id;
    size_t blue;
    glm::vec3 firstBlue;
  };
  const Case cases[] = {
      {R"([{"Id_Room":3}])", 3, 0, {}},
      {R"([{"ListBluePos":[{"x":1,"y":2,"z":3}]}])", 0, 1, {1, 2, 3}},
      {R"([{"Id_Room":2,"ListBluePos":null,"Colour":"red","Extra":{"a":[1]}}])", 2, 0, {}},
      {R"([{"Id_Room":5,"ListBluePos":[{"z":4,"x":-1,"w":9}]}])", 5, 1, {-1, 0, 4}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto rooms = RoomFile::Parse(c.text, error);
    ASSERT_TRUE(rooms) << c.text << ": " << error;
    ASSERT_EQ(rooms->size(), 1u) << c.text;
    const Data_Room& r = (*rooms)[0];
    EXPECT_EQ(r.Id_Room, c.id) << c.text;
    ASSERT_EQ(r.ListBluePos.size(), c.blue) << c.text;
    if (c.blue) {
      EXPECT_EQ(r.ListBluePos[0], c.firstBlue) << c.text;
    }
    EXPECT_TRUE(r.ListPlayerPos.empty() && r.ListPlayerEuler.empty() && r.ListCageControllerPos.empty())
        << c.text;
  }
}

TEST(RoomFileTest, BadTextIsAnErrorNamingTheRoomAndMember) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {"[{", "not valid JSON"},
      {R"({"Id_Room":1})", "array"},
      {R"([{"Id_Room":1},7])", "[1]"},
      {R"([{"Id_Room":"one"}])", "[0].Id_Room"},
      {R"([{"Id_Room":1},{"ListDropItemPos":{"x":1}}])", "[1].ListDropItemPos"},
      {R"([{"ListPlayerEuler":[{"x":1,"y":"90","z":0}]}])", "ListPlayerEuler[0].y"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RoomFile::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(VictoryDoorRuleTest, AContainerOpensTheDoorOfTheRoomItStandsIn) {
  Data_Room a, b;
  a.Id_Room = 5;
  a.ListContainerPos = {{0, 0, 0}, {4, 0, 0}};
  a.ListCageControllerPos = {{10, 0, 0}};
  b.Id_Room = 7;
  b.ListContainerPos = {{30, 0, 0}};
  b.ListCageControllerPos = {{40, 0, 0}};
  const std::vector<Data_Room> rooms{a, b};
  struct Case {
    glm::vec3 at;
    int room;
  };
  const Case cases[] = {
      {{0.5f, 0, 0.5f}, 5},  // on room 5's first spot
      {{30.9f, 0, 0}, 7},    // on room 7's first spot, just inside
      {{4, 0, 0}, 5},        // a second spot: beside room 5's cage
      {{46.9f, 0, 0}, 7},    // a caged container just inside the cage's reach
      {{47.1f, 0, 0}, 2},    // beyond every rule: the fallback room
      {{31.0f, 0, 0}, 2},    // exactly 1 off the first spot and 9 from the cage: the fallback
  };
  for (const Case& c : cases) EXPECT_EQ(VictoryDoorRule::RoomFor(rooms, c.at), c.room) << c.at.x;
  EXPECT_EQ(VictoryDoorRule::RoomFor({}, {0, 0, 0}), VictoryDoorRule::kFallbackRoom);
}

}  // namespace
