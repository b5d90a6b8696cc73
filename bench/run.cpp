// SPDX-License-Identifier: MIT
// throttlestorm-bench [--json] [NAME...]: the scenario registry and the bench's own flags.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bench/bench.h"
#include "game/text.h"
#include "game/version.h"
#include "engine/log_capture.h"

namespace ts::bench {

namespace {
// Keeps the list of scenarios, runs the chosen ones and prints a row of statistics for each.
// RunBench first has the Register...Scenarios functions fill the registry, then parses all
// arguments into Chosen() and a list of names, pins the cores if asked, and only then runs
// anything. Scenarios return raw samples and extra fields; Percentile and Median reduce the
// samples here. Chosen() is shared state that scenarios read while they run, so it must be
// complete before the first one starts.
std::vector<Scenario>& Registry() {
  static std::vector<Scenario> all;
  return all;
}
}  // namespace

// Names are not checked for duplicates, and the order of registration is the order of running and
// of the help text. RunBench registers on entry, so it is meant to be called once per process.
void Register(Scenario s) {
  Registry().push_back(std::move(s));
}
const std::vector<Scenario>& All() {
  return Registry();
}
Options& Chosen() {
  static Options o;
  return o;
}

// Interpolates between the two nearest samples, with p from 0 to 1. For {10, 20, 30, 40} and p =
// 0.9 the index is 2.7, giving 30 + 10 x 0.7 = 37. `v` is a copy, so sorting leaves the caller's
// samples in order; an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  double idx = p * static_cast<double>(v.size() - 1);
  auto lo = static_cast<std::size_t>(idx);
  // Clamped for p = 1 or a single sample, where lo is already the last index.
  std::size_t hi = std::min(lo + 1, v.size() - 1);
  double f = idx - static_cast<double>(lo);
  return v[lo] + (v[hi] - v[lo]) * f;
}

// Keeps only the engine: the renderer and error that BuildGame also returns are dropped, so a
// scenario that needs them calls BuildGame itself.
engine::TestContext BuiltGame(const game::GameOptions& o, double frame_dt) {
  return engine::TestContext(game::BuildGame(o).engine, frame_dt);
}

double Median(std::vector<double> v) {
  return Percentile(std::move(v), 0.5);
}

namespace {

// Pins the process to `n` of the cores it may run on (the first ones) and gives the software
// rasteriser as many threads; the driver reads its thread count when the first window opens.
// Returns the cores taken ("2,3"), or empty when there are fewer than `n`.
std::string PinToCores(int n) {
  // Starting from the allowed mask skips cores that the process was barred from: with 2, 3 and 5
  // allowed and n = 2 the result is "2,3".
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return {};
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  std::string cores;
  int taken = 0;
  for (int c = 0; c < CPU_SETSIZE && taken < n; ++c)
    if (CPU_ISSET(c, &allowed)) {
      CPU_SET(c, &pinned);
      if (taken++) cores += ',';
      cores += std::to_string(c);
    }
  // Too few cores returns before the affinity is touched. The mask is set on the calling thread
  // and inherited by threads it starts later, so this has to come before the scenarios run.
  if (taken < n || sched_setaffinity(0, sizeof(pinned), &pinned) != 0) return {};
  setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 1);
  return cores;
}

}  // namespace

