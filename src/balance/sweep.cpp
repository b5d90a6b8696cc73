// SPDX-License-Identifier: MIT
#include "balance/sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include <fmt/format.h>

namespace ts::balance {

// Turns a sweep size into a list of sim runs, and the JSON reports of those runs into one summary.
// Matrix lists the runs, and each Run yields its name and its command-line flags. Figures then
// boils one raw report down to a flat set of numbers, which BuildReport folds into per-cell,
// per-mission and per-bike totals. BrokenRules reads only the finished report, so BuildReport
// calls it last. Nothing here starts a sim or keeps state between calls; the link between steps is
// position, since the figures must stand in the same order as the runs.
std::string Run::Name() const {
  switch (kind) {
    case RunKind::Mission:
      // "off" and "on" speak of damage, so unhurt prints "off". The run's time cap is not part of
      // the name: two runs that differ only in `seconds` would share one.
      return fmt::format("m{:02}-b{:02}-{}-s{}", mission, bike, unhurt ? "off" : "on", seed);
    case RunKind::Versus:
      return fmt::format("v-b{:02}-s{}", bike, seed);
    case RunKind::Endless:
      return fmt::format("e-b{:02}-{}-{}-s{}", bike, two_way ? "two" : "one",
                         night ? "night" : "day", seed);
  }
  // Reached only by a kind outside the enum; each listed kind returns above.
  return "run";
}

// Puts the mode first, then the flags common to the kinds, then the optional ones. Night and
// two-way are passed on for any kind that sets them, though Matrix sets them for endless rides
// alone.
std::vector<std::string> Run::SimFlags() const {
  std::vector<std::string> f;
  switch (kind) {
    case RunKind::Mission:
      f = {"--mode", "mission", "--mission", std::to_string(mission)};
      break;
    case RunKind::Versus:
      f = {"--mode", "versus"};
      break;
    case RunKind::Endless:
      f = {"--mode", "endless"};
      break;
  }
  f.insert(f.end(),
           {"--bike", std::to_string(bike), "--seed", std::to_string(seed), "--autopilot"});
  if (unhurt) f.push_back("--unhurt");
  if (night) f.push_back("--night");
  if (two_way) f.push_back("--two-way");
  // A mission ridden with damage buys one resume: the ride up to the first offer is the one
  // without it (the autopilot presses nothing the offer changes), and what follows says how
  // long a bought resume lasts.
  if (kind == RunKind::Mission && !unhurt) f.insert(f.end(), {"--resumes", "1"});
  // Nothing a report holds moves once the race is decided.
  f.insert(f.end(), {"--stop-at-end", "--seconds", fmt::format("{:g}", seconds)});
  return f;
}

// With the default size this gives 15 missions x 15 bikes x 2 damage settings x 3 seeds = 1350
// mission runs, 15 x 12 = 180 versus runs and 15 x 4 = 60 endless ones, 1590 in all. With
// rules_only just the 675 unhurt mission runs remain. The braces fill Run by position, so
// reordering its fields would silently swap the bools.
std::vector<Run> Matrix(const MatrixSize& size) {
  std::vector<Run> runs;
  for (int m = 0; m < size.missions; ++m)
    for (int b = 1; b <= size.bikes; ++b)
      for (bool unhurt : {false, true})
        for (int s = 1; s <= size.seeds; ++s)
          if (unhurt || !size.rules_only)
            runs.push_back({RunKind::Mission, b, m, unhurt, false, false,
                            static_cast<std::uint64_t>(s), size.mission_seconds});
  if (size.rules_only) return runs;
  for (int b = 1; b <= size.bikes; ++b)
    for (int s = 1; s <= 4 * size.seeds; ++s)
      runs.push_back({RunKind::Versus, b, -1, false, false, false, static_cast<std::uint64_t>(s),
                      size.versus_seconds});
  // Endless rides take seed 1 whatever size.seeds says: four rides per bike, one for each pairing
  // of traffic direction and time of day.
  for (int b = 1; b <= size.bikes; ++b)
    for (bool two_way : {false, true})
      for (bool night : {false, true})
        runs.push_back({RunKind::Endless, b, -1, false, night, two_way, 1, size.endless_seconds});
  return runs;
}

// Lookups can be chained without checks: a missing member gives null, null is not an object, and
// so the next Field gives null again. The reference points into `j`, so `j` must outlive it; never
// pass a temporary and keep the result.
const json& Field(const json& j, const char* key) {
  // Static, so the reference handed back for a missing member stays valid after the return.
  static const json null_value;
  if (!j.is_object()) return null_value;
  auto it = j.find(key);
  return it == j.end() ? null_value : *it;
}
double Num(const json& j, double fallback) {
  return j.is_number() ? j.get<double>() : fallback;
}

namespace {

// A resume that ends in a crash this soon bought almost nothing.
constexpr double kShortResume = 3;
// The resume offer's ring, and the wait from a bought resume to the bike's return.
constexpr double kOfferSeconds = 5;
// In seconds. BuildReport splits this span into 30 bins, so a new top needs a new bin count to
// keep the bins one second wide.
constexpr double kResumeHistogramTop = 30;

// Takes its own copy because it sorts. An even count averages the middle pair: {4, 1, 3, 2} sorts
// to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. An empty list gives 0, which reads like a real time,
// so callers test for empty first and write null.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounded so a report's text does not hang on the last bits of a sum.
json Round(double v, int places = 3) {
  const double f = std::pow(10.0, places);
  return std::round(v * f) / f;
}

}  // namespace

// Reads through Field and Num, so a partial report still gives figures, with 0 or null where a
// member is absent. Only a missing report or one that is not an object gives null, which
// BuildReport counts as a failed run. The members set in the switch depend on the run's kind, and
// BuildReport reads them back by that same kind.
json Figures(const Run& run, const json* r) {
  if (!r || !r->is_object()) return nullptr;
  const json& tl = Field(*r, "timeline");
  const json& player = Field(*r, "player");
  const json& ui = Field(*r, "ui");
  const json& crashes = Field(tl, "crashes");
  json f;
  f["crashes"] = Num(Field(player, "crashes"));
  f["coins"] = Num(Field(player, "coins"));
  f["kills"] = Num(Field(ui, "TotalBasicEnemiesKilled")) + Num(Field(ui, "TotalMainEnemiesKilled"));
  f["traffic_kills"] = Num(Field(ui, "TotalTrafficKilledCount"));
  f["damage_taken"] = Round(Num(Field(player, "damage_taken")));
  // Null while the race was never decided; several choices below rest on whether this is a number.
  const json& ended = Field(tl, "ended_at");
  // The minutes the bike was in the race: to its end, else the whole run.
  f["minutes"] =
      Round((ended.is_number() ? ended.get<double>() : Num(Field(*r, "sim_seconds"))) / 60);
  f["resume_offers"] = Num(Field(tl, "resume_offers"));
  // Points into the caller's report, and is null when the bike never crashed.
  const json* first = crashes.is_array() && !crashes.empty() ? &crashes.front() : nullptr;
  switch (run.kind) {
    case RunKind::Mission: {
      const json& ms = Field(*r, "mission_state");
      const json& offers = Field(tl, "offers");
      const json* offer = offers.is_array() && !offers.empty() ? &offers.front() : nullptr;
      const double offered_at = offer ? Num(Field(*offer, "offered_at")) : 0;
      // Comparing with true rather than converting: a null or a non-bool member simply compares
      // false, where a get<bool>() would throw.
      const bool done_at_all = Field(ms, "completed") == true;
      // Up to the bike's return the race runs as it would have with the offer left to run out
      // (its ring lasts as long as the wait for the bike): a survival timer ending in that
      // while finishes the mission either way. Later finishes are owed to the resume.
      const json first_back = offer ? Field(*offer, "back_at") : json();
      // The bike's recorded return, or the offer's time plus the ring when none was recorded. An
      // offer at 40 s with no return gives 45: a finish at 43 counts as completed, one at 45 or
      // later goes to completed_after_resume.
      const double owed_after =
          first_back.is_number() ? first_back.get<double>() : offered_at + kOfferSeconds;
      // A finish with no recorded time falls back to owed_after, which is not below itself, so
      // after an offer it is not credited to the ride without a resume.
      const bool done =
          done_at_all && (!offer || Num(Field(tl, "completed_at"), owed_after) < owed_after);
      f["completed"] = done;
      f["completed_after_resume"] = done_at_all && !done;
      f["time"] = done ? Round(Num(Field(tl, "completed_at"))) : json(nullptr);
      // Why it was not finished: the crash whose offer ended the race unbought (what took the
      // last health), else the mission timer or the run's time ran out.
      std::string cause;
      if (!done) {
        // Stands unless a crash below qualifies and names its cause as a string. Without an offer,
        // crashes count only if the race was decided; a run cut off by its time cap stays "time
        // out".
        cause = "time out";
        if (crashes.is_array())
          for (const json& c : crashes)
            if (offer ? Num(Field(c, "run_time")) < offered_at : ended.is_number()) {
              const json& why = Field(c, "cause");
              cause = why.is_string() ? why.get<std::string>() : cause;
              break;
            }
      }
      f["failure"] = done ? json(nullptr) : json(cause);
      f["kills_needed"] = Field(ms, "target");
      // Each bought resume: seconds from the bike back on the road to its next crash, or to the
      // race's stop or end without one (then `crashed` is false).
      json resumes = json::array();
      if (offers.is_array())
        for (const json& o : offers) {
          const json& back = Field(o, "back_at");
          // Skips offers left unbought and those whose bike never came back, as there is no start
          // to measure from.
          if (Field(o, "taken") != true || !back.is_number()) continue;
          const json& crashed = Field(o, "crashed_at");
          const json& stopped = Field(o, "stopped_at");
          // The first of these that is known ends the stretch: the crash, the stop, the race's
          // end, the end of the run. A bike back at 45 that crashes at 47.5 survived 2.5 s.
          const double until = crashed.is_number()   ? crashed.get<double>()
                               : stopped.is_number() ? stopped.get<double>()
                               : ended.is_number()   ? ended.get<double>()
                                                     : Num(Field(*r, "sim_seconds"));
          // Decided before the bike was back (a survival timer ending under the offer): the
          // resume bought no riding.
          if (until < back.get<double>()) continue;
          json cause = nullptr;
          // Finds the crash by exact equality of the two times, so both must hold the very same
          // number. The -1 fallback keeps a crash without a time from matching one at 0. With no
          // match the cause stays null and BuildReport files it under "?".
          if (crashed.is_number() && crashes.is_array())
            for (const json& c : crashes)
              if (Num(Field(c, "run_time"), -1) == crashed.get<double>()) cause = Field(c, "cause");
          resumes.push_back({{"survived", Round(until - back.get<double>())},
                             {"crashed", crashed.is_number()},
                             {"cause", cause}});
        }
      f["resumes"] = resumes;
      break;
    }
    case RunKind::Versus: {
      const json& v = Field(*r, "versus");
      f["result"] = Field(v, "result");
      f["position"] = Field(v, "Playerpostion");
      break;
    }
    case RunKind::Endless:
      // A ride without a crash gives the player's final z instead, so the figure is then only a
      // lower bound on the distance to a crash; `crashed` tells the two apart.
      f["distance_to_first_crash"] =
          Round(first ? Num(Field(*first, "z")) : Num(Field(player, "z")), 1);
      f["crashed"] = first != nullptr;
      break;
  }
  return f;
}

namespace {

// Members that mean nothing for a kind are left out rather than written as null. A failed run is
// still listed, with null figures.
json RunEntry(const Run& run, const json& figures) {
  json e;
  e["name"] = run.Name();
  e["kind"] = run.kind == RunKind::Mission  ? "mission"
              : run.kind == RunKind::Versus ? "versus"
                                            : "endless";
  e["bike"] = run.bike;
  if (run.kind == RunKind::Mission) {
    e["mission"] = run.mission;
    e["damage"] = !run.unhurt;
  }
  if (run.kind == RunKind::Endless) {
    e["two_way"] = run.two_way;
    e["night"] = run.night;
  }
  e["seed"] = run.seed;
  e["figures"] = figures;
  return e;
}

// Equal bins from 0 to `top`; the cast drops the fraction. With top 300 and 10 bins, 125 s gives
// 4.17 and lands in bin 4. A value at or past the top would index beyond the end, so the clamp
// puts it in the last bin, and a negative one in the first. Needs at least one bin.
std::vector<double> Histogram(const std::vector<double>& values, double top, int bins) {
  std::vector<double> h(static_cast<std::size_t>(bins), 0);
  for (double v : values) {
    int i = top > 0 ? static_cast<int>(v / top * bins) : 0;
    h[static_cast<std::size_t>(std::clamp(i, 0, bins - 1))] += 1;
  }
  return h;
}

}  // namespace

// One pass over the runs fills the maps below; the blocks after it only turn those maps into JSON.
// The [] lookups on the maps create a zeroed entry for a bike or mission without runs, so such
// rows come out as zeros, nulls or empty lists. Members keep the order they are set in, as the
// JSON type is ordered.
json BuildReport(const MatrixSize& size, const std::vector<Run>& runs,
                 const std::vector<json>& figures, const json& tables, const std::string& data_hash,
                 const std::string& version) {
  json report;
  report["version"] = version;
  report["data_hash"] = data_hash;
  report["matrix"] = {{"rules_only", size.rules_only},
                      {"bikes", size.bikes},
                      {"missions", size.missions},
                      {"seeds", size.seeds},
                      {"mission_seconds", size.mission_seconds},
                      {"versus_seconds", size.versus_seconds},
                      {"endless_seconds", size.endless_seconds}};
  report["tables"] = tables;
  json list = json::array();
  int failed = 0;
  // Cells: [mission][bike][damage] -> completed count, seeds, times; per mission causes.
  struct Cell {
    int done = 0, runs = 0;
    std::vector<double> times;
  };
  std::map<std::tuple<int, int, bool>, Cell> cells;
  // Sorted by cause, which fixes both the order in the report and the winner of a tie further
  // down.
  std::map<int, std::map<std::string, int>> causes;  // damage on
  std::map<int, std::vector<double>> mission_times;  // damage on and off
  std::map<int, std::pair<int, int>> versus;         // bike -> won, raced
  std::map<int, std::map<std::string, int>> versus_lost_to;
  std::map<int, std::vector<double>> endless_distance;
  std::map<int, std::array<double, 3>> endless_rate;  // coins, kills, minutes
  std::map<int, int> endless_crashed;
  // Bought resumes: how long each lasted, whether a crash ended it, and what crashed it.
  std::vector<double> resume_crashed_after;
  int resumes = 0, resumes_short = 0, resumes_held = 0;
  std::map<std::string, int> resume_causes;
  std::map<int, std::pair<int, int>> resume_per_mission;  // mission -> within 3 s, resumes
  std::map<int, int> done_after_resume;                   // mission -> finishes a resume bought
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    // `figures` must hold an entry for each run, at the same index and made for that run's kind:
    // the members below are read without checks.
    const json& f = figures[i];
    list.push_back(RunEntry(run, f));
    // A failed run enters no cell, so it does not lower a rate: with three seeds and one failure,
    // the cell is judged on two runs.
    if (f.is_null()) {
      ++failed;
      continue;
    }
    switch (run.kind) {
      case RunKind::Mission: {
        Cell& c = cells[{run.mission, run.bike, !run.unhurt}];
        ++c.runs;
        if (f["completed"] == true) {
          ++c.done;
          c.times.push_back(f["time"].get<double>());
          mission_times[run.mission].push_back(f["time"].get<double>());
        } else if (!run.unhurt) {
          ++causes[run.mission][f["failure"].get<std::string>()];
        }
        if (Field(f, "completed_after_resume") == true) ++done_after_resume[run.mission];
        // This `list` hides the report's list of runs inside the loop.
        if (const json& list = Field(f, "resumes"); list.is_array())
          for (const json& r : list) {
            const double t = Num(Field(r, "survived"));
            const bool crashed = Field(r, "crashed") == true;
            // Needs a crash: a race that stops 2 s after the bike's return counts as held, not as
            // short.
            const bool short_lived = crashed && t <= kShortResume;
            ++resumes;
            resumes_short += short_lived;
            resumes_held += !crashed;
            auto& [within, all] = resume_per_mission[run.mission];
            within += short_lived;
            ++all;
            if (crashed) {
              resume_crashed_after.push_back(t);
              const json& why = Field(r, "cause");
              ++resume_causes[why.is_string() ? why.get<std::string>() : "?"];
            }
          }
        break;
      }
      case RunKind::Versus: {
        auto& [won, raced] = versus[run.bike];
        ++raced;
        // Any result but "won" counts as a loss, a missing one included.
        if (f["result"] == "won")
          ++won;
        else
          // Playerpostion counts the riders through the checkpoint with the player; none
          // means a rider got there first and the player never did.
          ++versus_lost_to[run.bike][f["position"].is_number() && f["position"].get<int>() > 0
                                         ? fmt::format("place {}", f["position"].get<int>())
                                         : std::string("a rider reached the checkpoint first")];
        break;
      }
      case RunKind::Endless: {
        // Rides that never crashed are in here too, with the distance they had reached.
        endless_distance[run.bike].push_back(f["distance_to_first_crash"].get<double>());
        endless_crashed[run.bike] += f["crashed"] == true;
        auto& r = endless_rate[run.bike];
        r[0] += f["coins"].get<double>();
        // Traffic counts as kills in this rate, though the figures list it separately.
        r[1] += f["kills"].get<double>() + f["traffic_kills"].get<double>();
        r[2] += f["minutes"].get<double>();
        break;
      }
    }
  }
  report["runs_total"] = runs.size();
  report["runs_failed"] = failed;
  // The list is moved out, so nothing below may read it.
  report["runs"] = std::move(list);

