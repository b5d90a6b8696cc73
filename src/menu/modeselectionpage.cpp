// SPDX-License-Identifier: MIT
#include "menu/modeselectionpage.h"

#include <string>

#include "menu/menupage.h"
#include "menu/missionselectionpage.h"
#include "menu/upgradepage.h"
#include "platform/random.h"
#include "platform/store.h"

namespace ts {

// Starts an endless or head-to-head race by setting flags on Menupage and going to the garage, or
// moves on to the missions or the main menu. Opening the page clears the mode and return flags,
// and the two race buttons rely on that, since each sets only its own flag. Each move closes this
// page and opens the next half a second later.
Handle<Modeselectionpage> Modeselectionpage::Obj;

Modeselectionpage::Modeselectionpage() {
  BindPage("Modeselectionup", &Modeselectionpage::Modeselectionup, "ModeselectionDown",
           &Modeselectionpage::ModeselectionDown);
  Bind("EndLessClick", &Modeselectionpage::EndLessClick);
  Bind("Multiplayerbuttonclick", &Modeselectionpage::Multiplayerbuttonclick);
  Bind("ShowChallengeselection", &Modeselectionpage::ShowChallengeselection);
  Bind("ShowDayNightmodeselection", &Modeselectionpage::ShowDayNightmodeselection);
  Bind("Showupgradenow", &Modeselectionpage::Showupgradenow);
  Bind("ShowMenunow", &Modeselectionpage::ShowMenunow);
}

void Modeselectionpage::Awake() {
  Obj = this;
  gameObject().SetActive(false);
}

int Modeselectionpage::CheckCash() {
  return PlayerPrefs::GetInt(Upgradepage::Totalcash);
}

void Modeselectionpage::Modeselectionup() {
  Openpage();
  // Nightmode and Checkistwoway are not reset here, so each choice that leads to a race has to
  // write both itself.
  Menupage::IsFromChallengespage = false;
  Menupage::IsFromDayNightmodepage = false;
  Menupage::Missionmode = false;
  Menupage::IsMultiplayer = false;
  Menupage::IsFromModeSelectionPage = false;
  if (Text* t = Availablecahtext.Get()) t->text = std::to_string(CheckCash());
}

void Modeselectionpage::ModeselectionDown() {
  Closepage();
}

void Modeselectionpage::EndLessClick() {
  // After the race Menupage::Start sees this and reopens this page, which clears it again.
  Menupage::IsFromModeSelectionPage = true;
  Menupage::Nightmode = false;
  Menupage::Checkistwoway = false;
  Showupgradenow();
  // The page is closed a second time: only the exit trigger and the hide timer repeat.
  ModeselectionDown();
}

void Modeselectionpage::Multiplayerbuttonclick() {
  Menupage::Checkistwoway = false;
  Menupage::Nightmode = false;
  const int a = Random::Range(1, 100);
  const int b = Random::Range(1, 10);
  // The two draws are separate, so all four mixes can come up: a of 41 gives night and 40 day, b
  // of 5 gives two-way traffic and 4 one-way.
  if (a > 40) Menupage::Nightmode = true;
  if (b > 4) Menupage::Checkistwoway = true;
  // Also serves as the return flag: after the race Menupage::Start opens the garage for it.
  Menupage::IsMultiplayer = true;
  Showupgradenow();
}

void Modeselectionpage::ShowChallengeselection() {
  Goto(&Modeselectionpage::ModeselectionDown, Missionselectionpage::Obj.Get(),
       "Missionselectionup");
}

void Modeselectionpage::ShowDayNightmodeselection() {
  // This page's day-and-night button leads to the mission list.
  ShowChallengeselection();
}

void Modeselectionpage::Showupgradenow() {
  Goto(&Modeselectionpage::ModeselectionDown, Upgradepage::Obj.Get(), "Upgradeup");
}

void Modeselectionpage::ShowMenunow() {
  Goto(&Modeselectionpage::ModeselectionDown, Menupage::Obj.Get(), "Menupageup");
}

}  // namespace ts
