// throttlestorm sim: a headless race driven by an input script, ending with a JSON report.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/cli.h"
#include "app/input_script.h"
#include "app/sim_report.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/log_capture.h"
#include "engine/physics/physics_system.h"
#include "engine/store.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "race/gamecontrol.h"

namespace ts::app {

namespace {

constexpr const char* kSimUsage = R"(usage: throttlestorm sim [FLAGS]

Runs a race headless (no window, GL context or sound device) and prints a JSON report.

  --mode endless|mission|versus   race mode (default endless)
  --mission N                     mission index from 0 (mission mode; default 0)
  --bike N                        bike number 1..15 (template NewCars/NewCarN; default 1)
  --night                         night look
  --two-way                       two-way traffic
  --seed S                        random seed (default 1)
  --seconds T                     run time: frames x frame time, whatever the time scale
                                  (default 60)
  --input FILE                    input script: '<run time> <handler> [argument]' per line,
                                  'tilt X', 'key NAME'; '#' starts a comment
  --store PATH                    stored settings file (default: a fresh in-memory store)
  --data DIR                      the designer tables (default: the source tree's data/,
                                  else the installed copy)
  --frame-dt DT                   frame time in seconds (default 1/60)
  --report FILE                   where the JSON report goes; '-' is standard output (default)
  --place TAG:X:Z                 a body tagged TAG on the road at (X, Z) before the start
                                  (barricade, barrel, AI, Coin, Booster, ...; repeatable)
  --quiet                         print warnings and errors only
  --autopilot                     ride the bike by tilt: freest lane ahead, pickups when safe
  --unhurt                        the bike ignores every contact (long runs, benchmarks)
  --no-traffic                    an empty road: no traffic, pickups or obstacles
)";

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int RunSim(const std::vector<std::string>& args) {
  SimOptions opt;
  std::optional<std::string> input_path, store_path;
  std::string report_path = "-";
  bool quiet = false;
  bool autopilot = false;
  bool unhurt = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}", kSimUsage);
      return 0;
    } else if (a == "--night") {
      opt.night = true;
    } else if (a == "--two-way") {
      opt.two_way = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--autopilot") {
      autopilot = true;
    } else if (a == "--unhurt") {
      unhurt = true;
    } else if (a == "--no-traffic") {
      opt.traffic = false;
    } else if (a == "--mode") {
      if (!value(v)) return UsageError("sim", "--mode needs a value");
      if (v != "endless" && v != "mission" && v != "versus")
        return UsageError("sim",
                          fmt::format("--mode must be endless, mission or versus, not '{}'", v));
      opt.mode = v;
    } else if (a == "--mission") {
      long long n;
      if (!value(v) || !ParseInt(v, n) || n < 0 || n > 100000)
        return UsageError("sim", "--mission needs a whole number 0 or more");
      opt.mission = static_cast<int>(n);
    } else if (a == "--bike") {
      long long n;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 15)
        return UsageError("sim", "--bike needs a bike number from 1 to 15");
      opt.bike = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v) || !ParseUint64(v, opt.seed))
        return UsageError("sim", "--seed needs a whole number 0 or more");
    } else if (a == "--seconds") {
      if (!value(v) || !ParseDouble(v, opt.seconds) || opt.seconds < 0 || opt.seconds > 1e7)
        return UsageError("sim", "--seconds needs a number of seconds, 0 or more");
    } else if (a == "--frame-dt") {
      if (!value(v) || !ParseDouble(v, opt.frame_dt) || opt.frame_dt <= 0 || opt.frame_dt > 1)
        return UsageError("sim", "--frame-dt needs a frame time above 0 and at most 1 second");
    } else if (a == "--input") {
      if (!value(v)) return UsageError("sim", "--input needs a file");
      input_path = v;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("sim", "--store needs a path");
      store_path = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("sim", "--data needs a directory");
      if (!UseDataFlag("sim", v)) return kUsageError;
    } else if (a == "--place") {
      SimOptions::Placed p;
      const auto c1 = value(v) ? v.find(':') : std::string::npos;
      const auto c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
      if (c2 == std::string::npos || c1 == 0 || !ParseDouble(v.substr(c1 + 1, c2 - c1 - 1), p.x) ||
          !ParseDouble(v.substr(c2 + 1), p.z) || std::abs(p.x) > 1e6 || std::abs(p.z) > 1e9)
        return UsageError("sim", "--place needs TAG:X:Z, for example barricade:0:300");
      p.tag = v.substr(0, c1);
      opt.place.push_back(p);
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return UsageError("sim", "--report needs a file or '-'");
      report_path = v;
    } else {
      return UsageError("sim", fmt::format("unknown flag '{}'", a));
    }
  }

  std::vector<ScriptEvent> events;
  if (input_path) {
    std::string text, error;
    if (!ReadFile(*input_path, text)) {
      fmt::print(stderr, "{}: cannot read the input script\n", *input_path);
      return kUsageError;
    }
    if (!ParseInputScript(*input_path, text, events, error)) {
      fmt::print(stderr, "{}\n", error);
      return kUsageError;
    }
  }
  if (quiet) engine::SetMinimumLogLevel(LogLevel::Warning);
  if (!LoadDesignTablesOrExplain("sim")) return kDataError;

  auto wall_start = std::chrono::steady_clock::now();
  std::unique_ptr<engine::Store> store =
      store_path ? engine::OpenStore(*store_path) : std::make_unique<engine::MemoryStore>();
  engine::Engine game(std::move(store), opt.seed);
  engine::AddAudioSystem(game, false);  // sources keep their state; no device is opened
  // Physics is simulation, not a device: a headless race runs it too, deterministically.
  engine::AddPhysicsSystem(game);
  content::RegisterAll();
  PrepareRace(opt);
  SceneManager::LoadScene(content::kRaceSceneName);
  PlaceBodies(opt);

  engine::InputState& input = game.input();
  const auto frames = static_cast<std::int64_t>(std::llround(opt.seconds / opt.frame_dt));
  std::size_t next = 0;
  std::set<std::string> unanswered;
  std::vector<Key> release_next;
  Autopilot pilot;
  for (std::int64_t f = 0; f < frames; ++f) {
    const double run_time = static_cast<double>(f) * opt.frame_dt;
    for (Key k : release_next) input.Release(k);
    release_next.clear();
    while (next < events.size() && events[next].time <= run_time + 1e-9) {
      const ScriptEvent& ev = events[next++];
      switch (ev.kind) {
        case ScriptEvent::Kind::Tilt:
          input.acceleration.x = ev.tilt;
          break;
        case ScriptEvent::Kind::Key:
          input.Press(ev.key);
          release_next.push_back(ev.key);
          break;
        case ScriptEvent::Kind::Handler:
          if (!PressScriptHandler(ev.handler) && unanswered.insert(ev.handler).second)
            Log::Warning("sim: nothing in the race answers '{}' yet (line {})", ev.handler,
                         ev.line);
          break;
      }
    }
    // Unhurt is a test and benchmark aid: the shield stays up for the whole run.
    if (unhurt && Gamecontrol::Obj) Gamecontrol::Obj->Dontcrashnow = true;
    if (autopilot) pilot.Drive(input);
    game.Frame(opt.frame_dt);
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  nlohmann::ordered_json report = BuildReport(game, opt, frames, wall);
  std::string text = report.dump(2) + "\n";
  if (report_path == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    std::ofstream out(report_path, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text)) {
      fmt::print(stderr, "throttlestorm sim: cannot write the report to {}\n", report_path);
      return 1;
    }
  }
  return 0;
}

}  // namespace ts::app
