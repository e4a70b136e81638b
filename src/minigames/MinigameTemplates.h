// Builds the minigame panel's contents: the card, its buttons, the four boards and the help pages.
#pragma once

namespace engine {
class GameObject;
}
class pfb_PanelPuzzllerGames;

namespace MinigameTemplates {
/// Fills the panel's root canvas (built hidden) and wires the panel's fields.
void Build(engine::GameObject* root, pfb_PanelPuzzllerGames* panel);
}  // namespace MinigameTemplates
