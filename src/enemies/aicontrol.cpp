#include "enemies/aicontrol.h"

namespace ts {

bool AIcontrol::Leftlean = false;
bool AIcontrol::Rightlean = false;
bool AIcontrol::Accel = false;
bool AIcontrol::Deaccel = false;
bool AIcontrol::Boosterclicked = false;
bool AIcontrol::Intronow = false;
int AIcontrol::Collectedcoins = 0;
float AIcontrol::Travelleddistance = 0;

}  // namespace ts
