// SPDX-License-Identifier: MIT
// The stand-alone bike model on its test track: how it is made, what it does parked, its
// engine speed, torque, steering, boost, smoke and the first seconds from rest.
#include <cmath>

#include "bikemodel_fixture.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace ts::testing {
namespace {

TEST_F(BikemodelTest, IsMadeWithTwoCentredPhysicsWheelsAndSaysSo) {
  Load();
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Calling Ai Script..."));
  EXPECT_FALSE(bike().NeutralGear);  // automatic
  for (int i = 0; i < 2; ++i) {
    const WheelComponent& w = bike().wheels[static_cast<std::size_t>(i)];
    WheelCollider* c = w.collider.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject().name(), w.wheel->name() + " WheelCollider");
    EXPECT_EQ(c->transform().parent(), &bike().transform());
    EXPECT_EQ(c->transform().localPosition().x, 0);
    EXPECT_DOUBLE_EQ(c->radius(), 0.3f);
    EXPECT_DOUBLE_EQ(c->mass(), 1000);
    EXPECT_DOUBLE_EQ(c->suspensionDistance(), 0.2f);
    EXPECT_DOUBLE_EQ(c->suspensionSpring().spring, 35000);
    EXPECT_DOUBLE_EQ(c->suspensionSpring().damper, 4000);
    EXPECT_DOUBLE_EQ(c->forwardFriction().asymptoteValue, 0.5);
    EXPECT_DOUBLE_EQ(c->forwardFriction().extremumSlip, 0.4);
    EXPECT_DOUBLE_EQ(c->sidewaysFriction().asymptoteSlip, 0.5);
    EXPECT_EQ(w.drive, i == 1);
    EXPECT_FLOAT_EQ(w.maxSteer, i == 0 ? 30 : 0);
    EXPECT_DOUBLE_EQ(w.startPos.y, 0.3);  // where the builder hung the axle
  }
  Load(ControlMode::simple, false);
  EXPECT_TRUE(bike().NeutralGear);  // a manual gearbox starts in neutral
}

TEST_F(BikemodelTest, ParkedItBrakesEveryWheelAndTheRevsSinkToTheWheels) {
  Load();
  bike().activeControl = false;
  input().vertical = 1;  // ignored while the control is off
  input().horizontal = 1;
  bike().motorRPM = 3000;
  for (int i = 0; i < 50; ++i) {
    Step(1);
    EXPECT_EQ(bike().accel, 0);
    EXPECT_EQ(bike().steer, 0);
    EXPECT_DOUBLE_EQ(front().brakeTorque(), 3000);
    EXPECT_DOUBLE_EQ(rear().brakeTorque(), 3000);
    EXPECT_DOUBLE_EQ(rear().motorTorque(), 0);
  }
  // The wheels stand still, so the revs fall by 5 % a step towards 0.
  EXPECT_NEAR(bike().motorRPM, 3000 * std::pow(0.95, 51), 30);
  EXPECT_LT(bike().speed, 0.5);
}

TEST_F(BikemodelTest, EachControlModeReadsItsOwnInputs) {
  // Keys: steering follows the axis by 0.1 a step; throttle, brake and boost are read afresh.
  // In first, held there: reverse would turn a pulled-back throttle round.
  auto in_first = [this] {
    bike().currentGear = 1;
    bike().shiftDelay = 1e6f;
  };
  Load(ControlMode::simple);
  in_first();
  input().horizontal = 1;
  input().vertical = -0.5;
  input().jump = true;
  input().Press(Key::RightShift);
  bike().steerAmount = -1;  // the pad's, ignored here
  Step(3);
  EXPECT_NEAR(bike().steer, 0.3, 1e-5);
  EXPECT_FLOAT_EQ(bike().accel, -0.5);
  EXPECT_TRUE(bike().brake);
  EXPECT_TRUE(bike().shift);
  // The pad: steering by 0.07 a step, forward throttle first, brake and boost as the pad set.
  Load(ControlMode::touch);
  in_first();
  AIControl& b = bike();
  b.steerAmount = -1;
  b.accelFwd = 0;
  b.accelBack = -1;
  b.brake = true;
  b.shift = true;
  Step(3);
  EXPECT_NEAR(b.steer, -0.21, 1e-5);
  EXPECT_FLOAT_EQ(b.accel, -1);
  EXPECT_TRUE(b.brake);
  EXPECT_TRUE(b.shift);
  b.accelFwd = 0.7f;
  Step(1);
  EXPECT_FLOAT_EQ(b.accel, 0.7f);
  // A crash holds the keys' steering at 0.
  Load(ControlMode::simple);
  bike().crash = true;
  Step(3);
  EXPECT_EQ(bike().steer, 0);
}

