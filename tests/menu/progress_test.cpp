// SPDX-License-Identifier: MIT
// The progress operations every coin and unlock goes through.
#include <gtest/gtest.h>

#include <climits>

#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "menu/upgradepage.h"
#include "platform/store.h"

namespace ts {
namespace {

// Checks the static progress functions of Upgradepage directly against the stored keys, with no
// scene loaded. Each test builds its own TestContext first, since that supplies the store
// PlayerPrefs reads and writes. Most then set keys by hand, call one or two operations and read
// the keys back, so the stored text and numbers are themselves under test.
TEST(Progress, FirstRunWritesExactlyTheFourProgressKeys) {
  engine::TestContext ctx;
  Upgradepage::Initializedata();
  auto entries = ctx.engine().store().Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "100000000000000");
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked").size(), 15u);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalchallengesunlocked", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CarsSelecteduserpicindex", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("CarsUsername"));
}

TEST(Progress, LaterLoadsNeverOverwrite) {
  engine::TestContext ctx;
  PlayerPrefs::SetInt("CarsTotalcash", 500);
  PlayerPrefs::SetString("Carsunlocked", "110000000000000");
  PlayerPrefs::SetInt("CarsTotalchallengesunlocked", 4);
  Upgradepage::Initializedata();
  // Called twice, as when the menu is loaded again.
  Upgradepage::Initializedata();
  EXPECT_EQ(Upgradepage::CheckCash(), 500);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "110000000000000");
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalchallengesunlocked"), 4);
}

TEST(Progress, CashIsReadAfreshAndAddsUp) {
  engine::TestContext ctx;
  Upgradepage::Initializedata();
  Upgradepage::Addcash(1000);
  // Changes the store without going through Addcash. A balance cached by Addcash would end at 700,
  // not 1000 + 50 - 300 = 750.
  PlayerPrefs::SetInt("CarsTotalcash",
                      PlayerPrefs::GetInt("CarsTotalcash") + 50);  // a reward callback
  Upgradepage::Deductcash(300);
  EXPECT_EQ(Upgradepage::CheckCash(), 750);
  Upgradepage::Deductcash(1000);  // callers check first; the operation itself does not
  EXPECT_EQ(Upgradepage::CheckCash(), -250);
}

TEST(Progress, BalanceStaysInRangeInsteadOfWrapping) {
  engine::TestContext ctx;
  PlayerPrefs::SetInt("CarsTotalcash", INT_MAX - 10);
  // The plain sum would pass INT_MAX by 990, so the balance stops at the limit; the deduction
  // below stops at INT_MIN in the same way.
  Upgradepage::Addcash(1000);
  EXPECT_EQ(Upgradepage::CheckCash(), INT_MAX);
  PlayerPrefs::SetInt("CarsTotalcash", INT_MIN + 5);
  Upgradepage::Deductcash(100);
  EXPECT_EQ(Upgradepage::CheckCash(), INT_MIN);
}

TEST(Progress, UnlockChangesOnlyThatBike) {
  engine::TestContext ctx;
  PlayerPrefs::SetString("Carsunlocked", "110010000000000");
  // Bikes count from 0, so this sets the fourth character and leaves the others alone.
  Upgradepage::Unlockbikenow(3);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "110110000000000");
  Upgradepage::Unlockbikenow(0);  // already unlocked
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "110110000000000");
}

TEST(Progress, AShortUnlockTextReadsLockedAndIsPaddedBeforeAnUnlock) {
  engine::TestContext ctx;
  PlayerPrefs::SetString("Carsunlocked", "11");  // an older or damaged store
  EXPECT_TRUE(Upgradepage::Isunlocked(1));
  EXPECT_FALSE(Upgradepage::Isunlocked(2));
  EXPECT_FALSE(Upgradepage::Isunlocked(14));
  EXPECT_FALSE(Upgradepage::Isunlocked(-1));
  // Pads with locked bikes only as far as needed: "11" becomes "11000", then index 4 is set.
  Upgradepage::Unlockbikenow(4);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "11001");
  // Starts just before the bad index, so the error found must come from that call.
  engine::LogCapture capture;
  Upgradepage::Unlockbikenow(-1);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "11001");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Unlockbikenow"));
}

}  // namespace
}  // namespace ts
