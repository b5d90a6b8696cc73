// SPDX-License-Identifier: MIT
#include "menu/daynightmodeselection.h"

#include "menu/menupage.h"
#include "menu/modeselectionpage.h"
#include "menu/upgradepage.h"

namespace ts {

// Turns a press on one of four choices into the static race flags on Menupage, then closes this
// page and has the garage open half a second later. Both click handlers clear the other modes'
// flags first and then write their own three, so nothing from an earlier choice survives. Going
// back to the mode page writes no flags here.
Handle<Daynightmodeselection> Daynightmodeselection::Obj;

namespace {
// A day-and-night choice is endless riding with a look: a mission or a head-to-head race chosen
// earlier, and their way back, no longer hold.
void Clearothermodes() {
  Menupage::Missionmode = false;
  // Menupage::Start tests this flag and the two below independently, so one left set would open a
  // second page after the race.
  Menupage::IsMultiplayer = false;
  Menupage::IsFromChallengespage = false;
  Menupage::IsFromModeSelectionPage = false;
}
}  // namespace

Daynightmodeselection::Daynightmodeselection() {
  BindPage("Daynightpopup", &Daynightmodeselection::Daynightpopup, "DaynightpopDown",
           &Daynightmodeselection::DaynightpopDown);
  Bind("Showmodespage", &Daynightmodeselection::Showmodespage);
  Bind("Daymodeselected", &Daynightmodeselection::Daymodeselected);
  Bind("Nightmodeselected", &Daynightmodeselection::Nightmodeselected);
}

void Daynightmodeselection::Awake() {
  Obj = this;
  // Hidden only after Obj is set: other pages reach this one through Obj, and Openpage activates
  // it again.
  gameObject().SetActive(false);
}

void Daynightmodeselection::Daynightpopup() {
  Openpage();
  for (auto* h : {&Daymodeoneway, &Daymodetwoway, &Nightmodeoneway, &Nightmodetwoway})
    if (GameObject* o = h->Get()) o->SetActive(true);
}

void Daynightmodeselection::DaynightpopDown() {
  Closepage();
}

void Daynightmodeselection::Onewayclicked(int status) {
  Clearothermodes();
  Menupage::Nightmode = status != 0;
  Menupage::Checkistwoway = false;
  Menupage::IsFromDayNightmodepage = true;
  Goto(&Daynightmodeselection::DaynightpopDown, Upgradepage::Obj.Get(), "Upgradeup");
}

void Daynightmodeselection::Twowayclicked(int status) {
  Clearothermodes();
  Menupage::Nightmode = status != 0;
  Menupage::Checkistwoway = true;
  Menupage::IsFromDayNightmodepage = true;
  Goto(&Daynightmodeselection::DaynightpopDown, Upgradepage::Obj.Get(), "Upgradeup");
}

void Daynightmodeselection::Showmodespage() {
  Goto(&Daynightmodeselection::DaynightpopDown, Modeselectionpage::Obj.Get(), "Modeselectionup");
}

}  // namespace ts
