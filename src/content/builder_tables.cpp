// SPDX-License-Identifier: MIT
#include "content/builder_tables.h"

#include <set>

#include <fmt/format.h>

#include "content/table_reader.h"
#include "content/tables.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// World units or degrees: a position, an offset or an angle triple.
constexpr double kFar = 10000;

// Reads three numbers, each within the limits, into a vector. A list of the wrong length adds an
// error and yields a default vector, while an empty result adds no message here. The value
// returned after an error only lets reading go on, so that one load can report several problems.
Vec3 Triple(TableEntry& e, std::string_view field, double min = -kFar, double max = kFar) {
  const std::vector<double> v = e.Numbers(field, min, max);
  if (v.size() != 3) {
    if (!v.empty()) e.Fail(field, fmt::format("needs 3 numbers (x, y, z), not {}", v.size()));
    return {};
  }
  return {v[0], v[1], v[2]};
}

// A colour as fractions, [r, g, b] or [r, g, b, a]: the builders' colours are shades no byte
// value gives exactly.
Color Shade(TableEntry& e, std::string_view field) {
  // The 0 to 1 limits apply to alpha as well as to the colour channels.
  const std::vector<double> v = e.Numbers(field, 0, 1);
  if (v.size() != 3 && v.size() != 4) {
    if (!v.empty())
      e.Fail(field, fmt::format("needs 3 or 4 fractions (r, g, b[, a]), not {}", v.size()));
    return {};
  }
  auto f = [](double x) { return static_cast<float>(x); };
  // Three numbers mean an opaque colour: [0.2, 0.4, 0.6] comes back with alpha 1.
  return {f(v[0]), f(v[1]), f(v[2]), v.size() == 4 ? f(v[3]) : 1.0f};
}

// A range written [least, most]; `fallback` when absent.
ParticleRange Range(TableEntry& e, std::string_view field, double min, double max,
                    ParticleRange fallback) {
  if (!e.Has(field)) {
    e.Number(field, min, max, 0);  // asked for, so it is no unknown field
    return fallback;
  }
  const std::vector<double> v = e.Numbers(field, min, max);
  // Equal ends are allowed, so [2, 2] gives a fixed value, while [3, 2] is refused and the
  // fallback returned.
  if (v.size() != 2 || v[0] > v[1]) {
    if (!v.empty()) e.Fail(field, "needs 2 numbers, the least first, then the most");
    return fallback;
  }
  return {v[0], v[1]};
}

// The untouched row `d` supplies the value for each optional field, so the defaults live in
// EffectRow's member initialisers and a change there changes what an absent field means. Colours
// and shape have no fallback argument in their readers and are therefore guarded by Has.
EffectRow ReadEffect(TableEntry& e) {
  const EffectRow d;
  EffectRow r;
  r.name = e.Text("name");
  r.loop = e.Flag("loop", d.loop);
  r.duration = e.Number("duration", 0.01, 60, d.duration);
  r.rate = e.Number("rate", 0, 10000, d.rate);
  r.burst = e.Whole("burst", 0, 10000, d.burst);
  r.lifetime = Range(e, "lifetime", 0.01, 60, d.lifetime);
  r.speed = Range(e, "speed", 0, 1000, d.speed);
  r.size = Range(e, "size", 0, 100, d.size);
  r.startColor = e.Has("start_color") ? Shade(e, "start_color") : d.startColor;
  r.endColor = e.Has("end_color") ? Shade(e, "end_color") : d.endColor;
  r.endSize = e.Number("end_size", 0, 100, d.endSize);
  r.gravity = e.Number("gravity", -10, 10, d.gravity);
  // Choice gives the position in the list, so 1 is "sphere"; an absent field or "cone" gives the
  // cone. Reordering the names would swap the shapes.
  r.shape = e.Has("shape") && e.Choice("shape", {"cone", "sphere"}) == 1 ? ParticleShape::Sphere
                                                                         : ParticleShape::Cone;
  r.angle = e.Number("angle", 0, 180, d.angle);
  r.radius = e.Number("radius", 0, 100, d.radius);
  r.maxParticles = e.Whole("max_particles", 1, 100000, d.maxParticles);
  r.worldSpace = e.Flag("world_space", d.worldSpace);
  r.emitting = e.Flag("emitting", d.emitting);
  // This has to follow the last read, because a field counts as known once it has been asked for.
  // A new field must be read above this line.
  e.RejectUnknownFields();
  return r;
}

