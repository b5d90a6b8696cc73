// SPDX-License-Identifier: MIT
// The end of a race: results page, pay-out, the home button and leaving the race.
#include "race_fixture.h"

namespace ts::testing {
namespace {

// Each test starts with the bike riding just past the countdown. If Ride's own assertion fails,
// gtest skips the test body.
class Results : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
  // Reads the object's own flag and not its parents', and an empty handle counts as not shown.
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(Results, HomePaysTheCoinsSoFarAndOffersATryAgain) {
  Upgradepage::Addcash(500);
  Gamecontrol::Collectedcoins = 37;
  Gamecontrol::Travelleddistance = 123.2f;
  ui().TotalBasicEnemiesKilled = 2;
  ui().TotalMainEnemiesKilled = 1;
  ui().TotalTrafficKilledCount = 5;
  ui().Showpauseset();
  ui().Homeclicked();
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_TRUE(Shown(ui().Levelcompleteset));
  EXPECT_FALSE(Shown(ui().Pauseset));
  EXPECT_FALSE(Shown(ui().Ingamecontrols));
  EXPECT_TRUE(Shown(ui().Multiplayertextobj));
  EXPECT_FALSE(Shown(ui().YouLossObj));
  EXPECT_EQ(ui().RetryRNextBtn->text, "TRY AGAIN");
  EXPECT_EQ(ui().Collectedcoins->text, "37");
  EXPECT_EQ(ui().Travelleddistance->text, "124");  // rounded up
  EXPECT_EQ(ui().Overtakecounttext->text, "3");    // traffic kills do not count
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash"), 537);
  EXPECT_EQ(ui().Totalcoins->text, "537");
  // The speed box says what the stopped bike rides at, not what it rode at.
  Step(1);
  EXPECT_EQ(ui().Bikespeedtext->text, "0");
  AudioSource* music = ui().Playbgaudiosource.Get();
  EXPECT_EQ(music->clip()->name(), "music_results");
  EXPECT_FALSE(music->loop());
  EXPECT_DOUBLE_EQ(music->volume(), 0.5);
  EXPECT_FALSE(bike().Bikesound->isPlaying());
}

TEST_F(Results, ARaceIsPaidOnceHoweverItsEndsMeet) {
  Gamecontrol::Collectedcoins = 40;
  // Three ends of one race: paying at each would leave 120 instead of 40.
  ui().Showresultspage();
  ui().Showresultspage();
  ui().Homeclicked();
  EXPECT_EQ(Upgradepage::CheckCash(), 40);
  EXPECT_EQ(ui().Totalcoins->text, "40");
}

TEST_F(Results, LeavingClearsTheRaceValuesAndOpensTheMenu) {
  Gamecontrol::Collectedcoins = 9;
  Seconds(2);
  ui().Homeclicked();
  // The distance must be above zero here, or finding it zero after the button would prove nothing.
  ASSERT_GT(Gamecontrol::Travelleddistance, 0);
  ui().Nextbuttonclicked();
  EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
  EXPECT_FLOAT_EQ(Gamecontrol::Travelleddistance, 0);
  NextRaceThroughMenu();
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  Step(1);
  // A second race of the same process.
  EXPECT_EQ(UIcontrol::Nooftimesintogame, 2);
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
  EXPECT_FALSE(Shown(ui().Levelcompleteset));
  EXPECT_EQ(GameManager::Instance->CarBlastIndex, -1);
  Seconds(5.2);
  EXPECT_FALSE(Gamecontrol::Intronow);  // the help card is not shown again
  // The 9 coins were paid when the results came up; leaving and loading the next race neither lose
  // them nor pay them again.
  EXPECT_EQ(Upgradepage::CheckCash(), 9);
}

TEST_F(Results, AMissionRaceShowsTheLossPanelOrTheNextChallenge) {
  struct Case {
    bool failed;
    bool won_panel;
    const char* caption;
  };
  for (const Case& c : {Case{true, false, "TRY AGAIN"}, Case{false, true, "NEXT CHALLENGE"}}) {
    SCOPED_TRACE(c.caption);
    // Set before Ride loads the scene, so the whole race runs as a mission.
    Menupage::Missionmode = true;
    Ride();  // a race of its own: a race shows its results page once
    // Set after Ride, because ui() must reach the interface of the race just loaded.
    ui().Challengefailed = c.failed;
    ui().Showresultspage();
    EXPECT_EQ(Shown(ui().Multiplayertextobj), c.won_panel);
    EXPECT_EQ(Shown(ui().YouLossObj), !c.won_panel);
    EXPECT_EQ(ui().RetryRNextBtn->text, c.caption);
  }
}

}  // namespace
}  // namespace ts::testing
