#include "traffic/aivehilcecontrol.h"

namespace ts {

bool AIvehilcecontrol::Istwoway = false;
Handle<AIvehilcecontrol> AIvehilcecontrol::Obj;

}  // namespace ts
