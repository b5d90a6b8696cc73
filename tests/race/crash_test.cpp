// SPDX-License-Identifier: MIT
// Contacts, triggers, health, the crash timeline with its guards, and the resume with its shield.
#include "race_fixture.h"

#include <fmt/format.h>

#include "core/damagereceiver.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "platform/resources.h"
#include "traffic/movingaicar.h"

namespace ts::testing {
namespace {

// Tests start with the bike already riding, so an obstacle placed a few units ahead is met within
// a few steps.
class Crash : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
  // Rides until the bike's health changes, at most `steps` steps.
  void RideUntilHit(int steps = 100) {
    // Any change of health ends the ride. Reaching the step limit is not reported, so callers
    // check the health themselves, and a contact that costs nothing uses up all the steps.
    const float h = bike().PlayerHealth;
    for (int i = 0; i < steps && bike().PlayerHealth == h; ++i) Step(1);
  }
  GameManager& registry() { return *GameManager::Instance.Get(); }
  // An empty handle counts as not shown.
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
  // The bar shows health as its horizontal scale, from 0 to 1.
  double BarScale() { return bike().PlayerHealthRef->PlayerHealthBar->transform().localScale().x; }
};

TEST_F(Crash, AVehicleHitCostsTwentyAndPushesBack) {
  Obstacle("AI", 4);
  RideUntilHit();
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 80);
  EXPECT_FALSE(bike().IsCrashed);
  // 100 less 20 leaves 80, so the bar stands at 0.8 of its length.
  EXPECT_NEAR(BarScale(), 0.8, 1e-9);
  EXPECT_EQ(cam().Cameranim->triggerCount("Shakeslight"), 1);
  EXPECT_TRUE(bike().Crashsound->isPlaying());
}

// A receiver of another kind under an "AI" body, counting what reaches it.
class Stranger : public Component, public DamageReceiver {
 public:
  // Any kind but the traffic one would do here: the ram has to look at the kind, not merely find a
  // receiver.
  Receiverkind Kind() const override { return Receiverkind::Rider; }
  // Both overloads count, so damage arriving through either one shows up in the test.
  void DecreasePlayerHealth(bool) override { ++hits; }
  void DecreasePlayerHealth(float, bool) override { ++hits; }
  int hits = 0;
};

TEST_F(Crash, RammingTrafficCostsTheVehicleFiftyWithoutAKill) {
  GameObject* root = Instantiate("Prefabs/Vehicle1", BikePos() + Vec3{0, 0, 8}, Quat::Identity());
  ASSERT_TRUE(root);
  auto* car = root->GetComponentInChildren<MovingAICar>();
  ASSERT_TRUE(car);
  RideUntilHit();
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 80);
  EXPECT_EQ(car->PlayerHealth, 50);
  // The vehicle survives the ram with 50 health, so the kill counter must not move.
  EXPECT_EQ(ui().TotalTrafficKilledCount, 0);
}

TEST_F(Crash, RammingAnythingButTrafficHurtsOnlyTheBike) {
  GameObject* rider = Obstacle("AI", 4);
  auto* receiver = rider->AddComponent<Stranger>();
  RideUntilHit();
  // The bike still pays its 20, which proves that the contact took place and that zero hits on the
  // receiver is not just a miss.
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 80);
  EXPECT_EQ(receiver->hits, 0);
}

TEST_F(Crash, ShotMasksReachTheLayersEachSideIsBuiltOn) {
  GameObject* root = Instantiate("Prefabs/Vehicle1", BikePos() + Vec3{0, 0, 80}, Quat::Identity());
  auto* car = root->GetComponentInChildren<MovingAICar>();
  Step();
  // A mask holds one bit per layer, so it reaches an object when the bit of that object's layer is
  // set.
  const auto on = [](LayerMask mask, const GameObject& o) {
    return (mask & Layers::Mask(o.layer())) != 0;
  };
  const GameObject& bike_box = bike().ColliderObj->gameObject();
  EXPECT_TRUE(on(registry().AILayerMask, *car->Bodyobj));
  EXPECT_FALSE(on(registry().AILayerMask, bike_box));
  EXPECT_TRUE(on(registry().PlayerLayerMask, bike_box));
  // Each side's mask must also leave out its own layer, otherwise shots could land on the side
  // that fired them.
  EXPECT_FALSE(on(registry().PlayerLayerMask, *car->Bodyobj));
  // The forward probe sees bodies, never its own wheels.
  EXPECT_TRUE(on(car->_Layermaskval, *car->Bodyobj));
  EXPECT_FALSE(on(car->_Layermaskval, car->FrontLeftWheel->gameObject()));
}

