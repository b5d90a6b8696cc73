// The main menu page. Its class-level values are the race-mode and return-page flags the menu
// sets before loading the race; the pages themselves arrive with the menus.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class Menupage : public Component {
 public:
  static bool Isstarted;
  static bool Missionmode;
  static bool Nightmode;
  static bool Checkistwoway;
  static bool IsMultiplayer;
  static bool IsFromChallengespage;
  static bool IsFromDayNightmodepage;
  static bool IsFromModeSelectionPage;
  static Handle<Menupage> Obj;
};

class Settingspage : public Component {
 public:
  static bool IsMute;
  static Handle<Settingspage> Obj;
};

}  // namespace ts
