// SPDX-License-Identifier: MIT
// The builders' own numbers (data/effects.json, data/camera.json, data/bike_parts.json,
// data/turret.json, data/shot_looks.json): the particle effects, the race camera, the parts every
// garage bike shares and the turret on it. What stays in the builders is the models' shape (where a
// mesh sits on a bike, a tyre's proportions), which no designer tunes apart from the model.
// data/README.md lists every field with its unit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/race_tables.h"
#include "platform/animator.h"
#include "platform/color.h"
#include "platform/math.h"
#include "platform/particles.h"

namespace ts::content {

// One particle effect a builder makes, by its name (data/effects.json). Absent fields keep the
// particle system's own defaults.
struct EffectRow {
  std::string name;
  bool loop = true;
  double duration = 5;                           // seconds of one cycle
  double rate = 10;                              // particles per second
  int burst = 0;                                 // particles at once when it starts (0: none)
  ParticleRange lifetime{5}, speed{5}, size{1};  // seconds, world units per second, world units
  Color startColor = Color::White(), endColor = Color::White();
  double endSize = 1;  // size at the end of a particle's life, as a share of its start
  double gravity = 0;  // times 9.81 units/s^2 downwards
  ParticleShape shape = ParticleShape::Cone;
  double angle = 25;  // degrees
  double radius = 1;  // world units
  int maxParticles = 1000;
  bool worldSpace = true;  // false: the particles move with their object
  bool emitting = true;    // false: only explicit emits (a gun's shells)
};

// The effects the builders ask for, by name.
inline constexpr std::string_view kEffectNames[] = {
    "Dust", "Nitro", "Coinsparkle", "CarBlast", "Blast", "Speedlines", "Shells"};

// The race's camera rig (data/camera.json).
struct CameraRow {
  std::vector<Vec3> path;              // the fly-in, from its first node to behind the start line
  Vec3 look;                           // where the rig looks at the start
  double fieldOfView = 45;             // degrees
  double farClipPlane = 900;           // world units
  std::vector<AnimatorClip> shakes;    // "Shakenow" and "Shakeslight"
  Vec3 speedlinesAt, speedlinesEuler;  // the booster's speed lines, from the camera
};

// One bike sound: its clip (empty: set by the game) and volume.
struct BikeSoundRow {
  std::string clip;
  double volume = 1;
};

// What every garage bike shares beside its own row in bikes.json (data/bike_parts.json).
struct BikePartsRow {
  double mass = 180;                             // mass units
  double hitboxWidth = 0.9, hitboxHeight = 1.7;  // world units; the box stands on the road
  double hitboxExtraLength = 0.8;                // beyond the wheelbase
  Color suit, tyre, gloves;
  Vec3 turretAt, aimAt, eyesAt;  // from the bike's origin on the road
  Color markerColor;
  double markerGlow = 1.5;
  Vec3 markerAt;
  double markerSize = 0.25;
  double dustHeight = 0.05, dustBehind = 0.3;  // behind each wheel's axle
  Vec3 dustEuler;
  double dustSeconds = 1.2;                     // shown this long after a landing
  double nitroHeight = 0.5, nitroBehind = 0.3;  // behind the rear axle
  double magnetRadius = 1.4;
  Color magnetColor;
  double magnetGlow = 1.2;
  double shieldRadius = 1.6, shieldExtraLength = 0.4;  // the sphere stretched over the wheelbase
  Color shieldColor;
  Color lampColor;
  double lampIntensity = 2.2, lampRange = 60, lampAngle = 50;  // -, world units, degrees
  double lampHeight = 1, lampAhead = 0.2, lampTilt = 8;        // world units; degrees down
  Vec3 sparkleAt;
  int sparkles = 3;
  double sparkleSeconds = 0.5;
  Vec3 healthAt, healthSize;  // the bar over the rider
  Color healthBack, healthFill;
  double healthGlow = 0.6;
  BikeSoundRow engine, nitro, crash, voice, landing;
  std::vector<std::string> crashClips, voiceClips, landingClips;
  double driftSeconds = 0.6, driftFrequency = 0;
  Vec3 driftPosition, driftEuler;  // the right drift; the left one mirrors it
};

// The turret every bike carries, its shells and the aim marker (data/turret.json).
struct TurretRow {
  Color metal, dark;
  int barrels = 3;
  double barrelSpacing = 0.11;               // world units between barrels
  double socketAhead = 0.78;                 // where shots leave, ahead of the hub
  Vec3 shellsAt;                             // x is the barrel's own
  double shellsPitch = -40, shellsYaw = 80;  // degrees; the yaw points away from the middle
  Color markerColor;
  double markerRingShade = 0.6;  // the ring's colour, as a share of the ticks'
  double soundMinDistance = 3;   // world units: a shot's sound is at full volume this close
};

// How a family of shot templates turns its row in weapons.json into particles
// (data/shot_looks.json): "impact" and "pellets" bursts, the "flame" and its "heat" shimmer.
// Speeds and sizes are shares of the template's own `speed` and `size`.
struct ShotLookRow {
  std::string name;
  double duration = 5;        // seconds of one cycle
  ParticleRange lifetime{5};  // seconds
  ParticleRange speedShare{1}, sizeShare{1};
  double rateShare = 0;   // particles a second per particle of the template's `particles`
  bool burst = false;     // all the template's particles at once when it starts
  int maxShare = 0;       // most alive, per particle of the template's (0: the system's own)
  bool ownStart = false;  // start colour: `start` (true) or the template's colour
  Color start = Color::White();
  bool shadeEnd = true;  // end colour: the template's times `end` (true) or `end` itself
  Color end = Color::White();
  double endSize = 1;
  double gravity = 0;                     // times 9.81 units/s^2 downwards
  double radius = 1;                      // world units
  double lightRange = 0, lightAhead = 0;  // the flame's glow: world units (0: none)
};

inline constexpr std::string_view kShotLookNames[] = {"impact", "pellets", "flame", "heat"};

struct BuilderTables {
  std::vector<EffectRow> effects;
  std::vector<ShotLookRow> shotLooks;
  CameraRow camera;
  BikePartsRow bike;
  TurretRow turret;
  RaceLooks looks;  // data/race_looks.json
};

// The table readers (content/tables.h reads them all): false with one line per problem naming
// the file, the entry and the field; `out` is then left as it was.
bool LoadEffectTable(const std::filesystem::path& dir, std::vector<EffectRow>& out,
                     std::vector<std::string>& errors);
bool LoadCameraTable(const std::filesystem::path& dir, CameraRow& out,
                     std::vector<std::string>& errors);
bool LoadBikePartsTable(const std::filesystem::path& dir, BikePartsRow& out,
                        std::vector<std::string>& errors);
bool LoadTurretTable(const std::filesystem::path& dir, TurretRow& out,
                     std::vector<std::string>& errors);
bool LoadShotLookTable(const std::filesystem::path& dir, std::vector<ShotLookRow>& out,
                       std::vector<std::string>& errors);

// Rows of the tables in use (content/tables.h); nullptr when the tables cannot be loaded (or,
// for an effect, no effect has the name), and the builder builds without it.
const EffectRow* EffectFor(std::string_view name);
const CameraRow* CameraLook();
const BikePartsRow* BikeParts();
const TurretRow* TurretLook();
const ShotLookRow* ShotLookFor(std::string_view name);

// Sets `ps` up as `row` says.
void ApplyEffect(ParticleSystem& ps, const EffectRow& row);
// Sets `ps` up as `look` says for a template of `particles`, `speed`, `size` and `color`.
void ApplyShotLook(ParticleSystem& ps, const ShotLookRow& look, int particles, double speed,
                   double size, Color color);

}  // namespace ts::content
