// The enemy rider. One set of class-level values is shared by all enemy riders together.
#pragma once

#include "platform/object.h"

namespace ts {

class AIcontrol : public Component {
 public:
  static bool Leftlean;
  static bool Rightlean;
  static bool Accel;
  static bool Deaccel;
  static bool Boosterclicked;
  static bool Intronow;
  static int Collectedcoins;
  static float Travelleddistance;
};

}  // namespace ts