AnimatorClip ReadShake(TableEntry& e) {
  AnimatorClip c;
  c.trigger = e.Text("trigger");
  c.seconds = e.Number("seconds", 0.01, 10);
  c.frequency = e.Number("frequency", 0, 100);
  c.position = Triple(e, "position", -10, 10);
  c.euler = Triple(e, "euler", -90, 90);
  e.RejectUnknownFields();
  return c;
}

// Reads the camera entry except for its path and leaves out the check for unknown fields on
// purpose: LoadCameraTable reads "path" from the same entry afterwards and makes the check then.
// Calling it here would come before "path" had been asked for.
CameraRow ReadCamera(TableEntry& e) {
  CameraRow c;
  c.look = Triple(e, "look");
  c.fieldOfView = e.Number("fieldOfView", 10, 120);
  c.farClipPlane = e.Number("farClipPlane", 50, 100000);
  for (TableEntry& s : e.Items("shakes", "shake")) c.shakes.push_back(ReadShake(s));
  // Both triggers must be among the shakes, and each missing one gets its own error. With no
  // shakes read at all, these messages are held back.
  for (std::string_view name : {"Shakenow", "Shakeslight"}) {
    bool found = false;
    for (const AnimatorClip& s : c.shakes) found = found || s.trigger == name;
    if (!found && !c.shakes.empty())
      e.Fail("shakes", fmt::format("needs the shake \"{}\" (the camera triggers it)", name));
  }
  c.speedlinesAt = Triple(e, "speedlines_at");
  c.speedlinesEuler = Triple(e, "speedlines_euler", -360, 360);
  return c;
}

// Turns the list of nodes into vectors, keeping the file's order. A node of the wrong length is
// reported by its index and left out of the result.
std::vector<Vec3> Path(TableEntry& e) {
  std::vector<Vec3> out;
  // The path is a list of [x, y, z] lists.
  const std::vector<std::vector<double>> nodes = e.NumberLists("path", -kFar, kFar);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].size() != 3)
      e.Fail(fmt::format("path[{}]", i), "needs 3 numbers (x, y, z)");
    else
      out.push_back({nodes[i][0], nodes[i][1], nodes[i][2]});
  }
  // Counts the nodes that were kept, not those listed: a single good node fails here, and an empty
  // list gets no message from this line.
  if (!nodes.empty() && out.size() < 2) e.Fail("path", "needs at least 2 nodes");
  return out;
}

// An empty `clip_field` means the sound has only a volume in the table. Its clip then stays empty,
// and the bike builder leaves such a source without a clip.
BikeSoundRow Sound(TableEntry& e, const std::string& clip_field, const std::string& volume_field) {
  BikeSoundRow s;
  if (!clip_field.empty()) s.clip = e.Text(clip_field);
  s.volume = e.Number(volume_field, 0, 1);
  return s;
}

