// SPDX-License-Identifier: MIT
// The endless road: a fixed set of long pieces laid end to end in turn. The chase camera calls
// Addtracknow when its ray meets the marker of the piece being ridden.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

// Marks a road piece and holds its marker, a collider tagged "Attachtrack".
class Trackpiece : public Component {
 public:
  Handle<GameObject> Triggerobj;
};

class Loopcontrol : public Component {
 public:
  Loopcontrol();

  std::vector<Handle<GameObject>> Alltracks;  // in laying order, each with a Trackpiece
  int Currenttracknumber = 0;                 // index of the piece laid last
  int Addeddistance = 2000;                   // length of one piece along +z, world units
  Vec3 Trackpos;                              // where the piece laid last was put

  static Handle<Loopcontrol> Obj;

  void Awake() override;
  void Addtracknow();

 private:
  void Lay(int index);
};

}  // namespace ts
