// SPDX-License-Identifier: MIT
// A purchase's two writes (the bike unlocked, its price taken) land together: a process killed at
// any moment leaves the bike and the coins in agreement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/scratch_dir.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "menu/upgradepage.h"
#include "platform/store.h"

namespace ts {
namespace {

constexpr int kPrice = 1500;
constexpr int kStart = 1'000'000;

// Buys bike 1 and sells it back, over and over, each change in one batch as the garage makes it.
[[noreturn]] void Trade(const std::string& path) {
  engine::TestContext ctx(1, engine::OpenStore(path));
  for (;;) {
    const bool owned = Upgradepage::Isunlocked(1);
    const int coins = Upgradepage::CheckCash();
    PlayerPrefs::Batch()
        .SetString(Upgradepage::Bikesunlocked, owned ? "100000000000000" : "110000000000000")
        .SetInt(Upgradepage::Totalcash, owned ? coins + kPrice : coins - kPrice)
        .Commit();
  }
}

TEST(PurchaseBatch, AKilledProcessNeverSplitsABikeFromItsPrice) {
  testing::ScratchDir dir("purchase-batch");
  const std::string path = (dir.path() / "progress.db").string();
  {
    engine::TestContext ctx(1, engine::OpenStore(path));
    PlayerPrefs::SetString(Upgradepage::Bikesunlocked, "100000000000000");
    PlayerPrefs::SetInt(Upgradepage::Totalcash, kStart);
  }
  int trades_seen = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) Trade(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 17 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = engine::OpenStore(path);
    const auto unlocked = store->Read(Upgradepage::Bikesunlocked);
    const auto coins = store->Read(Upgradepage::Totalcash);
    ASSERT_TRUE(unlocked && coins);
    const bool owned = std::get<std::string>(*unlocked)[1] == '1';
    EXPECT_EQ(std::get<int>(*coins) + (owned ? kPrice : 0), kStart) << "round " << round;
    trades_seen += std::get<int>(*coins) != kStart || owned;
  }
  EXPECT_GT(trades_seen, 0) << "the child traded before it was killed";
}

}  // namespace
}  // namespace ts
