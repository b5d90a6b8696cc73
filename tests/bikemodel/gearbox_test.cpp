// SPDX-License-Identifier: MIT
// The bike model's gearbox: the manual one's neutral and both shift delays, the keys, and the
// automatic one reversing from a standstill.
#include "bikemodel_fixture.h"

namespace ts::testing {
namespace {

TEST_F(BikemodelTest, ManualGearsPassThroughNeutralAndWaitOutEachDelay) {
  Load(ControlMode::simple, false);
  Step(10);
  AIControl& b = bike();
  struct Shift {
    bool up;
    double wait;  // seconds before it
    int gear;
    bool neutral;
  };
  const Shift shifts[] = {
      {true, 0, 1, false},     // neutral -> 1
      {true, 0.5, 1, false},   // within 1 s of an upshift: ignored
      {true, 0.52, 2, false},  // 1 s after it: 2
      {false, 0.9, 2, false},  // a downshift waits out the upshift's second too
      {false, 0.12, 1, false}, {false, 0.04, 1, false},  // within 0.1 s of a downshift: ignored
      {false, 0.08, 0, true},                            // 1 -> neutral
      {false, 0.12, 0, false},                           // neutral -> reverse
      {false, 0.12, 0, false},                           // nothing below reverse
      {true, 0.12, 0, true},                             // reverse -> neutral
      {true, 1.02, 1, false},                            // neutral -> 1
  };
  int n = 0;
  for (const Shift& s : shifts) {
    Seconds(s.wait);
    if (s.up)
      b.ShiftUp();
    else
      b.ShiftDown();
    EXPECT_EQ(b.currentGear, s.gear) << "shift " << n;
    EXPECT_EQ(b.NeutralGear, s.neutral) << "shift " << n;
    ++n;
  }
  // Neutral gives the engine no say over the wheel.
  Seconds(1.1);
  b.ShiftDown();
  Seconds(0.2);
  ASSERT_TRUE(b.NeutralGear);
  input().vertical = 1;
  Step(5);
  EXPECT_DOUBLE_EQ(rear().motorTorque(), 0);
}

TEST_F(BikemodelTest, PageUpAndDownShiftAManualGearboxOnly) {
  for (bool automatic : {false, true}) {
    Load(ControlMode::simple, automatic);
    Step(10);
    const int before = bike().currentGear;
    const bool neutral = bike().NeutralGear;
    input().Press(Key::PageUp);
    Step(1);
    input().Release(Key::PageUp);
    Step(1);
    if (automatic) {
      EXPECT_EQ(bike().currentGear, before);
    } else {
      EXPECT_TRUE(neutral);
      EXPECT_EQ(bike().currentGear, 1);
      EXPECT_FALSE(bike().NeutralGear);
    }
  }
}

TEST_F(BikemodelTest, PullingBackFromAStandstillInFirstReversesAtMostAtSixty) {
  Load();
  Step(10);
  bike().currentGear = 1;
  bike().shiftDelay = static_cast<float>(Time::timeSinceLevelLoad() + 0.3);
  input().vertical = -1;
  // Held in first until the delay has passed, then reverse at the first step it allows.
  while (Time::timeSinceLevelLoad() + 1e-9 < bike().shiftDelay - 0.02) {
    Step(1);
    ASSERT_EQ(bike().currentGear, 1);
  }
  Step(2);
  EXPECT_EQ(bike().currentGear, 0);
  EXPECT_TRUE(bike().Backward);
  EXPECT_GT(bike().accel, 0);  // inverted: it drives through the negative ratio
  const double z0 = bike().transform().position().z;
  // The engine drives it backwards up to speed 60; from there on the motor lets go and the
  // rear wheel is braked (the wheel's own spin still carries the bike on for a while).
  bool reached = false;
  for (int i = 0; i < 30 * 50 && !reached; ++i) {
    Step(1);
    ASSERT_EQ(bike().currentGear, 0);
    // The speed the step's rules read is the one it leaves in `speed`.
    if (bike().speed < 60) {
      if (i > 100) {  // once the revs asked for have risen
        EXPECT_LT(rear().motorTorque(), 0) << i;
      }
    } else {
      reached = true;
      EXPECT_EQ(rear().motorTorque(), 0);
      EXPECT_DOUBLE_EQ(rear().brakeTorque(), 2000);
    }
  }
  EXPECT_TRUE(reached);
  EXPECT_LT(bike().transform().position().z, z0 - 100);
  EXPECT_LT(body().velocity().z, 0);
}

}  // namespace
}  // namespace ts::testing
