// SPDX-License-Identifier: MIT
#include "engine/engine.h"

#include <algorithm>

#include "engine/animator_ik.h"
#include "engine/fx_timers.h"
#include "engine/scene_loader.h"
#include "engine/settings_store.h"
#include "engine/tween_runner.h"
#include "platform/log.h"

namespace ts {

namespace {
// Runs a game frame by frame and tracks which engine is current on this thread. Frame advances the
// clocks, lets systems and per-game states begin, catches physics up in fixed steps, then runs
// updates, tweens, timers and scene changes before the systems end the frame. A suspended game
// takes the shorter path through SuspendedFrame, where game time stands still. StateHash condenses
// the result into one number for comparing runs.
thread_local engine::Engine* g_current = nullptr;
}  // namespace

namespace engine {

Engine::Engine(std::unique_ptr<Store> store, std::uint64_t seed)
    : scheduler_(clock_),
      world_(scheduler_),
      tweens_(std::make_unique<TweenRunner>()),
      scenes_(std::make_unique<SceneLoader>(*this)),
      store_(store ? std::move(store) : std::make_unique<MemoryStore>()),
      random_(seed) {
  // Engines nest: each remembers the one it displaces and its destructor puts that one back, so
  // they must be destroyed in reverse order of creation. While the members above are built, Get()
  // still answers with the previous engine.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Objects go first: their OnDestroy may still use the systems and the store.
  world_.DestroyAll();
  // Cleared while this engine is still current, so a system's destructor can reach it through
  // Get().
  systems_.clear();
  g_current = previous_;
}

const char* PhaseName(Phase p) {
  switch (p) {
    case Phase::Window: return "window";
    case Phase::Input: return "input";
    case Phase::Audio: return "audio";
    case Phase::Physics: return "physics";
    case Phase::Web: return "web";
    case Phase::Interface: return "interface";
    case Phase::Script: return "script";
    case Phase::Pilot: return "pilot";
    case Phase::Recorder: return "recorder";
  }
  return "?";
}

void Engine::AddSystem(std::unique_ptr<System> s) {
  const Phase p = s->phase();
  // Inserting before the first later phase keeps equal phases in order of adding: with Window,
  // Physics, Web present, a new Physics lands just before Web.
  auto after = std::find_if(systems_.begin(), systems_.end(),
                            [p](const std::unique_ptr<System>& o) { return o->phase() > p; });
  systems_.insert(after, std::move(s));
}

Engine* Engine::Current() {
  return g_current;
}

Engine& Engine::Get() {
  if (!g_current) {
    LogWrite(LogLevel::Error, "no running game: the engine was used before it was created");
    std::abort();
  }
  return *g_current;
}

void Engine::Frame(double real_dt) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 along with negative
  // times.
  if (!(real_dt >= 0)) real_dt = 0;
  // FxTimers::Start reads this flag: a timer started inside a frame is stamped with the frame's
  // number and skipped by that frame's Tick.
  in_frame_ = true;
  Clock& c = clock_;
  c.frame++;
  c.unscaled_delta = real_dt;
  c.real_time += real_dt;
  if (suspend_tick_) {
    SuspendedFrame(real_dt);
    return;
  }
  // The cap applies before the scale: a 0.5 s frame at scale 2 advances the game by 1/3 * 2 = 0.67
  // s.
  c.delta = std::min(real_dt, c.max_delta) * c.time_scale;
  c.time += c.delta;

  for (auto& s : systems_) s->BeginFrame();
  // By index: a service's answer may make another service.
  for (std::size_t i = 0; i < states_.size(); ++i) states_[i]->BeginFrame();
  world_.RunStarts();

  // Physics steps catch the fixed clock up with the game clock; time scale 0 runs none.
  while (c.fixed_time + Clock::kFixedStep <= c.time + Clock::kEpsilon) {
    // From zero, a game clock at 0.05 runs two steps, to 0.02 and 0.04; the remaining 0.01 waits
    // for a later frame. The clock moves first, so the step's code reads its own time.
    c.fixed_time += Clock::kFixedStep;
    c.in_fixed_step = true;
    world_.RunStarts();
    world_.RunFixedUpdate();
    for (auto& s : systems_) s->PhysicsStep(Clock::kFixedStep);
    c.in_fixed_step = false;
    c.physics_steps++;
  }

  world_.RunUpdate();
  tweens_->Update(c.delta, c.unscaled_delta);
  state<FxTimers>().Tick(c.delta, c.frame);
  scheduler_.RunDueInvokes();
  scheduler_.ResumeDueRoutines();
  world_.RunLateUpdate();
  state<AnimatorIKPass>().Run();
  scenes_->EndOfFrame();
  // Comes before the EndFrame hooks, so destruction is settled by the time the systems draw.
  world_.FlushDestroyed();

  const double alpha = presentAlpha();
  for (auto& s : systems_) s->EndFrame(alpha);
  input_.EndFrame();
  in_frame_ = false;
}

void Engine::SuspendedFrame(double real_dt) {
  // The game clock stands; what the systems read of this frame says no game time passed.
  clock_.delta = 0;
  for (auto& s : systems_) s->BeginFrame();
  const std::function<void(double)> tick = suspend_tick_;  // the tick may resume the game
  if (tick) tick(real_dt);
  world_.FlushDestroyed();
  const double alpha = presentAlpha();
  for (auto& s : systems_) s->EndFrame(alpha);
  input_.EndFrame();
  in_frame_ = false;
}

double Engine::presentAlpha() const {
  if (clock_.in_fixed_step) return 1;
  // With time 0.05 and the last step at 0.04 this gives 0.01 / 0.02 = 0.5. The clamp is needed
  // because kEpsilon lets a step run a hair ahead of the game clock, which would make the value
  // slightly negative.
  return std::clamp((clock_.time - clock_.fixed_time) / Clock::kFixedStep, 0.0, 1.0);
}

void Engine::RegisterResource(std::string name, Resources::Builder build) {
  // Registering a name again replaces its builder, and a pointer from FindResource then sees the
  // new one.
  resources_[std::move(name)] = std::move(build);
}

const Resources::Builder* Engine::FindResource(std::string_view name) const {
  auto it = resources_.find(name);
  return it == resources_.end() ? nullptr : &it->second;
}

std::vector<std::string> Engine::ResourceNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : resources_) out.push_back(k);
  return out;
}

std::uint64_t Engine::StateHash() const {
  StateHasher h;
  h.Add(clock_.time);
  h.Add(clock_.physics_steps);
  for (GameObject* o : world_.Objects()) {
    // An object is skipped if it or any ancestor is presentation only, so decoration cannot make
    // two otherwise equal games hash differently.
    bool shown_only = false;
    for (const Transform* t = &o->transform(); t && !shown_only; t = t->parent())
      shown_only = t->gameObject().presentationOnly();
    if (shown_only) continue;
    h.Add(o->name());
    h.Add(o->activeSelf());
    const Transform& t = o->transform();
    h.Add(t.localPosition());
    h.Add(t.localRotation());
    h.Add(t.localScale());
    for (auto& c : o->components()) c->HashState(h);
  }
  for (auto& s : systems_) s->HashState(h);
  HashStatics(h);
  return h.value();
}

}  // namespace engine

}  // namespace ts
