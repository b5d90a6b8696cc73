#include "race/gamecontrol.h"

namespace ts {

float Gamecontrol::Steerinput = 0;
bool Gamecontrol::Leftlean = false;
bool Gamecontrol::Rightlean = false;
bool Gamecontrol::Accel = false;
bool Gamecontrol::Deaccel = false;
bool Gamecontrol::Boosterclicked = false;
bool Gamecontrol::Magnetpower = false;
bool Gamecontrol::Gamestopnow = false;
bool Gamecontrol::Intronow = true;
int Gamecontrol::Collectedcoins = 0;
float Gamecontrol::Travelleddistance = 0;
Handle<Gamecontrol> Gamecontrol::Obj;

}  // namespace ts
