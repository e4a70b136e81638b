// The player: speed rule, motor gated by the game state, look input, footsteps, spawn placement,
// carried counts and the carried-items entry.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "src/core/Constant.h"
#include "src/player/CartonBox.h"
#include "src/player/FirstPersonController.h"
#include "src/player/PickupItemUI.h"
#include "src/player/PlayerInputState.h"
#include "tests/support/GameTestKit.h"

namespace {

// Each test gets a floor, one room and a player at the origin, and most set values on the input,
// the player or the game state and then let frames run. Results are read from transforms, the
// controller's speed, the carried list and the record of played sounds. The start and end events
// reset parts of that state, so the order of steps within a test matters.
class PlayerTest : public testkit::LevelWorld {
 protected:
  void SetUp() override {
    testkit::MakeFloor(eng.scene());
    WithController({testkit::MakeRoom(1, {{0, 0.5f, 0}}, {{0, 0, 0}}, {{0, 0, 0}, {5, 0, 5}})});
    player->transform()->SetPosition(glm::vec3(0.0f));
    input = player->starterAssetsInputs;
    eng.Step();
  }
  // Adds up the four footstep sounds, so a test need not know which of them a step plays.
  int Footsteps() {
    int n = 0;
    for (const char* name : {"footstep", "footstep_02", "footstep_03", "footstep_04"})
      n += audio.CountPlayed(name);
    return n;
  }
  PlayerInputState* input = nullptr;
};

TEST_F(PlayerTest, SpeedIsTheBonusPlusFourAndNothingInTheBox) {
  FirstPersonController* fps = player->FPS_Controller;
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 4.0f);
  player->plus_speed(2.0f);
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 6.0f);
  CartonBox* box = CartonBox::Instance();
  box->isBox = true;
  // ResetSpeed works the speed out afresh after the flag has changed: 0 in the box, then 4 + 2 = 6
  // outside it, so the bonus outlasts the box.
  player->ResetSpeed();
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 0.0f);
  box->isBox = false;
  player->ResetSpeed();
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 6.0f);
  player->OnEndGame();  // survives the end of an attempt
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 6.0f);
  player->ResetPlusSpeed();
  EXPECT_FLOAT_EQ(fps->MoveSpeed, 4.0f);
}

TEST_F(PlayerTest, TheBodyWalksAndStepsOnlyWhileRunning) {
  // The input is set once and stays held, so when the body starts to move below, the change of
  // game state alone is the cause.
  input->MoveInput({0.0f, 1.0f});
  for (GAME_STATE s : {GAME_STATE::DEFAULT, GAME_STATE::PAUSE, GAME_STATE::INREVIEW}) {
    gm->m_game_state = s;
    Seconds(1.0f);
    EXPECT_LT(glm::length(player->transform()->position()), 0.01f) << static_cast<int>(s);
  }
  EXPECT_EQ(Footsteps(), 0);
  gm->m_game_state = GAME_STATE::RUNNING;
  Seconds(2.0f);
  const glm::vec3 p = player->transform()->position();
  // Facing +z at the spawn rotation (0, 0, 0): two seconds at up to 4 per second.
  EXPECT_GT(p.z, 5.0f);
  // Two seconds at 4 give 8, plus a small tolerance; the lower bound of 5 leaves room for
  // gathering speed from rest.
  EXPECT_LT(p.z, 8.01f);
  EXPECT_NEAR(player->FPS_Controller->speed(), 4.0f, 0.01f);
  EXPECT_GE(Footsteps(), 1);
}

