// SPDX-License-Identifier: MIT
// The weapon table, data/weapons.json: each kind's rates, sounds and templates, the templates'
// own values (speeds, lifetimes, self-despawn delays, looks) with the pool's copy counts, and
// the number of sound sources per clip. data/README.md lists every field with its unit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/color.h"
#include "weapons/weaponkind.h"

namespace ts::content {

enum class TemplateFamily { Projectile, Muzzle, Impact, Beam, Lightning, Pellets, Flame };

// One pooled template, resource "Weapons/<name>".
struct ShotTemplateRow {
  std::string name;
  TemplateFamily family = TemplateFamily::Projectile;
  int count = 1;           // copies the pool makes
  Color color;             // main colour
  double size = 0.2;       // world units: projectile length, flash and spark size, beam width
  double despawn = 0;      // seconds after its spawn it returns by itself; 0: no timed return
  bool onRelease = false;  // returns when the pointer (or the fire key) is released
  // Projectiles.
  double velocity = 100;      // world units per second
  double lifeTime = 1;        // seconds
  double RaycastAdvance = 2;  // frame steps the look-ahead ray spans
  bool DelayDespawn = false;  // linger after a hit
  double despawnDelay = 0;    // seconds of lingering
  // Beams and lightning.
  bool OneShot = false;
  double beamScale = 1;     // texture repeats per 10 units
  int frames = 1;           // animation frames
  double FrameStep = 0.05;  // seconds per frame
  bool AnimateUV = false;
  double UVTime = 1;            // texture scroll per second
  int Points = 4;               // lightning jag points per 10 units
  double Amplitude = 0.3;       // world units
  double OscillateTime = 0.05;  // seconds
  double MaxBeamLength = 60;    // lightning reach, world units (beams are always 100)
  // Impacts and pellets: particles per burst, their speed and spread.
  int particles = 12;
  double speed = 6;    // world units per second
  double spread = 20;  // degrees
  int layer = -1;      // the template's own mask, one layer (-1: none), used when no
                       // shooter sets one
};

struct SoundSourceRow {
  std::string clip;
  int count = 1;
};

struct WeaponTables {
  WeaponTable kinds;  // templates named by resource, "Weapons/<name>"
  std::vector<ShotTemplateRow> templates;
  std::vector<SoundSourceRow> sources;
};

// Reads weapons.json in `dir`; false with one line per problem naming file, entry and field.
bool LoadWeaponTables(const std::filesystem::path& dir, WeaponTables& out,
                      std::vector<std::string>& errors);
// The table in use (content/tables.h: loaded on first use); nullptr when the tables cannot be
// loaded (logged once).
const WeaponTables* Weapons();
const ShotTemplateRow* TemplateRowFor(std::string_view name);

}  // namespace ts::content