// Fills the row that BuildBike and BuildShowBike read. No fallbacks are passed to the readers
// here, so BikePartsRow's initialisers do not stand in for fields as EffectRow's do in ReadEffect.
BikePartsRow ReadBikeParts(TableEntry& e) {
  BikePartsRow b;
  b.mass = e.Number("mass", 10, 10000);
  b.hitboxWidth = e.Number("hitbox_width", 0.1, 5);
  b.hitboxHeight = e.Number("hitbox_height", 0.1, 5);
  // Added to each bike's own wheelbase, so the lower limit of 0 keeps the hit box at least as long
  // as the wheelbase: 1.4 with an extra 0.8 gives 2.2.
  b.hitboxExtraLength = e.Number("hitbox_extra_length", 0, 5);
  b.suit = Shade(e, "suit");
  b.tyre = Shade(e, "tyre");
  b.gloves = Shade(e, "gloves");
  b.turretAt = Triple(e, "turret_at", -10, 10);
  b.aimAt = Triple(e, "aim_at", -10, 10);
  b.eyesAt = Triple(e, "eyes_at", -10, 10);
  b.markerColor = Shade(e, "marker_color");
  b.markerGlow = e.Number("marker_glow", 0, 20);
  b.markerAt = Triple(e, "marker_at", -10, 10);
  b.markerSize = e.Number("marker_size", 0.01, 5);
  b.dustHeight = e.Number("dust_height", -5, 5);
  // BuildBike subtracts this from each wheel's z, so a positive value lies to the rear and a
  // negative one ahead. A rear wheel at -0.7 with 0.3 here puts its dust at -1.0.
  b.dustBehind = e.Number("dust_behind", -5, 5);
  b.dustEuler = Triple(e, "dust_euler", -360, 360);
  b.dustSeconds = e.Number("dust_seconds", 0, 60);
  b.nitroHeight = e.Number("nitro_height", -5, 5);
  b.nitroBehind = e.Number("nitro_behind", -5, 5);
  b.magnetRadius = e.Number("magnet_radius", 0.1, 20);
  b.magnetColor = Shade(e, "magnet_color");
  b.magnetGlow = e.Number("magnet_glow", 0, 20);
  b.shieldRadius = e.Number("shield_radius", 0.1, 20);
  b.shieldExtraLength = e.Number("shield_extra_length", 0, 20);
  b.shieldColor = Shade(e, "shield_color");
  b.lampColor = Shade(e, "lamp_color");
  b.lampIntensity = e.Number("lamp_intensity", 0, 100);
  b.lampRange = e.Number("lamp_range", 0, 10000);
  b.lampAngle = e.Number("lamp_angle", 1, 179);
  b.lampHeight = e.Number("lamp_height", -5, 5);
  b.lampAhead = e.Number("lamp_ahead", -5, 5);
  b.lampTilt = e.Number("lamp_tilt", -90, 90);
  b.sparkleAt = Triple(e, "sparkle_at", -10, 10);
  b.sparkles = e.Whole("sparkles", 1, 20);
  b.sparkleSeconds = e.Number("sparkle_seconds", 0, 60);
  b.healthAt = Triple(e, "health_at", -10, 10);
  // BuildBike halves the x size to put the bar's pivot at its left end: a width of 1 puts the
  // pivot at -0.5 and the fill's centre 0.5 to the right of it.
  b.healthSize = Triple(e, "health_size", 0, 10);
  b.healthBack = Shade(e, "health_back");
  b.healthFill = Shade(e, "health_fill");
  b.healthGlow = e.Number("health_glow", 0, 20);
  b.engine = Sound(e, "engine_sound", "engine_volume");
  b.nitro = Sound(e, "nitro_sound", "nitro_volume");
  // The crash, voice and landing sources take their clips from the lists read below, so only their
  // volumes are read here.
  b.crash = Sound(e, "", "crash_volume");
  b.voice = Sound(e, "", "voice_volume");
  b.landing = Sound(e, "", "landing_volume");
  b.crashClips = e.Texts("crash_clips");
  b.voiceClips = e.Texts("voice_clips");
  // The game plays the rider's lines by their place in this list (voice 0 to 6).
  if (!b.voiceClips.empty() && b.voiceClips.size() != 7)
    e.Fail("voice_clips", fmt::format("needs the rider's 7 lines, not {}", b.voiceClips.size()));
  b.landingClips = e.Texts("landing_clips");
  b.driftSeconds = e.Number("drift_seconds", 0.01, 10);
  b.driftFrequency = e.Number("drift_frequency", 0, 100);
  b.driftPosition = Triple(e, "drift_position", -5, 5);
  // These are the angles of the right drift. BuildBike keeps x and negates y and z for the left
  // one, so (5, 10, 20) becomes (5, -10, -20).
  b.driftEuler = Triple(e, "drift_euler", -90, 90);
  e.RejectUnknownFields();
  return b;
}

TurretRow ReadTurret(TableEntry& e) {
  TurretRow t;
  t.metal = Shade(e, "metal");
  t.dark = Shade(e, "dark");
  t.barrels = e.Whole("barrels", 1, 8);
  t.barrelSpacing = e.Number("barrel_spacing", 0, 1);
  t.socketAhead = e.Number("socket_ahead", 0, 5);
  t.shellsAt = Triple(e, "shells_at", -5, 5);
  t.shellsPitch = e.Number("shells_pitch", -90, 90);
  t.shellsYaw = e.Number("shells_yaw", -180, 180);
  t.markerColor = Shade(e, "marker_color");
  t.markerRingShade = e.Number("marker_ring_shade", 0, 1);
  t.soundMinDistance = e.Number("sound_min_distance", 0.1, 1000);
  e.RejectUnknownFields();
  return t;
}

