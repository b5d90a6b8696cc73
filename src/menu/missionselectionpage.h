// SPDX-License-Identifier: MIT
// The mission list: one entry per mission with its title once unlocked and its lock until then;
// an unlocked mission chosen here goes to the garage as a mission race.
#pragma once

#include <vector>

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace ts {

class Missionselectionpage : public Menupanel {
 public:
  static Handle<Missionselectionpage> Obj;

  // Scene settings, set by the builder.
  std::vector<Handle<GameObject>> Totallocks;  // one per mission
  std::vector<Handle<GameObject>> LvlTitles;   // one per mission
  Handle<ScrollBar> _scrollrectref;
  Handle<Text> Availablecahtext;

  Missionselectionpage();
  void Awake() override;

  void Missionselectionup();
  void MissionselectionDown();
  void CheckAllLevels();
  void Challengeclicked(int Number);
  void ShowUpgradepage();
  void Showmodenow();
  void ShowMenunow();

  static int CheckCash();

 protected:
  void Backkey() override { ShowMenunow(); }
};

}  // namespace ts
