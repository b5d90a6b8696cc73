// SPDX-License-Identifier: MIT
// Tweens along paths and between scales, with easing and loops.
#include <gtest/gtest.h>

#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace ts {
namespace {

// Drives game objects through tweens and reads their transforms and tween counts back. The tests
// that move an object build their own TestContext, create the object, start the tween and then
// step the context, because a tween advances as time is stepped. The curve test needs no context:
// it calls the easing functions directly with fixed inputs.
TEST(Tween, LinearPathMovesAtEvenSpeedAndEndsOnTheLastPoint) {
  engine::TestContext ctx;
  GameObject* path = CreateObject("intro");
  auto* p = path->AddComponent<TweenPath>();
  p->pathName = "Path";
  p->nodes = {{0, 0, 0}, {0, 0, 30}, {40, 0, 30}};  // 70 long
  GameObject* rig = CreateObject("rig");
  Tween::MoveAlongPath(*rig, "Path", {.time = 7, .ease = Ease::Linear});
  // 70 units in 7 seconds is 10 a second, so 3.5 seconds covers 35 units: the first leg of 30
  // along z and then 5 along x.
  ctx.StepSeconds(3.5);
  EXPECT_NEAR(rig->transform().position().z, 30, 0.2);
  EXPECT_NEAR(rig->transform().position().x, 5, 0.2);
  ctx.StepSeconds(4);
  EXPECT_NEAR(Distance(rig->transform().position(), {40, 0, 30}), 0, 1e-9);
  EXPECT_EQ(Tween::Count(*rig), 0);
}

TEST(Tween, PingPongScalePulsesUntilStopped) {
  engine::TestContext ctx;
  GameObject* o = CreateObject("pulse");
  o->transform().SetLocalScale({1, 1, 0});
  Tween::ScaleFrom(*o, {1.1, 1.1, 0}, {.time = 0.5, .loop = Loop::PingPong});
  // Read before a frame is stepped, so ScaleFrom itself has to put the starting scale in place.
  EXPECT_NEAR(o->transform().localScale().x, 1.1, 1e-12);
  double lo = 10, hi = 0;
  for (int i = 0; i < 120; ++i) {
    ctx.StepFrames(1);
    lo = std::min(lo, o->transform().localScale().x);
    hi = std::max(hi, o->transform().localScale().x);
  }
  EXPECT_NEAR(lo, 1.0, 0.01);
  EXPECT_NEAR(hi, 1.1, 0.01);
  Tween::Stop(*o);
  double held = o->transform().localScale().x;
  ctx.StepSeconds(1);
  EXPECT_EQ(o->transform().localScale().x, held);
}

TEST(Tween, PausedGameHoldsGameTimeTweensNotRealTimeOnes) {
  engine::TestContext ctx;
  GameObject* a = CreateObject("a");
  GameObject* b = CreateObject("b");
  Tween::MoveTo(*a, {10, 0, 0}, {.time = 1});
  Tween::MoveTo(*b, {10, 0, 0}, {.time = 1, .real_time = true});
  Time::SetTimeScale(0);
  // Real time still passes here while game time stands still, so b arrives and a must stay at
  // exactly 0.
  ctx.StepSeconds(2);
  EXPECT_EQ(a->transform().position().x, 0);
  EXPECT_NEAR(b->transform().position().x, 10, 1e-9);
}

TEST(Tween, CurvesStartAtZeroAndEndAtOne) {
  for (const char* name : {"linear", "spring", "easeInQuad", "easeOutQuad", "easeInOutQuad",
                           "easeInOutSine", "easeOutBounce", "easeInOutBack", "easeOutElastic"}) {
    Ease e;
    // e starts uninitialised, so a failed parse has to end the test before Evaluate reads it.
    ASSERT_TRUE(ParseEase(name, e)) << name;
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-9) << name;
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-9) << name;
  }
  Ease e;
  EXPECT_FALSE(ParseEase("easeSideways", e));
  EXPECT_NEAR(Evaluate(Ease::EaseInQuad, 0.5), 0.25, 1e-12);
}

TEST(Tween, UnknownPathIsReported) {
  engine::TestContext ctx;
  engine::LogCapture capture;
  GameObject* rig = CreateObject("rig");
  Tween::MoveAlongPath(*rig, "Nopath", {});
  // A failed lookup must leave no tween behind on the rig.
  EXPECT_EQ(Tween::Count(*rig), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nopath"));
}

}  // namespace
}  // namespace ts