// As in ReadEffect, a default row supplies the optional values. Speed, size, rate and the particle
// limit are multipliers here, which ApplyShotLook applies to the numbers of one shot template.
ShotLookRow ReadShotLook(TableEntry& e) {
  const ShotLookRow d;
  ShotLookRow r;
  r.name = e.Text("name");
  r.duration = e.Number("duration", 0.01, 60, d.duration);
  r.lifetime = Range(e, "lifetime", 0.01, 60, d.lifetime);
  r.speedShare = Range(e, "speed", 0, 100, d.speedShare);
  r.sizeShare = Range(e, "size", 0, 100, d.sizeShare);
  r.rateShare = e.Number("rate", 0, 1000, d.rateShare);
  r.burst = e.Flag("burst", d.burst);
  r.maxShare = e.Whole("max_particles", 0, 1000, d.maxShare);
  // The presence of the field is itself the setting: without "start_color" the particles start in
  // the template's colour.
  r.ownStart = e.Has("start_color");
  if (r.ownStart) r.start = Shade(e, "start_color");
  if (e.Has("end_color") && e.Has("end_shade"))
    e.Fail("end_color", "give \"end_color\" or \"end_shade\", not both");
  // With neither end field given, the end colour is a shade and `end` stays white, so the
  // multiplication in ApplyShotLook leaves the template's colour unchanged.
  r.shadeEnd = !e.Has("end_color");
  if (e.Has("end_color")) r.end = Shade(e, "end_color");
  if (e.Has("end_shade")) r.end = Shade(e, "end_shade");
  r.endSize = e.Number("end_size", 0, 100, d.endSize);
  r.gravity = e.Number("gravity", -10, 10, d.gravity);
  r.radius = e.Number("radius", 0, 100, d.radius);
  r.lightRange = e.Number("light_range", 0, 1000, d.lightRange);
  r.lightAhead = e.Number("light_ahead", -100, 100, d.lightAhead);
  e.RejectUnknownFields();
  return r;
}

// A table of one entry.
template <class Row, class Read>
bool LoadOne(const fs::path& dir, std::string_view file, std::string_view key,
             std::string_view item, Row& out, std::vector<std::string>& errors, Read read) {
  // The table is told to expect exactly one entry. The row is built aside and moved into `out`
  // only when there are no errors, so a failed load leaves the caller's row as it was.
  TableFile table(dir, file, key, 1, item);
  Row row;
  for (TableEntry& e : table.entries()) row = read(e);
  // Errors are appended, so one list can gather the problems of several tables. Success is judged
  // by this table's errors alone, not by what the list already held.
  errors.insert(errors.end(), table.errors().begin(), table.errors().end());
  if (!table.errors().empty()) return false;
  out = std::move(row);
  return true;
}

// A table of named entries, each of `names` given once and no other.
template <class Row, class Read, std::size_t N>
bool LoadNamed(const fs::path& dir, std::string_view file, std::string_view key,
               std::string_view item, const std::string_view (&names)[N], std::vector<Row>& out,
               std::vector<std::string>& errors, Read read) {
  // Any count is accepted here because the checks below are stricter: each name must be known,
  // given once and present.
  TableFile table(dir, file, key, TableFile::kAnyCount, item);
  std::vector<Row> rows;
  // The transparent comparison lets `contains` look up a string_view without building a string.
  std::set<std::string, std::less<>> seen;
  for (TableEntry& e : table.entries()) {
    // The entry is read in full before its name is checked, so its field errors are reported even
    // when the name is wrong.
    rows.push_back(read(e));
    // This reference points into `rows` and holds only until the next push_back, so it must not be
    // kept beyond this pass of the loop.
    const std::string& name = rows.back().name;
    bool known = false;
    for (std::string_view n : names) known = known || n == name;
    if (!known)
      e.Fail("name", fmt::format("no builder asks for the {} {}", item, ShownText(name)));
    else if (!seen.insert(name).second)
      e.Fail("name", fmt::format("{} is listed twice", ShownText(name)));
  }
  // A missing name has no entry to report against, so these messages are built by hand and kept
  // apart from the table's own. Nothing is listed when the table has no entries, which spares a
  // file that gave none a line for every name.
  std::vector<std::string> own;
  if (!table.entries().empty())
    for (std::string_view n : names)
      if (!seen.contains(n))
        own.push_back(fmt::format("{}: \"{}\": no {} \"{}\"", (dir / file).string(), key, item, n));
  errors.insert(errors.end(), table.errors().begin(), table.errors().end());
  errors.insert(errors.end(), own.begin(), own.end());
  // Both lists must be empty, since a missing name does not show in the table's own errors.
  if (!table.errors().empty() || !own.empty()) return false;
  out = std::move(rows);
  return true;
}

}  // namespace

bool LoadEffectTable(const fs::path& dir, std::vector<EffectRow>& out,
                     std::vector<std::string>& errors) {
  return LoadNamed(dir, "effects.json", "effects", "effect", kEffectNames, out, errors, ReadEffect);
}

bool LoadShotLookTable(const fs::path& dir, std::vector<ShotLookRow>& out,
                       std::vector<std::string>& errors) {
  return LoadNamed(dir, "shot_looks.json", "looks", "look", kShotLookNames, out, errors,
                   ReadShotLook);
}

