// SPDX-License-Identifier: MIT
// The version a bug report carries, and the log file a player attaches to one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "app/log_file.h"
#include "app/run_binary.h"

namespace {

namespace fs = std::filesystem;
using ts::testing::RunBinary;

// Runs the binary with exact arguments and looks for its version on standard output, in JSON
// reports and in log files. The log tests read the files back after the child has exited and
// compare them with what it printed or with their earlier content. One test calls the rotation
// function directly, and another sees the same rotation through repeated play runs. Each log test
// works in its own emptied folder, so files from another test cannot count.
std::string Slurp(const fs::path& p) {
  // A file that cannot be opened gives an empty string, so a missing log fails the text searches
  // below without throwing.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Anything left under this name is deleted first, so two tests that use the same name would wipe
// each other's files.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = ts::testing::ScratchDir() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Version, FlagPrintsTheVersionAndTheCommit) {
  auto run = RunBinary({"--version"});
  ASSERT_EQ(run.code, 0) << run.err;
  // regex_match must cover the whole output, so one extra line fails. The bracketed part may be
  // absent; when present it looks like " (git 1a2b3c4)" or " (git 1a2b3c4-modified)".
  EXPECT_TRUE(std::regex_match(run.out, std::regex("Throttlestorm " TS_EXPECTED_VERSION
                                                   "( \\(git [0-9a-f]{7,40}(-modified)?\\))?\n")))
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(Version, SimReportAndBenchRowsSayWhichBuildMadeThem) {
  auto sim = RunBinary({"sim", "--seconds", "0.5", "--quiet"});
  ASSERT_EQ(sim.code, 0) << sim.err;
  const auto report = nlohmann::json::parse(sim.out);
  EXPECT_EQ(report["version"], TS_EXPECTED_VERSION);
  // Only the key is required, since the pattern for --version also allows a build with no commit.
  ASSERT_TRUE(report.contains("commit"));
  // The fields that were there before stay as they were.
  EXPECT_TRUE(report.contains("state_hash"));

  auto bench = RunBinary({"bench", "--json", "engine-timers"});
  ASSERT_EQ(bench.code, 0) << bench.err;
  const auto rows = nlohmann::json::parse(bench.out);
  // Naming one benchmark must give one row; the assertion stops the test before rows[0] is read
  // from an empty array.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["name"], "engine-timers");
  EXPECT_EQ(rows[0]["version"], TS_EXPECTED_VERSION);
  EXPECT_TRUE(rows[0].contains("median"));
}

TEST(LogFile, HoldsTheLinesOfStandardErrorAfterTheVersion) {
  const fs::path log = FreshDir("log-flag") / "run.log";
  // --quiet is left out because the test needs lines on standard error to compare.
  auto run = RunBinary({"sim", "--seconds", "1", "--log", log.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string text = Slurp(log);
  std::istringstream lines(text);
  std::string first;
  std::getline(lines, first);
  EXPECT_NE(first.find("[info] Throttlestorm " TS_EXPECTED_VERSION), std::string::npos) << first;
  // Every line printed on standard error is in the file too, after its time.
  std::istringstream err(run.err);
  // Counts the compared lines: with nothing on standard error the loop would pass without checking
  // anything.
  int seen = 0;
  for (std::string line; std::getline(err, line); ++seen)
    EXPECT_NE(text.find("] " + line + "\n"), std::string::npos) << line;
  EXPECT_GT(seen, 0) << "the run logged nothing to compare";
}

TEST(LogFile, AFlagThatCannotBeWrittenIsOneLineAndNoRun) {
  const fs::path dir = FreshDir("log-dir");
  // A directory cannot be opened as a file, and the empty string arrives as a real argument of
  // length zero because no shell is involved.
  for (const std::string& bad : {dir.string(), std::string()}) {
    auto run = RunBinary({"sim", "--seconds", "1", "--log", bad});
    EXPECT_EQ(run.code, 2) << bad;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 matches only at the start, so this checks what the line begins with.
    EXPECT_EQ(run.err.rfind("throttlestorm sim: ", 0), 0u) << run.err;
  }
}

TEST(LogFile, RotationKeepsTheLastThreeRuns) {
  const fs::path dir = FreshDir("log-rotate");
  const std::string log = (dir / "throttlestorm.log").string();
  std::ofstream(log) << "newest";
  std::ofstream(log + ".1") << "older";
  std::ofstream(log + ".2") << "oldest";
  ts::app::RotateLogFiles(log);
  // The plain name is free for the next run: its file moved to .1, .1 moved to .2, and the old .2
  // was dropped.
  EXPECT_FALSE(fs::exists(log));
  EXPECT_EQ(Slurp(log + ".1"), "newest");
  EXPECT_EQ(Slurp(log + ".2"), "older");
  EXPECT_FALSE(fs::exists(log + ".3"));
  // With fewer files there is nothing to drop, and nothing missing is an error.
  ts::app::RotateLogFiles(log);
  // This time there was no current log, so .1 is left empty-handed while "newest" moves on to .2
  // and replaces "older".
  EXPECT_FALSE(fs::exists(log + ".1"));
  EXPECT_EQ(Slurp(log + ".2"), "newest");
}

TEST(LogFile, PlayKeepsItsLogInTheStateFolder) {
  const fs::path state = FreshDir("log-state");
  const fs::path progress = state / "progress.db";
  // Both folders point into the scratch directory, so the run does not write its logs among the
  // user's own. The SDL drivers let it work without a display or sound device.
  const std::vector<std::string> env = {"XDG_STATE_HOME=" + state.string(),
                                        "XDG_CONFIG_HOME=" + state.string(),
                                        "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  const fs::path dir = state / "throttlestorm";
  // Four runs for three kept files: the last run has to push the first run's log out, and a file
  // ending in .3 would show that it did not.
  for (int i = 0; i < 4; ++i) {
    auto run = RunBinary({"play", "--scene", "Showroom", "--frames", "1", "--screenshot",
                          (state / "shot.png").string(), "--store", progress.string()},
                         env);
    ASSERT_EQ(run.code, 0) << run.err;
  }
  for (const char* name : {"throttlestorm.log", "throttlestorm.log.1", "throttlestorm.log.2"})
    EXPECT_NE(Slurp(dir / name).find("Throttlestorm " TS_EXPECTED_VERSION), std::string::npos)
        << name;
  EXPECT_FALSE(fs::exists(dir / "throttlestorm.log.3"));
  // `--log -`: standard error alone, the kept logs untouched.
  const std::string before = Slurp(dir / "throttlestorm.log");
  auto run = RunBinary({"play", "--scene", "Showroom", "--frames", "1", "--screenshot",
                        (state / "shot.png").string(), "--store", progress.string(), "--log", "-"},
                       env);
  ASSERT_EQ(run.code, 0) << run.err;
  // This also catches a rotation: had the file been moved to .1, the text read here would be
  // empty.
  EXPECT_EQ(Slurp(dir / "throttlestorm.log"), before);
}

}  // namespace
