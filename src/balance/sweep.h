// SPDX-License-Identifier: MIT
// The balance sweep's matrix and its report: which sim runs make it (every bike through every
// mission with damage on and off, the head-to-head, endless rides), the figures each run's sim
// report gives, the summary a designer reads and the rules CI holds the data to. Knows nothing
// of the game: it reads sim reports and the tables' rows the caller hands it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts::balance {

using json = nlohmann::ordered_json;

// A report's member, or null when the report lacks it or is not an object: reports come from
// other processes and other builds, so a missing field reads as absent, never throws.
const json& Field(const json& j, const char* key);
double Num(const json& j, double fallback = 0);

enum class RunKind { Mission, Versus, Endless };

// One sim run of the sweep.
struct Run {
  RunKind kind = RunKind::Mission;
  int bike = 1;      // 1-based
  int mission = -1;  // from 0; -1 outside missions
  bool unhurt = false;
  bool night = false, two_way = false;
  std::uint64_t seed = 1;
  double seconds = 0;  // run time cap

  // A file name of its own in the sweep ("m03-b12-off-s2").
  std::string Name() const;
  // The sim flags that make it, without the report, input and data flags.
  std::vector<std::string> SimFlags() const;
};

// How much the sweep rides.
struct MatrixSize {
  int bikes = 15;
  int missions = 15;
  int seeds = 3;  // per mission cell; the head-to-head gets four times as many per bike
  double mission_seconds = 300;
  double versus_seconds = 300;
  double endless_seconds = 600;
  // Only the runs the rules read (the missions ridden unhurt), for a quick check.
  bool rules_only = false;
};

std::vector<Run> Matrix(const MatrixSize& size);

// One run's figures from its sim report (null when the run left no usable report).
json Figures(const Run& run, const json* sim_report);

// The sweep's report: `tables` ({bikes: [{bike, name, gun, price}], missions: [{mission, kind,
// objective, reward, killing}]}), the data's hash and the binary's version, every run's figures
// and the summary. Equal inputs give equal text: wall times belong in `timing`, added apart.
json BuildReport(const MatrixSize& size, const std::vector<Run>& runs,
                 const std::vector<json>& figures, const json& tables, const std::string& data_hash,
                 const std::string& version);

// One line per broken rule: every bike's own gun finishes every kill mission with damage off
// (in some seed), and every mission is finished by some bike with damage off.
std::vector<std::string> BrokenRules(const json& report);

// The report as a self-contained page: inline SVG pictures, no scripts, no network.
std::string ReportPage(const json& report);

// 64-bit FNV-1a, as hex: the data tables' fingerprint.
std::string Fnv1aHex(const std::string& bytes);

}  // namespace ts::balance
