// SPDX-License-Identifier: MIT
// Riding: steering in both control modes, the road band, speed and brake, the booster and its
// meter, the magnet and the in-race texts.
#include "race_fixture.h"

#include "platform/animator.h"
#include "platform/audio.h"

namespace ts::testing {
namespace {

class Riding : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
  void Tilt(double x) { ctx_.engine().input().acceleration.x = x; }
  // Quiets the rider so the next voice line can start.
  void Hush() { bike().Playervoicesource->Stop(); }
  std::string VoiceClip() {
    auto& clip = bike().Playervoicesource->clip();
    return clip ? clip->name() : "";
  }
};

TEST_F(Riding, ArrowSteeringStepsToFullLockAndBackWithoutOvershoot) {
  ui().ShowTitlcontrol();
  ASSERT_FALSE(UIcontrol::IsTilt);
  ui().Leftmove();
  Step(100);
  EXPECT_NEAR(Gamecontrol::Steerinput, -0.5, 1e-4);
  Step(100);
  EXPECT_NEAR(Gamecontrol::Steerinput, -1, 1e-4);
  Step(20);
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, -1);  // held at the limit
  ui().Idlenow();
  Step(100);
  EXPECT_NEAR(Gamecontrol::Steerinput, -0.5, 1e-4);
  Step(110);
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, 0);  // back to centre, not past it
  ui().Rightmove();
  Step(40);
  EXPECT_NEAR(Gamecontrol::Steerinput, 0.2, 1e-4);
  // A press always starts from the centre.
  ui().Leftmove();
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, 0);
}

TEST_F(Riding, TiltSteeringFollowsTheSensorWithFullLockAtASixth) {
  struct Case {
    double reading, steer;
  } cases[] = {{0, 0},     {1.0 / 6, 1}, {0.5, 1},    {-1.0 / 6, -1},
               {-0.9, -1}, {0.05, 0.3},  {-0.1, -0.6}};
  for (const Case& c : cases) {
    Tilt(c.reading);
    Step(1);
    EXPECT_NEAR(Gamecontrol::Steerinput, c.steer, 1e-5) << "reading " << c.reading;
  }
}

TEST_F(Riding, StaysInsideTheBandAndStraightensAtTheEdge) {
  Tilt(1);
  const double x0 = BikePos().x;
  Step(1);
  EXPECT_NEAR(BikePos().x - x0, 0.1, 1e-6);  // one lateral step per physics step
  Step(120);
  EXPECT_DOUBLE_EQ(BikePos().x, 5);
  EXPECT_TRUE(bike().Reachedboundarieds);
  Step(150);
  EXPECT_DOUBLE_EQ(BikePos().x, 5);
  // At the limit the chassis turns back to straight and the body stops leaning.
  EXPECT_NEAR(bike().Chasisobj->transform().rotation().EulerAngles().y, 0, 0.5);
  Tilt(-1);
  Step(150);
  EXPECT_DOUBLE_EQ(BikePos().x, -5);
}

TEST_F(Riding, ChassisTurnsAndBodyLeansWithTheSteering) {
  Tilt(0.5);  // full right, short of the edge
  Step(40);
  const Vec3 chassis = bike().Chasisobj->transform().rotation().EulerAngles();
  EXPECT_NEAR(chassis.y, 20, 1);
  Vec3 body = bike().Carbody->transform().rotation().EulerAngles();
  double lean = body.z > 180 ? body.z - 360 : body.z;
  EXPECT_NEAR(lean, -4, 0.5);
}

TEST_F(Riding, BelowFiveSteeringDoesNotMoveTheBike) {
  bike().speed = 4;
  Tilt(1);
  const double x0 = BikePos().x;
  Step(30);
  EXPECT_NEAR(BikePos().x, x0, 1e-9);
}

TEST_F(Riding, BrakingFromCruiseTakesOneAndAHalfSecondsToTen) {
  EXPECT_FLOAT_EQ(bike().speed, 40);
  Hush();
  ui().Deaccel();
  Step(74);
  EXPECT_GT(bike().speed, 10);
  EXPECT_FALSE(bike().BrakeVoicePlayed());
  Step(1);
  EXPECT_NEAR(bike().speed, 10, 1e-3);
  EXPECT_TRUE(bike().BrakeVoicePlayed());
  EXPECT_EQ(VoiceClip(), "voice_whoa");
  Step(100);
  EXPECT_FLOAT_EQ(bike().speed, 10);
  // The body rides at the speed the bike set.
  EXPECT_NEAR(body().velocity().z, 10, 0.01);
}

TEST_F(Riding, BrakingWithTheAccelerateFlagLosesTenPerSecond) {
  ui().Accelnow();
  ui().Deaccel();
  Step(10);
  const float before = bike().speed;
  Step(50);
  EXPECT_NEAR(before - bike().speed, 10, 1e-3);
}

