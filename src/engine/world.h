// SPDX-License-Identifier: MIT
// The scene graph: owns every object, runs component lifecycles and the per-phase updates.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace ts::engine {

class Scheduler;

inline constexpr int kKeptScene = -1;
// The scene a background load is building a step at a time: its objects wait, inert and out of
// Objects(), until it is swapped in.
inline constexpr int kStagedScene = -2;

class World {
 public:
  explicit World(Scheduler& scheduler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameObject* Create(std::string name, Transform* parent);
  void Destroy(GameObject* obj);
  void Destroy(Component* c);

  // While a build is open, Awake/OnEnable are held back so a builder can finish setting fields
  // (as a prefab or scene would have them) before the behaviours see the object.
  void BeginBuild() { ++build_depth_; }
  void EndBuild();
  bool building() const { return build_depth_ > 0; }

  // One step of a scene built over several frames: objects made between the two calls belong to
  // the staged scene and are held back, as in a build, past the step's end; between steps the
  // running scene does not see them.
  void BeginStagedStep();
  void EndStagedStep();
  // Inside an open build, the staged objects join the scene `scene`: their held-back components
  // wake with the build's end, before those the build itself adds.
  void AdoptStaged(int scene);
  // Destroys a staged scene that will not be swapped in.
  void DiscardStaged();
  bool hasStaged() const { return has_staged_; }

  // Lifecycle hooks used by GameObject and Component.
  void SetActive(GameObject& obj, bool active);
  void Attached(Component& c);
  void EnabledChanged(Component& c);
  // The object moved under another parent: follow the parent's activity.
  void HierarchyChanged(GameObject& obj);

  // Phases of a frame.
  void RunStarts();
  void RunFixedUpdate() { RunPhase(&Component::FixedUpdate, Component::kNoFixedUpdate, 0); }
  void RunUpdate() { RunPhase(&Component::Update, Component::kNoUpdate, 1); }
  void RunLateUpdate() { RunPhase(&Component::LateUpdate, Component::kNoLateUpdate, 2); }
  // Releases the memory of objects and components destroyed during the frame.
  void FlushDestroyed();

  // Live objects in creation order.
  std::vector<GameObject*> Objects() const;
  std::size_t ObjectCount() const { return live_objects_; }
  std::size_t RunningComponentCount() const { return active_.size() - active_holes_; }

  int currentScene() const { return current_scene_; }
  void SetCurrentScene(int s) { current_scene_ = s; }
  // Destroys every root object that belongs to a scene other than the kept one.
  void DestroyLoadedScenes();
  void Keep(GameObject* root);
  // Destroys everything, kept objects included (end of the game).
  void DestroyAll();

 private:
  void Propagate(GameObject& obj, bool active);
  // Snapshots Propagate takes of an object's components and children, one pair per depth of
  // the hierarchy and kept between calls, so switching pooled objects on and off allocates
  // nothing once the pairs have grown. A deque keeps each pair in place as deeper ones are added.
  struct Snapshot {
    std::vector<Handle<Component>> comps;
    std::vector<Handle<GameObject>> kids;
  };
  std::deque<Snapshot> snapshots_;
  std::size_t propagate_depth_ = 0;
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void DestroySubtree(GameObject& obj);
  void FinishComponent(Component& c);
  void RunPhase(void (Component::*fn)(), std::uint8_t skip, std::size_t phase);
  void CompactActive();

  Scheduler& scheduler_;
  std::uint64_t next_id_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where destroyed
  std::size_t live_objects_ = 0;
  std::size_t object_holes_ = 0;
  std::vector<Component*> active_;  // running components; null where removed
  std::size_t active_holes_ = 0;
  // Per step (fixed, frame, late): the slots of active_ that may still want it, ascending, and
  // how much of active_ has been looked at. Compacting active_ starts them afresh.
  std::array<std::vector<std::size_t>, 3> phase_slots_;
  std::array<std::size_t, 3> phase_seen_{};
  std::vector<Handle<Component>> start_queue_;
  std::vector<Handle<Component>> held_back_;    // attached while building
  std::vector<Handle<Component>> staged_held_;  // attached during staged steps, not yet woken
  int scene_before_step_ = 0;
  bool in_staged_step_ = false, has_staged_ = false;
  std::vector<std::unique_ptr<GameObject>> dead_objects_;
  std::vector<std::unique_ptr<Component>> dead_components_;
  int build_depth_ = 0;
  int current_scene_ = 0;
};

}  // namespace ts::engine
