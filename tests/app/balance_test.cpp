// SPDX-License-Identifier: MIT
// The balance sweep: a tiny matrix run twice gives the same report, a mission nobody can finish
// breaks both rules under --check, and the rules and causes read sim reports as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "app/run_binary.h"
#include "balance/sweep.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using balance::json;
using testing::RunBinary;
using testing::ScratchDir;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// The tiny sweep: bike 1 through mission 0 (damage on and off), four head-to-heads and four
// 6-second endless rides.
const std::vector<std::string> kTiny = {"balance", "--bikes",   "1",   "--missions", "1", "--seeds",
                                        "1",       "--minutes", "0.1", "--jobs",     "3"};

TEST(Balance, TheSameDataAndBinaryGiveTheSameReport) {
  json reports[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path out = ScratchDir() / ("balance-" + std::to_string(i));
    fs::remove_all(out);
    std::vector<std::string> args = kTiny;
    args.insert(args.end(), {"--out", out.string()});
    const auto run = RunBinary(args);
    ASSERT_EQ(run.code, 0) << run.err;
    reports[i] = ReadJson(out / "balance.json");
    EXPECT_TRUE(reports[i]["timing"]["wall_seconds"].is_number());
    reports[i].erase("timing");
    const std::string page = [&] {
      std::ifstream in(out / "index.html");
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_FALSE(std::regex_search(page, std::regex(R"((src|href)=\"https?:)")));
  }
  const json& r = reports[0];
  ASSERT_EQ(r["runs"].size(), 2u + 4u + 4u);
  EXPECT_EQ(r["runs_failed"], 0);
  for (const json& run : r["runs"]) EXPECT_TRUE(run["figures"].is_object()) << run["name"];
  EXPECT_EQ(r["data_hash"].get<std::string>().size(), 16u);
  EXPECT_EQ(r["version"].get<std::string>().rfind("Throttlestorm ", 0), 0u);
  // Bike 1's gun finishes its first kill mission with damage off, in a time the run measured.
  const json& cell = r["heat"]["damage_off"][0][0];
  EXPECT_EQ(cell["done"], 1);
  EXPECT_GT(cell["median_time"].get<double>(), 0);
  EXPECT_LT(cell["median_time"].get<double>(), 300);
  EXPECT_EQ(r.dump(), reports[1].dump());
}

TEST(Balance, CheckNamesEveryBrokenRuleOfAMissionNobodyFinishes) {
  // Mission 0 asks for more riders than five minutes bring.
  const fs::path data = ScratchDir() / "balance-data";
  fs::remove_all(data);
  fs::copy(TS_DATA_DIR, data, fs::copy_options::recursive);
  json missions = ReadJson(data / "missions.json");
  missions["Allmissions"][0]["EnemyBasicTargetValue"] = 400;
  std::ofstream(data / "missions.json") << missions.dump(1);
  const fs::path out = ScratchDir() / "balance-check";
  fs::remove_all(out);
  std::vector<std::string> args = kTiny;
  args.insert(args.end(), {"--out", out.string(), "--data", data.string(), "--check"});
  const auto run = RunBinary(args);
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out,
            "bike 1 (Street Fifty, Vulcan) cannot finish mission 0 (Destroy 400 Enemies) with "
            "damage off: 0 of 1 runs\n"
            "mission 0 (Destroy 400 Enemies) is finished by no bike with damage off\n");
  const json r = ReadJson(out / "balance.json");
  EXPECT_EQ(r["per_mission"][0]["main_failure_on"].is_string(), true);
}

TEST(Balance, APlanRunThroughGnuParallelCollectsToTheSameReport) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed (scripts/deps installs it)";
  const fs::path own = ScratchDir() / "balance-own", planned = ScratchDir() / "balance-planned";
  const fs::path plan = ScratchDir() / "balance-plan.txt";
  fs::remove_all(own);
  fs::remove_all(planned);
  std::vector<std::string> args = kTiny;
  args.insert(args.end(), {"--out", own.string()});
  ASSERT_EQ(RunBinary(args).code, 0);
  args = kTiny;
  args.insert(args.end(), {"--out", planned.string(), "--plan", plan.string()});
  ASSERT_EQ(RunBinary(args).code, 0);
  ASSERT_EQ(std::system(("parallel --will-cite -j 3 < '" + plan.string() + "' 2>/dev/null").c_str()),
            0);
  args = kTiny;
  args.insert(args.end(), {"--collect", planned.string()});
  const auto collected = RunBinary(args);
  ASSERT_EQ(collected.code, 0) << collected.err;
  json a = ReadJson(own / "balance.json"), b = ReadJson(planned / "balance.json");
  EXPECT_EQ(b["runs_failed"], 0);
  a.erase("timing");
  b.erase("timing");
  EXPECT_EQ(a.dump(), b.dump());
}

