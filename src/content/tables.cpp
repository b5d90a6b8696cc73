// SPDX-License-Identifier: MIT
#include "content/tables.h"

#include <optional>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "content/sound_tables.h"
#include "content/table_reader.h"
#include "platform/log.h"

// A developer build's fallback: the source tree's data/. A release build has none, so its binary
// holds no path of the machine that built it.
#ifndef TS_SOURCE_DATADIR
#define TS_SOURCE_DATADIR ""
#endif
#ifndef TS_DATADIR_FROM_BINDIR
#define TS_DATADIR_FROM_BINDIR ""
#endif

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// A function's own static, so that a test's table of parameters, made before main, finds it
// made.
const std::vector<RegisteredTable>& Registered() {
  // The order here is the read order, since LoadTables walks the list from front to back. Each
  // lambda captures nothing, so that it converts to the plain function pointer in RegisteredTable,
  // and only picks the member of GameTables its loader fills.
  static const std::vector<RegisteredTable> tables{
      // Sounds first: the tables after them name clips.
      {{"sounds.json"},
       "sounds.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadSoundTable(d, t.clips, e);
       }},
      {{"music.json"},
       "music.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadMusicTable(d, t.scores, e);
       }},
      {{"bikes.json"},
       "bikes.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadBikes(d, t.design.bikes, e);
       }},
      {{"traffic_vehicles.json"},
       "traffic_vehicles.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadVehicles(d, t.design.vehicles, e);
       }},
      {{"obstacle_groups.json"},
       "obstacle_groups.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadObstacleGroups(d, t.design.obstacleGroups, e);
       }},
      {{"weapons.json"},
       "weapons.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadWeaponTables(d, t.weapons, e);
       }},
      {{"enemies.json"},
       "enemies.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadSpawnerTable(d, t.enemies, e);
       }},
      {{"enemy_generation.json"},
       "enemy_generation.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         // This fills one list inside t.enemies, while the enemies.json row before it hands its
         // loader the whole struct, so the two rows share one target and their order matters to
         // whoever changes either loader.
         return LoadEnemyGeneration(d, t.enemies.EnemyGenerateList, e);
       }},
      {{"missions.json"},
       "missions.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadMissions(d, t.design.missions, e);
       }},
      {{"publisher/coordinator.json"},
       "publisher/coordinator.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadPublisherTable(d, t.publisher, e);
       }},
      {{"publisher/notifications.json", "publisher/push.json", "publisher/social.json",
        "publisher/playgames.json"},
       "publisher/ — the notifications, social and play-games tables",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         // One reader covers four files, so the number of rows is not the number of files.
         return LoadServiceTables(d, t.services, e);
       }},
      {{"effects.json"},
       "effects.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadEffectTable(d, t.builders.effects, e);
       }},
      {{"camera.json"},
       "camera.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadCameraTable(d, t.builders.camera, e);
       }},
      {{"bike_parts.json"},
       "bike_parts.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadBikePartsTable(d, t.builders.bike, e);
       }},
      {{"shot_looks.json"},
       "shot_looks.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadShotLookTable(d, t.builders.shotLooks, e);
       }},
      {{"race_looks.json"},
       "race_looks.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadRaceLooks(d, t.builders.looks, e);
       }},
      {{"turret.json"},
       "turret.json",
       [](const fs::path& d, GameTables& t, std::vector<std::string>& e) {
         return LoadTurretTable(d, t.builders.turret, e);
       }},
  };
  return tables;
}

// A clip another table names must be in the sound table.
void CheckClip(const GameTables& t, const std::string& clip, const std::string& where,
               std::string_view field, std::vector<std::string>& errors) {
  // A linear search that leaves at the first match. There is no result to return: a miss shows
  // only as a new error line, which LoadTables notices by the list having grown.
  for (const SoundClipRow& c : t.clips)
    if (c.name == clip) return;
  errors.push_back(fmt::format("{}: field \"{}\": no such clip {} (sounds.json)", where, field,
                               ShownText(clip)));
}

// The rules that join tables, run once every table has been read.
void CheckAcross(const fs::path& dir, GameTables& t, std::vector<std::string>& errors) {
  // Needs both sounds.json and music.json read, which holds because LoadTables comes here only
  // after every reader has finished without an error line.
  JoinScores(t.clips, t.scores, (dir / "sounds.json").string(), errors);
  for (std::size_t i = 0; i < t.design.vehicles.size(); ++i) {
    const VehicleRow& v = t.design.vehicles[i];
    // A vehicle that names no engine clip is passed over. Entries count from 1 in error lines, so
    // the row at index 0 is reported as "vehicle 1".
    if (!v.engine.empty())
      CheckClip(t, v.engine,
                fmt::format("{}: vehicle {} ({})", (dir / "traffic_vehicles.json").string(), i + 1,
                            ShownText(v.name)),
                "engine", errors);
  }
  for (std::size_t i = 0; i < t.weapons.sources.size(); ++i) {
    const SoundSourceRow& s = t.weapons.sources[i];
    // A source is labelled by its clip, so the missing name appears twice in the line: as the
    // entry's label and as the clip not found.
    CheckClip(t, s.clip,
              fmt::format("{}: source {} ({})", (dir / "weapons.json").string(), i + 1,
                          ShownText(s.clip)),
              "clip", errors);
  }
  const std::string parts = (dir / "bike_parts.json").string() + ": parts 1";
  const BikePartsRow& b = t.builders.bike;
  CheckClip(t, b.engine.clip, parts, "engine_sound", errors);
  CheckClip(t, b.nitro.clip, parts, "nitro_sound", errors);
  // Pointers, so the three lists are not copied. Unlike entries, list items count from 0 in error
  // lines: a bad third crash clip reads "parts 1: field "crash_clips[2]"".
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"crash_clips", &b.crashClips},
      {"voice_clips", &b.voiceClips},
      {"landing_clips", &b.landingClips}};
  for (const auto& [field, clips] : lists)
    for (std::size_t i = 0; i < clips->size(); ++i)
      CheckClip(t, (*clips)[i], parts, fmt::format("{}[{}]", field, i), errors);
  CheckMissionTables(t.design.missions, t.enemies, errors);
}

