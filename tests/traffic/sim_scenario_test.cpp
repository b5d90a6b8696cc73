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

nlohmann::json Sim(const std::string& args) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ts-traffic-sim-" + std::to_string(::getpid()) + ".json");
  const std::string cmd =
      std::string(TS_BINARY) + " sim --quiet " + args + " --report " + path.string();
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(TrafficSim, AutopilotRidesTenMinutesAndCollectsCoins) {
  const nlohmann::json r = Sim("--autopilot --seconds 600 --two-way --seed 5");
  ASSERT_TRUE(r.is_object());
  const auto& t = r["traffic"];
  EXPECT_GT(t["vehicles_created"].get<int>(), 100);
  EXPECT_EQ(t["vehicles_active"].get<int>() + t["pool"].get<int>(),
            t["vehicles_created"].get<int>());
  EXPECT_EQ(t["coin_rows"].get<int>(), 5);
  EXPECT_GT(r["player"]["coins"].get<int>(), 100);
  EXPECT_GT(r["player"]["overtakes"].get<int>(), 10);
  EXPECT_GT(r["player"]["z"].get<double>(), 10000);
  EXPECT_NEAR(r["game_seconds"].get<double>(), 600, 1e-6);
}

TEST(TrafficSim, RidingStraightIntoTrafficCostsTheGivenAmounts) {
  const nlohmann::json r = Sim("--seconds 120");
  ASSERT_TRUE(r.is_object());
  const auto& p = r["player"];
  double total = 0;
  int traffic_hits = 0;
  for (const auto& d : p["damage"]) {
    const double v = d.get<double>();
    EXPECT_TRUE(v == 20 || v == 100 || v == 1) << v;
    traffic_hits += v == 20;
    total += v;
  }
  EXPECT_GT(traffic_hits, 0);
  EXPECT_DOUBLE_EQ(p["health"].get<double>(), std::max(0.0, 100 - total));
  EXPECT_TRUE(p["crashed"].get<bool>());
  EXPECT_TRUE(r["statics"]["Gamecontrol"]["Gamestopnow"].get<bool>());
}

TEST(TrafficSim, SameSeedSameRace) {
  const nlohmann::json a = Sim("--autopilot --seconds 90 --two-way --seed 9");
  const nlohmann::json b = Sim("--autopilot --seconds 90 --two-way --seed 9");
  EXPECT_EQ(a["state_hash"], b["state_hash"]);
  EXPECT_EQ(a["traffic"], b["traffic"]);
}

}  // namespace
