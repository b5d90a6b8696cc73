// SPDX-License-Identifier: MIT
#include "app/race_flags.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/cli.h"
#include "game/input_script.h"
#include "weapons/weaponkind.h"

namespace ts::app {

// Turns the race options of a command line into a RaceFlags record, and the record back into words
// that a recorded script can carry. ParseRaceFlag takes one flag per call and notes its name in
// `given`. LoadInputScript runs the words of a script's header through the same parser into a
// second record, and FillFromHeader then uses `given` to let the command line win. ApplyTo comes
// last, copying the settled values into the options the race is set up from.
const char* const kRaceFlagsUsage = R"(  --mode endless|mission|versus|bikemodel
                                  race mode (default endless); bikemodel rides the bike
                                  model's test track instead of a race
  --control simple|touch          bikemodel: keys or the on-screen pad (default simple)
  --gearbox auto|manual           bikemodel: the gearbox (default auto)
  --mission N                     mission index from 0 (mission mode; default 0)
  --bike N                        bike number 1..15 (template NewCars/NewCarN; default 1)
  --night                         night look
  --two-way                       two-way traffic
  --seed S                        random seed (default 1)
  --place TAG:X:Z                 a body tagged TAG on the road at (X, Z) before the start
                                  (barricade, barrel, AI, ObstacleHint, Scoretrigger, Coin,
                                  Dummycoin, Booster, Magnet, Multiplayercheckpoint; repeatable)
  --autopilot                     ride the bike by tilt: freest lane ahead, pickups when safe
  --unhurt                        the bike ignores every contact and every shot (long
                                  runs, benchmarks)
  --no-traffic                    an empty road: no traffic, pickups or obstacles
  --no-enemies                    no enemy riders, cars or helicopters
  --weapon KIND                   the player's gun, as if cycled to before the start: Vulcan,
                                  SoloGun, Sniper, ShotGun, Seeker, RailGun, PlasmaGun,
                                  PlasmaBeam, PlasmaBeamHeavy, LightningGun, FlameRed,
                                  LaserImpulse, or 0..11
  --network on|off                whether web requests may reach the network (sim: default
                                  off, so runs repeat; play: whether an interface other than
                                  loopback is up)
  --publisher-base URL            where the remote configuration is read from: an http or
                                  https link, or a folder inside data/publisher/ (default:
                                  the bundled documents there)
)";

// Tags are matched as exact text, case included, so "coin" is refused. The usage text and the
// unknown-tag message spell out the same list by hand, so a new tag belongs in all three.
const std::vector<std::string_view>& PlaceTags() {
  // What the road can hold; "Player", "Base" and "Attachtrack" mark the bike, the ground and
  // the road pieces, which a stray box would confuse.
  static const std::vector<std::string_view> tags = {
      "barricade", "barrel",    "AI",      "ObstacleHint", "Scoretrigger",
      "Coin",      "Dummycoin", "Booster", "Magnet",       "Multiplayercheckpoint"};
  return tags;
}

// Leaves autopilot, unhurt, network and publisher_base for the caller to read from the flags. A
// script's header has to be merged before this call, or its values never reach `opt`.
void RaceFlags::ApplyTo(RaceOptions& opt) const {
  opt.mode = mode;
  opt.mission = mission;
  opt.bike = bike;
  opt.night = night;
  opt.two_way = two_way;
  opt.seed = seed;
  opt.place = place;
  opt.traffic = !no_traffic;
  opt.enemies = !no_enemies;
  opt.weapon = weapon;
  opt.control = control;
  opt.automatic_gear = gearbox != "manual";
}

