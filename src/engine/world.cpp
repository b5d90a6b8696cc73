// SPDX-License-Identifier: MIT
#include "engine/world.h"

#include <algorithm>

#include "engine/scheduler.h"
#include "platform/log.h"

namespace ts::engine {

// Owns the game objects and drives their components from Awake to OnDestroy. Changes of activity
// go down the tree in Propagate, which hands components to ActivateComponent and
// DeactivateComponent; these maintain active_, the list RunPhase walks. While a build is open,
// activation is put off in held_back_ until the outermost EndBuild. Callbacks can change the
// world, so loops around them use copies, handles or indices, and removal leaves a hole to be
// closed later. Destroyed objects stay in memory until FlushDestroyed, so pointers held further up
// the call stack remain usable until then.
World::World(Scheduler& scheduler) : scheduler_(scheduler) {}

World::~World() {
  DestroyAll();
}

GameObject* World::Create(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> obj(new GameObject());
  GameObject* raw = obj.get();
  raw->world_ = this;
  raw->id_ = next_id_++;
  raw->name_ = std::move(name);
  raw->transform_.owner_ = raw;
  // Lets DestroySubtree find the owning entry without a search; FlushDestroyed rewrites it when
  // entries move.
  raw->slot_ = objects_.size();
  raw->scene_ = current_scene_;
  objects_.push_back(std::move(obj));
  ++live_objects_;
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->scene_ = parent->gameObject().scene_;
    raw->active_in_hierarchy_ = parent->gameObject().active_in_hierarchy_;
  } else {
    raw->active_in_hierarchy_ = true;
  }
  return raw;
}

void World::EndBuild() {
  if (build_depth_ == 0) return;
  if (--build_depth_ > 0) return;
  // Awake/OnEnable for everything attached during the build, in attach order. Entries added
  // while this runs (an Awake that builds more) are handled by the same loop.
  for (std::size_t i = 0; i < held_back_.size(); ++i) {
    // An entry whose object is inactive can be dropped here: Propagate activates its components
    // when the object is switched on.
    Component* c = held_back_[i].Get();
    if (c && c->owner_->active_in_hierarchy_) ActivateComponent(*c);
  }
  held_back_.clear();
}

void World::BeginStagedStep() {
  scene_before_step_ = current_scene_;
  current_scene_ = kStagedScene;
  // Sets the normal list aside, so components held during this step collect apart from it. The
  // raised build depth keeps them from waking.
  std::swap(held_back_, staged_held_);
  ++build_depth_;
  in_staged_step_ = true;
  has_staged_ = true;
}

void World::EndStagedStep() {
  if (!in_staged_step_) return;
  // Lowers the depth directly, as EndBuild could wake the staged components. They stay held
  // between steps, until AdoptStaged or DiscardStaged.
  --build_depth_;
  std::swap(held_back_, staged_held_);
  current_scene_ = scene_before_step_;
  in_staged_step_ = false;
}

void World::AdoptStaged(int scene) {
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->scene_ == kStagedScene) o->scene_ = scene;
  // Put in front of what is held already, so the adopted components come first at the next
  // outermost EndBuild.
  held_back_.insert(held_back_.begin(), staged_held_.begin(), staged_held_.end());
  staged_held_.clear();
  has_staged_ = false;
}

void World::DiscardStaged() {
  if (!has_staged_) return;
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && !o->transform_.parent_ && o->scene_ == kStagedScene)
      roots.push_back(o.get());
  for (GameObject* o : roots) Destroy(o);
  staged_held_.clear();
  has_staged_ = false;
}

void World::SetActive(GameObject& obj, bool active) {
  if (obj.destroyed_ || obj.active_self_ == active) return;
  obj.active_self_ = active;
  GameObject* parent = obj.parentObject();
  bool parent_active = parent == nullptr || parent->active_in_hierarchy_;
  if (parent_active) Propagate(obj, active);
}

