// SPDX-License-Identifier: MIT
// The game put behind a full-screen advert: while suspended nothing of the game runs and no game
// time passes; only the advert's tick runs, on real time, and the game goes on where it stood.
#include <gtest/gtest.h>

#include "engine/testing/test_context.h"
#include "platform/app.h"
#include "platform/object.h"
#include "platform/time.h"

namespace ts {
namespace {

class Busy : public Component {
 public:
  int fixed = 0, updates = 0, calls = 0, resumed = 0;
  Busy() {
    Bind("Call", [this] { ++calls; });
  }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  Routine RealWait() {
    co_await WaitRealSeconds(0.5);
    ++resumed;
  }
};

TEST(Suspend, NothingOfTheGameRunsUntilItResumes) {
  engine::TestContext ctx;
  Busy* b = CreateObject("Busy")->AddComponent<Busy>();
  b->Invoke("Call", 0.5);
  b->StartCoroutine(b->RealWait());
  ctx.StepFrames(3);
  const double game_time = Time::time(), real_time = Time::realtimeSinceStartup();
  const int fixed = b->fixed, updates = b->updates;
  double ticked = 0;
  int tick_frames = 0;
  App::Suspend([&](double dt) {
    ticked += dt;
    ++tick_frames;
    if (tick_frames == 120) App::Resume();  // the advert closes itself from its tick
  });
  EXPECT_TRUE(App::IsSuspended());
  ctx.StepFrames(120);
  EXPECT_FALSE(App::IsSuspended());
  EXPECT_NEAR(ticked, 2, 1e-9);
  EXPECT_EQ(Time::time(), game_time);
  EXPECT_NEAR(Time::realtimeSinceStartup(), real_time + 2, 1e-9);
  EXPECT_EQ(b->fixed, fixed);
  EXPECT_EQ(b->updates, updates);
  EXPECT_EQ(b->calls, 0);
  EXPECT_EQ(b->resumed, 0);  // real-time waits stand too: the game is not running at all
  ctx.StepFrames(1);
  EXPECT_EQ(b->resumed, 1);
  EXPECT_GT(b->updates, updates);
  ctx.StepSeconds(0.5);
  EXPECT_EQ(b->calls, 1);  // due half a second of game time after it was scheduled
}

}  // namespace
}  // namespace ts
