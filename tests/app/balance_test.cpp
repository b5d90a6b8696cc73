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

// Tests the sweep from two sides. The first three tests start the real binary with small argument
// lists and read the balance.json it leaves in a scratch directory. The others skip the binary and
// feed hand-written sim reports to Figures, or hand-written figures to BuildReport, then check the
// failure causes, resume statistics and broken rules that come out. ReadJson throws on a missing
// or malformed file, which fails the test that called it.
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
    // Clearing the directory keeps a report from an earlier test run from passing as this one's.
    fs::remove_all(out);
    std::vector<std::string> args = kTiny;
    args.insert(args.end(), {"--out", out.string()});
    const auto run = RunBinary(args);
    ASSERT_EQ(run.code, 0) << run.err;
    reports[i] = ReadJson(out / "balance.json");
    EXPECT_TRUE(reports[i]["timing"]["wall_seconds"].is_number());
    // Wall time differs between two identical runs, so it is checked for presence and then removed
    // before the reports are compared.
    reports[i].erase("timing");
    const std::string page = [&] {
      std::ifstream in(out / "index.html");
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(page.find("<svg"), std::string::npos);
    // The page must work as a single file: drawn with inline SVG, without scripts and without
    // loading or linking anything over http.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_FALSE(std::regex_search(page, std::regex(R"((src|href)=\"https?:)")));
  }
  const json& r = reports[0];
  // Two mission runs (damage on and off), four head-to-heads and four endless rides make ten.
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
  // Comparing the dumped text is stricter than comparing the values: 1 and 1.0 are equal as JSON
  // numbers but differ here.
  EXPECT_EQ(r.dump(), reports[1].dump());
}

TEST(Balance, CheckNamesEveryBrokenRuleOfAMissionNobodyFinishes) {
  // Mission 0 asks for more riders than five minutes bring.
  const fs::path data = ScratchDir() / "balance-data";
  // The data is copied because the test edits a mission, and the real data directory must stay as
  // it is for the other tests.
  fs::remove_all(data);
  fs::copy(TS_DATA_DIR, data, fs::copy_options::recursive);
  json missions = ReadJson(data / "missions.json");
  // 400 kills in 300 seconds would take one every 0.75 s.
  missions["Allmissions"][0]["EnemyBasicTargetValue"] = 400;
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the binary reads it.
  std::ofstream(data / "missions.json") << missions.dump(1);
  const fs::path out = ScratchDir() / "balance-check";
  fs::remove_all(out);
  std::vector<std::string> args = kTiny;
  args.insert(args.end(), {"--out", out.string(), "--data", data.string(), "--check"});
  const auto run = RunBinary(args);
  EXPECT_EQ(run.code, 1) << run.err;
  // With a single bike in the sweep, its failure breaks the rule for that bike and also the rule
  // that some bike must finish the mission, so two lines are expected.
  EXPECT_EQ(run.out,
            "bike 1 (Street Fifty, Vulcan) cannot finish mission 0 (Destroy 400 Enemies) with "
            "damage off: 0 of 1 runs\n"
            "mission 0 (Destroy 400 Enemies) is finished by no bike with damage off\n");
  // The check rides what the rules read: the mission unhurt, nothing else.
  const json r = ReadJson(out / "balance.json");
  // The same arguments without --check give ten runs.
  ASSERT_EQ(r["runs"].size(), 1u);
  EXPECT_EQ(r["runs"][0]["damage"], false);
  EXPECT_TRUE(r["matrix"]["rules_only"].get<bool>());
}

