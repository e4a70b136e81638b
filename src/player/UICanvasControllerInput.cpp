// The input bridge: the touch controls' vectors into the player's input state.
#include "src/player/UICanvasControllerInput.h"

#include "src/player/CartonBox.h"
#include "src/player/PlayerInputState.h"

void UICanvasControllerInput::VirtualMoveInput(glm::vec2 virtualMoveDirection) {
  if (starterAssetsInputs) starterAssetsInputs->MoveInput(virtualMoveDirection);
}

void UICanvasControllerInput::VirtualLookInput(glm::vec2 virtualLookDirection) {
  if (starterAssetsInputs) starterAssetsInputs->LookInput(virtualLookDirection);
}

void UICanvasControllerInput::Boxing() {
  if (CartonBox* box = CartonBox::Instance()) box->Boxing();
}
