// SPDX-License-Identifier: MIT
// Whole headless races with traffic, through the sim command.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// A run that logs an error line fails the test: none of these races expects one.
nlohmann::json Sim(const std::string& args) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ts-traffic-sim-" + std::to_string(::getpid()) + ".json");
  const std::string log = path.string() + ".err";
  const std::string cmd =
      std::string(TS_BINARY) + " sim --quiet " + args + " --report " + path.string() + " 2>" + log;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream err(log);
  for (std::string line; std::getline(err, line);)
    EXPECT_NE(line.rfind("[error] ", 0), 0u) << "unexpected error line: " << line;
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(TrafficSim, AutopilotRidesTenMinutesAndCollectsCoins) {
  const nlohmann::json r = Sim("--autopilot --seconds 600 --two-way --seed 7 --no-enemies");
  ASSERT_TRUE(r.is_object());
  const auto& t = r["traffic"];
  EXPECT_GT(t["vehicles_created"].get<int>(), 100);
  EXPECT_EQ(t["vehicles_active"].get<int>() + t["pool"].get<int>(),
            t["vehicles_created"].get<int>());
  EXPECT_EQ(t["coin_rows"].get<int>(), 5);
  EXPECT_EQ(t["boosters"].get<int>(), 5);
  EXPECT_GT(r["statics"]["Gamecontrol"]["Collectedcoins"].get<int>(), 100);
  EXPECT_GT(r["player"]["z"].get<double>(), 5000);
  EXPECT_NEAR(r["game_seconds"].get<double>(), 600, 1e-6);
}

// With damage on, the autopilot rides out ten minutes: it finds ways round the obstacle rows and
// brakes when boxed in, and still picks up coins on the way.
TEST(TrafficSim, AutopilotSurvivesTenMinutesWithDamageOn) {
  for (const char* args : {"--seed 5", "--seed 8", "--two-way --seed 25"}) {
    SCOPED_TRACE(args);
    const nlohmann::json r = Sim(std::string("--autopilot --seconds 600 --no-enemies ") + args);
    ASSERT_TRUE(r.is_object());
    EXPECT_FALSE(r["player"]["IsCrashed"].get<bool>());
    EXPECT_GT(r["player"]["PlayerHealth"].get<double>(), 0);
    EXPECT_GT(r["player"]["z"].get<double>(), 20000);
    EXPECT_GT(r["statics"]["Gamecontrol"]["Collectedcoins"].get<int>(), 500);
  }
}

TEST(TrafficSim, UnhurtAutopilotRidesTheWholeTenMinutes) {
  const nlohmann::json r = Sim("--autopilot --unhurt --seconds 600 --two-way --seed 6");
  ASSERT_TRUE(r.is_object());
  EXPECT_FALSE(r["player"]["IsCrashed"].get<bool>());
  // About 40 a second of game time after the countdown; every enemy shot down slows the game
  // to 0.3 for 1.5 s of it, so the ten minutes hold less game time than that.
  const double game = r["game_seconds"].get<double>();
  EXPECT_LT(game, 600);
  EXPECT_GT(r["player"]["z"].get<double>(), 38 * (game - 5));
  EXPECT_GT(r["traffic"]["sleeping"].get<int>(), 100);
  // The enemies kept coming and were shot down; the live ones stay within the cap.
  const auto& e = r["enemies"];
  EXPECT_GT(e["crashed"].get<int>(), 20);
  EXPECT_EQ(e["crashed"].get<int>() + e["alive"].get<int>() + e["retired_behind"].get<int>(),
            e["created"].get<int>());
  EXPECT_LE(e["alive"].get<int>(), 12);
  EXPECT_EQ(
      r["ui"]["TotalBasicEnemiesKilled"].get<int>() + r["ui"]["TotalMainEnemiesKilled"].get<int>(),
      e["crashed"].get<int>());
}

std::string HelpScript() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ts-traffic-help-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path) << "6 HelpOkClik\n";
  return path.string();
}

struct StraightCase {
  int seed;
  double health;  // after 20 s riding straight down the centre line
};

TEST(TrafficSim, RidingStraightIntoTrafficCostsTwentyAHitAndTheVehicleFifty) {
  // With these seeds the centre line meets traffic before any barricade, and the bike rams
  // twice. Each ram costs the bike 20 and the vehicle 50.
  for (StraightCase c : {StraightCase{5, 60}, StraightCase{8, 60}}) {
    SCOPED_TRACE(c.seed);
    const nlohmann::json r = Sim("--seconds 20 --no-enemies --seed " + std::to_string(c.seed) +
                                 " --input " + HelpScript());
    ASSERT_TRUE(r.is_object());
    EXPECT_DOUBLE_EQ(r["player"]["PlayerHealth"].get<double>(), c.health);
    EXPECT_FALSE(r["player"]["IsCrashed"].get<bool>());
    EXPECT_DOUBLE_EQ(r["player"]["x"].get<double>(), 0);
    const int lost = r["traffic"]["vehicle_health_lost"].get<int>();
    EXPECT_EQ(lost % 50, 0) << lost;  // rams of 50 and crashes of 100 only
    EXPECT_GE(lost, 50);
  }
}

TEST(TrafficSim, SameSeedSameRace) {
  const nlohmann::json a = Sim("--autopilot --seconds 90 --two-way --seed 9");
  const nlohmann::json b = Sim("--autopilot --seconds 90 --two-way --seed 9");
  EXPECT_EQ(a["state_hash"], b["state_hash"]);
  EXPECT_EQ(a["traffic"], b["traffic"]);
}

}  // namespace
