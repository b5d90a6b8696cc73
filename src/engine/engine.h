// SPDX-License-Identifier: MIT
// The running game: clocks, scene graph, timers, tweens, scenes, resources, store, random
// source and the pluggable systems (physics, drawing, audio, input). The platform's free
// functions reach the engine that is current.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/device_state.h"
#include "engine/input_state.h"
#include "engine/random_source.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/state_hash.h"

union SDL_Event;

namespace ts {
class SceneLoader;
}

namespace ts::engine {

class Store;
class TweenRunner;

// Where a system stands in the frame. The engine runs its systems' hooks in this order (a
// stable order: systems of one phase in the order they were added), whatever order they were
// added in; game/game.h says why the order is this one.
enum class Phase {
  Window,     // the window: its events first, its picture at the frame's end
  Input,      // keys, pointer and pad into the frame's input
  Audio,      // sources and the listener
  Physics,    // bodies, contacts and triggers (its step runs after every FixedUpdate)
  Web,        // requests and their answers
  Interface,  // widgets, reading the input of this frame
  Script,     // a played input script
  Pilot,      // the autopilot and the harness aids
  Recorder,   // writes down what this frame pressed, after everything that presses
};
const char* PhaseName(Phase p);

// A facility that plugs into the loop. Every hook but the phase is optional.
class System {
 public:
  virtual ~System() = default;
  virtual Phase phase() const = 0;
  // A short name for listings and tests ("physics", "interface").
  virtual const char* name() const = 0;
  virtual void BeginFrame() {}                // input polling
  virtual void PhysicsStep(double /*dt*/) {}  // after every component's FixedUpdate
  virtual void EndFrame(double /*alpha*/) {}  // drawing; alpha is between physics steps
  virtual void SceneUnloaded() {}
  virtual void HashState(StateHasher&) const {}
  // Every window event, before the frame that follows it (a window run only).
  virtual void HandleEvent(const SDL_Event&) {}
  // Drawn over the 3D scene, in the window's GL context, in framebuffer pixels.
  virtual void DrawOverlay(int /*fb_width*/, int /*fb_height*/) {}
  // Adds to `h` everything DrawOverlay would draw now, so a window can tell a still picture
  // from a changed one without drawing it. A system that overlays must add something that
  // changes whenever its drawing does.
  virtual void HashPicture(StateHasher& /*h*/, int /*fb_width*/, int /*fb_height*/) {}
  // Drawing asks this for objects moved by physics: the pose between the last two physics
  // steps at `alpha` (0 = previous step, 1 = latest). False when the system has no say.
  virtual bool InterpolatedPose(const GameObject&, double /*alpha*/, Vec3& /*pos*/,
                                Quat& /*rot*/) const {
    return false;
  }
};

// Per-game state of a facility that lives outside the engine core and must exist in headless
// runs too (the scene's drawables and look, ...). Made on first use; told about scene loads.
class GameState {
 public:
  virtual ~GameState() = default;
  virtual void SceneUnloaded() {}
  // At the start of every frame, after the systems' (answers a service promised for "a later
  // frame" arrive here).
  virtual void BeginFrame() {}
};

class Engine {
 public:
  // Takes the store it reads and writes (nullptr: an in-memory store) and the random seed.
  Engine(std::unique_ptr<Store> store, std::uint64_t seed);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Get();  // Current(), which must exist

  // One frame of `real_dt` seconds of real time.
  void Frame(double real_dt);
  // Behind a full-screen advert (platform/app.h): frames run only the systems and `tick`.
  void Suspend(std::function<void(double)> tick) { suspend_tick_ = std::move(tick); }
  void Resume() { suspend_tick_ = nullptr; }
  bool suspended() const { return static_cast<bool>(suspend_tick_); }
  bool inFrame() const { return in_frame_; }
  // How far the game clock has run past the last physics step, in steps (0 to 1): the blend
  // between the last two steps that this frame's picture shows. 1 inside a physics step.
  double presentAlpha() const;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  World& world() { return world_; }
  Scheduler& scheduler() { return scheduler_; }
  TweenRunner& tweens() { return *tweens_; }
  SceneLoader& scenes() { return *scenes_; }
  Store& store() { return *store_; }
  RandomSource& random() { return random_; }
  InputState& input() { return input_; }
  DeviceState& device() { return device_; }
  const DeviceState& device() const { return device_; }

  // Adds `s` after every system of its phase or an earlier one.
  void AddSystem(std::unique_ptr<System> s);
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

  // The game's instance of the per-game state T, made on first use. Safe to call at any point
  // of a frame.
  template <class T>
  T& state() {
    for (auto& s : states_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    states_.push_back(std::make_unique<T>());
    return static_cast<T&>(*states_.back());
  }
  const std::vector<std::unique_ptr<GameState>>& states() const { return states_; }

  // Resources ---------------------------------------------------------------------------
  void RegisterResource(std::string name, Resources::Builder build);
  const Resources::Builder* FindResource(std::string_view name) const;
  std::vector<std::string> ResourceNames() const;

  // Hash over every object's placement and activity, every component's own state, the
  // systems and the registered class-level values.
  std::uint64_t StateHash() const;

 private:
  void SuspendedFrame(double real_dt);

  Clock clock_;
  Scheduler scheduler_;
  World world_;
  std::unique_ptr<TweenRunner> tweens_;
  std::unique_ptr<SceneLoader> scenes_;
  std::unique_ptr<Store> store_;
  RandomSource random_;
  InputState input_;
  DeviceState device_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::unique_ptr<GameState>> states_;  // outlive the objects that use them
  std::map<std::string, Resources::Builder, std::less<>> resources_;
  std::function<void(double)> suspend_tick_;
  Engine* previous_ = nullptr;
  bool in_frame_ = false;
};

// Adds every class-level value registered with RegisterStaticsHash (platform/state_hash.h).
void HashStatics(StateHasher& h);

}  // namespace ts::engine
