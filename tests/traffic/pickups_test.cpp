// SPDX-License-Identifier: MIT
// Coin rows, the magnet's flying coins and booster pickups.
#include "traffic/checkbooster.h"
#include "traffic/coinpool.h"
#include "traffic/coinset.h"
#include "traffic/coinspin.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

// Checks which coins a row shows, which ones the magnet takes, how flying coins reach the bike,
// and how a booster picks its kind and moves. Random outcomes are predicted exactly: a test takes
// a twin of the random source before the object draws, repeats the same draws on it and compares.
// SetUp puts the bike at the origin and steps once after creating the coin pool, so a test starts
// with the pool already in the running world.
class PickupsTest : public TrafficTest {
 protected:
  void SetUp() override {
    bike_ = Bike({0, 0, 0});
    GameObject* pool = CreateObject("Coinpool");
    pool_ = pool->AddComponent<Coinpool>();
    Step();
  }
  std::vector<bool> Shown(const Coinset& row) {
    std::vector<bool> out;
    for (auto& c : row.Allcoins) out.push_back(c->activeSelf());
    return out;
  }
  GameObject* bike_ = nullptr;
  Coinpool* pool_ = nullptr;
};

TEST_F(PickupsTest, RowShowsCoinsWhileFreshDrawsExceedTheirIndex) {
  for (int round = 0; round < 40; ++round) {
    engine::RandomSource twin = Twin();
    GameObject* obj = Instantiate("Coinset", {0, 0, 500.0 + round * 30}, Quat::Identity());
    auto* row = obj->GetComponent<Coinset>();
    const int n = static_cast<int>(row->Allcoins.size());
    ASSERT_EQ(n, 5);
    std::vector<bool> expect(5, false);
    for (int i = 0; i < n; ++i) {
      // A new draw is made for each index, even for coins 0 and 1, so the twin must draw there too
      // or fall out of step. With n = 5 a draw is 2, 3 or 4: coins 0 and 1 pass on any draw, coin
      // 2 needs 3 or 4, coin 3 needs 4, and coin 4 cannot pass.
      if (i >= twin.RangeInt(2, n)) break;
      expect[static_cast<std::size_t>(i)] = true;
    }
    EXPECT_EQ(Shown(*row), expect);
    EXPECT_TRUE(expect[0] && expect[1]);
    EXPECT_FALSE(expect[4]);
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_DOUBLE_EQ(row->Allcoins[i]->transform().localScale().x,
                       expect[i] ? row->Scalefactor : 0);
  }
}

TEST_F(PickupsTest, RowOfTwoShowsBoth) {
  GameObject* obj = CreateObject("Pair");
  auto* row = obj->AddComponent<Coinset>();
  for (int i = 0; i < 2; ++i) {
    GameObject* coin = CreateObject("Coin", &obj->transform());
    row->Allcoins.emplace_back(coin);
    row->Allanimators.emplace_back(coin->AddComponent<Coinspin>());
  }
  // With two coins the draw range runs from 2 to 2, and both indexes must still lie below the
  // draw.
  for (int round = 0; round < 20; ++round) {
    row->Resetelements();
    EXPECT_EQ(Shown(*row), (std::vector<bool>{true, true}));
  }
}

