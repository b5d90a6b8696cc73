// SPDX-License-Identifier: MIT
// Engine scenarios: a frame of many objects, and timers with many calls pending.
#include <chrono>

#include "bench/bench.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The smallest behaviour that still costs a call in every phase.
class Spinner : public Component {
 public:
  void FixedUpdate() override { steps++; }
  void Update() override { angle += 1; }
  void LateUpdate() override { late++; }
  int steps = 0, late = 0;
  double angle = 0;
};

class Ticker : public Component {
 public:
  Ticker() {
    Bind("Tick", [this] { ++ticks; });
  }
  int ticks = 0;
};

Result FrameOf2000() {
  engine::TestContext ctx(1, nullptr, 0.02);  // one physics step per frame
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = CreateObject("obj");
    o->transform().SetPosition({0, 0, static_cast<double>(i)});
    o->AddComponent<Spinner>();
  }
  ctx.StepFrames(10);
  Result r;
  for (int i = 0; i < 300; ++i) {
    auto t0 = Clock::now();
    ctx.engine().Frame(0.02);
    r.samples.push_back(Us(Clock::now() - t0));
  }
  return r;
}

Result Timers10000() {
  engine::TestContext ctx;
  GameObject* holder = CreateObject("timers");
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 100; ++i) tickers.push_back(holder->AddComponent<Ticker>());
  // 10,000 calls pending far in the future.
  for (int i = 0; i < 10000; ++i) tickers[i % 100]->Invoke("Tick", 1e6 + i);
  ctx.StepFrames(2);
  Result r;
  std::vector<double> idle;
  Ticker* t = tickers[7];
  for (int i = 0; i < 500; ++i) {
    // schedule one due now, let a frame fire it, schedule another and cancel it
    auto t0 = Clock::now();
    t->Invoke("Tick", 0);
    ctx.engine().Frame(1.0 / 60.0);
    t->Invoke("Tick", 5);
    t->CancelInvoke("Tick");
    r.samples.push_back(Us(Clock::now() - t0));
    // the same frame with nothing of ours due, for the per-frame cost of the pending set
    auto t1 = Clock::now();
    ctx.engine().Frame(1.0 / 60.0);
    idle.push_back(Us(Clock::now() - t1));
    // CancelInvoke above removed t's far-future calls too: put them back
    if (i == 0)
      for (int k = 0; k < 100; ++k) t->Invoke("Tick", 2e6 + k);
  }
  r.extra["pending"] = ctx.engine().scheduler().PendingInvokes();
  r.extra["idle_frame_median_us"] = Median(idle);
  // The same components with nothing pending: the ratio shows what pending calls cost a frame.
  engine::TestContext empty;
  GameObject* bare = CreateObject("timers");
  for (int i = 0; i < 100; ++i) bare->AddComponent<Ticker>();
  empty.StepFrames(2);
  std::vector<double> base;
  for (int i = 0; i < 500; ++i) {
    auto t0 = Clock::now();
    empty.engine().Frame(1.0 / 60.0);
    base.push_back(Us(Clock::now() - t0));
  }
  r.extra["bare_frame_median_us"] = Median(base);
  r.extra["ratio"] = Median(idle) / Median(base);
  return r;
}

}  // namespace

void RegisterEngineScenarios() {
  Register({"engine-frame", "us",
            "one frame (physics step + frame + after-frame) of 2,000 objects with a component each",
            FrameOf2000});
  Register({"engine-timers", "us",
            "with 10,000 delayed calls pending: schedule one, fire it in a frame, schedule and "
            "cancel another",
            Timers10000});
}

}  // namespace ts::bench
