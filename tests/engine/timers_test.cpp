// SPDX-License-Identifier: MIT
// Delayed calls and waiting routines on the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"
#include "platform/time.h"

namespace ts {
namespace {

// Delayed calls and coroutines are scheduled on a small component and the game clock is stepped by
// hand, so each test can say what must have happened by a given time. `Timed` records what ran in
// its own fields and also passes it to `Note`, which appends to one shared list, so the order
// between different components can be checked. That list belongs to the running `TimersTest`,
// which sets `g_events` when it is built and clears it when it ends.
std::vector<std::string>* g_events = nullptr;
void Note(std::string s) {
  if (g_events) g_events->push_back(std::move(s));
}

// Invoke and its relatives find a call by the name given to Bind, so the strings in the tests must
// match those bound here.
class Timed : public Component {
 public:
  Timed() {
    Bind("Makecrashfalse", [this] {
      fired_at.push_back(Time::time());
      Note("call:Makecrashfalse");
    });
    Bind("Tick", [this] {
      ++ticks;
      Note("call:Tick");
    });
    // Cancels itself while running and then still counts, so the bound function has to outlive its
    // own cancelling.
    Bind("Stopself", [this] {
      CancelInvoke("Stopself");
      ++ticks;
    });
  }
  // Each wait begins when the routine resumes from the one before, so the lateness of every wait
  // adds to the next.
  Routine Waits(int n, double each) {
    for (int i = 0; i < n; ++i) co_await WaitSeconds(each);
    routine_done_at = Time::time();
    Note("routine:Waits");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      ++frames_seen;
    }
  }
  Routine Inner() {
    co_await WaitSeconds(0.5);
    Note("inner done");
  }
  // Awaiting `Inner` holds this routine until the inner one has finished, its own wait included.
  Routine Outer() {
    Note("outer start");
    co_await Inner();
    Note("outer after inner");
    co_await WaitSeconds(0.5);
    Note("outer done");
  }
  std::vector<double> fired_at;
  // Negative means not finished; game time never is.
  double routine_done_at = -1;
  int ticks = 0;
  int frames_seen = 0;
};

class TimersTest : public ::testing::Test {
 protected:
  TimersTest() { g_events = &events; }
  // Runs before the members are destroyed, so nothing noted while `ctx` is torn down can reach a
  // list that is already gone.
  ~TimersTest() override { g_events = nullptr; }
  engine::TestContext ctx;  // 1/60 s frames
  std::vector<std::string> events;
  Timed* MakeTimed(const char* name = "timed") { return CreateObject(name)->AddComponent<Timed>(); }
};

TEST_F(TimersTest, DelayedCallFiresOnFirstFrameAtOrAfterItsTime) {
  Timed* t = MakeTimed();
  t->Invoke("Makecrashfalse", 2);
  EXPECT_TRUE(t->IsInvoking("Makecrashfalse"));
  ctx.StepSeconds(1.99);
  EXPECT_TRUE(t->fired_at.empty());
  ctx.StepSeconds(0.02);
  ASSERT_EQ(t->fired_at.size(), 1u);
  // The call runs on a frame boundary, so it may be up to one frame late.
  EXPECT_NEAR(t->fired_at[0], 2.0, 1.0 / 60 + 1e-9);
  EXPECT_FALSE(t->IsInvoking("Makecrashfalse"));
}

TEST_F(TimersTest, TimeScaleStopsAndSlowsEverythingScheduled) {
  struct Case {
    double scale;
    double run_seconds;
    bool call_fired;
    bool routine_done;
  };
  const Case cases[] = {
      {0.0, 10.0, false, false},  // paused: nothing advances
      {0.3, 3.0, false, false},   // 3 s of run time is only 0.9 s of game time
      {0.3, 3.5, true, true},     // 1.05 s of game time
      {1.0, 1.1, true, true},
  };
  for (const Case& c : cases) {
    // A context for each case, so that no time scale, object or physics count carries over.
    engine::TestContext local;
    Timed* t = CreateObject("t")->AddComponent<Timed>();
    Time::SetTimeScale(c.scale);
    t->Invoke("Makecrashfalse", 1);
    t->StartCoroutine(t->Waits(1, 1.0));
    std::int64_t steps_before = local.clock().physics_steps;
    local.StepSeconds(c.run_seconds);
    EXPECT_EQ(!t->fired_at.empty(), c.call_fired)
        << "scale " << c.scale << " for " << c.run_seconds;
    EXPECT_EQ(t->routine_done_at >= 0, c.routine_done) << "scale " << c.scale;
    if (c.scale == 0) {
      EXPECT_EQ(local.clock().physics_steps, steps_before);
    }
    if (c.scale == 0.3 && c.run_seconds == 3.0) {
      // 3 s at scale 0.3 is 0.9 s of game time, which at 0.02 s a step makes 45 steps, give or
      // take one at the edge.
      EXPECT_NEAR(static_cast<double>(local.clock().physics_steps - steps_before), 45, 1);
    }
  }
}

TEST_F(TimersTest, RepeatingCallsKeepTheirCadenceAndCancelStopsThem) {
  Timed* t = MakeTimed();
  t->InvokeRepeating("Tick", 1, 0.8);
  // Runs to 4.21 s, just past the fifth call: they fall due at 1, 1.8, 2.6, 3.4 and 4.2.
  ctx.StepSeconds(1.0 + 0.8 * 4 + 0.01);
  EXPECT_EQ(t->ticks, 5);
  t->CancelInvoke("Tick");
  ctx.StepSeconds(5);
  EXPECT_EQ(t->ticks, 5);
  // A repeating call may cancel itself from inside.
  t->InvokeRepeating("Stopself", 0.1, 0.1);
  ctx.StepSeconds(1);
  // One more than before. Without the cancel, a second at 0.1 s intervals would have added about
  // ten.
  EXPECT_EQ(t->ticks, 6);
}

TEST_F(TimersTest, CancellingANameRemovesEveryPendingCallOfIt) {
  Timed* t = MakeTimed();
  t->InvokeRepeating("Tick", 1, 1);
  t->InvokeRepeating("Tick", 1.5, 1);  // the same name scheduled twice, as a reused pickup does
  t->Invoke("Makecrashfalse", 1);
  t->CancelInvoke("Tick");
  EXPECT_FALSE(t->IsInvoking("Tick"));
  EXPECT_TRUE(t->IsInvoking("Makecrashfalse"));
  // Long enough for seven ticks from the two schedules, had either survived.
  ctx.StepSeconds(4);
  EXPECT_EQ(t->ticks, 0);
  EXPECT_EQ(t->fired_at.size(), 1u);
}

TEST_F(TimersTest, CallsRunWhileInactiveButRoutinesStop) {
  Timed* t = MakeTimed();
  t->InvokeRepeating("Tick", 0.5, 0.5);
  t->StartCoroutine(t->Waits(1, 1.0));
  t->gameObject().SetActive(false);
  // Covers the calls at 0.5, 1, 1.5 and 2, and runs well past the routine's single wait of 1 s.
  ctx.StepSeconds(2.1);
  EXPECT_EQ(t->ticks, 4) << "delayed calls go on while the object is inactive";
  EXPECT_LT(t->routine_done_at, 0) << "the routine stopped when its object was deactivated";
  t->gameObject().SetActive(true);
  ctx.StepSeconds(2);
  EXPECT_LT(t->routine_done_at, 0) << "reactivating does not bring a stopped routine back";
}

TEST_F(TimersTest, DestroyingTheComponentEndsItsCallsAndRoutines) {
  Timed* t = MakeTimed();
  // Taken while the component lives. After Destroy, `t` must not be used, and only the handle can
  // be asked.
  Handle<Timed> h(t);
  t->InvokeRepeating("Tick", 0.1, 0.1);
  t->StartCoroutine(t->Waits(3, 0.5));
  // Stops in the middle: two ticks are due by now and the routine is still in its first wait.
  ctx.StepSeconds(0.25);
  Destroy(&t->gameObject());
  // Checked before another frame is stepped, so the clearing has to happen within Destroy itself.
  EXPECT_EQ(ctx.engine().scheduler().PendingInvokes(), 0u);
  EXPECT_EQ(ctx.engine().scheduler().RunningRoutines(), 0u);
  ctx.StepSeconds(3);  // would crash or fire if anything were left behind
  EXPECT_FALSE(h.IsLive());
}

TEST_F(TimersTest, FiveOneSecondWaitsEndAFewFramesAfterAFiveSecondCall) {
  Timed* t = MakeTimed();
  t->Invoke("Makecrashfalse", 5);
  t->StartCoroutine(t->Waits(5, 1.0));
  ctx.StepSeconds(6);
  ASSERT_EQ(t->fired_at.size(), 1u);
  ASSERT_GE(t->routine_done_at, 0);
  const double frame = 1.0 / 60;
  EXPECT_GE(t->routine_done_at, t->fired_at[0]);
  // Five waits, each at most one frame late, give at most 5/60 s or about 0.083 s. The single call
  // has only one such delay.
  EXPECT_LE(t->routine_done_at - t->fired_at[0], 5 * frame + 1e-9);
  EXPECT_GE(t->routine_done_at, 5.0 - 1e-9);
}

TEST_F(TimersTest, DueCallsRunBeforeRoutinesEachInScheduleOrder) {
  Timed* a = MakeTimed("a");
  Timed* b = MakeTimed("b");
  // All fall due on the same frame.
  b->StartCoroutine(b->Waits(1, 1.0));
  a->Invoke("Tick", 1.0);
  // 0.99 s is 59.4 frames, so it waits for frame 60, the same one on which the calls for 1.0 s are
  // due.
  b->Invoke("Makecrashfalse", 0.99);  // due earlier but scheduled later
  ctx.StepSeconds(1.02);
  // The routine was started first and still comes last, and the two calls keep the order of their
  // scheduling, not of their due times.
  EXPECT_EQ(events,
            (std::vector<std::string>{"call:Tick", "call:Makecrashfalse", "routine:Waits"}));
}

TEST_F(TimersTest, SubRoutinesRunToTheirEndThenTheCallerResumes) {
  Timed* t = MakeTimed();
  t->StartCoroutine(t->Outer());
  EXPECT_EQ(events, (std::vector<std::string>{"outer start"})) << "runs at once to its first wait";
  // A little over the 0.5 s wait, to leave room for the frame on which it ends.
  ctx.StepSeconds(0.55);
  EXPECT_EQ(events.back(), "outer after inner");
  ctx.StepSeconds(0.55);
  EXPECT_EQ(events.back(), "outer done");
  EXPECT_EQ(ctx.engine().scheduler().RunningRoutines(), 0u);
}

TEST_F(TimersTest, StopOneOrAllRoutines) {
  Timed* t = MakeTimed();
  // Far more frames than the test steps, so only stopping can end it.
  RoutineId first = t->StartCoroutine(t->Frames(100));
  t->StartCoroutine(t->Waits(1, 1.0));
  ctx.StepFrames(3);
  EXPECT_EQ(t->frames_seen, 3);
  t->StopCoroutine(first);
  ctx.StepFrames(3);
  EXPECT_EQ(t->frames_seen, 3);
  // The routine with the 1 s wait is untouched by stopping the other.
  EXPECT_EQ(ctx.engine().scheduler().RunningRoutines(), 1u);
  t->StopAllCoroutines();
  // Past the time at which the remaining routine would have finished.
  ctx.StepSeconds(2);
  EXPECT_LT(t->routine_done_at, 0);
}

TEST_F(TimersTest, FrameWaitsGoOnWhilePaused) {
  Timed* t = MakeTimed();
  t->StartCoroutine(t->Frames(5));
  // At scale 0 no game time passes, so the routine gets on only if its waits count frames.
  Time::SetTimeScale(0);
  ctx.StepFrames(5);
  EXPECT_EQ(t->frames_seen, 5);
}

TEST_F(TimersTest, InvokingAnUnknownNameIsReportedNotScheduled) {
  Timed* t = MakeTimed();
  engine::LogCapture capture;
  t->Invoke("Nosuchthing", 1);
  EXPECT_FALSE(t->IsInvoking("Nosuchthing"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nosuchthing"));
}

TEST_F(TimersTest, LongFramesAreClampedSoTheGameDoesNotLeap) {
  Timed* t = MakeTimed();
  t->Invoke("Makecrashfalse", 1);
  ctx.engine().Frame(5.0);  // a stall of five seconds
  // The five seconds are cut to a third of a second of game time, well short of the call due at 1
  // s.
  EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-12);
  EXPECT_TRUE(t->fired_at.empty());
  // A third of a second holds 16 whole steps of 0.02 s, with the rest too short for another.
  EXPECT_EQ(ctx.clock().physics_steps, 16);
}

}  // namespace
}  // namespace ts
