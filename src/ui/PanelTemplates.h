// The screens' templates: every panel, the popup notice and the carried-items entry, by resource name.
#pragma once

namespace engine {
class Resources;
}

/// Registers "pfb_GamePlay" ... "pfb_PopupText", "PopupText" and "PickupItem_UI" unless a
/// template of that name is registered already (so content or tests may supply their own).
void RegisterScreenTemplates(engine::Resources& resources);