bool LoadCameraTable(const fs::path& dir, CameraRow& out, std::vector<std::string>& errors) {
  // The order matters: the common fields, then the path, then the check for unknown fields, which
  // needs all of them to have been asked for.
  return LoadOne(dir, "camera.json", "camera", "camera", out, errors, [](TableEntry& e) {
    CameraRow c = ReadCamera(e);
    c.path = Path(e);
    e.RejectUnknownFields();
    return c;
  });
}

bool LoadBikePartsTable(const fs::path& dir, BikePartsRow& out, std::vector<std::string>& errors) {
  return LoadOne(dir, "bike_parts.json", "parts", "parts", out, errors, ReadBikeParts);
}

bool LoadTurretTable(const fs::path& dir, TurretRow& out, std::vector<std::string>& errors) {
  return LoadOne(dir, "turret.json", "turret", "turret", out, errors, ReadTurret);
}

namespace {

// The row of the tables in use that `rows` picks, by its name.
template <class Row>
const Row* Named(std::vector<Row> BuilderTables::*rows, std::string_view name) {
  // Searches the chosen vector from the front by name. The pointer returned leads into the loaded
  // tables themselves, so it is good only while those rows stay in place.
  const GameTables* t = LoadedTables();
  if (!t) return nullptr;
  for (const Row& r : t->builders.*rows)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

const EffectRow* EffectFor(std::string_view name) {
  return Named(&BuilderTables::effects, name);
}

const CameraRow* CameraLook() {
  const GameTables* t = LoadedTables();
  // The camera is a plain member of the tables, so nullptr here means only that no tables are
  // loaded.
  return t ? &t->builders.camera : nullptr;
}

const BikePartsRow* BikeParts() {
  const GameTables* t = LoadedTables();
  return t ? &t->builders.bike : nullptr;
}

const ShotLookRow* ShotLookFor(std::string_view name) {
  return Named(&BuilderTables::shotLooks, name);
}

const TurretRow* TurretLook() {
  const GameTables* t = LoadedTables();
  return t ? &t->builders.turret : nullptr;
}

void ApplyEffect(ParticleSystem& ps, const EffectRow& r) {
  ps.loop = r.loop;
  ps.duration = r.duration;
  ps.rateOverTime = r.rate;
  // Bursts are added to the system's list while the other settings are overwritten, so applying a
  // row twice to one system would leave two bursts. A count of 0 adds none.
  if (r.burst > 0) ps.bursts.push_back({0, r.burst});
  ps.startLifetime = r.lifetime;
  ps.startSpeed = r.speed;
  ps.startSize = r.size;
  ps.startColor = r.startColor;
  ps.endColor = r.endColor;
  ps.endSizeFactor = r.endSize;
  ps.gravityModifier = r.gravity;
  ps.shape = r.shape;
  ps.shapeAngle = r.angle;
  ps.shapeRadius = r.radius;
  ps.maxParticles = r.maxParticles;
  ps.simulateInWorldSpace = r.worldSpace;
  ps.emissionEnabled = r.emitting;
}

// Scales a look by one template's numbers: 20 particles with a rate share of 5 give 100 a second,
// and a speed of 8 with shares 0.5 to 1 gives 4 to 8. Looping, shape, cone angle, simulation space
// and the emission switch are not touched and keep what the system already has.
void ApplyShotLook(ParticleSystem& ps, const ShotLookRow& look, int particles, double speed,
                   double size, Color color) {
  ps.duration = look.duration;
  ps.rateOverTime = particles * look.rateShare;
  if (look.burst) ps.bursts.push_back({0, particles});
  ps.startLifetime = look.lifetime;
  ps.startSpeed = {speed * look.speedShare.min, speed * look.speedShare.max};
  ps.startSize = {size * look.sizeShare.min, size * look.sizeShare.max};
  ps.startColor = look.ownStart ? look.start : color;
  // The shade multiplies the template's colour even when the look has its own start colour. Alpha
  // is scaled too: a red of 0.8 with a shade of 0.5 ends at 0.4, and a shade alpha of 0 fades the
  // particle out.
  ps.endColor = look.shadeEnd ? Color(color.r * look.end.r, color.g * look.end.g,
                                      color.b * look.end.b, color.a * look.end.a)
                              : look.end;
  ps.endSizeFactor = look.endSize;
  ps.gravityModifier = look.gravity;
  ps.shapeRadius = look.radius;
  // A share of 0 keeps the system's own limit; otherwise 20 particles with a share of 3 allow 60
  // alive.
  if (look.maxShare > 0) ps.maxParticles = particles * look.maxShare;
}

}  // namespace ts::content