TEST(Balance, APlanRunThroughGnuParallelCollectsToTheSameReport) {
  // A nonzero status means the shell did not find the command, and the test is skipped rather than
  // failed.
  if (std::system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed (scripts/deps installs it)";
  const fs::path own = ScratchDir() / "balance-own", planned = ScratchDir() / "balance-planned";
  const fs::path plan = ScratchDir() / "balance-plan.txt";
  fs::remove_all(own);
  fs::remove_all(planned);
  std::vector<std::string> args = kTiny;
  args.insert(args.end(), {"--out", own.string()});
  ASSERT_EQ(RunBinary(args).code, 0);
  // The arguments are rebuilt from kTiny for each call, so flags of the previous step do not carry
  // over while the sweep's size stays the same.
  args = kTiny;
  args.insert(args.end(), {"--out", planned.string(), "--plan", plan.string()});
  ASSERT_EQ(RunBinary(args).code, 0);
  // Parallel runs each line of the plan as one command and exits with 0 when every job succeeded.
  // The path is quoted because the line passes through a shell.
  ASSERT_EQ(std::system(("parallel --will-cite -j 3 < '" + plan.string() + "' 2>/dev/null").c_str()),
            0);
  args = kTiny;
  args.insert(args.end(), {"--collect", planned.string()});
  const auto collected = RunBinary(args);
  ASSERT_EQ(collected.code, 0) << collected.err;
  // The collect step leaves its report in the directory it collected from, so both reports are
  // read in the same way.
  json a = ReadJson(own / "balance.json"), b = ReadJson(planned / "balance.json");
  EXPECT_EQ(b["runs_failed"], 0);
  a.erase("timing");
  b.erase("timing");
  EXPECT_EQ(a.dump(), b.dump());
}

// A sim report holding only what Figures reads.
json SimReport(bool completed, json crashes, json ended_at) {
  // The crash count is taken from the list, so the two agree. A completed mission gets 42.5 as its
  // finishing time, an unfinished one null.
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
  // The outer array holds a single crash, at 20 s and z 500.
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
  // The second and third cases share the same crash and differ in ended_at: 25.0 means the race
  // ended on it, null means it went on, so the cause changes from "shots" to "time out". A null
  // failure goes together with a completed mission.
  for (const Case& c : cases) {
    const json f = balance::Figures(mission, &c.report);
    EXPECT_EQ(f["failure"], c.failure) << c.what;
    EXPECT_EQ(f["completed"], c.failure.is_null()) << c.what;
  }
  // The time comes from completed_at, 42.5, and not from the race's end at 43.0.
  EXPECT_EQ(balance::Figures(mission, &cases[0].report)["time"], 42.5);
  const balance::Run endless{balance::RunKind::Endless, 1, -1, false, false, false, 1, 600};
  // The first crash was at z 500. Without a crash, as in the next check, the distance is the
  // player's final z, 900.
  EXPECT_EQ(balance::Figures(endless, &cases[1].report)["distance_to_first_crash"], 500);
  EXPECT_EQ(balance::Figures(endless, &cases[0].report)["distance_to_first_crash"], 900);
  // A run without a report yields null figures, which is what the first test's is_object check
  // would catch.
  EXPECT_TRUE(balance::Figures(mission, nullptr).is_null());
}

// A mission's timeline with one resume offer at 30 s (its first crash at 26 s, by shots) and
// the mission finished at `completed_at`, if at all.
json OfferedReport(json completed_at, json offer, json crashes, json ended_at) {
  // Whether the mission counts as completed follows from completed_at being null or not; the next
  // line then replaces SimReport's fixed 42.5 with the given time.
  json r = SimReport(!completed_at.is_null(), crashes, ended_at);
  r["timeline"]["completed_at"] = completed_at;
  r["timeline"]["offers"] = json::array({offer});
  return r;
}

TEST(Balance, ABoughtResumeCountsAsAFailureAndItsSurvivalIsMeasured) {
  const balance::Run mission{balance::RunKind::Mission, 1, 0, false, false, false, 1, 300};
  const json first = {{"run_time", 26}, {"z", 500}, {"cause", "shots"}};
  const json second = {{"run_time", 37.5}, {"z", 800}, {"cause", "traffic"}};
  // The last three arguments are times on the run's clock, or null when the event did not happen.
  auto offer = [](json taken, json back, json crashed, json stopped) {
    return json{{"offered_at", 30},
                {"taken", taken},
                {"back_at", back},
                {"crashed_at", crashed},
                {"stopped_at", stopped}};
  };
  const json unbought = offer(false, nullptr, nullptr, nullptr);
  struct Case {
    const char* what;
    json report;
    bool completed, after_resume;
    json failure, survived, crashed, cause;
  } cases[] = {
      {"a survival timer ending under the offer finishes it as it would unbought",
       OfferedReport(33.0, offer(true, 35.0, nullptr, nullptr), json::array({first}), 33.0), true, false,
       nullptr, nullptr, nullptr, nullptr},
      {"finished after the bought resume",
       OfferedReport(50.0, offer(true, 35.0, nullptr, nullptr), json::array({first}), 50.0), false, true,
       "shots", 15.0, false, nullptr},
      {"the resumed bike crashes 2.5 s after it is back",
       OfferedReport(nullptr, offer(true, 35.0, 37.5, nullptr), json::array({first, second}),
                     46.5),
       false, false, "shots", 2.5, true, "traffic"},
      {"the mission timer runs out again after the resume",
       OfferedReport(nullptr, offer(true, 35.0, nullptr, 55.0), json::array({first}), 64.0), false, false,
       "shots", 20.0, false, nullptr},
      {"the timer, not a crash, opened the offer",
       OfferedReport(nullptr, unbought, json::array(), 35.0), false, false, "time out", nullptr,
       nullptr, nullptr},
      {"a resume bought with the run's end still riding",
       OfferedReport(nullptr, offer(true, 35.0, nullptr, nullptr), json::array({first}), nullptr), false,
       false, "shots", 265.0, false, nullptr},
  };
  // Survival runs from back_at, 35, to whatever came first: finishing at 50 gives 15, a crash at
  // 37.5 gives 2.5, the timer at 55 gives 20, and the run's end at 300 gives 265. Finishing at 33,
  // before the bike is back, counts as an ordinary completion with no resume measured.
  for (const Case& c : cases) {
    const json f = balance::Figures(mission, &c.report);
    EXPECT_EQ(f["completed"], c.completed) << c.what;
    EXPECT_EQ(f["completed_after_resume"], c.after_resume) << c.what;
    // The failure names what opened the offer, so it stays "shots" even when the bought resume
    // finishes the mission or ends in traffic.
    EXPECT_EQ(f["failure"], c.failure) << c.what;
    // A null survival marks the cases where no resume may be listed. The size assertion below
    // stops the test before it indexes an empty list.
    if (c.survived.is_null()) {
      EXPECT_TRUE(f["resumes"].empty()) << c.what;
      continue;
    }
    ASSERT_EQ(f["resumes"].size(), 1u) << c.what;
    EXPECT_EQ(f["resumes"][0]["survived"], c.survived) << c.what;
    EXPECT_EQ(f["resumes"][0]["crashed"], c.crashed) << c.what;
    EXPECT_EQ(f["resumes"][0]["cause"], c.cause) << c.what;
  }
}

TEST(Balance, TheReportCountsTheResumesThatEndWithinThreeSeconds) {
  balance::MatrixSize size{.bikes = 1, .missions = 1, .seeds = 4};
  std::vector<balance::Run> runs;
  std::vector<json> figures;
  // Damage on, seeds 1-4: resumes that lasted 1 s, 3 s (a crash), 3.5 s and 10 s (still riding).
  const json lasted[] = {
      {{"survived", 1}, {"crashed", true}, {"cause", "shots"}},
      {{"survived", 3}, {"crashed", true}, {"cause", "shots"}},
      {{"survived", 3.5}, {"crashed", true}, {"cause", "traffic"}},
      {{"survived", 10}, {"crashed", false}, {"cause", nullptr}},
  };
  // Runs and figures are matched by position, so both lists grow together and the other kinds of
  // run are left out of both.
  for (const balance::Run& r : balance::Matrix(size)) {
    if (r.kind != balance::RunKind::Mission) continue;
    runs.push_back(r);
    json f = {{"completed", false}, {"time", nullptr}, {"failure", "shots"}};
    // Seeds start at 1, hence the shift. Runs without damage get no resume, so the four expected
    // below all come from the damaged ones.
    f["resumes"] = r.unhurt ? json::array() : json::array({lasted[r.seed - 1]});
    f["completed_after_resume"] = !r.unhurt && r.seed == 4;
    figures.push_back(f);
  }
  const json tables = {{"bikes", {{{"name", "A"}, {"gun", "Vulcan"}}}},
                       {"missions", {{{"objective", "Survive"}, {"killing", false}}}}};
  const json report = balance::BuildReport(size, runs, figures, tables, "0", "v");
  const json& resume = report["resume"];
  EXPECT_EQ(resume["bought"], 4);
  EXPECT_EQ(resume["crashed"], 3);
  EXPECT_EQ(resume["held"], 1);
  // The limit is inclusive: 1 s and exactly 3 s count, 3.5 s does not, which gives 2 of 4 and a
  // share of 0.5.
  EXPECT_EQ(resume["within_3s"], 2);
  EXPECT_EQ(resume["share_within_3s"], 0.5);
  // The median covers the crashed resumes, 1, 3 and 3.5; the 10 s one that held is left out.
  EXPECT_EQ(resume["median_crashed_after"], 3);
  EXPECT_EQ(resume["causes"], json({{"shots", 2}, {"traffic", 1}}));
  const json& counts = resume["crash_histogram"]["counts"];
  // The histogram groups by whole seconds: 1 falls in bin 1, while 3 and 3.5 share bin 3.
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[3], 2);
  EXPECT_EQ(report["per_mission"][0]["resumes_within_3s"], 2);
  EXPECT_EQ(report["per_mission"][0]["completed_after_resume"], 1);
  EXPECT_NE(balance::ReportPage(report).find("within 3 s in 2 of 4 (50%)"), std::string::npos);
}

