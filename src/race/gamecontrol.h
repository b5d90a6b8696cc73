// The player's bike controller. Its class-level values are the live race values every race
// object reads (control flags, counters); the riding behaviour arrives with the race.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class Gamecontrol : public Component {
 public:
  static float Steerinput;  // -1..1, negative is left
  static bool Leftlean;
  static bool Rightlean;
  static bool Accel;
  static bool Deaccel;
  static bool Boosterclicked;
  static bool Magnetpower;
  static bool Gamestopnow;
  static bool Intronow;
  static int Collectedcoins;
  static float Travelleddistance;  // a quarter of the world units ridden along +z
  static Handle<Gamecontrol> Obj;
};

}  // namespace ts
