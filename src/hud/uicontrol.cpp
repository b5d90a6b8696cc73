#include "hud/uicontrol.h"

namespace ts {

int UIcontrol::Missionnumber = 0;
bool UIcontrol::IsTilt = true;
int UIcontrol::Nooftimesintogame = 0;
Handle<UIcontrol> UIcontrol::Obj;

}  // namespace ts