// Mode, mission, bike and seed are written even at their defaults, so a replay does not depend on
// what the defaults are. --autopilot, --network and --publisher-base are left out.
std::vector<std::string> RaceFlags::Words() const {
  std::vector<std::string> w = {"--mode",    mode,
                                "--mission", std::to_string(mission),
                                "--bike",    std::to_string(bike),
                                "--seed",    std::to_string(seed)};
  if (night) w.push_back("--night");
  if (two_way) w.push_back("--two-way");
  if (unhurt) w.push_back("--unhurt");
  if (no_traffic) w.push_back("--no-traffic");
  if (no_enemies) w.push_back("--no-enemies");
  // In the other modes a control or gearbox choice is not written.
  if (mode == "bikemodel") {
    for (const char* f : {"--control", control.c_str(), "--gearbox", gearbox.c_str()})
      w.push_back(f);
  }
  // 0 is a real weapon kind, so only the negative default is skipped. The kind goes out as its
  // number, which --weapon takes as well as a name.
  if (weapon >= 0) {
    w.push_back("--weapon");
    w.push_back(std::to_string(weapon));
  }
  for (const RaceOptions::Placed& p : place) {
    w.push_back("--place");
    // fmt prints a double in the shortest form that reads back as the same value, so no position
    // is lost: a barrel at 1.5 and 300 becomes barrel:1.5:300.
    w.push_back(fmt::format("{}:{}:{}", p.tag, p.x, p.z));
  }
  return w;
}

// On Taken, `i` rests on the last word used and the caller's loop steps past it: for "--bike 3" at
// 0 and 1, `i` ends at 1. On NotMine, `i`, `flags` and `error` are unchanged, so another parser
// can try the same word.
FlagParse ParseRaceFlag(const std::vector<std::string>& args, std::size_t& i, RaceFlags& flags,
                        std::string& error) {
  // Bound before value() moves `i`, so `a` still names the flag when it goes into `given` at the
  // end.
  const std::string& a = args[i];
  auto bad = [&](std::string why) {
    error = std::move(why);
    return FlagParse::Bad;
  };
  // The next word is taken whatever it looks like, even another flag. With no word left, `i` stays
  // put and `out` is untouched.
  auto value = [&](std::string& out) {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
  };
  std::string v;
  long long n = 0;
  if (a == "--night") {
    flags.night = true;
  } else if (a == "--two-way") {
    flags.two_way = true;
  } else if (a == "--autopilot") {
    flags.autopilot = true;
  } else if (a == "--unhurt") {
    flags.unhurt = true;
  } else if (a == "--no-traffic") {
    flags.no_traffic = true;
  } else if (a == "--no-enemies") {
    flags.no_enemies = true;
  } else if (a == "--mode") {
    if (!value(v)) return bad("--mode needs a value");
    if (v != "endless" && v != "mission" && v != "versus" && v != "bikemodel")
      return bad(
          fmt::format("--mode must be endless, mission, versus or bikemodel, not {}", Quote(v)));
    flags.mode = v;
  } else if (a == "--control") {
    if (!value(v) || (v != "simple" && v != "touch")) return bad("--control needs simple or touch");
    flags.control = v;
  } else if (a == "--gearbox") {
    if (!value(v) || (v != "auto" && v != "manual")) return bad("--gearbox needs auto or manual");
    flags.gearbox = v;
  } else if (a == "--mission") {
    // `n` is compared only after a good parse, and the cap keeps the cast to int in range. Whether
    // the mission exists is a later question: sim asks it once the design tables are loaded.
    if (!value(v) || !ParseInt(v, n) || n < 0 || n > 100000)
      return bad("--mission needs a whole number 0 or more");
    flags.mission = static_cast<int>(n);
  } else if (a == "--bike") {
    if (!value(v) || !ParseInt(v, n) || n < 1 || n > 15)
      return bad("--bike needs a bike number from 1 to 15");
    flags.bike = static_cast<int>(n);
  } else if (a == "--seed") {
    if (!value(v) || !ParseUint64(v, flags.seed))
      return bad("--seed needs a whole number 0 or more");
  } else if (a == "--weapon") {
    std::optional<WeaponKind> k;
    // The assignment inside the condition keeps the parsed kind for the cast below.
    if (!value(v) || !(k = ParseWeaponKind(v)))
      return bad(
          fmt::format("--weapon needs a weapon kind (Vulcan, SoloGun, Sniper, ShotGun, "
                      "Seeker, RailGun, PlasmaGun, PlasmaBeam, PlasmaBeamHeavy, "
                      "LightningGun, FlameRed, LaserImpulse) or 0..11, not {}",
                      Quote(v)));
    flags.weapon = static_cast<int>(*k);
  } else if (a == "--network") {
    if (!value(v) || (v != "on" && v != "off")) return bad("--network needs on or off");
    flags.network = v;
  } else if (a == "--publisher-base") {
    if (!value(v) || v.empty()) return bad("--publisher-base needs a link");
    flags.publisher_base = v;
  } else if (a == "--place") {
    RaceOptions::Placed p;
    // For barricade:0:300 the colons are at 9 and 11, so the tag is the first nine characters, X
    // is "0" and Z is "300". A missing value or colon ends up as npos in c2, and c1 == 0 means an
    // empty tag.
    const auto c1 = value(v) ? v.find(':') : std::string::npos;
    const auto c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
    if (c2 == std::string::npos || c1 == 0 || !ParseDouble(v.substr(c1 + 1, c2 - c1 - 1), p.x) ||
        !ParseDouble(v.substr(c2 + 1), p.z) || std::abs(p.x) > 1e6 || std::abs(p.z) > 1e9)
      return bad("--place needs TAG:X:Z, for example barricade:0:300");
    p.tag = v.substr(0, c1);
    const auto& tags = PlaceTags();
    if (std::find(tags.begin(), tags.end(), p.tag) == tags.end())
      return bad(
          fmt::format("--place: unknown tag {} (barricade, barrel, AI, ObstacleHint, "
                      "Scoretrigger, Coin, Dummycoin, Booster, Magnet or "
                      "Multiplayercheckpoint)",
                      Quote(p.tag)));
    // Repeated --place flags add up, while a repeated value flag keeps its last value.
    flags.place.push_back(p);
  } else {
    return FlagParse::NotMine;
  }
  flags.given.insert(a);
  return FlagParse::Taken;
}

