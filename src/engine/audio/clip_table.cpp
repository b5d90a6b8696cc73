// SPDX-License-Identifier: MIT
// Names are what content and game code ask for; the numbers are a designer's to tune.
#include "engine/audio/clip_table.h"

#include <algorithm>

namespace ts::engine {

namespace {

using R = Recipe;

// clang-format off
constexpr ClipEntry kClips[] = {
  // Engines ----------------------------------------------------------------------------
  {.name = "engine_bike_idle", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 36,
   .brightness = 0.35, .roughness = 0.45, .peak = 0.7, .loop = true,
   .what = "player and enemy bikes at idle"},
  {.name = "engine_bike_low", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 52,
   .brightness = 0.5, .roughness = 0.35, .peak = 0.75, .loop = true,
   .what = "bike engine at cruising revs (the race's bike sound)"},
  {.name = "engine_bike_high", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 88,
   .brightness = 0.7, .roughness = 0.3, .peak = 0.75, .loop = true,
   .what = "bike engine at high revs"},
  {.name = "engine_car", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 40,
   .brightness = 0.3, .roughness = 0.2, .peak = 0.7, .loop = true,
   .what = "traffic cars and enemy cars"},
  {.name = "engine_truck", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 26,
   .brightness = 0.25, .roughness = 0.6, .peak = 0.75, .loop = true,
   .what = "heavy traffic: trucks and buses"},
  {.name = "engine_helicopter", .recipe = R::Engine, .seconds = 1.0, .pitch_hz = 18,
   .brightness = 0.2, .roughness = 0.8, .peak = 0.75, .loop = true,
   .what = "police helicopter rotor"},

  // Guns: shots ------------------------------------------------------------------------
  {.name = "shot_pistol", .recipe = R::Gunshot, .seconds = 0.25, .pitch_hz = 180,
   .pitch_end_hz = 70, .brightness = 0.75, .roughness = 0.5, .what = "single-shot gun"},
  {.name = "shot_rifle", .recipe = R::Gunshot, .seconds = 0.3, .pitch_hz = 140,
   .pitch_end_hz = 55, .brightness = 0.9, .roughness = 0.6, .what = "rapid-fire gun"},
  {.name = "shot_sniper", .recipe = R::Gunshot, .seconds = 0.9, .pitch_hz = 110,
   .pitch_end_hz = 40, .brightness = 1.0, .roughness = 0.7, .peak = 0.9,
   .what = "sniper rifle"},
  {.name = "shot_shotgun", .recipe = R::Gunshot, .seconds = 0.6, .pitch_hz = 90,
   .pitch_end_hz = 35, .brightness = 0.45, .roughness = 0.9, .peak = 0.9,
   .what = "shotgun blast"},
  {.name = "shot_railgun", .recipe = R::Zap, .seconds = 0.7, .pitch_hz = 2400,
   .pitch_end_hz = 180, .brightness = 0.9, .roughness = 0.5, .what = "rail gun"},
  {.name = "shot_laser", .recipe = R::Zap, .seconds = 0.22, .pitch_hz = 1900,
   .pitch_end_hz = 320, .brightness = 0.8, .roughness = 0.05, .what = "laser impulse"},
  {.name = "shot_plasma", .recipe = R::Zap, .seconds = 0.35, .pitch_hz = 700,
   .pitch_end_hz = 110, .brightness = 0.4, .roughness = 0.35, .what = "plasma gun"},
  {.name = "shot_seeker", .recipe = R::Whoosh, .seconds = 0.8, .pitch_hz = 400,
   .pitch_end_hz = 2200, .brightness = 0.6, .roughness = 0.7, .what = "seeker rocket launch"},

  // Guns: hits, beams and their close sounds --------------------------------------------
  {.name = "hit_bullet", .recipe = R::Gunshot, .seconds = 0.12, .pitch_hz = 900,
   .pitch_end_hz = 400, .brightness = 1.0, .roughness = 0.3, .peak = 0.6,
   .what = "bullet impact"},
  {.name = "hit_energy", .recipe = R::Zap, .seconds = 0.25, .pitch_hz = 1200,
   .pitch_end_hz = 90, .brightness = 0.5, .roughness = 0.8, .peak = 0.6,
   .what = "laser, plasma and seeker impacts"},
  {.name = "hit_solo", .recipe = R::Gunshot, .seconds = 0.15, .pitch_hz = 700,
   .pitch_end_hz = 260, .brightness = 0.85, .roughness = 0.35, .peak = 0.6,
   .what = "single-shot gun impact"},
  {.name = "hit_sniper", .recipe = R::Gunshot, .seconds = 0.3, .pitch_hz = 520,
   .pitch_end_hz = 120, .brightness = 1.0, .roughness = 0.5, .peak = 0.7,
   .what = "sniper round striking metal"},
  {.name = "hit_pellet", .recipe = R::Gunshot, .seconds = 0.08, .pitch_hz = 1400,
   .pitch_end_hz = 700, .brightness = 0.9, .roughness = 0.6, .peak = 0.45,
   .what = "shotgun pellet rattle"},
  {.name = "hit_seeker", .recipe = R::Explosion, .seconds = 0.7, .pitch_hz = 90,
   .brightness = 0.6, .roughness = 0.6, .peak = 0.75, .what = "seeker rocket blast"},
  {.name = "hit_rail", .recipe = R::Zap, .seconds = 0.35, .pitch_hz = 3000,
   .pitch_end_hz = 400, .brightness = 0.9, .roughness = 0.6, .peak = 0.6,
   .what = "rail slug impact"},
  {.name = "hit_laser", .recipe = R::Zap, .seconds = 0.15, .pitch_hz = 2200,
   .pitch_end_hz = 800, .brightness = 0.7, .roughness = 0.2, .peak = 0.5,
   .what = "pulse laser sizzle"},
  {.name = "beam_loop", .recipe = R::Hum, .seconds = 1.0, .pitch_hz = 110,
   .brightness = 0.6, .roughness = 0.3, .peak = 0.6, .loop = true, .what = "plasma beam"},
  {.name = "beam_heavy_loop", .recipe = R::Hum, .seconds = 1.0, .pitch_hz = 55,
   .brightness = 0.5, .roughness = 0.5, .peak = 0.7, .loop = true,
   .what = "heavy plasma beam"},
  {.name = "beam_close", .recipe = R::PowerDown, .seconds = 0.4, .pitch_hz = 220,
   .pitch_end_hz = 40, .brightness = 0.5, .roughness = 0.2, .peak = 0.6,
   .what = "beam switching off"},
  {.name = "beam_heavy_close", .recipe = R::PowerDown, .seconds = 0.6, .pitch_hz = 140,
   .pitch_end_hz = 25, .brightness = 0.45, .roughness = 0.4, .peak = 0.65,
   .what = "heavy beam switching off"},
  {.name = "lightning_loop", .recipe = R::Crackle, .seconds = 1.0, .pitch_hz = 100,
   .brightness = 0.9, .roughness = 0.8, .peak = 0.7, .loop = true, .what = "lightning gun"},
  {.name = "lightning_close", .recipe = R::PowerDown, .seconds = 0.3, .pitch_hz = 900,
   .pitch_end_hz = 60, .brightness = 0.9, .roughness = 0.8, .peak = 0.6,
   .what = "lightning ending"},
  {.name = "flame_loop", .recipe = R::Hiss, .seconds = 1.5, .pitch_hz = 1800,
   .brightness = 0.5, .roughness = 0.6, .peak = 0.6, .loop = true,
   .what = "flame thrower hiss"},
  {.name = "flame_close", .recipe = R::Whoosh, .seconds = 0.5, .pitch_hz = 1500,
   .pitch_end_hz = 300, .brightness = 0.4, .roughness = 0.5, .peak = 0.5,
   .what = "flame dying down"},

  // Blasts and bodies --------------------------------------------------------------------
  {.name = "explosion_small", .recipe = R::Explosion, .seconds = 1.4, .pitch_hz = 70,
   .brightness = 0.6, .roughness = 0.6, .peak = 0.9, .what = "barrels, small blasts"},
  {.name = "explosion_large", .recipe = R::Explosion, .seconds = 2.6, .pitch_hz = 45,
   .brightness = 0.5, .roughness = 0.8, .peak = 0.95, .what = "vehicle and helicopter blasts"},
  {.name = "crash_1", .recipe = R::MetalCrash, .seconds = 0.9, .pitch_hz = 310,
   .brightness = 0.7, .roughness = 0.7, .peak = 0.85, .what = "bike hits a vehicle"},
  {.name = "crash_2", .recipe = R::MetalCrash, .seconds = 1.1, .pitch_hz = 230,
   .brightness = 0.55, .roughness = 0.8, .peak = 0.85, .what = "bike hits a vehicle"},
  {.name = "crash_3", .recipe = R::MetalCrash, .seconds = 0.7, .pitch_hz = 420,
   .brightness = 0.85, .roughness = 0.6, .peak = 0.8, .what = "bike hits a barricade"},
  {.name = "land_1", .recipe = R::Thud, .seconds = 0.4, .pitch_hz = 85, .pitch_end_hz = 40,
   .brightness = 0.3, .roughness = 0.4, .what = "bike lands on the road"},
  {.name = "land_2", .recipe = R::Thud, .seconds = 0.5, .pitch_hz = 70, .pitch_end_hz = 32,
   .brightness = 0.4, .roughness = 0.6, .what = "bike lands on the road"},
  {.name = "gear_shift", .recipe = R::Thud, .seconds = 0.15, .pitch_hz = 160,
   .pitch_end_hz = 90, .brightness = 0.8, .roughness = 0.5, .peak = 0.5,
   .what = "gear change"},
  {.name = "skid_loop", .recipe = R::Skid, .seconds = 1.2, .pitch_hz = 950,
   .brightness = 0.6, .roughness = 0.5, .peak = 0.5, .loop = true, .what = "tyre skid"},
  {.name = "skid_grass", .recipe = R::Skid, .seconds = 1.2, .pitch_hz = 420,
   .brightness = 0.3, .roughness = 0.8, .peak = 0.45, .loop = true, .what = "tyre sliding on grass"},
  {.name = "gravel_loop", .recipe = R::Skid, .seconds = 1.4, .pitch_hz = 240,
   .brightness = 0.25, .roughness = 0.95, .peak = 0.4, .loop = true, .what = "tyre on dirt"},

  // Pickups, vehicles, interface ---------------------------------------------------------
  {.name = "coin", .recipe = R::Chime, .seconds = 0.35, .pitch_hz = 987.77,
   .pitch_end_hz = 1318.51, .brightness = 0.6, .roughness = 0.0, .peak = 0.6,
   .what = "coin collected"},
  {.name = "pickup", .recipe = R::Chime, .seconds = 0.5, .pitch_hz = 659.26,
   .pitch_end_hz = 1318.51, .brightness = 0.4, .roughness = 0.0, .peak = 0.6,
   .what = "booster, magnet and health pickups"},
  {.name = "nitro", .recipe = R::Hiss, .seconds = 1.5, .pitch_hz = 3200,
   .brightness = 0.8, .roughness = 0.3, .peak = 0.7, .loop = true, .what = "booster running"},
  {.name = "nitro_start", .recipe = R::Whoosh, .seconds = 0.7, .pitch_hz = 300,
   .pitch_end_hz = 3500, .brightness = 0.7, .roughness = 0.4, .what = "booster kicking in"},
  {.name = "siren_loop", .recipe = R::Siren, .seconds = 2.0, .pitch_hz = 650,
   .pitch_end_hz = 1350, .brightness = 0.5, .roughness = 0.0, .peak = 0.6, .loop = true,
   .what = "police car siren"},
  {.name = "ui_click", .recipe = R::Click, .seconds = 0.08, .pitch_hz = 1800,
   .brightness = 0.7, .roughness = 0.1, .peak = 0.5, .what = "button press"},
  {.name = "ui_back", .recipe = R::Click, .seconds = 0.1, .pitch_hz = 900,
   .brightness = 0.5, .roughness = 0.1, .peak = 0.5, .what = "back and close buttons"},
  {.name = "ui_buy", .recipe = R::Chime, .seconds = 0.6, .pitch_hz = 783.99,
   .pitch_end_hz = 1567.98, .brightness = 0.5, .roughness = 0.0, .peak = 0.6,
   .what = "a purchase in the garage"},

  // Music --------------------------------------------------------------------------------
  {.name = "music_race", .recipe = R::Music, .seconds = 14.76923, .pitch_hz = 130,
   .brightness = 0.6, .roughness = 0.4, .peak = 0.7, .loop = true, .text = "race",
   .what = "race music (130 beats a minute, eight bars)"},
  {.name = "music_results", .recipe = R::Music, .seconds = 9.6, .pitch_hz = 100,
   .brightness = 0.4, .roughness = 0.1, .peak = 0.6, .loop = true, .text = "results",
   .what = "results and menu music (100 beats a minute, four bars)"},

  // Rider voice lines, in the order the bike's voice clip list uses them -------------------
  {.name = "voice_letsgo", .recipe = R::Voice, .seconds = 0.8, .pitch_hz = 150,
   .peak = 0.8, .text = "L EH T S _ G OW OW", .what = "voice 0: the race starts (\"let's go\")"},
  {.name = "voice_rideon", .recipe = R::Voice, .seconds = 0.8, .pitch_hz = 140,
   .peak = 0.8, .text = "R AA IY D AA N", .what = "voice 1: the race starts (\"ride on\")"},
  {.name = "voice_whoa", .recipe = R::Voice, .seconds = 0.7, .pitch_hz = 125,
   .peak = 0.8, .text = "W OW OW UW", .what = "voice 2: braked right down (\"whoa\")"},
  {.name = "voice_nitro", .recipe = R::Voice, .seconds = 0.8, .pitch_hz = 165,
   .peak = 0.8, .text = "N AA IY T R OW", .what = "voice 3: booster starts (\"nitro\")"},
  {.name = "voice_herewego", .recipe = R::Voice, .seconds = 0.9, .pitch_hz = 160,
   .peak = 0.8, .text = "HH IY R W IY G OW", .what = "voice 4: booster starts (\"here we go\")"},
  {.name = "voice_seeya", .recipe = R::Voice, .seconds = 0.7, .pitch_hz = 155,
   .peak = 0.8, .text = "S IY _ Y AH", .what = "voice 5: a big overtake (\"see ya\")"},
  {.name = "voice_yeah", .recipe = R::Voice, .seconds = 0.6, .pitch_hz = 170,
   .peak = 0.8, .text = "Y EH AE AE", .what = "voice 6: booster pickup, every 20th coin (\"yeah\")"},
};
// clang-format on

}  // namespace

// Gives a view of the built-in rows without copying them. kClips is constant and lives as long as
// the program, so the view never goes stale and several threads may read it without a lock. When
// tuning a music row, change tempo and length together: pitch_hz carries the beats a minute there,
// and seconds must hold whole bars for the loop to join on the beat. For music_race, eight bars of
// four beats at 130 a minute take 32 * 60 / 130 = 14.76923 s; for music_results, 16 * 60 / 100 =
// 9.6 s.
std::span<const ClipEntry> ClipTable() {
  // The span takes its length from the array, so a row added to kClips shows up here with no count
  // to keep in step. Rows come out in the order they are written, engines first and voice lines
  // last, so inserting one shifts the index of those after it; a name is the steadier key. A field
  // that a row leaves out, such as the peak of shot_pistol, takes the default from ClipEntry.
  // Fields that are given must follow the order of their declaration, or the row does not compile.
  return kClips;
}

// Finds a row by its exact name, with case and numbering included: "crash_1" gives the MetalCrash
// row of 0.9 s at 310 Hz, while "crash" or "Crash_1" gives null. The pointer leads into kClips
// itself, so the caller must not free it and may keep it for the rest of the run. The text behind
// `name` is needed only during the call.
const ClipEntry* FindClipEntry(std::string_view name) {
  // The loop variable has to be a reference, because its address is returned; a copy would be gone
  // by the time the caller read it. The search goes from the top and stops at the first match, so
  // names must be unique: a second row with the same name would still be listed by ClipTable but
  // could not be reached here. "engine_bike_idle" is found at the first comparison, while
  // "voice_yeah", the last row, is compared with the whole table, as is an unknown name. With a
  // few dozen rows that costs little.
  for (const ClipEntry& c : kClips)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace ts::engine
