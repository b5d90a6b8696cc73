// The race interface. Its class-level values carry the chosen mission and steering choice
// between scenes; the interface itself arrives with the race.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class UIcontrol : public Component {
 public:
  static int Missionnumber;      // index from 0 in the mission list
  static bool IsTilt;            // tilt steering (true) or arrow buttons (false)
  static int Nooftimesintogame;  // races started in this process
  static Handle<UIcontrol> Obj;
};

}  // namespace ts
