// SPDX-License-Identifier: MIT
// The main menu page. Its class-level values are the race-mode and return-page flags the menu
// sets before loading the race; at every load of the menu it writes the first-run progress and
// opens itself, or after a race the page the player came from.
#pragma once

#include "menu/menupanel.h"
#include "menu/settingspage.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

class Menupage : public Menupanel {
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

  // Scene settings, set by the builder.
  Handle<GameObject> Fadeobj;           // the fade overlay shown over every page change
  Handle<AudioSource> AudiosourceMenu;  // the menu music
  Handle<Image> Bgimage;                // the full-screen background
  Sprite Blurimg;                       // the blurred background picture
  Handle<GameObject> Loadingset;        // loading overlay

  Menupage();
  void Awake() override;
  void Start() override;

  // Page operations.
  void Menupageup();
  void MenupageDown();
  void ShowModesNow();
  void ShowChallengespage();
  void ShowDayNightmodepage();
  void ShowUpgradenow();
  void ShowSettingsnow();
  void Showachievements();
  void Showleaderboard();

  // Shows the fade overlay (every page's close calls it).
  static void Showfadeobj();

 private:
  void Blurbackground();
};

}  // namespace ts
