// SPDX-License-Identifier: MIT
#include "engine/engine.h"

#include <algorithm>

#include "engine/animator_ik.h"
#include "engine/fx_timers.h"
#include "engine/scene_loader.h"
#include "engine/store.h"
#include "engine/tween_runner.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ts {

namespace {
thread_local engine::Engine* g_current = nullptr;

std::vector<StaticsHashFn>& StaticsHashers() {
  static std::vector<StaticsHashFn> fns;
  return fns;
}
}  // namespace

void RegisterStaticsHash(StaticsHashFn fn) {
  auto& fns = StaticsHashers();
  if (std::find(fns.begin(), fns.end(), fn) == fns.end()) fns.push_back(fn);
}

namespace engine {

Engine::Engine(std::unique_ptr<Store> store, std::uint64_t seed)
    : scheduler_(clock_),
      world_(scheduler_),
      tweens_(std::make_unique<TweenRunner>()),
      scenes_(std::make_unique<SceneLoader>(*this)),
      store_(store ? std::move(store) : std::make_unique<MemoryStore>()),
      random_(seed) {
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Objects go first: their OnDestroy may still use the systems and the store.
  world_.DestroyAll();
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
  if (!(real_dt >= 0)) real_dt = 0;
  in_frame_ = true;
  Clock& c = clock_;
  c.frame++;
  c.unscaled_delta = real_dt;
  c.real_time += real_dt;
  if (suspend_tick_) {
    SuspendedFrame(real_dt);
    return;
  }
  c.delta = std::min(real_dt, c.max_delta) * c.time_scale;
  c.time += c.delta;

  for (auto& s : systems_) s->BeginFrame();
  // By index: a service's answer may make another service.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->BeginFrame();
  world_.RunStarts();

  // Physics steps catch the fixed clock up with the game clock; time scale 0 runs none.
  while (c.fixed_time + Clock::kFixedStep <= c.time + Clock::kEpsilon) {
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
  service<FxTimers>().Tick(c.delta, c.frame);
  scheduler_.RunDueInvokes();
  scheduler_.ResumeDueRoutines();
  world_.RunLateUpdate();
  service<AnimatorIKPass>().Run();
  scenes_->EndOfFrame();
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
  return std::clamp((clock_.time - clock_.fixed_time) / Clock::kFixedStep, 0.0, 1.0);
}

void Engine::RegisterResource(std::string name, Resources::Builder build) {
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
  for (StaticsHashFn fn : StaticsHashers()) fn(h);
  return h.value();
}

}  // namespace engine

// Platform functions ---------------------------------------------------------------------

namespace {
// The presented pose of `t` when it or an ancestor is a body drawn between physics steps;
// false when nothing up the chain is, so the caller keeps the exact simulated pose.
bool PresentedPose(const engine::Engine& e, double alpha, const Transform& t, Vec3& p, Quat& q) {
  for (auto& s : e.systems())
    if (s->InterpolatedPose(t.gameObject(), alpha, p, q)) return true;
  const Transform* parent = t.parent();
  if (!parent || !PresentedPose(e, alpha, *parent, p, q)) return false;
  // As drawing composes it: the body's interpolated pose with its scale, then the local pose.
  p = p + q * Scale(parent->lossyScale(), t.localPosition());
  q = q * t.localRotation();
  return true;
}

// This frame's presented pose of `t` in the running game; false keeps the stepped pose.
bool PresentedNow(const Transform& t, Vec3& p, Quat& q) {
  const engine::Engine* e = engine::Engine::Current();
  return e && PresentedPose(*e, e->presentAlpha(), t, p, q);
}
}  // namespace

Vec3 Transform::presentedPosition() const {
  Vec3 p;
  Quat q;
  return PresentedNow(*this, p, q) ? p : position();
}

Quat Transform::presentedRotation() const {
  Vec3 p;
  Quat q;
  return PresentedNow(*this, p, q) ? q : rotation();
}

namespace Time {
double deltaTime() {
  auto& c = engine::Engine::Get().clock();
  return c.in_fixed_step ? engine::Clock::kFixedStep : c.delta;
}
double unscaledDeltaTime() {
  return engine::Engine::Get().clock().unscaled_delta;
}
double fixedDeltaTime() {
  return engine::Clock::kFixedStep;
}
double time() {
  return engine::Engine::Get().clock().time;
}
double fixedTime() {
  return engine::Engine::Get().clock().fixed_time;
}
double timeSinceLevelLoad() {
  const auto& c = engine::Engine::Get().clock();
  // Inside a physics step the step's own time counts, as the step's rules read it.
  return (c.in_fixed_step ? c.fixed_time : c.time) - c.level_load_time;
}
double realtimeSinceStartup() {
  return engine::Engine::Get().clock().real_time;
}
double timeScale() {
  return engine::Engine::Get().clock().time_scale;
}
void SetTimeScale(double scale) {
  if (!(scale >= 0) || scale > 100) {
    Log::Warning("Time scale {} is out of range; ignored", scale);
    return;
  }
  engine::Engine::Get().clock().time_scale = scale;
}
std::int64_t frameCount() {
  return engine::Engine::Get().clock().frame;
}
}  // namespace Time

namespace Random {
int Range(int min, int max) {
  return engine::Engine::Get().random().RangeInt(min, max);
}
float Range(float min, float max) {
  return static_cast<float>(engine::Engine::Get().random().RangeReal(min, max));
}
double Range(double min, double max) {
  return engine::Engine::Get().random().RangeReal(min, max);
}
double value() {
  return engine::Engine::Get().random().Unit();
}
Vec3 insideUnitSphere() {
  auto& r = engine::Engine::Get().random();
  for (;;) {
    Vec3 v{r.RangeReal(-1, 1), r.RangeReal(-1, 1), r.RangeReal(-1, 1)};
    if (v.SqrLength() <= 1) return v;
  }
}
Vec3 onUnitSphere() {
  // Rejection from the cube keeps the direction uniform.
  for (;;) {
    Vec3 v = insideUnitSphere();
    double l = v.Length();
    if (l > 1e-6) return v / l;
  }
}
}  // namespace Random

namespace App {
void Suspend(std::function<void(double real_dt)> tick) {
  if (!tick) return;
  engine::Engine::Get().Suspend(std::move(tick));
}
void Resume() {
  engine::Engine::Get().Resume();
}
bool IsSuspended() {
  return engine::Engine::Get().suspended();
}
}  // namespace App

namespace PlayerPrefs {
bool HasKey(std::string_view key) {
  return engine::Engine::Get().store().HasKey(key);
}
int GetInt(std::string_view key, int fallback) {
  auto v = engine::Engine::Get().store().Read(key);
  if (v)
    if (const int* n = std::get_if<int>(&*v)) return *n;
  return fallback;
}
void SetInt(std::string_view key, int value) {
  engine::Engine::Get().store().Write(key, value);
}
std::string GetString(std::string_view key, std::string_view fallback) {
  auto v = engine::Engine::Get().store().Read(key);
  if (v)
    if (const std::string* s = std::get_if<std::string>(&*v)) return *s;
  return std::string(fallback);
}
void SetString(std::string_view key, std::string_view value) {
  engine::Engine::Get().store().Write(key, std::string(value));
}
Batch& Batch::SetInt(std::string_view key, int value) {
  writes_.emplace_back(std::string(key), value);
  return *this;
}
Batch& Batch::SetString(std::string_view key, std::string_view value) {
  writes_.emplace_back(std::string(key), std::string(value));
  return *this;
}
bool Batch::Commit() {
  std::vector<std::pair<std::string, engine::StoredValue>> writes;
  writes.reserve(writes_.size());
  for (auto& [key, value] : writes_) writes.emplace_back(key, value);
  writes_.clear();
  return engine::Engine::Get().store().WriteAll(writes);
}
int FailedWrites() {
  return engine::Engine::Get().store().failedWrites();
}
std::string SaveProblem() {
  return engine::Engine::Get().store().problem();
}
void EitherKind(std::string_view key) {
  engine::AllowEitherKind(key);
}
std::string StoreNotice() {
  return engine::Engine::Get().store().notice();
}
}  // namespace PlayerPrefs

namespace Resources {
void Register(std::string name, Builder build) {
  engine::Engine::Get().RegisterResource(std::move(name), std::move(build));
}
bool Exists(std::string_view name) {
  return engine::Engine::Get().FindResource(name) != nullptr;
}
std::vector<std::string> Names() {
  return engine::Engine::Get().ResourceNames();
}
}  // namespace Resources

}  // namespace ts