int RunBench(const std::vector<std::string>& args) {
  using game::ParseInt;
  using game::Quote;
  using game::UsageError;
  RegisterEngineScenarios();
  RegisterAudioScenarios();
  RegisterUiScenarios();
  RegisterRenderScenarios();
  RegisterPhysicsScenarios();
  RegisterRaceScenarios();
  RegisterHandsScenarios();
  RegisterBikemodelScenarios();
  RegisterTrafficScenarios();
  RegisterMissionScenarios();
  RegisterWeaponScenarios();
  RegisterWebScenarios();
  RegisterServicesScenarios();
  RegisterMenuScenarios();
  bool json = false;
  std::vector<std::string> names;
  Options& chosen = Chosen();
  chosen = {};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      fmt::print(
          "usage: throttlestorm bench [--json] [--threads N] [--quality LEVEL] [NAME...]\n\n"
          "Runs the named scenarios, or all of them.\n\n"
          "  --json             print the rows as a JSON array of {{name, unit, median, p90, max,\n"
          "                     runs}}, each with the scenario's own fields and the version\n"
          "  --threads N        pin the process to N cores (the first it may use) and give the\n"
          "                     software rasteriser N threads; each row says so\n"
          "  --quality LEVEL    graphics quality level of the drawn race (race-render,\n"
          "                     window-memory): 0 (lowest) to 5 (2 and above: the full\n"
          "                     picture; default 2)\n"
          "\nscenarios:\n");
      for (auto& s : bench::All()) fmt::print("  {:<22} {}\n", s.name, s.what);
      return 0;
    }
    if (a == "--json") {
      json = true;
    } else if (a == "--threads" || a == "--quality") {
      long long v = 0;
      const bool threads = a == "--threads";
      // The range is checked while v is still a long long, so a huge number is refused before the
      // cast to int could change it.
      if (i + 1 >= args.size() || !ParseInt(args[i + 1], v) || v < (threads ? 1 : 0) ||
          v > (threads ? 256 : 5))
        return UsageError("bench", fmt::format("{} takes {}", a,
                                               threads ? "a thread count from 1 to 256"
                                                       : "a quality level from 0 to 5"));
      (threads ? chosen.threads : chosen.quality) = static_cast<int>(v);
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      return UsageError("bench", fmt::format("unknown flag {}", Quote(a)));
    } else {
      // Names are checked during parsing, so a typo fails at once and not after minutes of
      // measuring.
      auto& all = bench::All();
      if (std::none_of(all.begin(), all.end(), [&](auto& s) { return s.name == a; }))
        return UsageError("bench", fmt::format("unknown scenario {}", Quote(a)));
      names.push_back(a);
    }
  }
  std::string cores;
  if (chosen.threads > 0) {
    cores = PinToCores(chosen.threads);
    if (cores.empty())
      return UsageError("bench", fmt::format("--threads {}: this process may not run on {} cores",
                                             chosen.threads, chosen.threads));
  }
  engine::SetMinimumLogLevel(LogLevel::Warning);
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (auto& s : bench::All()) {
    // The loop follows the registry, so names given in another order do not reorder the rows, and
    // a name given twice runs once.
    if (!names.empty() && std::find(names.begin(), names.end(), s.name) == names.end()) continue;
    bench::Result r = s.run();
    if (chosen.threads > 0) {
      r.extra["threads"] = chosen.threads;
      r.extra["cores"] = cores;
    }
    double med = bench::Median(r.samples), p90 = bench::Percentile(r.samples, 0.9);
    double mx = r.samples.empty() ? 0 : *std::max_element(r.samples.begin(), r.samples.end());
    nlohmann::ordered_json row;
    row["name"] = s.name;
    row["unit"] = s.unit;
    row["median"] = med;
    row["p90"] = p90;
    row["max"] = mx;
    row["runs"] = r.samples.size();
    // Extras go in after the fixed fields, so an extra called "median" would replace the computed
    // one.
    for (auto& [k, v] : r.extra.items()) row[k] = v;
    if (json) {
      // Which build measured it, so rows from different builds are not compared unknowingly.
      row["version"] = game::Version();
      if (*game::GitCommit()) row["commit"] = game::GitCommit();
      rows.push_back(row);
    } else {
      // Text rows are flushed as each scenario ends, to show progress; JSON rows wait until the
      // end so that the output is one array.
      fmt::print("{:<22} median {:>10.3f} {}  p90 {:>10.3f}  max {:>10.3f}  runs {}", s.name, med,
                 s.unit, p90, mx, r.samples.size());
      for (auto& [k, v] : r.extra.items()) fmt::print("  {}={}", k, v.dump());
      fmt::print("\n");
      std::fflush(stdout);
    }
  }
  if (json) fmt::print("{}\n", rows.dump(2));
  return 0;
}

}  // namespace ts::bench
