// SPDX-License-Identifier: MIT
// The game's clip table: every clip the game can ask for by name, with the recipe and the
// numbers our synthesiser makes it from.
#pragma once

#include <span>
#include <string_view>

namespace ts::engine {

enum class Recipe {
  Engine,      // looping engine: firing-rate harmonics and combustion noise
  Gunshot,     // noise crack with a body thump
  Zap,         // falling tone (lasers, plasma)
  Whoosh,      // swept noise (rockets, nitro bursts)
  Hiss,        // looping filtered noise with pops (flame, nitro jet)
  Crackle,     // looping electric crackle with a mains buzz (lightning)
  Hum,         // looping beam hum
  PowerDown,   // falling close of a beam
  Explosion,   // long noise roar with a sub-bass punch and debris
  MetalCrash,  // inharmonic metal resonances struck by noise
  Thud,        // low body landing
  Chime,       // two bright notes (coin, pickups)
  Siren,       // looping police wail
  Click,       // interface click
  Skid,        // looping tyre squeal
  Music,       // procedural music loop; `text` names the style
  Voice,       // rider voice line; `text` is its phonemes
};

struct ClipEntry {
  std::string_view name;
  Recipe recipe;
  double seconds;           // length; a loop's period
  double pitch_hz = 0;      // main pitch: firing rate, tone, first note, sweep start
  double pitch_end_hz = 0;  // sweep end or second note (0: none)
  double brightness = 0.5;  // 0 dark .. 1 bright
  double roughness = 0.3;   // 0 clean .. 1 noisy, gritty
  double peak = 0.8;        // loudest sample
  bool loop = false;        // made to repeat without a click
  std::string_view text{};  // Voice: phonemes; Music: "race" or "results"
  std::string_view what{};  // what the game plays it for
};

std::span<const ClipEntry> ClipTable();
const ClipEntry* FindClipEntry(std::string_view name);

}  // namespace ts::engine
