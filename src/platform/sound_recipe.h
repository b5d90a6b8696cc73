// SPDX-License-Identifier: MIT
// What the synthesiser makes a clip from: one row of the game's sound table (data/sounds.json)
// and, for music, its score (data/music.json). The game's tables hand their rows to the audio
// library at start-up; the library knows recipes, never the game's clips.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

enum class SoundRecipe {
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
  Music,       // a loop played from a score
  Voice,       // rider voice line; `text` is its phonemes
};

// The recipes by the names the sound table writes, in SoundRecipe order.
inline constexpr std::array<std::string_view, 17> kSoundRecipeNames{
    "Engine", "Gunshot",   "Zap",       "Whoosh",     "Hiss", "Crackle",
    "Hum",    "PowerDown", "Explosion", "MetalCrash", "Thud", "Chime",
    "Siren",  "Click",     "Skid",      "Music",      "Voice"};

// The synthesiser's instruments a score plays.
enum class MusicInstrument {
  Pad,    // the bar's chord an octave below its root, swelling in and out over the note
  Kick,   // a falling sine thump
  Snare,  // band-passed noise with a short tone
  Hat,    // high-passed noise tick
  Bass,   // filtered saw with a sub-octave square; the filter opens with the clip's brightness
  Pluck,  // square with a closing filter; its duty widens with the clip's roughness
  Bell,   // sine with an inharmonic partial, ringing 1.6 s
};

inline constexpr std::array<std::string_view, 7> kMusicInstrumentNames{
    "pad", "kick", "snare", "hat", "bass", "pluck", "bell"};

struct MusicChord {
  int root = 0;  // semitones from A4
  bool minor = false;
  bool operator==(const MusicChord&) const = default;
};

// The chord tones a part may name instead of semitones.
enum class ChordTone { Root, Third, Fifth, Octave };

// One instrument's line, the same in every bar. Note k of a bar starts at at[k] beats (plus
// `offset`) and takes gains[k % size], and so on for every list.
struct MusicPart {
  MusicInstrument instrument = MusicInstrument::Kick;
  std::vector<double> at;     // beats from the bar's start
  double offset = 0;          // beats added to every start
  double length = 1;          // beats a note lasts (pad, bass, pluck)
  double gate = 1;            // share of `length` a note sounds
  std::vector<double> gains;  // loudness of the notes in turn
  // Pitches, at most one of these three lists: semitones above the chord's root (bass);
  // chord tones above its root (pluck); or semitones from A4 running on across the bars, note
  // k of the whole loop taking entry k (bell).
  std::vector<int> notes;
  std::vector<ChordTone> tones;
  std::vector<int> melody;
  std::vector<int> barShift;  // semitones added in bar b (cycled); empty: none
  double decay = 0.05;        // hat: seconds to fade to -60 dB
  double brightness = 1;      // bass: share of the clip's brightness that opens the filter
  bool operator==(const MusicPart&) const = default;
};

// A music clip's score: chords one a bar, four beats a bar at the clip's tempo.
struct MusicScore {
  std::string name;
  std::vector<MusicChord> bars;
  double tail = 2;  // seconds rendered past the loop's end and folded onto its start
  std::vector<MusicPart> parts;
  bool operator==(const MusicScore&) const = default;
};

struct SoundClipRow {
  std::string name;
  SoundRecipe recipe = SoundRecipe::Click;
  double seconds = 0.1;     // length; a loop's period
  double pitch_hz = 0;      // main pitch: firing rate, tone, first note, sweep start; music:
                            // beats a minute
  double pitch_end_hz = 0;  // sweep end or second note (0: none)
  double brightness = 0.5;  // 0 dark .. 1 bright
  double roughness = 0.3;   // 0 clean .. 1 noisy, gritty
  double peak = 0.8;        // loudest sample
  bool loop = false;        // made to repeat without a click
  std::string text;         // Voice: phonemes; Music: the score's name
  std::string what;         // what the game plays it for
  MusicScore score;         // Music: the score `text` names

  bool operator==(const SoundClipRow&) const = default;
};

namespace AudioClips {
// The clips the library makes from now on. Clips already handed out keep their samples; a
// clip whose row changed is made again on its next ask.
void UseTable(std::vector<SoundClipRow> rows);
}  // namespace AudioClips

}  // namespace ts