  // Grids indexed by row and column: row 0 is bike 1, column 0 is mission 0. BrokenRules turns
  // these positions back into names, so gaps must be filled, not skipped.
  json heat = json::object();
  for (bool damage : {true, false}) {
    json rows = json::array();
    for (int b = 1; b <= size.bikes; ++b) {
      json row = json::array();
      for (int m = 0; m < size.missions; ++m) {
        auto it = cells.find({m, b, damage});
        // Null means nobody rode the cell, which differs from a rate of 0. After a rules_only
        // sweep the whole damage-on grid is null.
        if (it == cells.end() || it->second.runs == 0) {
          row.push_back(nullptr);
          continue;
        }
        const Cell& c = it->second;
        row.push_back(
            {{"rate", Round(double(c.done) / c.runs)},
             {"done", c.done},
             {"runs", c.runs},
             {"median_time", c.times.empty() ? json(nullptr) : Round(Median(c.times), 1)}});
      }
      rows.push_back(row);
    }
    heat[damage ? "damage_on" : "damage_off"] = rows;
  }
  report["heat"] = heat;

  json per_mission = json::array();
  for (int m = 0; m < size.missions; ++m) {
    json pm;
    pm["mission"] = m;
    for (bool damage : {true, false}) {
      // Adds up runs over the bikes before dividing, so a bike with more usable runs weighs more
      // than in a mean of cell rates.
      int done = 0, n = 0;
      for (int b = 1; b <= size.bikes; ++b)
        if (auto it = cells.find({m, b, damage}); it != cells.end()) {
          done += it->second.done;
          n += it->second.runs;
        }
      pm[damage ? "rate_on" : "rate_off"] = n ? Round(double(done) / n) : json(nullptr);
    }
    // Mixes finishes with damage on and off, in the histogram and in the median alike.
    const std::vector<double>& t = mission_times[m];
    const double top = size.mission_seconds;
    json hist = json::array();
    for (double h : Histogram(t, top, 10)) hist.push_back(h);
    pm["time_histogram"] = {{"top", top}, {"counts", hist}};
    pm["median_time"] = t.empty() ? json(nullptr) : Round(Median(t), 1);
    std::string main_cause;
    int most = 0;
    json all = json::object();
    for (const auto& [cause, n] : causes[m]) {
      all[cause] = n;
      // Strictly greater, so on a tie the cause that sorts first wins.
      if (n > most) most = n, main_cause = cause;
    }
    pm["failures_on"] = all;
    pm["main_failure_on"] = most ? json(main_cause) : json(nullptr);
    pm["completed_after_resume"] = done_after_resume[m];
    const auto [within, bought] = resume_per_mission[m];
    pm["resumes"] = bought;
    pm["resumes_within_3s"] = within;
    per_mission.push_back(pm);
  }
  report["per_mission"] = per_mission;