TEST_F(Crash, AVehicleHitAtTwentyStartsTheCrash) {
  // The hit takes exactly what is left, 20 - 20 = 0, which checks that zero itself counts as a
  // crash and not only a value below it.
  bike().PlayerHealth = 20;
  Obstacle("AI", 4);
  RideUntilHit();
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 0);
  EXPECT_TRUE(bike().IsCrashed);
}

TEST_F(Crash, ABarricadeTakesEverythingAndLosesItsFirstChild) {
  GameObject* barricade = Obstacle("barricade", 4);
  // The only child, so it is the first one, which the contact switches off.
  GameObject* look = CreateObject("Planks", &barricade->transform());
  RideUntilHit();
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 0);
  EXPECT_TRUE(bike().IsCrashed);
  EXPECT_FALSE(look->activeSelf());
}

TEST_F(Crash, ABarrelCostsOneAndIsThrownUpAndAwayFromTheCentre) {
  for (double side : {-1.0, 1.0}) {
    // Restores the point lost to the previous barrel, so both rounds expect 100 - 1 = 99.
    bike().PlayerHealth = 100;
    GameObject* barrel = Obstacle("barrel", 4, {1, 1.4, 1}, true, side * 0.6);
    auto* rb = barrel->GetComponent<Rigidbody>();
    RideUntilHit();
    EXPECT_FLOAT_EQ(bike().PlayerHealth, 99) << side;
    EXPECT_TRUE(rb->useGravity());
    // The throw shows in the velocity only once a further step has run.
    Step(1);
    EXPECT_GT(rb->velocity().y, 1) << side;
    // Multiplying by the side lets one check serve both directions: a barrel at -0.6 must move at
    // less than -1, one at +0.6 at more than 1.
    EXPECT_GT(rb->velocity().x * side, 1) << side;
    Destroy(barrel);
    // Lets the old barrel go and the bike ride on before the next one is placed.
    Step(20);
  }
}

TEST_F(Crash, OtherContactsOnlyShakeAndOnlyWhenNotBoosting) {
  Obstacle("Untagged", 4);
  // This contact costs no health, so all 40 steps run, enough to ride into the obstacle.
  RideUntilHit(40);
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 100);
  EXPECT_EQ(cam().Cameranim->triggerCount("Shakeslight"), 1);
}

TEST_F(Crash, HealthArithmeticKeepsWholePointsOnTheBarAndStopsAtZero) {
  // The hits add up from one row to the next: 100 - 0.5 = 99.5, then 99.25, then 50, and the hit
  // of 80 stops at 0 instead of -30. The bar drops the fraction, so 99.5 and 99.25 both show 0.99.
  struct Case {
    float hit, health;
    double bar;
  } cases[] = {
      {0.5f, 99.5f, 0.99}, {0.25f, 99.25f, 0.99}, {49.25f, 50, 0.5}, {80, 0, 0}, {5, 0, 0}};
  for (const Case& c : cases) {
    bike().DecreasePlayerHealth(c.hit);
    EXPECT_FLOAT_EQ(bike().PlayerHealth, c.health);
    EXPECT_NEAR(BarScale(), c.bar, 1e-9);
  }
  bike().DecreasePlayerHealth();
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 0);
}

