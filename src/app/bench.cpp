// throttlestorm bench [--json] [NAME...]: named performance scenarios.
#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "bench/bench.h"
#include "engine/log_capture.h"

namespace ts::bench {

namespace {
// A local static is built on the first call, so the list is ready whenever the first scenario
// registers. Its order is the order of registration, which the listing and the runs follow.
std::vector<Scenario>& Registry() {
  static std::vector<Scenario> all;
  return all;
}
}  // namespace

void Register(Scenario s) {
  Registry().push_back(std::move(s));
}
const std::vector<Scenario>& All() {
  return Registry();
}

// Takes a copy because it sorts, so the caller's samples stay in frame order. `p` runs from 0 to
// 1, and a rank between two samples is interpolated: for 10, 20, 30, 40 and p = 0.9 the index is
// 2.7, giving 30 + 0.7 x 10 = 37.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  double idx = p * static_cast<double>(v.size() - 1);
  auto lo = static_cast<std::size_t>(idx);
  // At p = 1 `lo` is already the last sample, and the cap keeps `hi` inside the vector.
  std::size_t hi = std::min(lo + 1, v.size() - 1);
  double f = idx - static_cast<double>(lo);
  return v[lo] + (v[hi] - v[lo]) * f;
}

double Median(std::vector<double> v) {
  return Percentile(std::move(v), 0.5);
}

}  // namespace ts::bench

namespace ts::app {

// Registration comes first because both the help text and the check of names read the list. All
// arguments are checked before a scenario runs, so a mistyped last name does not cost a long run.
int RunBench(const std::vector<std::string>& args) {
  bench::RegisterEngineScenarios();
  bench::RegisterAudioScenarios();
  bench::RegisterUiScenarios();
  bench::RegisterRenderScenarios();
  bench::RegisterPhysicsScenarios();
  bench::RegisterRaceScenarios();
  bench::RegisterHandsScenarios();
  bench::RegisterBikemodelScenarios();
  bench::RegisterTrafficScenarios();
  bench::RegisterMissionScenarios();
  bench::RegisterWeaponScenarios();
  bench::RegisterWebScenarios();
  bench::RegisterServicesScenarios();
  bench::RegisterMenuScenarios();
  bool json = false;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      fmt::print("usage: throttlestorm bench [--json] [NAME...]\n\nscenarios:\n");
      for (auto& s : bench::All()) fmt::print("  {:<22} {}\n", s.name, s.what);
      return 0;
    }
    if (a == "--json") {
      json = true;
    } else if (a.rfind("--", 0) == 0) {
      return UsageError("bench", fmt::format("unknown flag {}", Quote(a)));
    } else {
      auto& all = bench::All();
      if (std::none_of(all.begin(), all.end(), [&](auto& s) { return s.name == a; }))
        return UsageError("bench", fmt::format("unknown scenario {}", Quote(a)));
      names.push_back(a);
    }
  }
  engine::SetMinimumLogLevel(LogLevel::Warning);
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (auto& s : bench::All()) {
    // Names only filter the list: scenarios run in registered order, and one named twice runs
    // once.
    if (!names.empty() && std::find(names.begin(), names.end(), s.name) == names.end()) continue;
    bench::Result r = s.run();
    double med = bench::Median(r.samples), p90 = bench::Percentile(r.samples, 0.9);
    // With no samples max_element would return the end iterator, which must not be read.
    double mx = r.samples.empty() ? 0 : *std::max_element(r.samples.begin(), r.samples.end());
    nlohmann::ordered_json row;
    row["name"] = s.name;
    row["unit"] = s.unit;
    row["median"] = med;
    row["p90"] = p90;
    row["max"] = mx;
    row["runs"] = r.samples.size();
    // Extras go in last, so one named like a fixed column, such as "runs", would replace it in the
    // JSON.
    for (auto& [k, v] : r.extra.items()) row[k] = v;
    if (json) {
      rows.push_back(row);
    } else {
      fmt::print("{:<22} median {:>10.3f} {}  p90 {:>10.3f}  max {:>10.3f}  runs {}", s.name, med,
                 s.unit, p90, mx, r.samples.size());
      for (auto& [k, v] : r.extra.items()) fmt::print("  {}={}", k, v.dump());
      fmt::print("\n");
      // Shows each result as soon as it is known, even when the output goes to a pipe.
      std::fflush(stdout);
    }
  }
  if (json) fmt::print("{}\n", rows.dump(2));
  return 0;
}

}  // namespace ts::app