  json resume;
  resume["bought"] = resumes;
  resume["crashed"] = resume_crashed_after.size();
  resume["held"] = resumes_held;  // still riding when the race stopped or ended
  resume["within_3s"] = resumes_short;
  // Short resumes over all bought ones, the held ones included; null when none was bought avoids a
  // division by zero.
  resume["share_within_3s"] = resumes ? Round(double(resumes_short) / resumes) : json(nullptr);
  resume["median_crashed_after"] =
      resume_crashed_after.empty() ? json(nullptr) : Round(Median(resume_crashed_after), 1);
  {
    // One-second bins to 30 s; a later crash falls in the last.
    json counts = json::array();
    for (double h : Histogram(resume_crashed_after, kResumeHistogramTop, 30)) counts.push_back(h);
    resume["crash_histogram"] = {{"top", kResumeHistogramTop}, {"counts", counts}};
    json why = json::object();
    for (const auto& [cause, n] : resume_causes) why[cause] = n;
    resume["causes"] = why;
  }
  report["resume"] = resume;

  json per_bike = json::array();
  for (int b = 1; b <= size.bikes; ++b) {
    json pb;
    pb["bike"] = b;
    for (bool damage : {true, false}) {
      int done = 0, n = 0;
      for (int m = 0; m < size.missions; ++m)
        if (auto it = cells.find({m, b, damage}); it != cells.end()) {
          done += it->second.done;
          n += it->second.runs;
        }
      pb[damage ? "completion_on" : "completion_off"] = n ? Round(double(done) / n) : json(nullptr);
    }
    const auto [won, raced] = versus[b];
    pb["versus_won"] = won;
    pb["versus_raced"] = raced;
    pb["versus_rate"] = raced ? Round(double(won) / raced) : json(nullptr);
    json lost = json::object();
    for (const auto& [who, n] : versus_lost_to[b]) lost[who] = n;
    pb["versus_lost"] = lost;
    // A copy, sorted so the report lists distances from shortest to longest and not in run order.
    std::vector<double> d = endless_distance[b];
    std::sort(d.begin(), d.end());
    json dist = json::array();
    for (double v : d) dist.push_back(v);
    pb["endless_distances"] = dist;
    const auto& r = endless_rate[b];
    // Total coins over total minutes, not a mean of the rides' rates: 10 coins in 2 minutes and 20
    // in 8 give 30 / 10 = 3, where the mean of 5 and 2.5 would be 3.75.
    pb["coins_per_minute"] = r[2] > 0 ? Round(r[0] / r[2], 1) : json(nullptr);
    pb["kills_per_minute"] = r[2] > 0 ? Round(r[1] / r[2], 2) : json(nullptr);
    pb["endless_crashed"] = endless_crashed[b];
    per_bike.push_back(pb);
  }
  report["per_bike"] = per_bike;
  report["broken_rules"] = json::array();
  // Has to come after `heat` and `tables` are set, as both are read back from the report.
  for (const std::string& line : BrokenRules(report)) report["broken_rules"].push_back(line);
  return report;
}