TEST_F(PlayerTest, LookTurnsTheViewOnlyAboveTheThresholdAndTheEndOfAnAttemptZeroesIt) {
  gm->m_game_state = GAME_STATE::RUNNING;
  // Looking sideways turns the player itself, while looking up and down turns only CameraRoot, so
  // the two angles are read from different transforms.
  const float yaw0 = player->transform()->eulerAngles().y;
  input->LookInput({0.05f, 0.05f});  // squared length below 0.01
  Seconds(1.0f);
  EXPECT_NEAR(player->transform()->eulerAngles().y, yaw0, 0.01f);
  // The squared length is 1 + 0.25 = 1.25, well above the threshold.
  input->LookInput({1.0f, 0.5f});
  Seconds(1.0f);
  EXPECT_GT(std::abs(player->transform()->eulerAngles().y - yaw0), 10.0f);
  EXPECT_GT(std::abs(player->CameraRoot->localEulerAngles().x), 5.0f);
  EventHandler::ExecuteEvent(EventID::m_end_game);
  EXPECT_EQ(input->look, glm::vec2(0.0f));
  // The event clears the input but the tilt already gained is undone here, by a separate call.
  player->ResetCameraRoot();
  EXPECT_EQ(player->CameraRoot->localPosition(), PlayerController::kCameraRootPosition);
  EXPECT_NEAR(player->CameraRoot->localEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(PlayerTest, SpawnPointsComeFromTheRoomAndTheWaitingPositionKeepsTheFacing) {
  Data_Room room = testkit::MakeRoom(4, {}, {}, {{1, 0, 1}, {2, 0, 2}});
  room.ListPlayerEuler = {{0, 90, 0}, {0, 180, 0}};
  // Either spawn point may be picked, so the call is repeated; whichever comes, position and
  // rotation must have the same index.
  for (int i = 0; i < 10; ++i) {
    player->ReloadSpawnPosition(room);
    const bool first = player->SpawnPosition == room.ListPlayerPos[0];
    EXPECT_EQ(player->SpawnRotation, first ? room.ListPlayerEuler[0] : room.ListPlayerEuler[1]);
  }
  EXPECT_EQ(player->CurrentRoom.Id_Room, 4);
  player->ResetPosition(true);
  EXPECT_EQ(player->transform()->position(), player->SpawnPosition);
  player->ResetPosition(false);
  EXPECT_EQ(player->transform()->position(), Constant::Vec3_WaitingPos);
  EXPECT_NEAR(player->transform()->eulerAngles().y, player->SpawnRotation.y, 0.01f);
  // A room with no player positions is a data error with a defined answer.
  testkit::LogCapture errors;
  // The list of player positions is empty, so the spawn falls back on the point in the room's
  // first list and an error is logged.
  player->ReloadSpawnPosition(testkit::MakeRoom(5, {{7, 0.5f, 7}}, {}, {}));
  EXPECT_EQ(player->SpawnPosition, glm::vec3(7, 0.5f, 7));
  EXPECT_TRUE(errors.Contains("no player position"));
}

TEST_F(PlayerTest, CarriedCountsPerKindAndTheStartOfALevelEmptiesTheList) {
  testkit::ItemEvents events;
  // The items are put where the player stands, so the single step that follows is enough to pick
  // up all four.
  for (const char* name : {"Tesseract", "Tesseract", "Tesseract", "Fuse"}) {
    engine::GameObject* go = pool->GetPooledObject(name);
    go->transform()->SetPosition(glm::vec3(0, 0.3f, 0));
    go->SetActive(true);
  }
  eng.Step();
  EXPECT_EQ(player->DropList.size(), 4u);
  EXPECT_EQ(events.picked.size(), 4u);
  EXPECT_EQ(Played(SoundManager::PICK_TESSERACT), 3);
  EXPECT_EQ(Played(SoundManager::PICK_FUSE), 1);
  EXPECT_EQ(player->GetNumberDropItemByType(PICKUP_ITEM_TYPE::TESSERACT), 3);
  EXPECT_EQ(player->GetNumberDropItemByType(PICKUP_ITEM_TYPE::FUSE), 1);
  engine::GameObject* entry = PickupItemUI::Build(eng.scene());
  entry->SetActive(true);
  auto* ui = entry->GetComponent<PickupItemUI>();
  // The entry is given one item but shows how many of its kind are carried: 3 for a Tesseract.
  // Index 3 below is the Fuse, as pickups are expected in the order of the list above.
  ui->UpdateUI(events.picked[0]);
  EXPECT_EQ(ui->number->text(), "3");
  EXPECT_EQ(ui->img->sprite(), gm->LevelConfig.GetSpriteByType(PICKUP_ITEM_TYPE::TESSERACT));
  ui->UpdateUI(events.picked[3]);
  EXPECT_EQ(ui->number->text(), "1");
  // A state other than DEFAULT is set first, so the last check proves that the start event put it
  // back.
  player->STATE(PlayerController::PLAYER_STATE::ARRESTED);
  EventHandler::ExecuteEvent(EventID::m_start_game, nullptr);
  EXPECT_TRUE(player->DropList.empty());
  EXPECT_EQ(player->STATE(), PlayerController::PLAYER_STATE::DEFAULT);
}

}  // namespace