TEST_F(Riding, TheBrakingVoiceLinePlaysOncePerBraking) {
  Hush();
  ui().Deaccel();
  Step(80);
  ASSERT_EQ(VoiceClip(), "voice_whoa");
  Hush();
  bike().Playervoicesource->SetClip(nullptr);
  Step(50);  // still braking at 10: no second line
  EXPECT_EQ(VoiceClip(), "");
  ui().Disablebooster();  // releases the brake and sets accelerate
  Step(1);
  EXPECT_FALSE(bike().BrakeVoicePlayed());
  ui().Deaccel();
  Step(100);
  EXPECT_EQ(VoiceClip(), "voice_whoa");
}

TEST_F(Riding, BoosterSpeedFromCruiseAndFromTheBrake) {
  struct Case {
    float start, expect;
  } cases[] = {{40, 60}, {10, 50}, {35, 55}};
  for (const Case& c : cases) {
    ui().Disablebooster();
    Gamecontrol::Accel = false;
    Step(2);  // the previous run ends
    bike().speed = c.start;
    bike().AddBooster(100);
    ui().BoosterClicked();
    Step(1);
    EXPECT_FLOAT_EQ(bike().Boostermaxspeed, c.expect) << "from " << c.start;
    EXPECT_TRUE(bike().IsBooster);
    Step(2);
    // Without accelerate the boosted speed has faded by a step's 5 x 0.02 when it is ridden.
    EXPECT_NEAR(body().velocity().z, c.expect - 0.1, 0.01) << "from " << c.start;
  }
}

TEST_F(Riding, TheBoosterStillSpeedsTheBikeWhileAccelerateIsSet) {
  // Every arrow and booster release sets Accel; the booster must keep working afterwards.
  ui().Idlenow();
  ASSERT_TRUE(Gamecontrol::Accel);
  bike().AddBooster(100);
  ui().BoosterClicked();
  Step(10);
  EXPECT_NEAR(body().velocity().z, 60, 0.01);
  EXPECT_FLOAT_EQ(cam().offsetzvalue, 5);
  ui().Disablebooster();
  Step(2);
  EXPECT_FALSE(bike().IsBooster);
  EXPECT_FLOAT_EQ(bike().speed, 40);  // released with accelerate set: straight back to cruise
  EXPECT_FLOAT_EQ(cam().offsetzvalue, 0);
  // A second run works the same.
  ui().BoosterClicked();
  Step(10);
  EXPECT_NEAR(body().velocity().z, 60, 0.01);
}

TEST_F(Riding, WithoutAccelerateABoostedSpeedFadesByFivePerSecond) {
  bike().AddBooster(100);
  ui().BoosterClicked();
  Step(5);
  Gamecontrol::Boosterclicked = false;  // let go without the release handler
  Step(1);
  EXPECT_FALSE(bike().IsBooster);
  Step(50);
  EXPECT_NEAR(bike().speed, 60 - 5 * 1.02, 0.01);
}

TEST_F(Riding, AFullMeterLastsTenSecondsAndNeverGoesBelowEmpty) {
  ui().BoosterClicked();
  Step(5);
  EXPECT_FALSE(bike().IsBooster);  // an empty meter does nothing
  EXPECT_FLOAT_EQ(bike().speed, 40);
  bike().AddBooster(100);
  EXPECT_DOUBLE_EQ(ui().Boosterfillimg->fillAmount, 1);
  Step(250);
  EXPECT_NEAR(bike().Boostercount, 50, 1e-3);
  EXPECT_NEAR(ui().Boosterfillimg->fillAmount, 0.5, 1e-5);
  Step(252);
  EXPECT_FLOAT_EQ(bike().Boostercount, 0);
  EXPECT_GE(ui().Boosterfillimg->fillAmount, 0);
  EXPECT_FALSE(bike().IsBooster);
}

TEST_F(Riding, MeterGainsAreClampedToAHundred) {
  bike().AddBooster(95);
  bike().AddBooster(30);
  EXPECT_FLOAT_EQ(bike().Boostercount, 100);
  bike().AddBooster(-250);
  EXPECT_FLOAT_EQ(bike().Boostercount, 0);
}

TEST_F(Riding, ASecondMagnetRestartsTheSevenSeconds) {
  bike().EnableMagnet();
  EXPECT_TRUE(Gamecontrol::Magnetpower);
  EXPECT_TRUE(bike().Magneteffect->activeSelf());
  Seconds(5);
  bike().EnableMagnet();
  Seconds(6);
  EXPECT_TRUE(Gamecontrol::Magnetpower);
  Seconds(1.1);
  EXPECT_FALSE(Gamecontrol::Magnetpower);
  EXPECT_FALSE(bike().Magneteffect->activeSelf());
}

