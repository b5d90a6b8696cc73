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

  // --- Members traffic relies on (the race interface fills them in) ---
  int TotalTrafficKilledCount = 0;  // traffic destroyed by the player's shots
  // In a mission race, checks the kill target.
  void SetKilledCount();
  // --- end of the traffic block ---
};

}  // namespace ts