// A header's network and publisher_base are not carried over, and `flags.given` keeps naming only
// what the command line gave.
void FillFromHeader(RaceFlags& flags, const RaceFlags& header) {
  auto from_header = [&](const char* name) {
    return !flags.given.count(name) && header.given.count(name);
  };
  if (from_header("--mode")) flags.mode = header.mode;
  if (from_header("--mission")) flags.mission = header.mission;
  if (from_header("--bike")) flags.bike = header.bike;
  if (from_header("--seed")) flags.seed = header.seed;
  // The list is replaced whole, never merged: one --place on the command line drops all of the
  // header's bodies.
  if (from_header("--place")) flags.place = header.place;
  if (from_header("--weapon")) flags.weapon = header.weapon;
  if (from_header("--control")) flags.control = header.control;
  if (from_header("--gearbox")) flags.gearbox = header.gearbox;
  // Switches can only be turned on: a header's switch holds unless the command line gave it.
  flags.night = flags.night || header.night;
  flags.two_way = flags.two_way || header.two_way;
  flags.unhurt = flags.unhurt || header.unhurt;
  flags.no_traffic = flags.no_traffic || header.no_traffic;
  flags.no_enemies = flags.no_enemies || header.no_enemies;
  flags.autopilot = flags.autopilot || header.autopilot;
}

bool LoadInputScript(const std::string& path, InputScript& script, RaceFlags& flags,
                     std::string& error) {
  std::string text;
  if (!ReadScriptFile(path, text, error) || !ParseInputScript(path, text, script, error))
    return false;
  // The header's flags stand where the command line gave none.
  RaceFlags header;
  // ParseRaceFlag moves `i` over a flag's value, so each pass starts at the next flag.
  for (std::size_t i = 0; i < script.flags.size(); ++i) {
    std::string why;
    if (ParseRaceFlag(script.flags, i, header, why) != FlagParse::Taken) {
      // NotMine leaves `why` empty and `i` in place, so the word quoted is the one that was
      // refused.
      if (why.empty()) why = "not a race flag: " + Quote(script.flags[i]);
      error = fmt::format("{}:{}: {}", Escape(path), script.flags_line, why);
      return false;
    }
  }
  // Merged only after the whole header has parsed, so a bad word leaves the caller's flags as they
  // were.
  FillFromHeader(flags, header);
  return true;
}

}  // namespace ts::app