void World::Propagate(GameObject& obj, bool active) {
  if (obj.destroyed_) return;
  if (active ? (!obj.active_self_ || obj.active_in_hierarchy_) : !obj.active_in_hierarchy_) return;
  // One reusable snapshot for each nesting level, since a callback or a child may enter Propagate
  // again. `snap` is used across those calls, so snapshots_ must keep references valid while it
  // grows.
  if (snapshots_.size() <= propagate_depth_) snapshots_.emplace_back();
  Snapshot& snap = snapshots_[propagate_depth_];
  ++propagate_depth_;
  std::vector<Handle<Component>>& comps = snap.comps;
  comps.clear();
  if (active) {
    obj.active_in_hierarchy_ = true;
    // Snapshot: callbacks may add or remove components and children.
    for (auto& c : obj.components_) comps.emplace_back(c.get());
    for (auto& h : comps)
      if (Component* c = h.Get(); c && obj.active_in_hierarchy_) ActivateComponent(*c);
  } else {
    obj.active_in_hierarchy_ = false;
    for (auto& c : obj.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
      if (Component* c = h.Get()) {
        // Routines are stopped here but not in EnabledChanged: switching off an object ends them,
        // while switching off a single component makes no such call.
        scheduler_.StopRoutines(*c);
        DeactivateComponent(*c);
      }
    }
  }
  comps.clear();
  std::vector<Handle<GameObject>>& kids = snap.kids;
  kids.clear();
  for (Transform* t : obj.transform_.children_) kids.emplace_back(&t->gameObject());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    GameObject* k = kids[i].Get();
    if (!k || k->transform_.parent_ != &obj.transform_) continue;
    // A callback above may have changed this object's state again; follow what it is now.
    Propagate(*k, obj.active_in_hierarchy_);
  }
  kids.clear();
  --propagate_depth_;
}

void World::HierarchyChanged(GameObject& obj) {
  GameObject* parent = obj.parentObject();
  bool want = obj.active_self_ && (parent == nullptr || parent->active_in_hierarchy_);
  if (want != obj.active_in_hierarchy_) Propagate(obj, want);
}

void World::Attached(Component& c) {
  if (c.owner_->active_in_hierarchy_) ActivateComponent(c);
}

void World::EnabledChanged(Component& c) {
  if (!c.owner_->active_in_hierarchy_) return;
  if (c.enabled_)
    ActivateComponent(c);
  else
    DeactivateComponent(c);
}

void World::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (building()) {
    held_back_.emplace_back(&c);
    return;
  }
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.destroyed_ || !c.owner_->active_in_hierarchy_) return;
  }
  if (!c.enabled_ || c.running_) return;
  // Set before OnEnable, so a nested activation returns early and a nested disable finds a running
  // component and calls OnDisable.
  c.running_ = true;
  c.active_index_ = static_cast<std::int64_t>(active_.size());
  active_.push_back(&c);
  c.OnEnable();
  if (!c.started_ && !c.start_queued_ && c.running_) {
    c.start_queued_ = true;
    start_queue_.emplace_back(&c);
  }
}

void World::DeactivateComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  if (c.active_index_ >= 0) {
    // The slot is emptied, not erased, so the indices RunPhase is walking with stay right.
    active_[static_cast<std::size_t>(c.active_index_)] = nullptr;
    ++active_holes_;
    c.active_index_ = -1;
  }
  c.OnDisable();
}