// An empty optional means no directory was given. That differs from a given one that does not
// exist, which FindDataDir reports instead of falling back to another place.
std::optional<fs::path>& GivenDir() {
  static std::optional<fs::path> dir;
  return dir;
}

// The two flags tell "not loaded yet" from "loaded and failed"; with ok alone, LoadedTables would
// read the files and log the same errors again at each call after a failure.
struct InUse {
  bool tried = false;
  bool ok = false;
  GameTables tables;
};

// UseTables and LoadedTables share this one object. LoadedTables returns the address of its
// tables, so a reload changes the contents behind a pointer already handed out.
InUse& Current() {
  static InUse now;
  return now;
}

}  // namespace

std::span<const RegisteredTable> TableRegistry() {
  return Registered();
}

bool LoadTables(const fs::path& dir, GameTables& out, std::vector<std::string>& errors) {
  // The caller's list may already hold lines, so only growth counts: 2 lines on entry and 3
  // afterwards is a failure. The readers' bool results are not used, so a reader must add a line
  // to make the load fail.
  const std::size_t before = errors.size();
  GameTables read;
  // Every table is read whatever the ones before gave, so one start lists every problem.
  for (const RegisteredTable& table : Registered()) table.read(dir, read, errors);
  if (errors.size() != before) return false;
  // Runs only on a complete set. With sounds.json unread, for example, every clip name in the
  // other tables would be reported as missing and bury the real problem.
  CheckAcross(dir, read, errors);
  if (errors.size() != before) return false;
  // The only write to `out`, after both checks, which is what makes the load all or nothing. It
  // replaces the old rows, so references to them must not be kept across a load.
  out = std::move(read);
  return true;
}

// Only stores the path. Tables already loaded stay as they are, so call this before the first
// UseTables or LoadedTables.
void SetDataDir(fs::path dir) {
  GivenDir() = std::move(dir);
}

fs::path FindDataDir(std::vector<std::string>* searched) {
  std::vector<fs::path> places;
  // A given directory is the only candidate, so a mistyped one ends in an error and not in tables
  // from somewhere else.
  if (GivenDir()) {
    places.push_back(*GivenDir());
  } else {
    // An installed game reads the tables installed beside it, also when it was moved or
    // installed with another --prefix than it was configured with; only a developer build's
    // binary with none beside it (the build tree's) reads the source tree's.
    std::error_code ec;
    // On Linux this link names the running binary whatever the working directory is. Where it
    // can't be read, ec is set instead of an exception thrown, and the place beside the binary is
    // skipped.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // With a relative part of ../share/x, a binary in /opt/g/bin gives /opt/g/share/x; the
    // normalising works on the text alone and does not touch the disk.
    if (!ec && *TS_DATADIR_FROM_BINDIR)
      places.push_back((exe.parent_path() / TS_DATADIR_FROM_BINDIR).lexically_normal());
    if (*TS_SOURCE_DATADIR) places.emplace_back(TS_SOURCE_DATADIR);
  }
  for (const fs::path& p : places) {
    std::error_code ec;
    // The first existing directory wins; its contents are not looked at. With ec an unreadable
    // place counts as absent and goes on the searched list.
    if (fs::is_directory(p, ec)) return p;
    if (searched) searched->push_back(p.string());
  }
  return {};
}

bool UseTables(std::vector<std::string>& errors) {
  InUse& now = Current();
  // Set before anything can fail, so a failed attempt also counts as the one try LoadedTables
  // makes by itself.
  now.tried = true;
  std::vector<std::string> searched;
  const fs::path dir = FindDataDir(&searched);
  if (dir.empty()) {
    std::string where;
    for (const std::string& s : searched) where += (where.empty() ? "" : ", ") + s;
    errors.push_back("no data directory (looked in: " + (where.empty() ? "nowhere" : where) +
                     "); give one with --data DIR");
    now.ok = false;
    return false;
  }
  // After a failed reload now.tables still holds the earlier set, but ok is false, so LoadedTables
  // gives nullptr and the old set is out of use.
  now.ok = LoadTables(dir, now.tables, errors);
  if (now.ok) AudioClips::UseTable(now.tables.clips);
  return now.ok;
}

const GameTables* LoadedTables() {
  InUse& now = Current();
  // Only the first call without an earlier UseTables loads. Nobody receives the error list here,
  // so the lines go to the log.
  if (!now.tried) {
    std::vector<std::string> errors;
    if (!UseTables(errors))
      for (const std::string& e : errors) Log::Error("{}", e);
  }
  return now.ok ? &now.tables : nullptr;
}

}  // namespace ts::content