TEST_F(Crash, TheCrashTimeline) {
  // Placed under the Traffic object so that the freeze during the crash reaches it. Gravity is off
  // to keep it from falling meanwhile.
  GameObject* car = CreateObject("Car", &FindObject("Traffic")->transform());
  car->AddComponent<Rigidbody>()->SetUseGravity(false);
  bike().DecreasePlayerHealth(100);
  ASSERT_TRUE(bike().IsCrashed);
  const Vec3 at = BikePos();
  EXPECT_EQ(registry().CarBlastIndex, 0);
  EXPECT_TRUE(Shown(registry().CarBlastEffect[0]));
  EXPECT_EQ(registry().CarBlastEffect[0]->transform().parent(), &bike().transform());
  EXPECT_NEAR(Distance(registry().CarBlastEffect[0]->transform().position(), at + Vec3{0, 2, 0}), 0,
              1e-9);
  EXPECT_FALSE(Shown(registry().Blasteffect));
  // The waits add up to 0.32, 0.52, 2.02, 3.02 and 4.02 s, each just past the event it checks, so
  // changing one shifts all the later checks.
  Seconds(0.32);
  EXPECT_TRUE(Shown(registry().Blasteffect));
  Seconds(0.2);  // thrown at 0.4 s
  EXPECT_GT(body().velocity().y, 1);
  // A thrown bike rides at nothing, whatever its body tumbles at.
  EXPECT_EQ(ui().Bikespeedtext->text, "0");
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  Seconds(1.5);  // 2 s: stopped, crash screen
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_FALSE(Gamecontrol::Magnetpower);
  EXPECT_TRUE(body().isKinematic());
  EXPECT_FALSE(Shown(registry().CarBlastEffect[0]));
  EXPECT_TRUE(ui().Glasseffectimage->gameObject().activeSelf());
  EXPECT_FALSE(Shown(ui().Ingamecontrols));
  // Stopping the game does not freeze traffic yet; that follows a second later.
  EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
  Seconds(1.0);  // 3 s: traffic frozen
  EXPECT_TRUE(car->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(Shown(ui().Resumpageset));
  Seconds(1.0);  // 4 s: resume offer
  EXPECT_TRUE(Shown(ui().Resumpageset));
  EXPECT_FALSE(ui().Glasseffectimage->gameObject().activeSelf());
  EXPECT_TRUE(Shown(ui().Ingamecontrols));
  // The resume position is where the crash began, not where the thrown bike came to rest.
  EXPECT_EQ(bike().PlayerFinalPos, at);
  EXPECT_EQ(ui().Bikespeedtext->text, "0");
}

TEST_F(Crash, ASecondHitDuringTheCrashDoesNotCrashAgain) {
  bike().DecreasePlayerHealth(100);
  Step(5);
  bike().DecreasePlayerHealth(100);
  bike().DecreasePlayerHealth();
  // Still the first effect: a second crash would have lent the next one and moved the index to 1.
  EXPECT_EQ(registry().CarBlastIndex, 0);
  Seconds(4.2);
  EXPECT_TRUE(Shown(ui().Resumpageset));
}

TEST_F(Crash, ACrashWhileStoppedOffersNoResume) {
  // The race is already stopped when the health runs out, so the crash must lead neither to the
  // resume offer nor to a lasting glass effect.
  bike().Stopgamenow();
  bike().DecreasePlayerHealth(100);
  Seconds(4.5);
  EXPECT_FALSE(Shown(ui().Resumpageset));
  EXPECT_FALSE(ui().Glasseffectimage->gameObject().activeSelf());
}

TEST_F(Crash, BlastEffectsAreLentInTurn) {
  GameManager& gm = registry();
  const int n = static_cast<int>(gm.CarBlastEffect.size());
  ASSERT_GE(n, 2);
  // The index names the effect lent last. Starting at -1 makes the first loan effect 0, and after
  // n loans it wraps back to 0.
  EXPECT_EQ(gm.CarBlastIndex, -1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(gm.NextBlastIndex(), i);
  EXPECT_EQ(gm.NextBlastIndex(), 0);
}

TEST_F(Crash, TheCrashEndingLeavesANewerCrashsBlastAlight) {
  bike().DecreasePlayerHealth(100);
  GameManager& gm = registry();
  const int mine = bike().CarBlastEffectIndex;
  // Wrecks crashing after the bike take every effect in turn, the bike's last.
  GameObject* wreck = CreateObject("Wreck");
  int taken = -1;
  // As many loans as there are effects bring the turn back to the bike's own. With three effects
  // and the bike on 0, the wreck gets 1, 2 and then 0.
  for (std::size_t i = 0; i < gm.CarBlastEffect.size(); ++i)
    taken = gm.LendBlastEffect(wreck->transform(), {0, 1, 0});
  ASSERT_EQ(taken, mine);
  Seconds(2.1);  // the bike's crash is over
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  // The ending crash may only put out an effect that is still on the bike; this one now hangs on
  // the wreck.
  EXPECT_TRUE(Shown(gm.CarBlastEffect[static_cast<std::size_t>(mine)]));
  EXPECT_EQ(gm.CarBlastEffect[static_cast<std::size_t>(mine)]->transform().parent(),
            &wreck->transform());
}

TEST_F(Crash, AWatchedVideoResumesWithFullHealthAndAThreeSecondShield) {
  bike().DecreasePlayerHealth(100);
  // Read right after the fatal hit, before the throw moves the bike, as the place where the resume
  // must put it back.
  const Vec3 at = bike().PlayerFinalPos;
  Seconds(4.5);
  ui().OnResumeVideo(false);  // not watched to the end: the offer stays
  EXPECT_TRUE(Shown(ui().Resumpageset));
  ui().OnResumeVideo(true);
  const double resumed_at = ctx_.clock().time;
  EXPECT_FALSE(Shown(ui().Resumpageset));
  Seconds(4.9);
  EXPECT_TRUE(bike().IsCrashed);
  // Steps singly to find the moment of the resume, which is then measured against the 5 s.
  for (int i = 0; i < 20 && bike().IsCrashed; ++i) Step(1);  // 5 s after the interface's
  EXPECT_FALSE(bike().IsCrashed);
  EXPECT_NEAR(ctx_.clock().time - resumed_at, 5, 0.05);
  EXPECT_NEAR((BikePos() - at).Length(), 0, 0.05);
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 100);
  EXPECT_NEAR(BarScale(), 1, 1e-9);
  EXPECT_TRUE(bike().Dontcrashnow);
  EXPECT_TRUE(Shown(bike().Shieldobj));
  EXPECT_FALSE(body().isKinematic());
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, 0);
  // The countdown started with the resume ends just after it and lets the bike ride again.
  Step(2);
  EXPECT_FALSE(Gamecontrol::Intronow);
  Step(10);
  EXPECT_GT(BikePos().z, at.z + 2);
  // Unshielded, this barricade would take all the health. Here the health never changes, so the
  // ride lasts all 100 steps and carries the bike through.
  Obstacle("barricade", 4);
  RideUntilHit(100);
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 100);  // shielded
  Seconds(3);
  EXPECT_FALSE(bike().Dontcrashnow);
  EXPECT_FALSE(Shown(bike().Shieldobj));
}

