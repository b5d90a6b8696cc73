// SPDX-License-Identifier: MIT
// A game played in a window and recorded replays headless to the state it ended in.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "run_binary.h"

namespace ts::testing {
namespace {

const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Match(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : "";
}

TEST(RecordReplay, AWindowRunOnItsOwnClockReplaysInSimToTheSameStateHash) {
  // Key lines too reach the game in a window: left Control fills the booster meter.
  const std::string input =
      WriteScratch("ride.txt",
                   "0 HelpOkClik\n0.2 key LeftControl\n0.4 tilt 0.1\n0.5 key W down\n"
                   "0.7 key W up\n0.8 tilt -0.05\n");
  const std::string record = (ScratchDir() / "ride.rec").string();
  const std::string store = (ScratchDir() / "ride.db").string();
  std::filesystem::remove(store);
  // No --screenshot: the window's clock gives every frame its own length.
  const BinaryRun play = RunBinary({"play", "--store", store, "--seed", "4", "--night", "--input",
                                    input, "--record", record, "--frames", "150"},
                                   kOffscreen);
  ASSERT_EQ(play.code, 0) << play.err;
  const std::string played = Match(play.err, "state_hash ([0-9a-f]{16})");
  ASSERT_FALSE(played.empty()) << play.err;
  const std::string text = Slurp(record);
  EXPECT_EQ(Match(text, "# state_hash ([0-9a-f]{16})"), played);
  EXPECT_NE(text.find("flags --mode endless --mission 0 --bike 1 --seed 4 --night"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" key LeftControl down"), std::string::npos);
  EXPECT_NE(text.find(" HelpOkClik"), std::string::npos);

  const BinaryRun sim = RunBinary({"sim", "--quiet", "--input", record});
  ASSERT_EQ(sim.code, 0) << sim.err;
  const auto report = nlohmann::json::parse(sim.out);
  EXPECT_EQ(report["state_hash"], played);
  EXPECT_EQ(report["frames"], 150);
  EXPECT_EQ(report["seed"], 4);
  EXPECT_EQ(report["player"]["Boostercount"], 100.0);

  // Again on the progress the first game left, with --screenshot's fixed 1/60 s frames: the
  // header carries that progress, and sim starts from it.
  const std::string record2 = (ScratchDir() / "again.rec").string();
  const BinaryRun again =
      RunBinary({"play", "--store", store, "--input", input, "--record", record2, "--frames", "90",
                 "--screenshot", (ScratchDir() / "again.png").string()},
                kOffscreen);
  ASSERT_EQ(again.code, 0) << again.err;
  const std::string text2 = Slurp(record2);
  EXPECT_NE(text2.find("\nstore Carsunlocked text "), std::string::npos) << text2;
  EXPECT_NE(text2.find("\n0 frame 0.016666666666666666\n"), std::string::npos) << text2;
  const BinaryRun sim2 = RunBinary({"sim", "--quiet", "--input", record2});
  ASSERT_EQ(sim2.code, 0) << sim2.err;
  EXPECT_EQ(nlohmann::json::parse(sim2.out)["state_hash"],
            Match(again.err, "state_hash ([0-9a-f]{16})"));
}

TEST(RecordReplay, AnAutopilotMissionWithFiringReplaysToTheSameStateHash) {
  // Mission 0's first enemy rides into the turret's window after about 22 s.
  const std::string record = (ScratchDir() / "autopilot.rec").string();
  const std::string store = (ScratchDir() / "autopilot.db").string();
  std::filesystem::remove(store);
  const BinaryRun play =
      RunBinary({"play", "--store", store, "--mode", "mission", "--mission", "0", "--autopilot",
                 "--record", record, "--frames", "1500", "--size", "320x180", "--screenshot",
                 (ScratchDir() / "autopilot.png").string()},
                kOffscreen);
  ASSERT_EQ(play.code, 0) << play.err;
  const std::string played = Match(play.err, "state_hash ([0-9a-f]{16})");
  ASSERT_FALSE(played.empty()) << play.err;
  const std::string text = Slurp(record);
  // Its presses are in the recording; its tilt is too, so the replay needs no autopilot.
  EXPECT_NE(text.find(" FireDown\n"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find(" HelpOkClik\n"), std::string::npos);
  EXPECT_EQ(text.find("--autopilot"), std::string::npos);
  const BinaryRun sim = RunBinary({"sim", "--quiet", "--input", record});
  ASSERT_EQ(sim.code, 0) << sim.err;
  const auto report = nlohmann::json::parse(sim.out);
  EXPECT_EQ(report["state_hash"], played);
  EXPECT_GT(report["weapons"]["shots"]["taken"].get<int>(), 0);
}

}  // namespace
}  // namespace ts::testing
