// SPDX-License-Identifier: MIT
// The sim command as other tools use it: flags, errors, report and repeatability.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the sim command through a shell and checks exit codes, error lines and the JSON report.
// Most tests write a small script, pass its path in the flags, then parse standard output and
// compare fields. Exit code 2 stands for bad flags or scripts, 1 for data tables that fail to load
// or disagree, and 0 for a finished run. The output files are shared by the runs of one process,
// so each run's text is copied into its result before the next begins.
struct SimRun {
  int code;
  std::string out;
  std::string err;
};

// The shell splits `args` at spaces and expands it, so a path placed in it must hold no space or
// special character. The process id in the folder name keeps test processes running side by side
// from overwriting each other's output.
SimRun Sim(const std::string& args) {
  fs::path dir = fs::temp_directory_path() / ("ts-sim-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string out = (dir / "out").string(), err = (dir / "err").string();
  std::string cmd = std::string(TS_BINARY) + " sim " + args + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  auto slurp = [](const std::string& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  // std::system returns a wait status, not an exit code: exit code 2 has to be unpacked with
  // WEXITSTATUS, and a shell that did not exit normally gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// A second call with the same name in one process overwrites the first file, so scripts needed
// together want different names.
std::string Write(const std::string& name, const std::string& text) {
  fs::path p = fs::temp_directory_path() / ("ts-sim-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(p) << text;
  return p.string();
}

TEST(SimCommand, IdenticalRunsPrintTheSameStateHash) {
  std::string script = Write("same.txt", "0 HelpOkClik\n1 tilt 0.5\n2 key Space\n");
  SimRun a = Sim("--seconds 5 --seed 3 --quiet --input " + script);
  SimRun b = Sim("--seconds 5 --seed 3 --quiet --input " + script);
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  // The two reports also hold wall_seconds, which may differ between equal runs, so the hashes are
  // compared and not the whole texts.
  auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
  EXPECT_EQ(ja["state_hash"], jb["state_hash"]);
  EXPECT_EQ(ja["seed"], 3);
  EXPECT_EQ(ja["mode"], "endless");
  EXPECT_DOUBLE_EQ(ja["sim_seconds"].get<double>(), 5.0);
  // 250 steps in 5 s are 50 a second, or 0.02 s each; a change of the physics step shows up here.
  EXPECT_EQ(ja["physics_steps"], 250);
  EXPECT_TRUE(ja["statics"].contains("Gamecontrol"));
  for (const char* key : {"player", "ui", "traffic", "enemies", "store", "wall_seconds"})
    EXPECT_TRUE(ja.contains(key)) << key;
  // A different run time reaches a different state.
  SimRun c = Sim("--seconds 6 --seed 3 --quiet --input " + script);
  EXPECT_NE(nlohmann::json::parse(c.out)["state_hash"], ja["state_hash"]);
}

TEST(SimCommand, BadScriptsAndFlagsAreRejectedBeforeTheRun) {
  std::string bad = Write("bad.txt", "0 HelpOkClik\n# fine\n2 Jumpnow\n");
  SimRun r = Sim("--input " + bad);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(bad + ":3: unknown handler 'Jumpnow'"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing ran";
  // The list covers unknown values, values left out, numbers out of range, text where a number
  // belongs, an unknown flag and a file that does not exist. A new flag's bad values can be added
  // as further strings.
  for (const char* flags : {"--mode drag", "--seconds", "--seconds -1", "--frame-dt 0", "--bike 16",
                            "--seed x", "--wings", "--input /nonexistent/file",
                            "--mode bikemodel --control keys", "--gearbox paddles", "--control"}) {
    SimRun f = Sim(flags);
    EXPECT_EQ(f.code, 2) << flags;
    EXPECT_FALSE(f.err.empty()) << flags;
    // Exactly one newline: the message ends its line and no usage text or second error follows it.
    EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << flags << ": " << f.err;
  }
}

TEST(SimCommand, ReadsItsTablesFromDataAndRefusesToStartOnABrokenOne) {
  SimRun good = Sim("--seconds 1 --quiet --network on --data " + std::string(TS_DATA_DIR));
  EXPECT_EQ(good.code, 0) << good.err;
  SimRun none = Sim("--seconds 1 --data /nonexistent/dir");
  // A directory that does not exist is a bad flag and gives 2; a real directory with a broken
  // table gives 1 below.
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("--data needs a directory"), std::string::npos) << none.err;

  fs::path dir = fs::temp_directory_path() / ("ts-sim-data-" + std::to_string(::getpid()));
  // fs::copy without an overwrite option fails on files that exist, so a folder left by an earlier
  // process with the same id has to go first.
  fs::remove_all(dir);
  fs::copy(TS_DATA_DIR, dir, fs::copy_options::recursive);
  nlohmann::json bikes = nlohmann::json::parse(std::ifstream(dir / "bikes.json"));
  // Index 1 is the second entry, which the message calls bike 2: the array counts from 0 and the
  // message from 1.
  bikes["bikes"][1].erase("trim");
  // The unnamed stream is flushed and closed at the end of this statement, so the run below reads
  // the whole file.
  std::ofstream(dir / "bikes.json") << bikes.dump();
  SimRun bad = Sim("--seconds 1 --data " + dir.string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_TRUE(bad.out.empty()) << "nothing ran";
  EXPECT_NE(bad.err.find((dir / "bikes.json").string() +
                         ": bike 2 (\"Cobalt\"): field \"trim\": missing"),
            std::string::npos)
      << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;

  // Tables that each load but disagree: a main-target mission whose list cannot meet its
  // target.
  fs::copy_file(fs::path(TS_DATA_DIR) / "bikes.json", dir / "bikes.json",
                fs::copy_options::overwrite_existing);
  // bikes.json is whole again by now, which leaves the mission mismatch as the one thing to
  // report.
  nlohmann::json lists = nlohmann::json::parse(std::ifstream(dir / "enemy_generation.json"));
  // Index 7 is mission 8 in the message.
  auto& tankers = lists["missions"][7];
  // TotalEnemies is lowered together with the list, so the two agree on 1 and the conflict is with
  // the target of 2 in missions.json.
  tankers["TotalEnemies"] = 1;
  // One string in braces becomes a JSON array of one element, not a plain string.
  tankers["EnemyNames"] = {"PetrolTanker"};
  std::ofstream(dir / "enemy_generation.json") << lists.dump();
  SimRun apart = Sim("--seconds 1 --data " + dir.string());
  EXPECT_EQ(apart.code, 1);
  EXPECT_TRUE(apart.out.empty());
  EXPECT_NE(apart.err.find("mission 8: field \"EnemyNames\": holds 1 targets, fewer than "
                           "missions.json's EnemyMainTargetValue 2"),
            std::string::npos)
      << apart.err;
}

TEST(SimCommand, ReportsTheStoreAndWritesReportFiles) {
  fs::path store =
      fs::temp_directory_path() / ("ts-sim-store-" + std::to_string(::getpid()) + ".db");
  // Progress left in a store of this name would otherwise be loaded into the run.
  fs::remove(store);
  // The file starts out empty, and empty text does not parse as JSON, so the parse below succeeds
  // only if the run wrote its report here.
  std::string report = Write("report.json", "");
  SimRun r = Sim("--seconds 1 --quiet --store " + store.string() + " --report " + report);
  ASSERT_EQ(r.code, 0) << r.err;
  // With a file named by --report, nothing is printed on standard output.
  EXPECT_TRUE(r.out.empty());
  std::ifstream in(report);
  auto j = nlohmann::json::parse(in);
  EXPECT_TRUE(j["store"].is_object());
  EXPECT_TRUE(fs::exists(store));
  fs::remove(store);
}

}  // namespace

TEST(SimCommand, ABikemodelRunRidesTheTestTrackAndARaceReportsNoModel) {
  std::string script = Write("bikemodel.txt", "0 axis Vertical 1\n0.5 crash 0\n");
  SimRun r = Sim("--seconds 3 --quiet --mode bikemodel --gearbox manual --input " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // Looking up a missing key through a const json is undefined behaviour, so a field read through
  // `b` below should also be in the list of names checked first.
  const auto& b = j["bikemodel"];
  for (const char* field : {"speed", "currentGear", "NeutralGear", "motorRPM", "powerShift",
                            "Wheelie", "grounded", "x", "z"})
    EXPECT_TRUE(b.contains(field)) << field;
  EXPECT_EQ(b["NeutralGear"], true);  // manual, never shifted
  EXPECT_EQ(b["currentGear"], 0);
  EXPECT_TRUE(j["player"].is_null());  // no race in this scene
  // The opposite case: a run without --mode is a race, so the bikemodel section is the null one.
  SimRun race = Sim("--seconds 0.5 --quiet");
  ASSERT_EQ(race.code, 0) << race.err;
  auto k = nlohmann::json::parse(race.out);
  EXPECT_TRUE(k["bikemodel"].is_null());
  EXPECT_TRUE(k["player"]["steerangle"].is_null());  // the hands show in the rider's view only
}

TEST(SimCommand, SetsUpTheRaceAsTheMenuWould) {
  SimRun r = Sim("--seconds 0.5 --quiet --mode mission --mission 2 --bike 4 --night --two-way");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["statics"]["Menupage"]["Missionmode"], true);
  EXPECT_EQ(j["statics"]["Menupage"]["Nightmode"], true);
  EXPECT_EQ(j["statics"]["Menupage"]["Checkistwoway"], true);
  EXPECT_EQ(j["statics"]["UIcontrol"]["Missionnumber"], 2);
  // --bike counts from 1 and this index from 0, so bike 4 is stored as 3, while --mission 2 is
  // stored unchanged.
  EXPECT_EQ(j["statics"]["Upgradepage"]["Bikeindexvalue"], 3);
  // A fresh store holds the first-run progress.
  EXPECT_EQ(j["store"]["Carsunlocked"], "100000000000000");
  // Choosing bike 4 and mission 2 by flag leaves the stored cash and unlocked challenges at their
  // first values.
  EXPECT_EQ(j["store"]["CarsTotalcash"], 0);
  EXPECT_EQ(j["store"]["CarsTotalchallengesunlocked"], 1);
}

TEST(SimCommand, TheReportCarriesTheMissionsStateOrTheHeadToHeadRaces) {
  SimRun m = Sim("--seconds 2 --quiet --mode mission --mission 3");
  ASSERT_EQ(m.code, 0) << m.err;
  auto j = nlohmann::json::parse(m.out);
  EXPECT_EQ(j["mission"], 3);
  // `s` points into `j`, so it must not be used after `j` takes the second report further down.
  const auto& s = j["mission_state"];
  EXPECT_EQ(s["kind"], "BasicInTime");
  EXPECT_EQ(s["target"], 2);
  EXPECT_EQ(s["kills"], 0);
  // Two seconds into the run the timer still shows the full 60 of the mission text; a countdown
  // that began at once would fail here.
  EXPECT_EQ(s["Missiontimervalue"], 60);
  EXPECT_EQ(s["completed"], false);
  EXPECT_EQ(s["reward_paid"], 0);
  EXPECT_EQ(s["MissionText"], "Destroy 2 Enemies in 60 Seconds");
  EXPECT_TRUE(j["versus"].is_null());
  EXPECT_EQ(j["ui"]["results_pay_outs"], 0);
  SimRun v = Sim("--seconds 1 --quiet --mode versus");
  ASSERT_EQ(v.code, 0) << v.err;
  j = nlohmann::json::parse(v.out);
  EXPECT_TRUE(j["mission_state"].is_null());
  // Only a range is checked, with both ends included: 800 and 2399 pass, 2400 does not.
  const int d = j["versus"]["Multiplayertargetdistance"];
  EXPECT_GE(d, 800);
  EXPECT_LE(d, 2399);
  EXPECT_EQ(j["versus"]["Multiplayerrewardvalue"].get<int>() % 100, 0);
  EXPECT_EQ(j["versus"]["Playerpostion"], 0);
  EXPECT_TRUE(j["versus"]["result"].is_null());
}

TEST(SimCommand, WeaponTakesAKindByNameOrNumberAndRejectsAnythingElse) {
  SimRun by_name = Sim("--seconds 1 --quiet --weapon PlasmaBeamHeavy");
  ASSERT_EQ(by_name.code, 0) << by_name.err;
  const auto j = nlohmann::json::parse(by_name.out);
  EXPECT_EQ(j["weapons"]["kind"], "PlasmaBeamHeavy");
  for (const char* key : {"shots", "pool_misses", "hits", "sounds_played", "sounds_skipped"})
    EXPECT_TRUE(j["weapons"].contains(key)) << key;
  for (const char* key : {"traffic", "enemy", "helicopter", "player"})
    EXPECT_TRUE(j["weapons"]["hits"].contains(key)) << key;
  // 11 is accepted here and 12 is refused below, which together fix the upper end of the numbers.
  SimRun by_number = Sim("--seconds 1 --quiet --weapon 11");
  ASSERT_EQ(by_number.code, 0) << by_number.err;
  EXPECT_EQ(nlohmann::json::parse(by_number.out)["weapons"]["kind"], "LaserImpulse");
  // Without the flag the bike's own gun: bike 3 carries the PlasmaBeam.
  SimRun own = Sim("--seconds 1 --quiet --bike 3");
  EXPECT_EQ(nlohmann::json::parse(own.out)["weapons"]["kind"], "PlasmaBeam");
  // A name has to match in full: "laser" is not taken as short for LaserImpulse.
  for (const char* bad : {"12", "laser", "-1", "Vulcan2"}) {
    SimRun r = Sim(std::string("--seconds 1 --weapon ") + bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("--weapon"), std::string::npos) << r.err;
  }
}

TEST(SimCommand, AFireUpLineEndsHeldBeams) {
  // Held beams end only on a release of the pointer; the script's FireUp is one.
  std::string script = Write("beam.txt", "0 HelpOkClik\n5.5 FireDown\n8 FireUp\n");
  // The run lasts one second past the FireUp at 8 s, so what the release sets off still falls
  // inside it.
  SimRun r = Sim("--seconds 9 --quiet --no-traffic --weapon PlasmaBeam --input " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  // One press held from 5.5 s to 8 s counts as two shots, and the four sounds below come to two
  // for each.
  EXPECT_EQ(j["weapons"]["shots"]["taken"], 2);
  // The loop sounds ended with the beams, and each beam played its close sound.
  EXPECT_EQ(j["weapons"]["sounds_played"], 4);
}

TEST(SimCommand, ABoughtResumePutsTheBikeBackAndARunStopsOnceTheRaceIsDecided) {
  // Riding straight down the lane meets the traffic twice in a minute.
  const std::string script = Write("resume.txt", "store IsHelpShown int 1\n");
  // The two runs differ only in --resumes 1, so they share the same ride up to the first offer.
  // `--report -` sends the report to standard output, where it is parsed.
  SimRun bought =
      Sim("--seconds 300 --quiet --resumes 1 --stop-at-end --report - --input " + script);
  SimRun left = Sim("--seconds 300 --quiet --stop-at-end --report - --input " + script);
  ASSERT_EQ(bought.code, 0) << bought.err;
  ASSERT_EQ(left.code, 0) << left.err;
  const auto b = nlohmann::json::parse(bought.out), l = nlohmann::json::parse(left.out);
  const auto& bt = b["timeline"];
  const auto& lt = l["timeline"];
  // Left to run out, the one offer ends the race and the run with it.
  ASSERT_EQ(lt["offers"].size(), 1u);
  // An offer not taken stays open for 5 s: one made at 20 s would end the race between 24.95 s and
  // 25.05 s.
  EXPECT_EQ(lt["offers"][0]["taken"], false);
  EXPECT_NEAR(lt["ended_at"].get<double>(), lt["offers"][0]["offered_at"].get<double>() + 5, 0.05);
  // --stop-at-end ends the run at the moment the race is decided, so the two times are equal and
  // far from the 300 s asked for.
  EXPECT_EQ(l["sim_seconds"], lt["ended_at"]);
  EXPECT_EQ(l["ui"]["Challengefailed"], true);
  // Bought, the first offer brings the bike back 5 s later; its next crash is the second one,
  // whose offer is left to run out.
  ASSERT_EQ(bt["offers"].size(), 2u);
  ASSERT_EQ(bt["crashes"].size(), 2u);
  // Exact equality is right here, as buying a resume must change nothing before the offer is made.
  EXPECT_EQ(bt["offers"][0]["offered_at"], lt["offers"][0]["offered_at"]);
  EXPECT_EQ(bt["offers"][0]["taken"], true);
  EXPECT_NEAR(bt["offers"][0]["back_at"].get<double>(),
              bt["offers"][0]["offered_at"].get<double>() + 5, 0.05);
  // An offer's crashed_at is the crash that came after the bike was back, not the one that led to
  // the offer, hence index 1.
  EXPECT_EQ(bt["offers"][0]["crashed_at"], bt["crashes"][1]["run_time"]);
  EXPECT_TRUE(bt["offers"][0]["stopped_at"].is_null());
  EXPECT_EQ(bt["offers"][1]["taken"], false);
  EXPECT_EQ(b["sim_seconds"], bt["ended_at"]);
  // The end of the race stopped the run, not the limit of 300 s.
  EXPECT_LT(b["sim_seconds"].get<double>(), 300);
}