TEST_F(Crash, TriggersCountCoinsAndDummiesAndOvertakes) {
  GameObject* coin = Trigger("Coin", 3);
  GameObject* dummy = Trigger("Dummycoin", 8);
  // The dummy lies behind the coin, so once it has gone both have been passed.
  for (int i = 0; i < 30 && dummy->activeSelf(); ++i) Step(1);
  EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
  EXPECT_TRUE(coin->activeSelf());
  // A collected coin stays active and is only shrunk to nothing, while a dummy is switched off.
  EXPECT_EQ(coin->transform().localScale(), Vec3::Zero());
  EXPECT_FALSE(dummy->activeSelf());
  EXPECT_EQ(ui().Ingamecollectedcoins->text, "1");
  int sparkles = 0;
  for (auto& fx : bike().Coineffect) sparkles += fx->activeSelf();
  // Coin and dummy each light a sparkle, though only the real coin is counted.
  EXPECT_EQ(sparkles, 2);

  GameObject* overtake = Trigger("Scoretrigger", 3);
  for (int i = 0; i < 30 && overtake->activeSelf(); ++i) Step(1);
  EXPECT_FALSE(overtake->activeSelf());
  EXPECT_GE(bike().value, 3);
  EXPECT_LE(bike().value, 9);
  EXPECT_FLOAT_EQ(bike().Boostercount, 10);
  EXPECT_EQ(ui().Scoretexts[0]->text, fmt::format("+{}", bike().value));

  GameObject* booster = Trigger("Booster", 3);
  GameObject* magnet = Trigger("Magnet", 8);
  for (int i = 0; i < 30 && magnet->activeSelf(); ++i) Step(1);
  EXPECT_FALSE(booster->activeSelf());
  // The pickup adds 30 to the 10 that the overtake gave.
  EXPECT_FLOAT_EQ(bike().Boostercount, 40);
  EXPECT_TRUE(Gamecontrol::Magnetpower);
}

