// SPDX-License-Identifier: MIT
// The fifteen missions one after another in one process, headless, the autopilot riding and
// firing: how fast they simulate, and each one's outcome and time, for balancing. Every
// mission is ridden twice: as the autopilot rides (a crash with no video to watch loses it),
// and unhurt, which says whether the objective itself can be met in its time.
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "game/race_setup.h"
#include "bench/bench.h"
#include "content/design_tables.h"
#include "engine/engine.h"
#include "engine/log_capture.h"
#include "hud/uicontrol.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "race/gamecontrol.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
// A race the autopilot neither wins nor loses by then is cut short: a kill mission it cannot
// finish would otherwise ride for ever.
constexpr double kLongest = 300;

struct Ridden {
  std::string outcome;  // "completed", "failed", or "unfinished" at kLongest
  double seconds = 0;   // game seconds from the scene's load to the results page
  double speed = 0;     // game seconds per wall second
  int kills = 0;        // basic and main, as the results page counts them
};

Ridden Ride(engine::Engine& game, int mission) {
  game::RaceOptions opt;
  opt.mode = "mission";
  opt.mission = mission;
  LoadBenchRace(opt);
  const double start = Time::time();
  const auto t0 = Clock::now();
  UIcontrol* ui = nullptr;
  while (Time::time() - start < kLongest) {
    game.Frame(kFrame);
    ui = UIcontrol::Obj.Get();
    if (ui && ui->Levelcompleteset && ui->Levelcompleteset->activeSelf()) break;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  Ridden r;
  r.seconds = Time::time() - start;
  r.speed = wall > 0 ? r.seconds / wall : 0;
  const bool shown = ui && ui->Levelcompleteset && ui->Levelcompleteset->activeSelf();
  r.outcome = !shown ? "unfinished" : ui->Challengefailed ? "failed" : "completed";
  if (ui) r.kills = ui->TotalBasicEnemiesKilled + ui->TotalMainEnemiesKilled;
  return r;
}

Result MissionsAll() {
  engine::SetMinimumLogLevel(LogLevel::Error);
  Result r;
  for (const bool unhurt : {false, true}) {
    // One game rides them all, as one process would; the autopilot keeps its state between them.
    game::GameOptions o;
    o.seed = 11;
    o.autopilot = true;
    o.unhurt = unhurt;
    game::Game g = game::BuildGame(o);
    engine::Engine& game = *g.engine;
    AudioClips::Preload();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    int completed = 0;
    for (int m = 0; m < static_cast<int>(content::Allmissions().size()); ++m) {
      const Ridden ride = Ride(game, m);
      r.samples.push_back(ride.speed);
      completed += ride.outcome == "completed";
      rows.push_back(
          fmt::format("{} {} {:.1f}s kills {}", m, ride.outcome, ride.seconds, ride.kills));
    }
    r.extra[unhurt ? "unhurt" : "ridden"] = rows;
    r.extra[unhurt ? "completed_unhurt" : "completed"] = completed;
  }
  Gamecontrol::Gamestopnow = false;
  return r;
}

}  // namespace

void RegisterMissionScenarios() {
  Register({"missions-all", "s",
            "game seconds per wall second riding the fifteen missions in turn headless (autopilot "
            "riding and firing; then again unhurt), with each one's outcome and time",
            MissionsAll});
}

}  // namespace ts::bench
