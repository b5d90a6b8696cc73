// SPDX-License-Identifier: MIT
#include "menu/menupage.h"

#include "hud/uicontrol.h"
#include "menu/daynightmodeselection.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "menu/upgradepage.h"
#include "platform/log.h"
#include "publisher/admanager.h"

namespace ts {

bool Menupage::Isstarted = false;
bool Menupage::Missionmode = false;
bool Menupage::Nightmode = false;
bool Menupage::Checkistwoway = false;
bool Menupage::IsMultiplayer = false;
bool Menupage::IsFromChallengespage = false;
bool Menupage::IsFromDayNightmodepage = false;
bool Menupage::IsFromModeSelectionPage = false;
Handle<Menupage> Menupage::Obj;

Menupage::Menupage() {
  BindPage("Menupageup", &Menupage::Menupageup, "MenupageDown", &Menupage::MenupageDown);
  Bind("ShowModesNow", &Menupage::ShowModesNow);
  Bind("ShowChallengespage", &Menupage::ShowChallengespage);
  Bind("ShowDayNightmodepage", &Menupage::ShowDayNightmodepage);
  Bind("ShowUpgradenow", &Menupage::ShowUpgradenow);
  Bind("ShowSettingsnow", &Menupage::ShowSettingsnow);
  Bind("Showachievements", &Menupage::Showachievements);
  Bind("Showleaderboard", &Menupage::Showleaderboard);
}

void Menupage::Awake() {
  Obj = this;
  Upgradepage::Initializedata();
  // The main menu stays in the scene (it runs the start), but is out of sight and takes no
  // presses until it is opened.
  if (auto* g = gameObject().GetComponent<CanvasGroup>()) {
    g->alpha = 0;
    g->interactable = false;
    g->blocksRaycasts = false;
  }
}

void Menupage::Start() {
  if (!Isstarted) {
    Menupageup();
    UIcontrol::IsTilt = true;
    Isstarted = true;
  } else {
    Blurbackground();
    // Independent tests, in this order; the mode choices clear the other modes' flags, so
    // after a race at most one of them is set.
    bool opened = false;
    if (IsFromChallengespage) {
      ShowChallengespage();
      opened = true;
    }
    if (IsFromDayNightmodepage) {
      ShowDayNightmodepage();
      opened = true;
    }
    if (IsMultiplayer) {
      ShowUpgradenow();
      opened = true;
    }
    if (IsFromModeSelectionPage) {
      ShowModesNow();
      opened = true;
    }
    // A race begun from the garage with no page to go back to would leave a menu without
    // buttons: the main menu opens instead.
    if (!opened) {
      Menupageup();
    }
  }
  if (AudioSource* music = AudiosourceMenu.Get()) music->Play();
  if (GameObject* l = Loadingset.Get()) l->SetActive(false);
  if (AdManager* ads = AdManager::instance.Get()) ads->RunActions(PageType::Menu, 1, 0);
}

void Menupage::Menupageup() {
  if (auto* g = gameObject().GetComponent<CanvasGroup>()) {
    // Undoes what Awake switched off. Onscreen counts a page whose group is not interactable as
    // not shown, so without this the page would take no presses.
    g->interactable = true;
    g->blocksRaycasts = true;
  }
  Openpage();
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowSocialBtns();
}

void Menupage::MenupageDown() {
  Closepage();
  if (AdManager* ads = AdManager::instance.Get()) ads->HideSocialBtns();
}

void Menupage::Blurbackground() {
  if (Image* bg = Bgimage.Get()) bg->sprite = Blurimg;
}

void Menupage::ShowModesNow() {
  // The other moves leave the background alone; on a return from a race Start has already blurred
  // it.
  Blurbackground();
  Goto(&Menupage::MenupageDown, Modeselectionpage::Obj.Get(), "Modeselectionup");
}

void Menupage::ShowChallengespage() {
  Goto(&Menupage::MenupageDown, Missionselectionpage::Obj.Get(), "Missionselectionup");
}

void Menupage::ShowDayNightmodepage() {
  Goto(&Menupage::MenupageDown, Daynightmodeselection::Obj.Get(), "Daynightpopup");
}

void Menupage::ShowUpgradenow() {
  Goto(&Menupage::MenupageDown, Upgradepage::Obj.Get(), "Upgradeup");
}

void Menupage::ShowSettingsnow() {
  Goto(&Menupage::MenupageDown, Settingspage::Obj.Get(), "Settingsup");
}

void Menupage::Showachievements() {
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowAchievements();
}

void Menupage::Showleaderboard() {
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowLeaderBoards();
}

// Static, so that a page can ask for the fade without holding the main menu; with no live main
// menu or overlay nothing happens.
void Menupage::Showfadeobj() {
  if (Menupage* m = Obj.Get())
    if (GameObject* f = m->Fadeobj.Get()) f->SetActive(true);
}

}  // namespace ts
