// SPDX-License-Identifier: MIT
// Missions: the set-up's texts, counters and pictures, the timer's ticks and format, how each
// kind ends, the mended resume tick, the reward rule, and the results page shown once.
#include "enemies/createaiplayer.h"
#include "race_fixture.h"
#include "traffic/movingaicar.h"

namespace ts::testing {
namespace {

Missiondata Kind(ts::Missiontype t, int target, float time = 0, int reward = 250) {
  Missiondata m;
  m.Currentmissintype = t;
  m.Missiontime = time;
  m.EnemyBasicTargetValue = m.EnemyMainTargetValue = target;
  m.Missionrewardvalue = reward;
  return m;
}

class Missions : public RaceTest {
 protected:
  // A mission race whose mission `number` is `m`, given before its set-up 1 s in.
  void LoadMission(const Missiondata& m, int number = 0) {
    Menupage::Missionmode = true;
    UIcontrol::Missionnumber = number;
    Load();
    start_ = Time::time();
    ui().Allmissions.assign(static_cast<std::size_t>(number) + 1, Missiondata{});
    ui().Allmissions[static_cast<std::size_t>(number)] = m;
  }
  // Runs to `t` game seconds after the interface's start.
  void At(double t) {
    while (Time::time() - start_ < t - 1e-9) Step(1);
  }
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
  bool Shown(Graphic* g) { return g && g->gameObject().activeSelf(); }
  void Crash() {
    bike().Dontcrashnow = false;
    bike().DecreasePlayerHealth(100);
  }
  bool ResultsShown() { return Shown(ui().Levelcompleteset); }

