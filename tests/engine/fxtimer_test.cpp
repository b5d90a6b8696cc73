// SPDX-License-Identifier: MIT
// The effects kit's repeating timers: whole-frame periods, time scale, call counts and ids.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/test_context.h"
#include "platform/fxtimer.h"
#include "platform/object.h"
#include "platform/time.h"

namespace ts {
namespace {

// Steps a 60 frames a second clock and counts timer callbacks to pin down when repeating timers
// fire and when they end. Each timer is tied to a component on a fresh object, so it can be ended
// by a stop, by its call count or by the loss of that object. The destructor sets the time scale
// back to 1 so that a test's slow motion is not left behind.
class FxTimerTest : public ::testing::Test {
 protected:
  FxTimerTest() : ctx_(1, nullptr, 1.0 / 60.0) {
    owner_ = CreateObject("Owner")->AddComponent<Holder>();
  }
  ~FxTimerTest() override { Time::SetTimeScale(1); }
  class Holder : public Component {};
  engine::TestContext ctx_;
  Holder* owner_ = nullptr;
};

TEST_F(FxTimerTest, AFiftiethOfASecondAtSixtyFramesFiresEveryThirdFrame) {
  std::vector<std::int64_t> frames;
  FxTimer::Start(*owner_, 0.05, [&] { frames.push_back(Time::frameCount()); });
  const std::int64_t start = Time::frameCount();
  ctx_.StepFrames(60);
  // 0.05 s is three frames of 1/60 s, and 60 / 3 = 20. If rounding left the summed time just short
  // of 0.05, each call would slip to a fourth frame and give 15.
  ASSERT_EQ(frames.size(), 20u) << "20 calls a second, not 15";
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i] - start, static_cast<std::int64_t>(3 * (i + 1)));
}

TEST_F(FxTimerTest, APeriodRoundsUpToWholeFramesAndDropsTheExcess) {
  int calls = 0;
  FxTimer::Start(*owner_, 0.04, [&] { ++calls; });  // 2.4 frames: every third frame
  ctx_.StepFrames(30);
  // 30 / 3 = 10; carrying the excess over would give 12.
  EXPECT_EQ(calls, 10);
}

TEST_F(FxTimerTest, NothingFiresAtTimeScaleZeroAndSlowMotionStretchesThePeriod) {
  int calls = 0;
  FxTimer::Start(*owner_, 0.05, [&] { ++calls; });
  Time::SetTimeScale(0);
  ctx_.StepFrames(120);
  EXPECT_EQ(calls, 0);
  Time::SetTimeScale(0.5);
  ctx_.StepFrames(60);
  // At half speed three frames become six, so 60 / 6 = 10, with nothing saved up from the 120
  // frames at zero.
  EXPECT_EQ(calls, 10);
}

TEST_F(FxTimerTest, ACallCountStopsTheTimerByItself) {
  int calls = 0;
  const int id = FxTimer::Start(
      *owner_, 0.05, [&] { ++calls; }, 3);
  ctx_.StepFrames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(FxTimer::IsRunning(id));
}

TEST_F(FxTimerTest, IdsAreNeverReusedSoAStaleStopLeavesANewTimerRunning) {
  int first = 0, second = 0;
  const int a = FxTimer::Start(*owner_, 0.05, [&] { ++first; });
  FxTimer::Stop(a);
  const int b = FxTimer::Start(*owner_, 0.05, [&] { ++second; });
  EXPECT_NE(a, b);
  FxTimer::Stop(a);  // stale: harmless
  ctx_.StepFrames(6);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
}

TEST_F(FxTimerTest, AStopFromAnotherRoutineTakesEffectBeforeTheNextCheck) {
  int b_calls = 0;
  int b = FxTimer::kNone;
  // Captures b by reference because its id is only set on the next line. Both timers fall due on
  // the third frame, where this one runs first.
  FxTimer::Start(*owner_, 0.05, [&] { FxTimer::Stop(b); });
  b = FxTimer::Start(*owner_, 0.05, [&] { ++b_calls; });
  ctx_.StepFrames(9);
  EXPECT_EQ(b_calls, 0);
}

TEST_F(FxTimerTest, ATimerEndsWithItsOwner) {
  int calls = 0;
  const int id = FxTimer::Start(*owner_, 0.05, [&] { ++calls; });
  Destroy(&owner_->gameObject());
  ctx_.StepFrames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(FxTimer::IsRunning(id));
}

}  // namespace
}  // namespace ts
