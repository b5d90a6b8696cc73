// SPDX-License-Identifier: MIT
#include "menu/missionselectionpage.h"

#include <string>

#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/modeselectionpage.h"
#include "menu/upgradepage.h"
#include "platform/store.h"
#include "publisher/admanager.h"

namespace ts {

// Lists the missions and starts the choice of one. The stored count of unlocked missions decides
// everything here: which locks and titles show, where the list is scrolled to and which presses
// are accepted. An accepted press writes the race flags on Menupage and the mission number on
// UIcontrol, then hands over to the garage.
Handle<Missionselectionpage> Missionselectionpage::Obj;

namespace {
// The scroll position assumes this many missions.
constexpr double kScrollMissions = 15;
}  // namespace

Missionselectionpage::Missionselectionpage() {
  BindPage("Missionselectionup", &Missionselectionpage::Missionselectionup, "MissionselectionDown",
           &Missionselectionpage::MissionselectionDown);
  Bind("ShowUpgradepage", &Missionselectionpage::ShowUpgradepage);
  Bind("Showmodenow", &Missionselectionpage::Showmodenow);
  Bind("ShowMenunow", &Missionselectionpage::ShowMenunow);
  Bind("CheckAllLevels", &Missionselectionpage::CheckAllLevels);
}

void Missionselectionpage::Awake() {
  Obj = this;
  gameObject().SetActive(false);
}

int Missionselectionpage::CheckCash() {
  return PlayerPrefs::GetInt(Upgradepage::Totalcash);
}

void Missionselectionpage::Missionselectionup() {
  Openpage();
  CheckAllLevels();
  const int u = PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked);
  // With 3 missions unlocked the bar goes to 0.2, with 15 to 1.
  if (ScrollBar* bar = _scrollrectref.Get())
    bar->SetValue(static_cast<double>(u) / kScrollMissions);
  if (Text* t = Availablecahtext.Get()) t->text = std::to_string(CheckCash());
  if (AdManager* ads = AdManager::instance.Get())
    ads->RunActions(PageType::LvlSelection, UIcontrol::Missionnumber, 0);
}

void Missionselectionpage::MissionselectionDown() {
  Closepage();
}

void Missionselectionpage::CheckAllLevels() {
  const int u = PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked);
  for (std::size_t i = 0; i < Totallocks.size(); ++i) {
    // A title list shorter than the lock list is allowed: the entries beyond it just have no title
    // to switch.
    GameObject* title = i < LvlTitles.size() ? LvlTitles[i].Get() : nullptr;
    // Indices start at 0, so a count of 3 opens entries 0 to 2. The cast keeps the comparison
    // signed.
    if (static_cast<long long>(i) < u) {
      if (GameObject* lock = Totallocks[i].Get()) lock->SetActive(false);
      if (title) title->SetActive(true);
    } else if (title) {
      // The lock is left as it is.
      title->SetActive(false);
    }
  }
}

void Missionselectionpage::Challengeclicked(int Number) {
  const int u = PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked);
  // The count is read again at the press, so a locked entry does nothing even if it can be
  // clicked: with 3 unlocked, 2 passes and 3 is refused.
  if (Number < 0 || Number >= u) return;
  // A mission is its own mode: whatever an earlier choice left set must not ride along (a
  // head-to-head mission, or a garage back button opening two pages).
  Menupage::IsMultiplayer = false;
  Menupage::IsFromDayNightmodepage = false;
  Menupage::IsFromModeSelectionPage = false;
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = Number;
  // Makes Menupage::Start reopen this list when the menu loads after the race.
  Menupage::IsFromChallengespage = true;
  Menupage::Checkistwoway = false;
  Menupage::Nightmode = false;
  ShowUpgradepage();
}

void Missionselectionpage::ShowUpgradepage() {
  Goto(&Missionselectionpage::MissionselectionDown, Upgradepage::Obj.Get(), "Upgradeup");
}

void Missionselectionpage::Showmodenow() {
  Goto(&Missionselectionpage::MissionselectionDown, Modeselectionpage::Obj.Get(),
       "Modeselectionup");
}

void Missionselectionpage::ShowMenunow() {
  Goto(&Missionselectionpage::MissionselectionDown, Menupage::Obj.Get(), "Menupageup");
}

}  // namespace ts
