// The race scene's registry of shared effects: blast effects lent in turn to crashing vehicles.
// Only what traffic needs so far; the rest of the registry arrives with the race.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class GameManager : public Component {
 public:
  Handle<GameObject> Blasteffect;
  std::vector<Handle<GameObject>> CarBlastEffect;
  int CarBlastIndex = -1;  // the last one lent; the first crash takes element 0

  static Handle<GameManager> Instance;

  void Awake() override;
};

}  // namespace ts
