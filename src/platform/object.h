// SPDX-License-Identifier: MIT
// Scene objects, their transforms and the components that give them behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace ts {

class GameObject;
class Component;
class Collider;
struct Collision;
class StateHasher;

namespace engine {
class World;
class Scheduler;
}  // namespace engine

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
// Positions are doubles so the endless road never needs re-centring.
class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return local_pos_; }
  void SetLocalPosition(const Vec3& p);
  Quat localRotation() const { return local_rot_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return local_rot_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
  // Product of the scales up the hierarchy (ignores rotation between levels).
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  // Where the picture shows the object this frame: a body that physics moves with
  // interpolation is drawn between its last two steps, and its children with it. Whatever only
  // looks (cameras, effects) follows these; game rules keep to position() and rotation().
  Vec3 presentedPosition() const;
  Quat presentedRotation() const;

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

  void Translate(const Vec3& delta_world) { SetPosition(position() + delta_world); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vec3& euler_deg) { SetLocalRotation(local_rot_ * Quat::Euler(euler_deg)); }
  void LookAt(const Vec3& world_target, const Vec3& up = Vec3::Up());

  Transform* parent() const;
  // Re-parents; with keep_world the world placement is kept, otherwise the local values are.
  void SetParent(Transform* new_parent, bool keep_world = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // Direct child by name, or a path "a/b/c" of names below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;

  // Counts every change to this transform; users that mirror the placement (physics, drawing)
  // compare stamps to see whether it was moved by code.
  std::uint64_t changeStamp() const { return stamp_; }

 private:
  friend class GameObject;
  friend class engine::World;
  void Touched();

  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_pos_;
  Quat local_rot_;
  Vec3 local_scale_ = Vec3::One();
  std::uint64_t stamp_ = 0;
};

// A named object in the scene with a transform, a tag, a layer and components.
class GameObject : public Lifetime {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  // An object (with its children) that only tells the player something and holds no state of
  // the run, such as a window's toast: left out of the state hash, so a run that showed it
  // replays to the same hash without it.
  bool presentationOnly() const { return presentation_only_; }
  void SetPresentationOnly(bool on) { presentation_only_ = on; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  std::uint64_t id() const { return id_; }

  // Components ---------------------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && IsUsable(*c)) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless include_inactive.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(include_inactive, [&](const GameObject& o) {
      found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(include_inactive, [&](const GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return false;
    });
    return out;
  }
  // This object, then its parents up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the operation `name` on every component of this object and of all its children that
  // declares one; components without it are skipped. Inactive objects receive nothing.
  void BroadcastMessage(std::string_view name);
  // The same, on this object's components only.
  void SendMessage(std::string_view name);

  GameObject* parentObject() const;

 private:
  friend class engine::World;
  friend class Component;
  friend class Transform;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  static bool IsUsable(const Component& c);
  bool VisitDepthFirst(bool include_inactive,
                       const std::function<bool(const GameObject&)>& visit) const;

  engine::World* world_ = nullptr;
  std::uint64_t id_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool presentation_only_ = false;
  bool destroyed_ = false;
  int scene_ = 0;         // scene it belongs to; kKeptScene survives loads
  std::size_t slot_ = 0;  // index in the world's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Behaviour attached to a GameObject. Override the steps the behaviour needs; the engine calls
// them in this order over an object's life:
//   Awake      once, when the object is first active (after its builder has finished)
//   OnEnable   each time it becomes enabled and active
//   Start      once, before its first physics or frame step
//   FixedUpdate every physics step (0.02 s of game time)
//   Update      every frame
//   LateUpdate  every frame, after all updates, delayed calls and routines
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when it or its object is destroyed
class Component : public Lifetime {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The default steps do nothing but note that this kind of component has no such step, so
  // the world stops calling it (an override calling one of these would be skipped too).
  virtual void FixedUpdate() { default_steps_ |= kNoFixedUpdate; }
  virtual void Update() { default_steps_ |= kNoUpdate; }
  virtual void LateUpdate() { default_steps_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics callbacks, called after the physics step for each new touching pair / trigger entry.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  // Adds this component's simulation state (health, velocity, ...) to the run's state hash.
  virtual void HashState(StateHasher&) const {}

  // Named operations ---------------------------------------------------------------------
  // Other objects, delayed calls and messages reach an operation by its name.
  bool HasOperation(std::string_view name) const;
  // Runs the operation now; false (and nothing happens) when there is none of that name.
  bool CallOperation(std::string_view name);

  // Delayed calls (game time; they go on while the object is inactive) ---------------------
  void Invoke(std::string_view name, double delay_seconds);
  void InvokeRepeating(std::string_view name, double first_delay, double interval);
  // Removes every pending call of `name` on this component.
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Waiting routines ---------------------------------------------------------------------
  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

 protected:
  // Declares an operation callable by name.
  void Bind(std::string name, std::function<void()> fn);
  template <class C>
  void Bind(std::string name, void (C::*fn)()) {
    C* self = static_cast<C*>(this);
    Bind(std::move(name), [self, fn] { (self->*fn)(); });
  }

 private:
  friend class GameObject;
  friend class engine::World;
  friend class engine::Scheduler;

  static constexpr std::uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;

  GameObject* owner_ = nullptr;
  std::uint8_t default_steps_ = 0;  // the kNo* steps this component's type leaves as they are
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // OnEnable seen without a matching OnDisable
  bool start_queued_ = false;
  bool destroyed_ = false;
  std::int64_t active_index_ = -1;  // slot in the world's list of running components
  std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

// Creates an empty object at the root of the current scene (or under `parent`).
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
// Creates an object from a named resource; logs an error and returns nullptr for unknown names.
GameObject* Instantiate(std::string_view resource);
GameObject* Instantiate(std::string_view resource, const Vec3& position, const Quat& rotation);
// Destroys at once: handles read not live, callbacks are not called again. Memory is
// released at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Destroys after `delay_seconds` of game time.
void Destroy(GameObject* obj, double delay_seconds);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);
// First active object with the name, in creation order.
GameObject* FindObject(std::string_view name);
std::vector<GameObject*> FindObjectsWithTag(std::string_view tag);
template <class T>
std::vector<T*> FindObjectsOfType();

}  // namespace ts

#include "platform/object_find.inl"
