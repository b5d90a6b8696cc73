#include "hud/uicontrol.h"

namespace ts {

int UIcontrol::Missionnumber = 0;
bool UIcontrol::IsTilt = true;
int UIcontrol::Nooftimesintogame = 0;
Handle<UIcontrol> UIcontrol::Obj;

// --- Members traffic relies on ---
void UIcontrol::SetKilledCount() {}  // mission kill checks arrive with the race interface
// --- end of the traffic block ---

}  // namespace ts