  double start_ = 0;
};

TEST_F(Missions, ATargetOfZeroCompletesAtTheSetUp) {
  LoadMission(Kind(ts::Missiontype::DestroyBasic, 0));
  At(0.95);
  EXPECT_FALSE(bike().Missionfinished);
  At(1.05);
  EXPECT_TRUE(bike().Missionfinished);
  EXPECT_EQ(ui().MissionText->text, "MISSION COMPLETED!");
  EXPECT_TRUE(bike().Dontcrashnow);
  EXPECT_FALSE(ui().Challengefailed);
  // Banner at 1.5 s, the race stopped at 3 s and the results at 4 s after the announcement.
  ui().Missionobj->SetActive(false);
  At(2.45);
  EXPECT_FALSE(Shown(ui().Missionobj));
  At(2.55);
  EXPECT_TRUE(Shown(ui().Missionobj));
  At(3.95);
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  At(4.05);
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_FALSE(ResultsShown());
  At(5.05);
  EXPECT_TRUE(ResultsShown());
  EXPECT_EQ(ui().RetryRNextBtn->text, "NEXT CHALLENGE");
}

struct TextCase {
  Missiondata m;
  int index;  // EnemyIndexForUI of the mission's enemy list
  const char* text;
  const char* counter;  // the kill counter, or the timer for a survival mission
  int picture;          // the main target's picture in TargetMainCars, -1 for none
};

TEST_F(Missions, TheSetUpWritesTheObjectiveItsCounterAndItsPicture) {
  using T = ts::Missiontype;
  const TextCase cases[] = {
      {Kind(T::DestroyBasic, 10), 4, "Destroy 10 Enemies", "0/10", -1},
      {Kind(T::DestroyBasic, 1), 4, "Destroy 1 Enemies", "0/1", -1},
      {Kind(T::DestoryMain, 1), 10, "Destory 1 Police Helicopter", "0/1", 10},
      {Kind(T::DestoryMain, 2), 10, "Destory 2 Police Helicopters", "0/2", 10},
      {Kind(T::DestoryMain, 3), 4, "Destory 3 Enemies", "0/3", 4},
      {Kind(T::DestoryMain, 1), 0, "Destory 1 Enemy", "0/1", 0},
      {Kind(T::DestoryMain, 1), 8, "Destory 1 Police Car", "0/1", 8},
      {Kind(T::DestoryMain, 2), 8, "Destory 2 Police Cars", "0/2", 8},
      {Kind(T::DestoryMain, 1), 9, "Destory 1 Petrol Tank", "0/1", 9},
      {Kind(T::DestoryMain, 4), 9, "Destory 4 Petrol Tanks", "0/4", 9},
      // No picture of its own: a rider, as its unit word says.
      {Kind(T::DestoryMain, 2), 12, "Destory 2 Enemies", "0/2", 0},
      {Kind(T::Survive, 0, 60), 4, "Survive for 60 Seconds", "1:00", -1},
      {Kind(T::BasicInTime, 5, 45.5f), 4, "Destroy 5 Enemies in 45.5 Seconds", "0/5", -1},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    LoadMission(c.m, 2);
    // The enemy spawner's list for the same mission number gives the picture.
    auto* spawner = CreateObject("CreateAIplayer")->AddComponent<CreateAIplayer>();
    spawner->EnemyGenerateList.resize(3);
    spawner->EnemyGenerateList[2].EnemyIndexForUI = c.index;
    At(1.05);
    EXPECT_EQ(ui().MissionText->text, c.text);
    const T kind = c.m.Currentmissintype;
    const bool basic = kind == T::DestroyBasic || kind == T::BasicInTime;
    const bool main = kind == T::DestoryMain;
    EXPECT_EQ(ui().Missiontype, static_cast<int>(kind));
    EXPECT_EQ(Shown(ui().MissionBasicEnemyObj), basic);
    EXPECT_EQ(Shown(ui().TargetBasicCar.Get()), basic);
    EXPECT_EQ(Shown(ui().MissionMainEnemyObj), main);
    EXPECT_EQ(Shown(ui().TargetMainCar.Get()), main);
    EXPECT_EQ(Shown(ui().Missiontimerobj), IsTimed(kind));
    const Handle<Text>& counter = basic  ? ui().MissionBasicEnemyTxt
                                  : main ? ui().MissionMainEnemeyTxt
                                         : ui().Missiontimershowtext;
    EXPECT_EQ(counter->text, c.counter);
    if (c.picture >= 0) {
      EXPECT_TRUE(ui().TargetMainCar->sprite ==
                  ui().TargetMainCars[static_cast<std::size_t>(c.picture)]);
    }
    // A survival timer takes the main counter's place, a race against the clock the dummy's.
    if (IsTimed(kind)) {
      const auto& place = kind == T::Survive ? ui().MissionMainEnemyObj : ui().MissionTimerDummy;
      EXPECT_EQ(ui().Missiontimerobj->transform().localPosition(),
                place->transform().localPosition());
    }
  }
  // The pictures differ by kind, and every index from 0 to 7 is a rider.
  const auto& pictures = ui().TargetMainCars;
  ASSERT_EQ(pictures.size(), 11u);
  for (std::size_t i = 1; i < 8; ++i) EXPECT_TRUE(pictures[i] == pictures[0]);
  EXPECT_FALSE(pictures[8] == pictures[0]);
  EXPECT_FALSE(pictures[9] == pictures[8]);
  EXPECT_FALSE(pictures[10] == pictures[9]);
}

TEST_F(Missions, ASurvivalMinuteTicksFirstAtSevenSecondsAndCompletesSixtyFiveAfterItsSetUp) {
  LoadMission(Kind(ts::Missiontype::Survive, 0, 60));
  At(6.95);
  EXPECT_FLOAT_EQ(ui().Missiontimervalue, 60);
  At(7.05);
  EXPECT_FLOAT_EQ(ui().Missiontimervalue, 59);
  EXPECT_EQ(ui().Missiontimershowtext->text, "0:59");
  At(65.95);
  EXPECT_EQ(ui().Missiontimershowtext->text, "0:01");
  EXPECT_FALSE(bike().Missionfinished);
  EXPECT_FALSE(bike().Dontcrashnow);
  At(66.05);
  EXPECT_TRUE(bike().Missionfinished);
  EXPECT_TRUE(bike().Dontcrashnow);  // shielded for good
  EXPECT_EQ(ui().MissionText->text, "MISSION COMPLETED!");
  EXPECT_FALSE(Shown(ui().Missiontimerobj));
  // The timer was cancelled: it ticks no further.
  At(70.05);
  EXPECT_FLOAT_EQ(ui().Missiontimervalue, 0);
  EXPECT_TRUE(ResultsShown());
}

TEST_F(Missions, TheTimerShowsMinutesAndSecondsInTwoDigits) {
  Ride();
  ui().Missiontype = 2;
  const std::pair<float, const char*> cases[] = {{126, "2:05"}, {61, "1:00"},    {31, "0:30"},
                                                 {2, "0:01"},   {46.5f, "0:45"}, {600, "9:59"}};
  for (const auto& [before, text] : cases) {
    ui().Missiontimervalue = before;
    ui().Showmissiontimer();
    EXPECT_EQ(ui().Missiontimershowtext->text, text) << before;
  }
}

struct CrashCase {
  double crash_at;  // seconds after the interface's start
  bool lost;        // the resume offer runs out before the survival time is over
};

// One outcome per race: whichever comes first, the survival time over (66 s) or the offer
// running out (9 s after the crash), decides the banner, the page, the reward and the unlock.
TEST_F(Missions, ACrashDoesNotStopTheSurvivalTimerAndTheFirstEndToComeDecides) {
  for (const CrashCase c : {CrashCase{55, true}, CrashCase{60, false}, CrashCase{63, false}}) {
    SCOPED_TRACE(c.crash_at);
    PlayerPrefs::SetInt("CarsTotalchallengesunlocked", 1);
    PlayerPrefs::SetInt("CarsTotalcash", 0);
    LoadMission(Kind(ts::Missiontype::Survive, 0, 60, 250));
    Gamecontrol::Collectedcoins = 7;
    At(c.crash_at);
    Crash();
    At(66.05);
    EXPECT_EQ(ui().mission_completed, !c.lost);
    // Completed while the offer was open or still to come: the offer closes with nothing to
    // resume.
    EXPECT_FALSE(Shown(ui().Resumpageset));
    At(78);
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(ui().results_pay_outs, 1);
    EXPECT_EQ(ui().Challengefailed, c.lost);
    EXPECT_EQ(Shown(ui().YouLossObj), c.lost);
    EXPECT_EQ(ui().RetryRNextBtn->text, c.lost ? "TRY AGAIN" : "NEXT CHALLENGE");
    EXPECT_EQ(ui().MissionText->text == "MISSION COMPLETED!", !c.lost);
    EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalchallengesunlocked"), c.lost ? 1 : 2);
    EXPECT_EQ(Upgradepage::CheckCash(), c.lost ? 7 : 257);
  }
}

// The same in a kill mission: after a crash at 10 s the offer opens at 14 s and runs out at 19 s.
// The last kill landing while it is open wins (the offer closes; the results come 4 s later);
// one landing after the offer ran out and showed the loss changes nothing.
TEST_F(Missions, AKillDuringTheOfferWinsAndOneAfterTheLossChangesNothing) {
  struct Case {
    double kill_at;
    bool won;
  };
  for (const Case c : {Case{16, true}, Case{19.1, false}}) {
    SCOPED_TRACE(c.kill_at);
    PlayerPrefs::SetInt("CarsTotalchallengesunlocked", 1);
    PlayerPrefs::SetInt("CarsTotalcash", 0);
    LoadMission(Kind(ts::Missiontype::DestroyBasic, 1, 0, 300));
    At(10);
    Crash();
    At(c.kill_at);
    ASSERT_EQ(ResultsShown(), !c.won);
    ++ui().TotalBasicEnemiesKilled;
    ui().SetKilledCount();
    Step(1);  // the announcement is a delayed call with no delay
    EXPECT_FALSE(Shown(ui().Resumpageset));
    At(25);
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(ui().mission_completed, c.won);
    EXPECT_EQ(ui().Challengefailed, !c.won);
    EXPECT_EQ(ui().RetryRNextBtn->text, c.won ? "NEXT CHALLENGE" : "TRY AGAIN");
    EXPECT_EQ(ui().MissionText->text == "MISSION COMPLETED!", c.won);
    EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalchallengesunlocked"), c.won ? 2 : 1);
    EXPECT_EQ(Upgradepage::CheckCash(), c.won ? 300 : 0);
    EXPECT_EQ(ui().results_pay_outs, 1);
  }
}

TEST_F(Missions, ARaceAgainstTheClockRunningOutShowsTheCrashScreenWithoutACrash) {
  LoadMission(Kind(ts::Missiontype::BasicInTime, 3, 10));
  At(15.95);
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  At(16.05);  // the tick at 16 s takes the time to 0
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_TRUE(Shown(ui().Glasseffectimage.Get()));
  EXPECT_FALSE(bike().IsCrashed);
  EXPECT_EQ(bike().crashes, 0);
  At(18.05);
  EXPECT_TRUE(Shown(ui().Resumpageset));
  At(23.2);
  EXPECT_TRUE(ResultsShown());
  EXPECT_TRUE(ui().Challengefailed);
  EXPECT_TRUE(Shown(ui().YouLossObj));
  EXPECT_FALSE(ui().mission_completed);
}

// A resume by video gives 20 s; one tick runs from then on, whether the time had run out or a
// crash came first with the tick still running.
TEST_F(Missions, AResumeByVideoGivesTwentySecondsThatFallOneASecond) {
  struct Case {
    const char* name;
    float time;   // on the mission clock
    double stop;  // when the race stops: the time-out or a crash
    bool crash;
    int resumes;
  };
  for (const Case c :
       {Case{"after a time-out", 10, 16, false, 1}, Case{"after a crash", 100, 20, true, 1},
        Case{"after two crashes", 100, 20, true, 2}}) {
    SCOPED_TRACE(c.name);
    LoadMission(Kind(ts::Missiontype::BasicInTime, 5, c.time));
    double stop = c.stop;
    for (int r = 0; r < c.resumes; ++r) {
      At(stop);
      if (c.crash) Crash();
      const double offer = stop + (c.crash ? 4 : 2);
      At(offer + 0.05);
      ASSERT_TRUE(Shown(ui().Resumpageset));
      ui().OnResumeVideo(true);
      EXPECT_FLOAT_EQ(ui().Missiontimervalue, 20);
      At(offer + 5.9);
      EXPECT_FLOAT_EQ(ui().Missiontimervalue, 20);
      At(offer + 6.5);
      EXPECT_FLOAT_EQ(ui().Missiontimervalue, 19);
      At(offer + 9.5);
      EXPECT_FLOAT_EQ(ui().Missiontimervalue, 16);
      stop = offer + 10;  // the bike rides again: resumed 5 s after the video, shield gone
    }
  }
}

TEST_F(Missions, TrafficKillsNeverCompleteAMission) {
  LoadMission(Kind(ts::Missiontype::DestroyBasic, 1));
  At(5.2);
  GameObject* root = Instantiate("Prefabs/Vehicle1", BikePos() + Vec3{0, 0, 40}, Quat::Identity());
  ASSERT_TRUE(root);
  auto* car = root->GetComponentInChildren<MovingAICar>(true);
  ASSERT_TRUE(car);
  car->DecreasePlayerHealth(100.0f, true);  // the player's shot
  EXPECT_EQ(ui().TotalTrafficKilledCount, 1);
  EXPECT_EQ(ui().MissionBasicEnemyTxt->text, "0/1");
  EXPECT_FALSE(bike().Missionfinished);
  // A basic enemy's does.
  ++ui().TotalBasicEnemiesKilled;
  ui().SetKilledCount();
  EXPECT_EQ(ui().MissionBasicEnemyTxt->text, "1/1");
  EXPECT_TRUE(bike().Missionfinished);
}

struct RewardCase {
  int unlocked;  // "CarsTotalchallengesunlocked" before
  int mission;
  bool paid;
  int after;  // "CarsTotalchallengesunlocked" after
};

TEST_F(Missions, OnlyTheNewestUnlockedMissionPaysItsRewardAndUnlocksTheNext) {
  // A negative count (no build writes one) reads as none unlocked.
  for (const RewardCase c :
       {RewardCase{1, 0, true, 2}, RewardCase{3, 0, false, 3}, RewardCase{3, 1, false, 3},
        RewardCase{3, 2, true, 4}, RewardCase{-5, 0, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.unlocked << " unlocked, mission " << c.mission);
    PlayerPrefs::SetInt("CarsTotalcash", 0);
    PlayerPrefs::SetInt("CarsTotalchallengesunlocked", c.unlocked);
    LoadMission(Kind(ts::Missiontype::DestroyBasic, 3, 0, 300), c.mission);
    At(5.2);
    Gamecontrol::Collectedcoins = 37;
    ui().ShowmissionFinished();
    EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalchallengesunlocked"), c.after);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 37 + (c.paid ? 300 : 0));
    // The unlock is stored at once; the coins only with the results page 4 s later.
    EXPECT_EQ(Upgradepage::CheckCash(), 0);
    Seconds(4.1);
    EXPECT_EQ(Upgradepage::CheckCash(), 37 + (c.paid ? 300 : 0));
    // The page names each addition: the coins ridden and, when paid, the reward.
    EXPECT_EQ(ui().Collectedcoins->text, "37");
    EXPECT_EQ(ui().Missionrewardtext->gameObject().activeInHierarchy(), c.paid);
    if (c.paid) {
      EXPECT_EQ(ui().Missionrewardtext->text, "300");
    }
  }
}

TEST_F(Missions, TheResultsPageShowsOnceAndHidesTheResumeOffer) {
  LoadMission(Kind(ts::Missiontype::DestroyBasic, 3));
  At(10);
  Crash();
  At(14.05);
  ASSERT_TRUE(Shown(ui().Resumpageset));
  // A shot still in flight completes the mission while the offer runs.
  ui().TotalBasicEnemiesKilled = 3;
  ui().SetKilledCount();
  At(18.1);  // the results, before the offer would have run out at 19 s
  EXPECT_TRUE(ResultsShown());
  EXPECT_FALSE(Shown(ui().Resumpageset));
  EXPECT_EQ(ui().RetryRNextBtn->text, "NEXT CHALLENGE");
  At(25);
  EXPECT_FALSE(Shown(ui().YouLossObj));
  // A later call changes nothing: no second layout, pay-out or music.
  Gamecontrol::Collectedcoins += 50;
  ui().Challengefailed = true;
  ui().Playbgaudiosource->Stop();
  ui().Showresultspage();
  EXPECT_EQ(ui().RetryRNextBtn->text, "NEXT CHALLENGE");
  EXPECT_FALSE(ui().Playbgaudiosource->isPlaying());
  EXPECT_EQ(ui().results_pay_outs, 1);
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "results page already shown"));
}

}  // namespace
}  // namespace ts::testing