TEST_F(BikemodelTest, SpeedIsTheVelocityTimesTwoPointSeven) {
  Load();
  bike().activeControl = false;
  body().SetVelocity({3, 0, 4});
  Step(1);
  EXPECT_NEAR(bike().speed, 5 * 2.7, 1e-4);
}

TEST_F(BikemodelTest, AnOverRevDropsTo5200) {
  Load();
  bike().activeControl = false;
  Step(5);
  // Standing wheels: the revs become 0.95 of what they were.
  const struct {
    float before, after;
  } cases[] = {{5900, 5200}, {5790.5f, 5200}, {5780, 5491}, {3000, 2850}};
  for (const auto& c : cases) {
    bike().motorRPM = c.before;
    Step(1);
    EXPECT_NEAR(bike().motorRPM, c.after, 1) << c.before;
  }
}

TEST_F(BikemodelTest, TheEfficiencyIndexStaysInTheTable) {
  Load();
  const struct {
    float rpm;
    int index;
  } cases[] = {{-500, 0},  {0, 0},     {249, 0},    {250, 1},          {2000, 8},
               {5249, 20}, {5250, 21}, {99999, 21}, {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(bike().EfficiencyIndex(c.rpm), c.index) << c.rpm;
  EXPECT_FLOAT_EQ(bike().efficiencyTable[0], 0.6f);
  EXPECT_FLOAT_EQ(bike().efficiencyTable[21], 0.05f);
}

TEST_F(BikemodelTest, SecondGearAt2000RevsGivesTheTableTorquePlusNineTenthsOfTheLast) {
  Load();
  Step(10);
  bike().currentGear = 2;
  bike().shiftDelay = 1e6f;  // no gear change in the way
  input().vertical = 1;
  rear().SetMotorTorque(100);
  bike().motorRPM = 2110;  // 0.95 of it, with the wheel at rest, is 2004.5: entry 8 (1.0)
  Step(1);
  EXPECT_EQ(bike().EfficiencyIndex(bike().motorRPM), 8);
  EXPECT_FLOAT_EQ(bike().curTorque, 120);
  EXPECT_NEAR(rear().motorTorque(), 120 * 6 * 1.0 + 0.9 * 100, 1e-3);
  EXPECT_DOUBLE_EQ(front().motorTorque(), 0);  // the front is not driven
}

TEST_F(BikemodelTest, FrontLockFallsWithSpeed) {
  Load();
  input().horizontal = 1;
  const struct { double speed, lock; } cases[] = {{0, 30}, {20, 30}, {60, 15}, {120, 7.5}};
  for (const auto& c : cases) {
    for (int i = 0; i < 12; ++i) {  // steer moves 0.1 a step towards the axis
      Hold(c.speed);
      Step(1);
    }
    EXPECT_FLOAT_EQ(bike().steer, 1);
    EXPECT_NEAR(front().steerAngle(), c.lock, 0.05) << c.speed;
    EXPECT_EQ(rear().steerAngle(), 0);
  }
}

TEST_F(BikemodelTest, BoostNeedsSecondGearAndFiftyThenEmptiesInFiveSecondsAndRearmsAboveTwenty) {
  Load();
  Step(5);
  bike().shiftDelay = 1e6f;
  input().Press(Key::LeftShift);
  const struct {
    int gear;
    double speed;
    bool boosts;
  } gates[] = {{1, 60, false}, {2, 45, false}, {2, 60, true}, {5, 60, true}};
  for (const auto& g : gates) {
    bike().currentGear = g.gear;
    bike().powerShift = 100;
    Hold(g.speed);
    Step(2);
    EXPECT_EQ(bike().shifting, g.boosts) << g.gear << " " << g.speed;
  }
  // Drained once per wheel: 0.4 a step, 20 a second.
  bike().currentGear = 2;
  bike().powerShift = 100;
  bike().shifmotor = true;
  for (int i = 0; i < 125; ++i) {
    Hold(60);
    Step(1);
  }
  EXPECT_NEAR(bike().powerShift, 50, 0.01);
  EXPECT_FLOAT_EQ(bike().curTorque, 150);
  for (int i = 0; i < 126; ++i) {
    Hold(60);
    Step(1);
  }
  EXPECT_EQ(bike().powerShift, 0);
  EXPECT_FALSE(bike().shifmotor);
  EXPECT_FLOAT_EQ(bike().curTorque, 120);
  // Refilled at 10 a second, armed again once past 20.
  input().Release(Key::LeftShift);
  for (int i = 0; i < 100; ++i) {
    Hold(60);
    Step(1);
  }
  EXPECT_NEAR(bike().powerShift, 20, 0.01);
  EXPECT_FALSE(bike().shifmotor);
  Hold(60);
  Step(1);
  EXPECT_TRUE(bike().shifmotor);
}

TEST_F(BikemodelTest, SmokeTakesTheGroundsColourAndDirtRaisesDust) {
  Load();
  Step(20);
  // Hand brake at speed on the asphalt: the rear wheel's smoke is made, street-coloured.
  input().jump = true;
  for (int i = 0; i < 5; ++i) {
    Hold(30);
    Step(1);
  }
  GameObject* smoke = bike().Particle[1].Get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->name(), "WheelParticle");
  EXPECT_EQ(smoke->transform().parent(), &bike().transform());
  auto* ps = smoke->GetComponent<ParticleSystem>();
  auto* sound = smoke->GetComponent<AudioSource>();
  ASSERT_TRUE(ps && sound);
  EXPECT_TRUE(ps->emissionEnabled);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_EQ(ps->startColor, bike().bikeSetting.hitGround[0].brakeColor);
  EXPECT_EQ(sound->clip(), bike().bikeSetting.hitGround[0].brakeSound);
  // Rolling on dirt without the brake: dust at half volume, dirt-coloured.
  input().jump = false;
  body().transform().SetPosition({10, 0.1, (content::kDirtStartZ + content::kDirtEndZ) / 2});
  for (int i = 0; i < 10; ++i) {
    Hold(30);
    Step(1);
  }
  EXPECT_TRUE(ps->emissionEnabled);
  EXPECT_EQ(ps->startColor, bike().bikeSetting.hitGround[2].brakeColor);
  EXPECT_DOUBLE_EQ(sound->volume(), 0.5);
}

TEST_F(BikemodelTest, WithoutASmokeTemplateThereIsNoSmokeAndNoSkidSound) {
  Load();
  bike().bikeParticles.brakeParticlePrefab.clear();
  input().jump = true;
  for (int i = 0; i < 20; ++i) {
    Hold(30);
    Step(1);
  }
  for (const Handle<GameObject>& p : bike().Particle) EXPECT_FALSE(p);
  EXPECT_EQ(FindObject("WheelParticle"), nullptr);
}

TEST_F(BikemodelTest, TheFirstTwoSecondsFromRestStayFinite) {
  Load();
  input().vertical = 1;
  for (int i = 0; i < 100; ++i) {
    Step(1);
    ASSERT_TRUE(body().velocity().IsFinite()) << i;
    ASSERT_TRUE(body().angularVelocity().IsFinite()) << i;
    ASSERT_TRUE(std::isfinite(rear().rpm()) && std::isfinite(front().rpm())) << i;
    ASSERT_TRUE(std::isfinite(bike().motorRPM)) << i;
    EXPECT_LT(body().velocity().Length(), 15) << i;
  }
  EXPECT_GT(bike().transform().position().z, 0.3);  // it did get going
}

TEST_F(BikemodelTest, ABikeOnItsBackStaysThere) {
  Load();
  bike().activeControl = false;
  body().transform().SetPositionAndRotation({0, 1.5, 50}, Quat::Euler(0, 0, 180));
  Seconds(2);
  EXPECT_FLOAT_EQ(bike().flipRotate, 180);
  const double roll = bike().transform().eulerAngles().z;
  EXPECT_NEAR(std::abs(WrapAngle(roll)), 180, 1);
}

}  // namespace
}  // namespace ts::testing