void World::RunStarts() {
  // Starts may enable more components; keep going until the queue is empty.
  while (!start_queue_.empty()) {
    std::vector<Handle<Component>> queue;
    queue.swap(start_queue_);
    for (auto& h : queue) {
      Component* c = h.Get();
      if (!c) continue;
      // Cleared before the test: a component switched off before its Start gets no call now, but
      // its next activation can queue it again.
      c->start_queued_ = false;
      if (c->started_ || !c->running_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunPhase(void (Component::*fn)(), std::uint8_t skip, std::size_t phase) {
  // Most components (colliders, renderers) have no per-step work: walking only the slots that
  // may have some keeps a step's cost to the components that do. Slots are visited in order,
  // and those added during the step wait for the next one, as with a walk over active_ itself.
  std::vector<std::size_t>& slots = phase_slots_[phase];
  const std::size_t n = active_.size();
  for (std::size_t i = phase_seen_[phase]; i < n; ++i) slots.push_back(i);
  phase_seen_[phase] = n;
  std::size_t kept = 0;
  // Filters the list in place while walking: with slots {4, 7, 9} and 7 emptied, 4 and 9 move to
  // the front and the size becomes 2. `kept` does not pass `r`, so no unread entry is overwritten.
  for (std::size_t r = 0; r < slots.size(); ++r) {
    const std::size_t i = slots[r];
    Component* c = active_[i];
    if (c && !(c->default_steps_ & skip)) {
      if (c->started_) (c->*fn)();
      // A removed slot stays empty until compaction; a kind with no such step never gets one.
      if (active_[i] && !(c->default_steps_ & skip)) slots[kept++] = i;
    }
  }
  slots.resize(kept);
  CompactActive();
}

void World::CompactActive() {
  // Waits until a quarter of the slots are empty, which spreads the cost over many removals: with
  // 100 slots, 24 holes stay (96 < 100) and 25 are closed up.
  if (active_holes_ == 0 || active_holes_ * 4 < active_.size()) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < active_.size(); ++r) {
    if (Component* c = active_[r]) {
      c->active_index_ = static_cast<std::int64_t>(w);
      active_[w++] = c;
    }
  }
  active_.resize(w);
  active_holes_ = 0;
  // The stored slot numbers are void after the move; with phase_seen_ at zero, each phase collects
  // its slots anew.
  for (auto& slots : phase_slots_) slots.clear();
  phase_seen_ = {};
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  GameObject& obj = *c->owner_;
  // Run before the search, since its callbacks may add or remove components and shift the vector.
  FinishComponent(*c);
  auto it = std::find_if(obj.components_.begin(), obj.components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != obj.components_.end()) {
    dead_components_.push_back(std::move(*it));
    obj.components_.erase(it);
  }
}

void World::FinishComponent(Component& c) {
  if (c.destroyed_) return;
  DeactivateComponent(c);
  c.destroyed_ = true;
  scheduler_.Forget(c);
  // A component that has not woken, such as one held back by a build, gets no OnDestroy.
  if (c.awoken_) c.OnDestroy();
  scheduler_.Forget(c);  // OnDestroy may have scheduled something; it must not run
  c.EndLife();
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  // Disable first (OnDisable on the whole subtree), as a deactivation would.
  if (obj->active_in_hierarchy_) {
    bool self = obj->active_self_;
    Propagate(*obj, false);
    obj->active_self_ = self;
  }
  if (obj->destroyed_) return;  // an OnDisable destroyed it already
  // Unlinked first, so the parent keeps no pointer to memory that FlushDestroyed will free.
  if (Transform* p = obj->transform_.parent_) {
    auto& ch = p->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), &obj->transform_), ch.end());
    obj->transform_.parent_ = nullptr;
  }
  DestroySubtree(*obj);
}

void World::DestroySubtree(GameObject& obj) {
  if (obj.destroyed_) return;
  obj.destroyed_ = true;
  obj.active_in_hierarchy_ = false;
  std::vector<Component*> comps;
  for (auto& c : obj.components_) comps.push_back(c.get());
  for (Component* c : comps) FinishComponent(*c);
  obj.EndLife();
  std::vector<Transform*> kids = obj.transform_.children_;
  for (Transform* t : kids) DestroySubtree(t->gameObject());
  auto& slot = objects_[obj.slot_];
  if (slot.get() == &obj) {
    dead_objects_.push_back(std::move(slot));
    ++object_holes_;
    --live_objects_;
  }
}

// Frees memory, so it must not run inside a component callback or while a caller still uses
// pointers to destroyed objects.
void World::FlushDestroyed() {
  // Children of dead objects are dead too, so their hierarchy pointers are never followed again.
  dead_components_.clear();
  dead_objects_.clear();
  if (object_holes_ > 0 && object_holes_ * 4 >= objects_.size()) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < objects_.size(); ++r) {
      if (objects_[r]) {
        objects_[r]->slot_ = w;
        objects_[w++] = std::move(objects_[r]);
      }
    }
    objects_.resize(w);
    object_holes_ = 0;
  }
}

// Returns a copy, so callers may create or destroy objects while walking it. Staged objects are
// hidden unless a staged step is running.
std::vector<GameObject*> World::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(live_objects_);
  const bool staged_visible = in_staged_step_ || !has_staged_;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && (staged_visible || o->scene_ != kStagedScene))
      out.push_back(o.get());
  return out;
}

void World::Keep(GameObject* root) {
  if (!root || root->destroyed_) return;
  if (root->transform_.parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects ({})", root->name());
    return;
  }
  // Descendants are marked too, so a child later detached from the root still survives
  // DestroyLoadedScenes.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = kKeptScene;
    for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
  }
}

void World::DestroyLoadedScenes() {
  for (GameObject* o : Objects())
    if (!o->transform_.parent_ && o->scene_ != kKeptScene && o->scene_ != kStagedScene) Destroy(o);
}

void World::DestroyAll() {
  // Staged objects go first because Objects() hides them while has_staged_ is set.
  DiscardStaged();
  for (GameObject* o : Objects())
    if (!o->transform_.parent_) Destroy(o);
  FlushDestroyed();
}

}  // namespace ts::engine
