// SPDX-License-Identifier: MIT
// The head-to-head race: its draws, the checkpoint gate the drawn distance ahead, and the end by
// arrival order, won or lost, announced and paid once.
#include <set>

#include "enemy_fixture.h"
#include "platform/physics.h"

namespace ts::testing {
namespace {

class Versus : public EnemyTest {
 protected:
  void LoadVersus() {
    Menupage::IsMultiplayer = true;
    Load();
    start_z_ = BikePos().z;
  }
  GameObject& Gate() { return *ui().Checkpointobj.Get(); }
  // The gate moved `ahead` of the bike, so a test need not ride thousands of units to it.
  void GateAt(double ahead) {
    Vec3 p = Gate().transform().position();
    p.z = BikePos().z + ahead;
    Gate().transform().SetPosition(p);
  }
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
  double start_z_ = 0;
};

TEST_F(Versus, TheCheckpointStandsFourTimesTheDrawnDistanceAheadAcrossTheRideableBand) {
  std::set<int> rewards;
  int lowest = 1 << 30, highest = 0;
  for (int race = 0; race < 40; ++race) {
    LoadVersus();
    const int d = ui().Multiplayertargetdistance;
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
    rewards.insert(ui().Multiplayerrewardvalue);
    ASSERT_TRUE(ui().Checkpointobj);
    EXPECT_TRUE(Gate().activeSelf());
    // A drawn 1000 stands 4000 ahead: distance counts a quarter of a world unit.
    EXPECT_DOUBLE_EQ(Gate().transform().position().z, start_z_ + 4.0 * d);
    EXPECT_DOUBLE_EQ(Gate().transform().position().x, 0);
    EXPECT_TRUE(Shown(ui().Multiplayerset));
    EXPECT_TRUE(Shown(ui().Missionobj));
    EXPECT_EQ(ui().MissionText->text, "REACH CHECK POINT!");
  }
  EXPECT_GE(lowest, 800);
  EXPECT_LE(highest, 2399);
  EXPECT_LT(lowest, 1000);
  EXPECT_GT(highest, 2200);
  EXPECT_EQ(rewards, (std::set<int>{200, 300, 400, 500}));
  // The finish line: a trigger tagged for the race, wider than the band from -5 to 5.
  auto* line = Gate().GetComponentInChildren<BoxCollider>(true);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->gameObject().CompareTag("Multiplayercheckpoint"));
  EXPECT_TRUE(line->isTrigger());
  EXPECT_GE(line->size().x / 2, 5.5);
}

TEST_F(Versus, ThePlayerArrivingFirstWinsTheRewardWithTheRacesCoins) {
  PlayerPrefs::SetInt("CarsTotalcash", 100);
  LoadVersus();
  Seconds(5.1);
  Gamecontrol::Collectedcoins = 37;
  ui().Multiplayerrewardvalue = 300;
  GateAt(20);
  Seconds(1);  // the bike crosses the line at 40 a second
  EXPECT_EQ(ui().Playerpostion, 1);
  EXPECT_FALSE(ui().Challengefailed);
  EXPECT_TRUE(bike().Missionfinished);
  Seconds(1.6);  // 2 s after the arrival
  EXPECT_EQ(ui().MissionText->text, "CHALLENGE COMPLETED!");
  EXPECT_EQ(ui().Multiplayertext->text, "YOU WON!");
  EXPECT_EQ(Gamecontrol::Collectedcoins, 337);
  EXPECT_EQ(ui().Totalcoins->text, "100");  // the balance before the pay-out
  EXPECT_FALSE(Shown(ui().Levelcompleteset));
  Seconds(0.6);
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_TRUE(Shown(ui().Levelcompleteset));
  // Each addition on its own row: the coins ridden and the reward.
  EXPECT_EQ(ui().Collectedcoins->text, "37");
  EXPECT_EQ(ui().Multiplayerrewardtext->text, "300");
  EXPECT_TRUE(ui().Multiplayerrewardtext->gameObject().activeInHierarchy());
  EXPECT_FALSE(ui().Missionrewardtext->gameObject().activeInHierarchy());
  EXPECT_EQ(Upgradepage::CheckCash(), 437);
  EXPECT_EQ(ui().Totalcoins->text, "437");
  EXPECT_EQ(ui().RetryRNextBtn->text, "TRY AGAIN");
  EXPECT_EQ(ui().results_pay_outs, 1);
}

TEST_F(Versus, ARiderArrivingFirstLosesItAndThePlayersLaterArrivalEndsNothingMore) {
  LoadVersus();
  Seconds(5.1);
  Gamecontrol::Collectedcoins = 37;
  ui().Multiplayerrewardvalue = 300;
  // A rider 30 ahead crosses first; the bike, 40 behind the line, a second later.
  AIcontrol& ai = Rider(true, 30);
  Seconds(0.1);
  GateAt(40);
  for (int i = 0; i < 100 && ui().Playerpostion < 1; ++i) {
    ai.speed = 60;
    Step(1);
  }
  ASSERT_EQ(ui().Playerpostion, 1);
  EXPECT_TRUE(ui().Challengefailed);
  Seconds(1.5);
  ASSERT_EQ(ui().Playerpostion, 2);  // the bike's own arrival schedules the end again
  EXPECT_TRUE(bike().Missionfinished);
  Seconds(4);
  EXPECT_EQ(ui().Multiplayertext->text, "YOU LOSE!");
  EXPECT_EQ(ui().Collectedcoins->text, "37");
  EXPECT_FALSE(ui().Multiplayerrewardtext->gameObject().activeInHierarchy());
  EXPECT_EQ(Upgradepage::CheckCash(), 37);
  EXPECT_EQ(ui().results_pay_outs, 1);
  EXPECT_TRUE(ui().versus_finished);
}

// Each rider counts its distance from where it joined the race; the marker follows whichever
// rider is nearest the gate, however late it joined.
TEST_F(Versus, TheRivalMarkerFollowsTheRiderNearestTheCheckpoint) {
  LoadVersus();
  Seconds(5.1);
  const double gate_z = Gate().transform().position().z;
  AIcontrol& behind = Rider(false, -30, -3);
  AIcontrol& ahead = Rider(false, 600, 3);
  Step(2);
  ahead.speed = behind.speed = 40;
  // The rider that moved last is not the one nearest the gate.
  const double x = ui().AIplayericon->transform().localPosition().x;
  const double left = (gate_z - ahead.transform().position().z) / 4;
  EXPECT_NEAR(x, (ui().Multiplayertargetdistance - left) * 400 / ui().Multiplayertargetdistance,
              2);
  EXPECT_GT(x, ui().Playericon->transform().localPosition().x + 10);
  // Shot down, the leader leaves the race: the marker goes back to the rider still riding.
  ahead.DecreasePlayerHealth(100.0f, true);
  Step(2);
  const double left2 = (gate_z - behind.transform().position().z) / 4;
  EXPECT_NEAR(ui().AIplayericon->transform().localPosition().x,
              (ui().Multiplayertargetdistance - left2) * 400 / ui().Multiplayertargetdistance, 2);
}

// The player crashed out: the stopped race holds the riders where they are (a body left with its
// last velocity would glide on and cross the line minutes later), and the results page that
// follows settles the race as lost; an arrival after it changes nothing.
TEST_F(Versus, TheStoppedRaceHoldsTheRidersAndItsResultsPageSettlesIt) {
  LoadVersus();
  Seconds(5.1);
  AIcontrol& ai = Rider(true, 30);
  Seconds(1);
  bike().DecreasePlayerHealth(100);
  Seconds(2.1);
  ASSERT_TRUE(Gamecontrol::Gamestopnow);
  const double held = ai.transform().position().z;
  Seconds(3);
  EXPECT_NEAR(ai.transform().position().z, held, 1e-6) << "the rider glided on";
  Seconds(4.5);  // the offer, open 4 s after the crash, runs out 5 s later
  ASSERT_TRUE(Shown(ui().Levelcompleteset));
  EXPECT_EQ(ui().outcome(), Raceoutcome::Lost);
  EXPECT_TRUE(ui().Challengefailed);
  // A rider reaching the line now (as one gliding on would) does not count.
  auto* line = Gate().GetComponentInChildren<BoxCollider>(true);
  ASSERT_TRUE(line);
  ai.OnTriggerEnter(*line);
  Seconds(3);
  EXPECT_EQ(ui().Playerpostion, 0);
  EXPECT_FALSE(ui().versus_finished);
  EXPECT_EQ(ui().outcome(), Raceoutcome::Lost);
  EXPECT_EQ(ui().results_pay_outs, 1);
}

}  // namespace
}  // namespace ts::testing