TEST(Balance, OnlyKillMissionsHoldEveryBikeToThem) {
  // Two bikes, a kill mission bike 2 cannot finish and a survival mission it cannot either.
  balance::MatrixSize size{.bikes = 2, .missions = 2, .seeds = 1};
  std::vector<balance::Run> runs;
  std::vector<json> figures;
  for (const balance::Run& r : balance::Matrix(size)) {
    if (r.kind != balance::RunKind::Mission) continue;
    runs.push_back(r);
    // Bike 1 finishes both missions and bike 2 neither, with damage on or off.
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
  // One line is expected. Bike 2 also misses the survival mission, but that one is not a killing
  // mission, and mission 0 is finished by bike 1, so the rule about missions nobody finishes stays
  // quiet.
  EXPECT_EQ(balance::BrokenRules(report),
            std::vector<std::string>{"bike 2 (B, Sniper) cannot finish mission 0 (Destroy 3 "
                                     "Enemies) with damage off: 0 of 1 runs"});
  // One of two bikes finishes the survival mission, so its rate is still reported as 0.5 although
  // no rule is broken.
  EXPECT_EQ(report["per_mission"][1]["rate_off"], 0.5);
  EXPECT_EQ(report["per_mission"][0]["main_failure_on"], "time out");
}

}  // namespace
}  // namespace ts
