// SPDX-License-Identifier: MIT
#include "content/race_statics.h"

#include "content/game_scenes.h"
#include "enemies/aicontrol.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"

namespace ts::content {

namespace {

constexpr StaticLife kRace = StaticLife::Race;
constexpr StaticLife kProcess = StaticLife::Process;

const RaceStatic kStatics[] = {
    // The player's live race values. Steerinput is put back at every race start too: in arrow
    // steering nothing else clears it, and a fresh race would drift towards the edge.
    {"Gamecontrol", "Steerinput", &Gamecontrol::Steerinput, 0, kRace, true, true},
    {"Gamecontrol", "Leftlean", &Gamecontrol::Leftlean, 0, kRace, true, true},
    {"Gamecontrol", "Rightlean", &Gamecontrol::Rightlean, 0, kRace, true, true},
    {"Gamecontrol", "Accel", &Gamecontrol::Accel, 0, kRace, true, true},
    {"Gamecontrol", "Deaccel", &Gamecontrol::Deaccel, 0, kRace, true, true},
    {"Gamecontrol", "Boosterclicked", &Gamecontrol::Boosterclicked, 0, kRace, true, true},
    {"Gamecontrol", "Magnetpower", &Gamecontrol::Magnetpower, 0, kRace, true, true},
    {"Gamecontrol", "Gamestopnow", &Gamecontrol::Gamestopnow, 0, kRace, true, true},
    {"Gamecontrol", "Intronow", &Gamecontrol::Intronow, 1, kRace, true, true},
    {"Gamecontrol", "Collectedcoins", &Gamecontrol::Collectedcoins, 0, kRace, true, true},
    {"Gamecontrol", "Travelleddistance", &Gamecontrol::Travelleddistance, 0, kRace, true, true},
    // The chosen mission and steering carry from race to race. The race count is the
    // process's, not the race's: two runs of one race hash alike whatever ran before them.
    {"UIcontrol", "Missionnumber", &UIcontrol::Missionnumber, 0, kProcess, true, true},
    {"UIcontrol", "IsTilt", &UIcontrol::IsTilt, 1, kProcess, true, true},
    {"UIcontrol", "Nooftimesintogame", &UIcontrol::Nooftimesintogame, 0, kProcess, false, true},
    // How the player drives carries to the next race; it only shows or hides buttons.
    {"UIcontrol", "Touchdriving", &UIcontrol::Touchdriving, 0, kProcess, false, false},
    {"Menupage", "Isstarted", &Menupage::Isstarted, 0, kProcess, true, true},
    {"Menupage", "Missionmode", &Menupage::Missionmode, 0, kProcess, true, true},
    {"Menupage", "Nightmode", &Menupage::Nightmode, 0, kProcess, true, true},
    {"Menupage", "Checkistwoway", &Menupage::Checkistwoway, 0, kProcess, true, true},
    {"Menupage", "IsMultiplayer", &Menupage::IsMultiplayer, 0, kProcess, true, true},
    {"Menupage", "IsFromChallengespage", &Menupage::IsFromChallengespage, 0, kProcess, true, true},
    {"Menupage", "IsFromDayNightmodepage", &Menupage::IsFromDayNightmodepage, 0, kProcess, true,
     true},
    {"Menupage", "IsFromModeSelectionPage", &Menupage::IsFromModeSelectionPage, 0, kProcess, true,
     true},
    // One set for all enemy riders; each race's riders start from it afresh.
    {"AIcontrol", "Leftlean", &AIcontrol::Leftlean, 0, kRace, true, true},
    {"AIcontrol", "Rightlean", &AIcontrol::Rightlean, 0, kRace, true, true},
    {"AIcontrol", "Accel", &AIcontrol::Accel, 0, kRace, true, true},
    {"AIcontrol", "Deaccel", &AIcontrol::Deaccel, 0, kRace, true, true},
    {"AIcontrol", "Boosterclicked", &AIcontrol::Boosterclicked, 0, kRace, true, true},
    {"AIcontrol", "Intronow", &AIcontrol::Intronow, 0, kRace, true, true},
    {"AIcontrol", "Collectedcoins", &AIcontrol::Collectedcoins, 0, kRace, true, true},
    {"AIcontrol", "Travelleddistance", &AIcontrol::Travelleddistance, 0, kRace, true, true},
    {"AIcontrol", "Crashedcount", &AIcontrol::Crashedcount, 0, kRace, true, true},
    {"Upgradepage", "Bikeindexvalue", &Upgradepage::Bikeindexvalue, 0, kProcess, true, true},
    // Copied from the menu's choice when a spawner is made; a race without traffic must not
    // keep the last race's.
    {"AIvehilcecontrol", "Istwoway", &AIvehilcecontrol::Istwoway, 0, kRace, true, true},
    {"Settingspage", "IsMute", &Settingspage::IsMute, 0, kProcess, true, true},
    // Whether race scenes get their traffic: a test and sim aid, chosen before the race.
    {"scenes", "RaceTraffic", &RaceTrafficSwitch(), 1, kProcess, false, false},
    {"scenes", "RaceEnemies", &RaceEnemiesSwitch(), 1, kProcess, false, false},
};

void Write(const RaceStatic& s, double v) {
  std::visit(
      [v](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>)
          *p = v != 0;
        else
          *p = static_cast<T>(v);
      },
      s.field);
}

}  // namespace

std::span<const RaceStatic> RaceStatics() {
  return kStatics;
}

void ResetRaceStartStatics() {
  for (const RaceStatic& s : kStatics)
    if (s.life == StaticLife::Race) Write(s, s.setup);
}

void ResetAllStatics() {
  for (const RaceStatic& s : kStatics) Write(s, s.setup);
}

void HashRaceStatics(StateHasher& h) {
  for (const RaceStatic& s : kStatics) {
    if (!s.hashed) continue;
    std::visit([&h](auto* p) { h.Add(*p); }, s.field);
  }
}

}  // namespace ts::content
