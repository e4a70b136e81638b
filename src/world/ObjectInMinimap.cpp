// Minimap registration of tracked objects: through the game flow, up to the minimap panel.
#include "src/world/ObjectInMinimap.h"

#include "src/world/IGameFlow.h"

void ObjectInMinimap::Refresh() {
  if (IGameFlow* flow = IGameFlow::Current()) flow->AddMinimapMarker(this);
}

void ObjectInMinimap::OnEnable() { Refresh(); }

void ObjectInMinimap::OnDisable() {
  // During teardown the game (and its screens) may be gone already: then nothing is shown anyway.
  if (IGameFlow* flow = IGameFlow::Current()) flow->DisableOIM(this);
}