// A sim report holding only what Figures reads.
json SimReport(bool completed, json crashes, json ended_at) {
  return {{"sim_seconds", 300},
          {"player", {{"crashes", crashes.size()}, {"coins", 10}, {"z", 900}}},
          {"ui", {{"TotalBasicEnemiesKilled", 1}, {"TotalMainEnemiesKilled", 0}}},
          {"mission_state", {{"completed", completed}, {"target", 3}}},
          {"timeline",
           {{"crashes", crashes},
            {"completed_at", completed ? json(42.5) : json(nullptr)},
            {"ended_at", ended_at},
            {"resume_offers", 0}}}};
}

TEST(Balance, AFailedMissionIsPutDownToWhatEndedIt) {
  const balance::Run mission{balance::RunKind::Mission, 1, 0, false, false, false, 1, 300};
  const json shot = json::array({{{"run_time", 20}, {"z", 500}, {"cause", "shots"}}});
  struct Case {
    const char* what;
    json report;
    json failure;
  } cases[] = {
      {"completed", SimReport(true, json::array(), 43.0), nullptr},
      {"the race ended on a crash by shots", SimReport(false, shot, 25.0), "shots"},
      {"a crash the race went on after, then the run's end", SimReport(false, shot, nullptr),
       "time out"},
      {"no crash and no end", SimReport(false, json::array(), nullptr), "time out"},
  };
  for (const Case& c : cases) {
    const json f = balance::Figures(mission, &c.report);
    EXPECT_EQ(f["failure"], c.failure) << c.what;
    EXPECT_EQ(f["completed"], c.failure.is_null()) << c.what;
  }
  EXPECT_EQ(balance::Figures(mission, &cases[0].report)["time"], 42.5);
  const balance::Run endless{balance::RunKind::Endless, 1, -1, false, false, false, 1, 600};
  EXPECT_EQ(balance::Figures(endless, &cases[1].report)["distance_to_first_crash"], 500);
  EXPECT_EQ(balance::Figures(endless, &cases[0].report)["distance_to_first_crash"], 900);
  EXPECT_TRUE(balance::Figures(mission, nullptr).is_null());
}

TEST(Balance, OnlyKillMissionsHoldEveryBikeToThem) {
  // Two bikes, a kill mission bike 2 cannot finish and a survival mission it cannot either.
  balance::MatrixSize size{.bikes = 2, .missions = 2, .seeds = 1};
  std::vector<balance::Run> runs;
  std::vector<json> figures;
  for (const balance::Run& r : balance::Matrix(size)) {
    if (r.kind != balance::RunKind::Mission) continue;
    runs.push_back(r);
    const bool done = r.bike == 1;
    figures.push_back({{"completed", done},
                       {"time", done ? json(30) : json(nullptr)},
                       {"failure", done ? json(nullptr) : json("time out")}});
  }
  const json tables = {
      {"bikes", {{{"name", "A"}, {"gun", "Vulcan"}}, {{"name", "B"}, {"gun", "Sniper"}}}},
      {"missions",
       {{{"objective", "Destroy 3 Enemies"}, {"killing", true}},
        {{"objective", "Survive for 60 Seconds"}, {"killing", false}}}}};
  const json report = balance::BuildReport(size, runs, figures, tables, "0", "v");
  EXPECT_EQ(balance::BrokenRules(report),
            std::vector<std::string>{"bike 2 (B, Sniper) cannot finish mission 0 (Destroy 3 "
                                     "Enemies) with damage off: 0 of 1 runs"});
  EXPECT_EQ(report["per_mission"][1]["rate_off"], 0.5);
  EXPECT_EQ(report["per_mission"][0]["main_failure_on"], "time out");
}

}  // namespace
}  // namespace ts