TEST_F(Crash, EveryTwentiethCoinPlaysTheCoinLine) {
  // Silences any line still playing from the start of the ride, which would make the check after
  // 19 coins fail.
  bike().Playervoicesource->Stop();
  for (int i = 0; i < 19; ++i) bike().CheckCoincollectfunc();
  EXPECT_FALSE(bike().Playervoicesource->isPlaying());
  bike().CheckCoincollectfunc();
  EXPECT_EQ(bike().Playervoicesource->clip()->name(), "voice_yeah");
  EXPECT_TRUE(bike().Playervoicesource->isPlaying());
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

class Rules : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
};

// The bike's part of the head-to-head finish; the announcement is the interface's.
TEST_F(Rules, TheCheckpointIsAWinWhenReachedFirst) {
  // The first number is how many have crossed the line before the bike: 0 means it wins, 1 means
  // it comes second and fails.
  struct Case {
    int before;
    bool failed;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    // The previous round left this set, so it is cleared to let the second crossing count as a new
    // finish.
    bike().Missionfinished = false;
    ui().Playerpostion = c.before;
    // Set to failed beforehand, so a win has to clear it actively.
    ui().Challengefailed = true;
    GameObject* line = Trigger("Multiplayercheckpoint", 3);
    Step(20);
    EXPECT_EQ(ui().Playerpostion, c.before + 1);
    EXPECT_EQ(ui().Challengefailed, c.failed) << c.before;
    EXPECT_TRUE(bike().Missionfinished);
    Destroy(line);
  }
}

TEST_F(Rules, AMetKillTargetShieldsTheBikeForTheRestOfTheRace) {
  ui().Missiontype = 0;
  ui().BasicEnemyKillTarget = 10;
  ui().TotalBasicEnemiesKilled = 3;
  bike().CheckMissionFinish();
  EXPECT_EQ(ui().MissionBasicEnemyTxt->text, "3/10");
  EXPECT_FALSE(bike().Dontcrashnow);
  ui().TotalBasicEnemiesKilled = 10;
  bike().CheckMissionFinish();
  EXPECT_TRUE(bike().Dontcrashnow);
  EXPECT_TRUE(bike().Shieldobj->activeSelf());
  EXPECT_TRUE(bike().Missionfinished);
  // Longer than the 3 s resume shield, to show that this one does not run out.
  Seconds(5);
  EXPECT_TRUE(bike().Dontcrashnow);
  // Survival missions and endless races have no kill target.
  ui().Missiontype = 2;
  // A marker text: if it is still there after the call, the mission text was not rewritten.
  ui().MissionMainEnemeyTxt->text = "x";
  bike().CheckMissionFinish();
  EXPECT_EQ(ui().MissionMainEnemeyTxt->text, "x");
}

TEST_F(Rules, DownforcePushesDownScoresAndRefills) {
  // Switched off first, so finding it active later can only be the work of this call.
  ui().Experttextobj->SetActive(false);
  bike().Downforce();
  EXPECT_FLOAT_EQ(bike().Boostercount, 10);
  EXPECT_TRUE(ui().Scoretexts[0]->gameObject().activeSelf());
  const std::string& t = ui().Scoretexts[0]->text;
  EXPECT_TRUE(t == "+8" || t == "+9" || t == "+10") << t;
  EXPECT_TRUE(ui().Experttextobj->activeSelf());  // 8 or more always exclaims
}

TEST_F(Rules, TheBigOvertakeLineComesBackEveryTenthBigOvertake) {
  int played = 0;
  for (int i = 0; i < 25; ++i) {
    bike().Playervoicesource->Stop();
    // Clears the clip as well as the sound, or a line left from an earlier round would be counted
    // again.
    bike().Playervoicesource->SetClip(nullptr);
    // An overtake worth at least 7.
    do {
      GameObject* t = Trigger("Scoretrigger", 3);
      for (int s = 0; s < 20 && t->activeSelf(); ++s) Step(1);
      Destroy(t);
    } while (bike().value < 7);
    // The worth of an overtake varies, so the loop above repeats until one reaches 7. Smaller ones
    // must not advance the count, which is why it ends at exactly 25.
    auto& clip = bike().Playervoicesource->clip();
    if (clip && clip->name() == "voice_seeya") ++played;
  }
  EXPECT_EQ(bike().count, 25);
  EXPECT_EQ(played, 3);  // the 1st, 11th and 21st
}

}  // namespace
}  // namespace ts::testing