TEST_F(PickupsTest, MagnetTakesCoinsInItsBandOnlyFromRowsSeenFarAhead) {
  // Seen 150 ahead at its first check, then brought into the band.
  GameObject* seen = Instantiate("Coinset", {-3, 0, 150}, Quat::Identity());
  GameObject* unseen = Instantiate("Coinset", {3, 0, 25}, Quat::Identity());
  Seconds(1.1);
  ASSERT_TRUE(seen->GetComponent<Coinset>()->Movenow);
  ASSERT_FALSE(unseen->GetComponent<Coinset>()->Movenow);
  seen->transform().SetPosition({-3, 0, 21});  // coins at 21, 25, 29 (...) ahead
  Gamecontrol::Magnetpower = true;
  const auto shown = Shown(*seen->GetComponent<Coinset>());
  int in_band = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Coins 0 and 1 always count, coin 2 at 29 counts if its draw showed it, and coin 3 at 33 is
    // outside, so the expected take is 2 or 3.
    const double z = 21 + 4.0 * static_cast<double>(i);
    in_band += shown[i] && z > 20 && z < 30;
  }
  ctx_.StepFrames(1);
  EXPECT_EQ(Gamecontrol::Collectedcoins, in_band);
  int flying = 0;
  for (auto& c : pool_->Allcoins)
    if (c->activeSelf()) {
      ++flying;
      EXPECT_DOUBLE_EQ(c->transform().localScale().x, 1.5);
      EXPECT_LT(c->transform().position().x, -2.0);  // launched from the row's place
    }
  EXPECT_EQ(flying, in_band);
  auto* row = unseen->GetComponent<Coinset>();
  EXPECT_TRUE(row->Allcoins[0]->activeSelf());  // coin 0 sits 25 ahead, but the row was never seen
}

TEST_F(PickupsTest, FlyingCoinsHomeInOnTheBike) {
  pool_->Enablecoinnow(4, 1, 30);
  GameObject* c = pool_->Allcoins[0].Get();
  ASSERT_TRUE(c->activeSelf());
  const double d0 = Distance(c->transform().position(), bike_->transform().position());
  ctx_.StepFrames(10);
  EXPECT_LT(Distance(c->transform().position(), bike_->transform().position()), d0 * 0.2);
  // No frame runs between these requests, so no coin can land and free a place; twelve fill the
  // pool even if the first coin has already arrived.
  for (int i = 0; i < 12; ++i) pool_->Enablecoinnow(0, 1, 50);  // more than ten: the rest skipped
  int active = 0;
  for (auto& f : pool_->Allcoins) active += f->activeSelf();
  EXPECT_EQ(active, 10);
}

TEST_F(PickupsTest, BoosterKindIsDrawnOnEveryActivation) {
  GameObject* b = nullptr;
  for (int round = 0; round < 30; ++round) {
    engine::RandomSource twin = Twin();
    if (!b)
      b = Instantiate("Booster", {0, 1, 900}, Quat::Identity());
    else
      b->SetActive(true);
    // Draws run from 1 to 9: 5 and above give the magnet, 1 to 4 the booster. Instantiating and
    // switching on again must both make this draw.
    const bool magnet = twin.RangeInt(1, 10) > 4;
    auto* cb = b->GetComponent<Checkbooster>();
    EXPECT_EQ(b->tag(), magnet ? "Magnet" : "Booster");
    EXPECT_EQ(cb->Magnetobj->activeSelf(), magnet);
    EXPECT_EQ(cb->Boosterobj->activeSelf(), !magnet);
    EXPECT_FALSE(cb->Movenow);
    b->SetActive(false);
  }
}

TEST_F(PickupsTest, BoosterRunsAheadAfterItsFirstCheckAndGoesBehindThePlayer) {
  GameObject* b = Instantiate("Booster", {0, 1, 800}, Quat::Identity());
  Seconds(0.9);
  EXPECT_NEAR(b->transform().position().z, 800, 1e-9);
  Seconds(0.3);
  EXPECT_TRUE(b->GetComponent<Checkbooster>()->Movenow);
  Seconds(1);
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().z, 25, 1e-9);
  EXPECT_GT(b->transform().position().z, 820);
  Gamecontrol::Gamestopnow = true;
  ctx_.StepFrames(2);
  EXPECT_TRUE(b->GetComponent<Rigidbody>()->isKinematic());
  Gamecontrol::Gamestopnow = false;
  // The booster is near 825, so even at 25 a second it stays more than a thousand behind during
  // the wait.
  bike_->transform().SetPosition({0, 0, 2000});
  Seconds(2.1);
  EXPECT_FALSE(b->activeSelf());
}

}  // namespace
}  // namespace ts::testing
