// SPDX-License-Identifier: MIT
// Named performance scenarios for 'throttlestorm bench'. A scenario returns its samples in
// its unit; the front end reports median, p90 and max.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/test_context.h"
#include "game/game.h"

namespace ts::bench {

struct Result {
  std::vector<double> samples;                                      // in `unit`
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();  // added to the JSON row
};

struct Scenario {
  std::string name;
  std::string unit;  // ns, us, ms or s
  std::string what;  // one line for --help
  std::function<Result()> run;
};

// What the bench command line chose for every scenario.
struct Options {
  int threads = 0;  // the software rasteriser's threads and the cores the process is pinned to; 0
                    // leaves both to the machine
  int quality = 2;  // graphics quality level of the drawn race (race-render, window-memory)
};
Options& Chosen();

void Register(Scenario s);
const std::vector<Scenario>& All();

double Median(std::vector<double> v);
double Percentile(std::vector<double> v, double p);

// A game as game::BuildGame builds it for `o` (a headless race as sim has it, or a bench's
// offscreen window), stepped at `frame_dt`.
engine::TestContext BuiltGame(const game::GameOptions& o, double frame_dt = 1.0 / 60.0);

// Loads the race scene as `sim` sets a race up (every choice stated, none left from the
// scenario before), past the first-race help card, into a game BuildGame made.
void LoadBenchRace(const game::RaceOptions& opt);

// The bench program's command line: runs the named scenarios (all without names).
int RunBench(const std::vector<std::string>& args);

// Registers every scenario compiled into the binary.
void RegisterEngineScenarios();
void RegisterAudioScenarios();
void RegisterUiScenarios();
// The window's renderer, drawing offscreen.
void RegisterRenderScenarios();
void RegisterPhysicsScenarios();
// The race scene with the bike riding.
void RegisterRaceScenarios();
// The rider's hands and their IK in the first-person view.
void RegisterHandsScenarios();
// The stand-alone bike model on its test track.
void RegisterBikemodelScenarios();
void RegisterTrafficScenarios();
// The missions ridden in turn by the autopilot.
void RegisterMissionScenarios();
// Guns firing and beams tracing.
void RegisterWeaponScenarios();
// Web requests against a loopback server.
void RegisterWebScenarios();
// The publisher services at a start.
void RegisterServicesScenarios();
// Start-up to the menu, the race loading behind the menu, the garage drawn.
void RegisterMenuScenarios();

}  // namespace ts::bench