// The road takes nothing off the speed the bike sets, so the distance is exactly the ride.
TEST_F(Riding, CruisesAtItsSpeedAndTheDistanceKeepsUp) {
  Step(25);
  const double z0 = BikePos().z;
  const float d0 = Gamecontrol::Travelleddistance;
  double slowest = 40, fastest = 40;
  for (int i = 0; i < 250; ++i) {
    Step(1);
    slowest = std::min(slowest, body().velocity().z);
    fastest = std::max(fastest, body().velocity().z);
  }
  EXPECT_NEAR(slowest, 40, 0.01);
  EXPECT_NEAR(fastest, 40, 0.01);
  EXPECT_NEAR(BikePos().z - z0, 40 * 5.0, 0.05);
  EXPECT_NEAR(Gamecontrol::Travelleddistance - d0, 40 * 5.0 / 4, 0.0125);
  EXPECT_NEAR(Gamecontrol::Travelleddistance, (BikePos().z - 40 * 0.02 - bike().initialpos) / 4,
              0.01);
}

TEST_F(Riding, TextsShowRealSpeedAndDistanceRoundedUp) {
  Step(30);
  EXPECT_EQ(ui().Bikespeedtext->text, "40");
  const float d = Gamecontrol::Travelleddistance;
  // The distance is taken where the step started, before physics moved the bike on.
  EXPECT_NEAR(d, (BikePos().z - 40 * 0.02 - bike().initialpos) * 0.25, 0.01);
  EXPECT_EQ(ui().Ingamedistancetravelled->text, std::to_string(static_cast<int>(std::ceil(d))));
}

TEST_F(Riding, KeysFillTheMeterAndCallTheMagnet) {
  ctx_.engine().input().Press(Key::LeftControl);
  Step(1);
  ctx_.engine().input().Release(Key::LeftControl);
  EXPECT_FLOAT_EQ(bike().Boostercount, 100);
  ctx_.engine().input().Press(Key::F);
  Step(1);
  ctx_.engine().input().Release(Key::F);
  EXPECT_TRUE(Gamecontrol::Magnetpower);
  ctx_.engine().input().Press(Key::Q);
  Step(1);
  ctx_.engine().input().Release(Key::Q);
  EXPECT_EQ(bike().Carjumpanim->triggerCount("Leftdrift"), 1);
  EXPECT_TRUE(bike().Allwheelparticles[0]->activeSelf());
}

class Intro : public RaceTest {};

TEST_F(Intro, TheBikeHoldsStillUntilTheCountdownEnds) {
  Load();
  const Vec3 start = BikePos();
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_FLOAT_EQ(bike().speed, 40);
  Seconds(4.9);
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_NEAR((BikePos() - start).Length(), 0, 1e-6);
  EXPECT_DOUBLE_EQ(start.x, 0);  // the creator stands on the centre line
  Seconds(0.3);
  EXPECT_FALSE(Gamecontrol::Intronow);
  Seconds(1);
  EXPECT_GT(BikePos().z, start.z + 30);
  EXPECT_NEAR(BikePos().y, 0, 0.05);  // rides on the road
  EXPECT_EQ(bike().gameObject().name(), "Player");
  EXPECT_EQ(bike().ColliderObj->gameObject().tag(), "Player");
  EXPECT_EQ(bike().gameObject().GetComponent<AIcontrol>(), nullptr);
}

TEST_F(Intro, EveryBikeTemplateCarriesItsReferences) {
  Load();
  for (int n = 1; n <= 15; ++n) {
    GameObject* b = Instantiate("NewCars/NewCar" + std::to_string(n));
    ASSERT_NE(b, nullptr) << n;
    auto* gc = b->GetComponent<Gamecontrol>();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->Nitroeffect && gc->Magneteffect && gc->Carbody && gc->Handsobj &&
                gc->Fpsviewobj && gc->Chasisobj && gc->Shieldobj && gc->Sportlightobj &&
                gc->Carjumpanim && gc->PlayerHealthObj && gc->Bikesound && gc->Nitrosound &&
                gc->Crashsound && gc->Playervoicesource && gc->Landsoundsource)
        << n;
    EXPECT_GE(gc->Playervoiceclips.size(), 7u);
    for (auto& clip : gc->Playervoiceclips) EXPECT_TRUE(clip != nullptr);
    EXPECT_EQ(gc->Allwheels.size(), 2u);
    EXPECT_FALSE(gc->Coineffect.empty());
    if (n == 1) {
      EXPECT_FLOAT_EQ(gc->Maxspeed, 50);
    }
    Destroy(b);
  }
}

}  // namespace
}  // namespace ts::testing
