// SPDX-License-Identifier: MIT
#include <algorithm>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/object.h"

namespace ts {

// Transform --------------------------------------------------------------------------------

namespace {
// The presented pose of `t` when it or an ancestor is a body drawn between physics steps;
// false when nothing up the chain is, so the caller keeps the exact simulated pose.
bool PresentedPose(const engine::Engine& e, double alpha, const Transform& t, Vec3& p, Quat& q) {
  // The object's own body is tried before any ancestor, and the first system with a pose for it
  // wins.
  for (auto& s : e.systems())
    if (s->InterpolatedPose(t.gameObject(), alpha, p, q)) return true;
  const Transform* parent = t.parent();
  // Climbs until some ancestor has a pose; on success `p` and `q` hold the parent's presented
  // pose, ready for the local pose to be added.
  if (!parent || !PresentedPose(e, alpha, *parent, p, q)) return false;
  // As drawing composes it: the body's interpolated pose with its scale, then the local pose.
  p = p + q * Scale(parent->lossyScale(), t.localPosition());
  // Must come after `p` is worked out, which still needs the parent's rotation in `q`.
  q = q * t.localRotation();
  return true;
}

// This frame's presented pose of `t` in the running game; false keeps the stepped pose.
bool PresentedNow(const Transform& t, Vec3& p, Quat& q) {
  // With no engine running there is nothing to interpolate, and callers fall back to the stepped
  // pose.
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

void Transform::Touched() {
  // Counts changes to this transform's own local values or parent. Children are not stamped, so a
  // child's world pose can change while its own stamp stays the same.
  ++stamp_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  local_pos_ = p;
  Touched();
}

void Transform::SetLocalRotation(const Quat& q) {
  // Kept at unit length, so products along the parent chain stay pure rotations; a zero quaternion
  // becomes the identity.
  local_rot_ = q.Normalized();
  Touched();
}

void Transform::SetLocalScale(const Vec3& s) {
  local_scale_ = s;
  Touched();
}

Vec3 Transform::position() const {
  Vec3 p = local_pos_;
  // Carries the point up one parent at a time: scale, then rotate, then move. A local (1, 0, 0)
  // under an unrotated parent at (5, 0, 0) with scale 2 ends at (7, 0, 0).
  for (const Transform* t = parent_; t; t = t->parent_)
    p = t->local_pos_ + t->local_rot_ * Scale(t->local_scale_, p);
  return p;
}

Quat Transform::rotation() const {
  Quat q = local_rot_;
  // The ancestor goes on the left, so the child's own turn is applied first.
  for (const Transform* t = parent_; t; t = t->parent_) q = t->local_rot_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = local_scale_;
  // Multiplies axis by axis and ignores the rotations between, so it is only approximate when a
  // turned child sits under an unevenly scaled parent.
  for (const Transform* t = parent_; t; t = t->parent_) s = Scale(t->local_scale_, s);
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  // What is stored is always local, so the world point is first taken into the parent's space.
  local_pos_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touched();
}

void Transform::SetRotation(const Quat& q) {
  local_rot_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
  Touched();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Neither setter reads what the other writes, so their order does not matter; the stamp goes up
  // twice.
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = local_pos_ + local_rot_ * Scale(local_scale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Undoes TransformPoint from the outermost ancestor inwards, and at each level removes the move,
  // then the rotation, then the scale.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 r = local_rot_.Inverse() * (p - local_pos_);
  // An axis scaled to 0 has no inverse; it gives 0 here so that no infinity or NaN reaches a
  // stored position.
  auto div = [](double a, double b) { return b != 0 ? a / b : 0.0; };
  return {div(r.x, local_scale_.x), div(r.y, local_scale_.y), div(r.z, local_scale_.z)};
}

void Transform::LookAt(const Vec3& world_target, const Vec3& up) {
  Vec3 dir = world_target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (dir.SqrLength() < 1e-24) return;
  SetRotation(Quat::LookRotation(dir, up));
}

Transform* Transform::parent() const {
  return parent_;
}

void Transform::SetParent(Transform* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // Refuses a cycle, which would make the parent walks in position() and the like run forever.
  // Starting at new_parent itself also catches an object made its own parent.
  for (Transform* t = new_parent; t; t = t->parent_) {
    if (t == this) {
      Log::Error("SetParent: '{}' cannot become a child of its own child", owner_->name());
      return;
    }
  }
  // The world pose and the activity must be read before relinking, as both are worked out through
  // the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  const bool was_active = owner_->activeInHierarchy();
  if (parent_) {
    auto& ch = parent_->children_;
    // Keeps the order of the remaining siblings, which GetChild and GetSiblingIndex depend on.
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  }
  parent_ = new_parent;
  if (parent_) parent_->children_.push_back(this);
  // Without keep_world the local values stay as they are, so the object jumps to the same place
  // relative to its new parent.
  if (keep_world) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // A world scale of 2 under a parent scaled 4 is stored as 0.5. Under a parent axis of 0 no
    // local value can restore it, so the world scale itself is stored.
    auto div = [](double a, double b) { return b != 0 ? a / b : a; };
    local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  Touched();
  // Moving under an inactive parent (or out from under one) changes activity.
  if (owner_->world_ &&
      was_active != (owner_->activeSelf() && (!parent_ || parent_->owner_->activeInHierarchy())))
    owner_->world_->HierarchyChanged(*owner_);
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(i)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  // Each part of a path such as "a/b" is matched against direct children only, and the first child
  // with that name is taken without going back: if two children are called "a" and only the second
  // has a "b", the search fails.
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never moves `cur`, and gives null instead of this transform.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  // Roots have no sibling list here, so each of them reports 0.
  if (!parent_) return 0;
  auto& ch = parent_->children_;
  return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
}

// GameObject -------------------------------------------------------------------------------

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("'{}': layer {} is outside 0..31; kept {}", name_, layer, layer_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (world_) world_->SetActive(*this, active);
}

GameObject* GameObject::parentObject() const {
  return transform_.parent_ ? transform_.parent_->owner_ : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  if (destroyed_) {
    Log::Warning("AddComponent on destroyed object '{}' ignored", name_);
    return;
  }
  // The owner must be set before the world is told, so that the component can already reach its
  // object.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (world_) world_->Attached(*raw);
}

bool GameObject::IsUsable(const Component& c) {
  return !c.destroyed_;
}

bool GameObject::VisitDepthFirst(bool include_inactive,
                                 const std::function<bool(const GameObject&)>& visit) const {
  // An inactive object ends the walk for its whole subtree, not just for itself.
  if (!include_inactive && !active_in_hierarchy_) return false;
  // A true from `visit` stops the whole search, and is passed up through every level.
  if (visit(*this)) return true;
  for (Transform* t : transform_.children_)
    if (t->owner_->VisitDepthFirst(include_inactive, visit)) return true;
  return false;
}

void GameObject::SendMessage(std::string_view name) {
  if (destroyed_ || !active_in_hierarchy_) return;
  // Handles are gathered first because an operation may add or destroy components while this runs.
  // Destroyed ones are skipped below, and ones added meanwhile do not get this message.
  std::vector<Handle<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& h : comps)
    if (Component* c = h.Get()) c->CallOperation(name);
}

void GameObject::BroadcastMessage(std::string_view name) {
  if (destroyed_ || !active_in_hierarchy_) return;
  // Collect first: handlers may re-parent, deactivate or destroy what follows.
  std::vector<Handle<GameObject>> order;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.emplace_back(o);
    // Pushed last to first, so the first child is popped first. For A with children B and C, where
    // B has a child D, the order is A, B, D, C.
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
      stack.push_back((*it)->owner_);
  }
  // SendMessage checks activity again, so an object switched off by an earlier handler is skipped,
  // while one moved elsewhere still gets the message.
  for (auto& h : order)
    if (GameObject* o = h.Get()) o->SendMessage(name);
}

// Component --------------------------------------------------------------------------------

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
  return owner_->transform();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e || destroyed_) return;
  enabled_ = e;
  // A component not yet attached, or whose object is in no world, only records the flag.
  if (owner_ && owner_->world_) owner_->world_->EnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::Bind(std::string name, std::function<void()> fn) {
  // Names stay unique: binding one again replaces its function, so CallOperation can stop at the
  // first match.
  for (auto& [n, f] : operations_)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  operations_.emplace_back(std::move(name), std::move(fn));
}

bool Component::HasOperation(std::string_view name) const {
  for (auto& [n, f] : operations_)
    if (n == name) return true;
  return false;
}

bool Component::CallOperation(std::string_view name) {
  if (destroyed_) return false;
  for (auto& [n, f] : operations_)
    if (n == name) {
      auto fn = f;  // the operation may re-bind or destroy this component
      fn();
      return true;
    }
  return false;
}

void Component::Invoke(std::string_view name, double delay_seconds) {
  if (destroyed_) return;
  // The interval of -1 stands for a single run.
  engine::Engine::Get().scheduler().Invoke(*this, name, delay_seconds, -1);
}

void Component::InvokeRepeating(std::string_view name, double first_delay, double interval) {
  if (destroyed_) return;
  // A negative interval is raised to 0, so it cannot be mistaken for the -1 that Invoke passes.
  engine::Engine::Get().scheduler().Invoke(*this, name, first_delay, std::max(interval, 0.0));
}

void Component::CancelInvoke(std::string_view name) {
  engine::Engine::Get().scheduler().CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
  engine::Engine::Get().scheduler().CancelInvokes(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  return engine::Engine::Get().scheduler().IsInvoking(*this, name);
}

bool Component::IsInvoking() const {
  return engine::Engine::Get().scheduler().IsInvoking(*this);
}

RoutineId Component::StartCoroutine(Routine r) {
  // A destroyed component starts nothing, and the caller gets a default RoutineId.
  if (destroyed_) return {};
  return engine::Engine::Get().scheduler().Start(*this, std::move(r));
}

void Component::StopCoroutine(RoutineId id) {
  engine::Engine::Get().scheduler().Stop(*this, id);
}

void Component::StopAllCoroutines() {
  engine::Engine::Get().scheduler().StopRoutines(*this);
}

// Free functions ---------------------------------------------------------------------------

GameObject* CreateObject(std::string name, Transform* parent) {
  return engine::Engine::Get().world().Create(std::move(name), parent);
}

GameObject* Instantiate(std::string_view resource) {
  return Instantiate(resource, Vec3::Zero(), Quat::Identity());
}

GameObject* Instantiate(std::string_view resource, const Vec3& position, const Quat& rotation) {
  engine::Engine& e = engine::Engine::Get();
  // Looked up before BeginBuild, so an unknown name returns without leaving a build open.
  const Resources::Builder* build = e.FindResource(resource);
  if (!build) {
    Log::Error("Instantiate: no resource named '{}'", resource);
    return nullptr;
  }
  e.world().BeginBuild();
  // The object is placed while the build is still open, and both outcomes reach EndBuild, which
  // keeps the two calls paired.
  GameObject* obj = (*build)();
  if (obj) {
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
  } else {
    Log::Error("Instantiate: resource '{}' built nothing", resource);
  }
  e.world().EndBuild();
  return obj;
}

void Destroy(GameObject* obj) {
  if (obj) engine::Engine::Get().world().Destroy(obj);
}

void Destroy(Component* c) {
  if (c) engine::Engine::Get().world().Destroy(c);
}

namespace {
// Carries out a delayed Destroy; lives on the object so it dies with it.
class DelayedDestroy : public Component {
 public:
  DelayedDestroy() {
    // The name must match the one passed to Invoke in the delayed Destroy below, or the timer
    // would find no operation to call.
    Bind("Destroynow", [this] { Destroy(&gameObject()); });
  }
};
}  // namespace

void Destroy(GameObject* obj, double delay_seconds) {
  if (!obj) return;
  // A delay of zero or less goes straight to the immediate overload, with no component or timer.
  if (delay_seconds <= 0) return Destroy(obj);
  // Each call adds a component with a timer of its own, so delays of 5 and then 2 seconds on one
  // object remove it after 2.
  obj->AddComponent<DelayedDestroy>()->Invoke("Destroynow", delay_seconds);
}

void DontDestroyOnLoad(GameObject* obj) {
  engine::Engine::Get().world().Keep(obj);
}

GameObject* FindObject(std::string_view name) {
  // Inactive objects are passed over. If several active ones share the name, the first in the
  // world's order is returned.
  for (GameObject* o : engine::Engine::Get().world().Objects())
    if (o->activeInHierarchy() && o->name() == name) return o;
  return nullptr;
}

std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : engine::Engine::Get().world().Objects())
    if (o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o);
  return out;
}

std::vector<GameObject*> AllObjects() {
  // Unlike the two searches above, this does not filter by activity.
  return engine::Engine::Get().world().Objects();
}

}  // namespace ts
