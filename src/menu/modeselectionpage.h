// SPDX-License-Identifier: MIT
// The mode page: endless riding, the head-to-head race, or on to the missions and the garage.
// Opening it is where the mode and return flags are cleared.
#pragma once

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace ts {

class Modeselectionpage : public Menupanel {
 public:
  static Handle<Modeselectionpage> Obj;

  // Scene settings, set by the builder.
  Handle<Text> Availablecahtext;

  Modeselectionpage();
  void Awake() override;

  void Modeselectionup();
  void ModeselectionDown();
  void EndLessClick();
  void Multiplayerbuttonclick();
  void ShowChallengeselection();
  void ShowDayNightmodeselection();
  void Showupgradenow();
  void ShowMenunow();

  static int CheckCash();

 protected:
  void Backkey() override { ShowMenunow(); }
};

}  // namespace ts