// Walks the damage-off grid mission by mission. An unbeaten kill mission can give one line per
// bike and then one more for the mission itself. Table rows must be objects, since value() throws
// on anything else.
std::vector<std::string> BrokenRules(const json& report) {
  std::vector<std::string> out;
  const json& heat = Field(Field(report, "heat"), "damage_off");
  const json& missions = Field(Field(report, "tables"), "missions");
  const json& bikes = Field(Field(report, "tables"), "bikes");
  if (!heat.is_array() || !missions.is_array()) return {"the report holds no damage-off runs"};
  auto bike_name = [&](std::size_t b) {
    // `b` counts from 0 while bikes are numbered from 1. A bike beyond the table, or a table that
    // is missing and so has size 0, gets its bare number.
    return b < bikes.size() ? fmt::format("bike {} ({}, {})", b + 1, bikes[b].value("name", ""),
                                          bikes[b].value("gun", ""))
                            : fmt::format("bike {}", b + 1);
  };
  auto mission_name = [&](std::size_t m) {
    return m < missions.size()
               ? fmt::format("mission {} ({})", m, missions[m].value("objective", ""))
               : fmt::format("mission {}", m);
  };
  // The missions the sweep rode: a short sweep holds nothing against the rest.
  const std::size_t ridden = heat.empty() ? 0 : std::min(missions.size(), heat[0].size());
  for (std::size_t m = 0; m < ridden; ++m) {
    bool someone = false;
    const bool killing = missions[m].value("killing", false);
    for (std::size_t b = 0; b < heat.size(); ++b) {
      // No usable run, so the bike is neither blamed nor credited. A mission whose cells are all
      // null still ends up reported as finished by no bike.
      if (m >= heat[b].size() || heat[b][m].is_null()) continue;
      const json& c = heat[b][m];
      // A single finished seed is enough: 1 of 3 passes, 0 of 3 breaks the rule.
      if (c["done"].get<int>() > 0)
        someone = true;
      else if (killing)
        out.push_back(fmt::format("{} cannot finish {} with damage off: 0 of {} runs", bike_name(b),
                                  mission_name(m), c["runs"].get<int>()));
    }
    if (!someone)
      out.push_back(fmt::format("{} is finished by no bike with damage off", mission_name(m)));
  }
  return out;
}

std::string Fnv1aHex(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  // Unsigned, so bytes from 0x80 up are not sign-extended into the high bits of the hash.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Padded with zeros to 16 digits, so the text has the same length for every input.
  return fmt::format("{:016x}", h);
}

}  // namespace ts::balance
