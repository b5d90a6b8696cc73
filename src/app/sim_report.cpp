/*
 * Carries a simulated run's options into the game's static state, and that state back out into a
 * report. PrepareRace copies the options into static fields of the menu, UI and upgrade classes,
 * so it has to run before the race that reads them. BuildReport gathers a run into ordered JSON:
 * the options, timings from the frame count and the engine's clock, a state hash, the statics as
 * they stand at the call, and the store's entries.
 */
#include "app/sim_report.h"

#include <fmt/format.h>

#include "enemies/aicontrol.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"

namespace ts::app {

void PrepareRace(const SimOptions& opt) {
  // What the menu would have done before a first race: first-run progress, then the mode.
  Upgradepage::Initializedata();
  // A mode other than "mission" or "versus" leaves both flags false. Both are written on each
  // call, so nothing stays set from an earlier race.
  Menupage::Missionmode = opt.mode == "mission";
  Menupage::IsMultiplayer = opt.mode == "versus";
  Menupage::Nightmode = opt.night;
  Menupage::Checkistwoway = opt.two_way;
  UIcontrol::Missionnumber = opt.mission;
  // The option counts bikes from 1, the index from 0: bike 1 becomes index 0.
  Upgradepage::Bikeindexvalue = opt.bike - 1;
}

namespace {
nlohmann::ordered_json Statics() {
  nlohmann::ordered_json s;
  s["Gamecontrol"] = {{"Steerinput", Gamecontrol::Steerinput},
                      {"Leftlean", Gamecontrol::Leftlean},
                      {"Rightlean", Gamecontrol::Rightlean},
                      {"Accel", Gamecontrol::Accel},
                      {"Deaccel", Gamecontrol::Deaccel},
                      {"Boosterclicked", Gamecontrol::Boosterclicked},
                      {"Magnetpower", Gamecontrol::Magnetpower},
                      {"Gamestopnow", Gamecontrol::Gamestopnow},
                      {"Intronow", Gamecontrol::Intronow},
                      {"Collectedcoins", Gamecontrol::Collectedcoins},
                      {"Travelleddistance", Gamecontrol::Travelleddistance}};
  s["UIcontrol"] = {{"Missionnumber", UIcontrol::Missionnumber},
                    {"IsTilt", UIcontrol::IsTilt},
                    {"Nooftimesintogame", UIcontrol::Nooftimesintogame}};
  s["Menupage"] = {{"Isstarted", Menupage::Isstarted},
                   {"Missionmode", Menupage::Missionmode},
                   {"Nightmode", Menupage::Nightmode},
                   {"Checkistwoway", Menupage::Checkistwoway},
                   {"IsMultiplayer", Menupage::IsMultiplayer},
                   {"IsFromChallengespage", Menupage::IsFromChallengespage},
                   {"IsFromDayNightmodepage", Menupage::IsFromDayNightmodepage},
                   {"IsFromModeSelectionPage", Menupage::IsFromModeSelectionPage}};
  s["AIcontrol"] = {{"Leftlean", AIcontrol::Leftlean},
                    {"Rightlean", AIcontrol::Rightlean},
                    {"Accel", AIcontrol::Accel},
                    {"Deaccel", AIcontrol::Deaccel},
                    {"Boosterclicked", AIcontrol::Boosterclicked},
                    {"Intronow", AIcontrol::Intronow},
                    {"Collectedcoins", AIcontrol::Collectedcoins},
                    {"Travelleddistance", AIcontrol::Travelleddistance}};
  s["Upgradepage"] = {{"Bikeindexvalue", Upgradepage::Bikeindexvalue}};
  s["AIvehilcecontrol"] = {{"Istwoway", AIvehilcecontrol::Istwoway}};
  s["Settingspage"] = {{"IsMute", Settingspage::IsMute}};
  return s;
}
}  // namespace

nlohmann::ordered_json BuildReport(engine::Engine& game, const SimOptions& opt, std::int64_t frames,
                                   double wall_seconds) {
  using json = nlohmann::ordered_json;
  json r;
  r["seed"] = opt.seed;
  r["mode"] = opt.mode;
  r["mission"] = opt.mission;
  r["bike"] = opt.bike;
  r["night"] = opt.night;
  r["two_way"] = opt.two_way;
  r["frames"] = frames;
  // Frames times the step, independent of wall time: 600 frames of 0.02 s give 12 s.
  r["sim_seconds"] = static_cast<double>(frames) * opt.frame_dt;
  r["game_seconds"] = game.clock().time;
  r["physics_steps"] = game.clock().physics_steps;
  r["wall_seconds"] = wall_seconds;
  // Kept as a string of 16 zero-padded hex digits, since many JSON readers hold numbers as doubles
  // and lose exact integers above 2^53.
  r["state_hash"] = fmt::format("{:016x}", game.StateHash());
  r["statics"] = Statics();
  r["player"] = nullptr;
  r["ui"] = nullptr;
  r["traffic"] = nullptr;
  r["enemies"] = nullptr;
  // Starts as an object so that an empty store prints as {} and not null.
  json store = json::object();
  for (auto& [key, value] : game.store().Entries()) {
    // An entry that is not an int must be a string, or std::get throws.
    if (const int* n = std::get_if<int>(&value))
      store[key] = *n;
    else
      store[key] = std::get<std::string>(value);
  }
  r["store"] = store;
  return r;
}

}  // namespace ts::app
