// SPDX-License-Identifier: MIT
// Registration of bodies and colliders and the Bullet objects built for them.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/physics_util.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

// Bullet asks this before pairing two objects in the broadphase.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(const PhysicsSystem& s) : sys(s) {}
  // Bullet's collision world stores the btCollisionObject itself in a proxy's client pointer, so
  // the casts hold.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return sys.PairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                           static_cast<const btCollisionObject*>(b->m_clientObject));
  }
  const PhysicsSystem& sys;
};

// The user index says which record type the user pointer holds, so it has to be read before the
// cast. An object with neither index gives null.
const PhysicsSystem* SystemOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject)
    return static_cast<const BodyRec*>(o->getUserPointer())->sys;
  if (o->getUserIndex() == kColliderObject)
    return static_cast<const ColliderRec*>(o->getUserPointer())->sys;
  return nullptr;
}

// Pairs stay in Bullet's cache while their bounds overlap; a layer, kinematic or trigger change
// since then is caught here, every step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const PhysicsSystem* sys = SystemOf(a);
  if (sys && !sys->PairAllowed(a, b)) {
    // A cached pair keeps its algorithm and the contact points found earlier. Returning alone
    // would leave those points for the solver, which would go on pushing the two objects apart, so
    // the manifolds are emptied first.
    if (pair.m_algorithm) {
      btManifoldArray manifolds;
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Keeps the list sorted by registration number, whatever order the attachments happen in. An item
// that is already there is not added twice.
template <class T>
void InsertBySeq(std::vector<T*>& v, T* item) {
  auto it = std::lower_bound(v.begin(), v.end(), item,
                             [](const T* x, const T* y) { return x->seq < y->seq; });
  if (it == v.end() || *it != item) v.insert(it, item);
}

// Keeps the order of the remaining items; an item that is not in the list changes nothing.
template <class T>
void Erase(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

}  // namespace

// Bullet places a body by its centre of mass, so the rotated offset is taken off again. With com
// (0, 1, 0), no rotation and a Bullet origin of (0, 5, 0), the object stands at (0, 4, 0).
void BodyRec::ObjectPose(Vec3& pos, Quat& rot) const {
  const btTransform& t = rb->getWorldTransform();
  rot = Ts(t.getRotation());
  pos = Ts(t.getOrigin()) - rot * com;
}

namespace {
// Every ray asks for the backend; remember the last answer per running game. Forgotten when
// a backend is added or goes, so a later game at the same address is asked afresh.
thread_local const Engine* g_cached_engine = nullptr;
thread_local PhysicsSystem* g_cached_system = nullptr;
}  // namespace

PhysicsSystem* FindPhysics() {
  Engine* e = Engine::Current();
  // The test for a null engine is needed as well: AddPhysicsSystem clears just the cached engine,
  // so without it a call with no running game would match that null and return the old system
  // pointer.
  if (e != g_cached_engine || !e) {
    g_cached_engine = e;
    g_cached_system = e ? e->GetSystem<PhysicsSystem>() : nullptr;
  }
  return g_cached_system;
}

void AddPhysicsSystem(Engine& engine) {
  if (engine.GetSystem<PhysicsSystem>()) return;
  auto sys = std::make_unique<PhysicsSystem>();
  // Taken before the move; the engine owns the system from then on.
  PhysicsSystem* raw = sys.get();
  engine.AddSystem(std::move(sys));
  // FindPhysics may already have remembered "no backend" for this engine, and that answer is now
  // out of date.
  g_cached_engine = nullptr;
  raw->AdoptExisting(engine.world());
  InstallParticleRays(engine);
}

PhysicsStats GetPhysicsStats(const Engine& engine) {
  const PhysicsSystem* sys = engine.GetSystem<PhysicsSystem>();
  return sys ? sys->Stats() : PhysicsStats{};
}

// The world keeps plain pointers to the configuration, dispatcher, broadphase and solver. They are
// built before it here, and their members are declared before it, so they also outlive it on
// destruction.
PhysicsSystem::PhysicsSystem() {
  // A set bit means the two layers collide, so at the start every layer meets every other.
  matrix_.fill(0xffffffffu);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(btVector3(0, 0, 0));  // applied per body, with its own switch
  // Bullet then refreshes the bounds of active objects alone during a step. A sleeping or static
  // object that code moves needs its bounds updated explicitly, through UpdateBounds.
  world_->setForceUpdateAllAabbs(false);
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = 10;
  // A shuffled constraint order would make results depend on the solver's random seed.
  info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // These three hooks are globals of Bullet, not settings of one world. The functions are
  // therefore static and reach what they need through the records on the shapes.
  gCompoundChildShapePairCallback = &PhysicsSystem::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &PhysicsSystem::ChildPairAllowed;
  gContactAddedCallback = &PhysicsSystem::ContactAdded;
}

PhysicsSystem::~PhysicsSystem() {
  g_cached_engine = nullptr;
  g_cached_system = nullptr;
  // The records and their Bullet objects are destroyed before world_, which is declared earlier,
  // so they have to leave the world first. Clearing rec_ turns a component's later Remove call
  // into a no-op.
  for (auto& b : bodies_) {
    if (b->in_world) world_->removeRigidBody(b->rb.get());
    if (b->comp) b->comp->rec_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->in_world) world_->removeCollisionObject(c->own.get());
    if (c->comp) c->comp->rec_ = nullptr;
  }
  // filter_ is destroyed before the broadphase, so the pair cache must not keep pointing at it.
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

void PhysicsSystem::AdoptExisting(World& world) {
  for (GameObject* o : world.Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      // Bodies and colliders may come in any order, since attachments are worked out later in
      // Flush. A component already registered is skipped by its rec_.
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) AddBody(*rb);
      if (auto* col = dynamic_cast<Collider*>(c.get())) AddCollider(*col);
    }
  }
}

PhysicsStats PhysicsSystem::Stats() const {
  PhysicsStats s;
  s.bodies = bodies_.size();
  s.colliders = colliders_.size();
  s.touching = touching_.size();
  s.contactEvents = events_;
  return s;
}

void PhysicsSystem::SetLayersCollide(int a, int b, bool collide) {
  // LayersCollide reads a single row, so both rows must always agree. For layers 2 and 5, bit 5
  // (32) changes in row 2 and bit 2 (4) in row 5. Numbers wrap to 0..31, so 33 acts as layer 1.
  const std::uint32_t ba = 1u << (b & 31), bb = 1u << (a & 31);
  if (collide) {
    matrix_[a & 31] |= ba;
    matrix_[b & 31] |= bb;
  } else {
    matrix_[a & 31] &= ~ba;
    matrix_[b & 31] &= ~bb;
  }
}

BodyRec* PhysicsSystem::BodyOf(const GameObject* obj) const {
  auto it = body_of_.find(obj);
  return it == body_of_.end() ? nullptr : it->second;
}

ColliderRec* PhysicsSystem::ColliderOf(const btCollisionObject* o, int child) const {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  // With a single solid as the body's own shape there is no compound, so the child index means
  // nothing and is ignored. Otherwise it picks from children, where the entry is null if that
  // collider has since been removed.
  if (b->direct) return b->direct;
  if (child >= 0 && child < static_cast<int>(b->children.size()))
    return b->children[static_cast<std::size_t>(child)];
  return nullptr;
}

// Filters ----------------------------------------------------------------------------------------

bool PhysicsSystem::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  // What the filter needs to know about one object of the pair, whichever kind of record it has.
  struct Side {
    const BodyRec* body = nullptr;
    bool trigger = false, has_body = false, dynamic = false, query = false, empty = false;
    int layer = -1;  // -1: decided per compound child
  };
  auto describe = [](const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == kBodyObject) {
      auto* r = static_cast<const BodyRec*>(o->getUserPointer());
      s.body = r;
      s.has_body = true;
      s.dynamic = r->dynamic();
      s.empty = !r->hasSolids();
      if (r->direct) s.layer = r->direct->layer();
    } else if (o->getUserIndex() == kColliderObject) {
      auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
      s.body = c->body;
      s.trigger = c->trigger;
      s.has_body = c->body != nullptr;
      s.dynamic = c->body && c->body->dynamic();
      // Wheels exist for rays alone, and a record whose component is gone has nothing to report
      // to.
      s.query = c->role == ColliderRec::Role::Wheel || !c->live();
      s.layer = c->live() ? c->layer() : -1;
    } else {
      s.query = true;
    }
    return s;
  };
  const Side x = describe(a), y = describe(b);
  if (x.query || y.query || x.empty || y.empty) return false;
  // Keeps a trigger from meeting the solids of the body it rides on. Two static colliders both
  // have a null body, so null must not count as a match.
  if (x.body && x.body == y.body) return false;
  if (x.trigger && y.trigger) return false;
  // A trigger needs a body on at least one side, and a kinematic one is enough: a static coin
  // notices a kinematic player. Two solids need a dynamic body between them, so a kinematic
  // platform and a static wall are not paired.
  if (x.trigger || y.trigger) {
    if (!x.has_body && !y.has_body) return false;
  } else if (!x.dynamic && !y.dynamic) {
    return false;
  }
  // A compound's children can be on different layers, so its side is -1 here and ChildPairAllowed
  // makes the layer test later, child by child.
  if (x.layer >= 0 && y.layer >= 0 && !LayersCollide(x.layer, y.layer)) return false;
  return true;
}

// Surfaces --------------------------------------------------------------------------------------

namespace {
// The surface of one side of a contact: its leaf shape (a compound's child, when the body has
// several colliders) carries the collider's record.
PhysicsMaterial MaterialOf(const btCollisionObjectWrapper* w) {
  // A shape without a record, or whose collider has been removed, gets the default material.
  const auto* c = static_cast<const ColliderRec*>(w->getCollisionShape()->getUserPointer());
  return c && c->live() ? c->comp->material() : PhysicsMaterial{};
}
}  // namespace

// Bullet calls this only when at least one of the two objects carries the
// CF_CUSTOM_MATERIAL_CALLBACK flag; otherwise its own combined values stay.
bool PhysicsSystem::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) {
  const PhysicsMaterial m = PhysicsMaterial::Combine(MaterialOf(a), MaterialOf(b));
  cp.m_combinedFriction = static_cast<btScalar>(m.friction);
  cp.m_combinedRestitution = static_cast<btScalar>(m.bounciness);
  return true;
}

bool PhysicsSystem::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* x = static_cast<const ColliderRec*>(a->getUserPointer());
  auto* y = static_cast<const ColliderRec*>(b->getUserPointer());
  // Without two records there are no layers to compare, so the pair is left to Bullet. A record
  // whose component is gone is refused, because its shape can stay in the compound until the next
  // Flush.
  if (!x || !y) return true;
  if (!x->live() || !y->live()) return false;
  return x->sys->LayersCollide(x->layer(), y->layer());
}

// Registration ---------------------------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  GameObject* obj = &rb.gameObject();
  // The extra component gets no record, so its rec_ stays null and RemoveBody ignores it.
  if (BodyOf(obj)) {
    Log::Warning("'{}' has more than one rigid body; only the first one moves it", obj->name());
    return;
  }
  auto rec = std::make_unique<BodyRec>();
  rec->sys = this;
  rec->comp = &rb;
  rec->seq = next_seq_++;
  rec->obj = obj;
  rb.rec_ = rec.get();
  body_of_[obj] = rec.get();
  bodies_.push_back(std::move(rec));
  // Colliders below it may now belong to it.
  reattach_all_ = true;
  // Nothing is built yet: the next Flush creates the Bullet body, after the colliders have been
  // attached to it.
  structure_dirty_ = true;
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  RemoveBodyFromWorld(*b);
  // The list is passed by value because Detach erases from the very vector being walked.
  auto detach_all = [&](std::vector<ColliderRec*> list) {
    for (ColliderRec* c : list) {
      WakeTouching(c->seq);
      Detach(*c);
      // Detach does not ask for a new owner, so this does. In the next Flush the collider goes to
      // the nearest body further up, or stands alone.
      c->resolve = true;
    }
  };
  detach_all(b->solids);
  detach_all(b->triggers);
  detach_all(b->wheels);
  body_of_.erase(b->obj);
  rb.rec_ = nullptr;
  b->comp = nullptr;
  Erase(order_, b);
  // The compound may hold shapes still referenced by nothing else; keep them until the flush.
  if (b->compound) retired_shapes_.push_back(std::move(b->compound));
  // Destroys the record, so b must not be used after this.
  bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(),
                             [b](const std::unique_ptr<BodyRec>& p) { return p.get() == b; }));
  structure_dirty_ = true;
}

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->sys = this;
  rec->comp = &c;
  // Bodies and colliders draw from one counter, and numbers are not reused, so seq names a record
  // for the system's whole life.
  rec->seq = next_seq_++;
  rec->obj = &c.gameObject();
  rec->kind = c.kind();
  c.rec_ = rec.get();
  colliders_.push_back(std::move(rec));
  structure_dirty_ = true;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  WakeTouching(r->seq);  // what rested on it must fall
  Detach(*r);
  // No step updates the wheel once it is unregistered, so it would otherwise go on reporting the
  // ground it last stood on.
  if (r->kind == Collider::Kind::Wheel) {
    auto& w = static_cast<WheelCollider&>(c);
    w.grounded_ = false;
    w.hit_ = WheelHit{};
  }
  c.rec_ = nullptr;
  r->comp = nullptr;
  // Detach has already retired the shape of a solid that belonged to a body; this covers the other
  // roles.
  if (r->shape) retired_shapes_.push_back(std::move(r->shape));
  colliders_.erase(
      std::find_if(colliders_.begin(), colliders_.end(),
                   [r](const std::unique_ptr<ColliderRec>& p) { return p.get() == r; }));
  structure_dirty_ = true;
}

void PhysicsSystem::ColliderChanged(Collider& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  r->dirty = true;
  // Switching between solid and trigger changes the collider's role, which a new shape alone would
  // not do.
  if (r->trigger != c.isTrigger()) r->resolve = true;
  // Flush does not build child shapes by themselves; they are rebuilt with their body.
  if (r->body && r->role == ColliderRec::Role::Child) r->body->dirty = true;
  structure_dirty_ = true;
}

// Structure ------------------------------------------------------------------------------------

void PhysicsSystem::Flush() {
  if (!structure_dirty_) return;
  // Cleared before the work, so whatever raises it during the passes below, as Attach and Detach
  // do, is kept for the next Flush.
  structure_dirty_ = false;
  const bool all = reattach_all_;
  reattach_all_ = false;
  // The order matters: attaching decides each collider's role and marks bodies dirty, and
  // BuildBody needs the final list of solids.
  for (auto& c : colliders_)
    if (all || c->resolve) ResolveAttachment(*c);
  for (auto& c : colliders_)
    if (c->dirty && c->role != ColliderRec::Role::Child && c->role != ColliderRec::Role::None)
      BuildCollider(*c);
  for (auto& b : bodies_)
    if (b->dirty || !b->rb) BuildBody(*b);
  // Freed last, once the rebuilt bodies no longer point at the old shapes.
  retired_shapes_.clear();
}

void PhysicsSystem::ResolveAttachment(ColliderRec& c) {
  c.resolve = false;
  BodyRec* want = nullptr;
  // The search starts at the collider's own object and goes up, so the nearest body wins.
  for (const GameObject* o = c.obj; o; o = o->parentObject())
    if ((want = BodyOf(o))) break;
  const bool trigger = c.comp->isTrigger();
  // An unchanged attachment is kept, which spares the body a rebuild. A collider with role None
  // always goes on, because it has not been attached yet.
  if (c.role != ColliderRec::Role::None && want == c.body && trigger == c.trigger) return;
  Detach(c);
  Attach(c, want);
}

void PhysicsSystem::Attach(ColliderRec& c, BodyRec* body) {
  c.body = body;
  c.trigger = c.comp->isTrigger();
  c.dirty = true;
  structure_dirty_ = true;
  if (c.kind == Collider::Kind::Wheel) {
    if (!body) {
      Log::Warning("'{}': a wheel collider needs a rigid body on its object or a parent",
                   c.obj->name());
      // Flush skips this role, so the wheel stays unbuilt until a later search finds a body.
      c.role = ColliderRec::Role::None;
      return;
    }
    InsertBySeq(body->wheels, &c);
    c.role = ColliderRec::Role::Wheel;
    body->settings_seen = ~0u;  // wheels keep the body awake
  } else if (body && !c.trigger) {
    InsertBySeq(body->solids, &c);
    c.role = ColliderRec::Role::Child;
    // A solid changes the body's shape and mass, so the whole body is rebuilt.
    body->dirty = true;
  } else {
    // Two cases end here: a trigger, listed with its body if it has one, and a solid without a
    // body, which is static.
    if (body) InsertBySeq(body->triggers, &c);
    c.role = ColliderRec::Role::Own;
  }
}

void PhysicsSystem::Detach(ColliderRec& c) {
  BodyRec* b = c.body;
  switch (c.role) {
    case ColliderRec::Role::Child:
      if (b) {
        Erase(b->solids, &c);
        // The slot is set to null, not erased, so the other children keep their compound indices
        // until the rebuild. With A, B, C and B detached, child 2 still finds C.
        std::replace(b->children.begin(), b->children.end(), &c,
                     static_cast<ColliderRec*>(nullptr));
        if (b->direct == &c) b->direct = nullptr;
        b->dirty = true;
      }
      // The body's Bullet shape may still point at it until the body is rebuilt.
      if (c.shape) retired_shapes_.push_back(std::move(c.shape));
      break;
    case ColliderRec::Role::Own:
      RemoveOwnObject(c);
      if (b) Erase(b->triggers, &c);
      break;
    case ColliderRec::Role::Wheel:
      RemoveOwnObject(c);
      if (b) {
        Erase(b->wheels, &c);
        b->settings_seen = ~0u;
      }
      break;
    case ColliderRec::Role::None:
      break;
  }
  // The record is left as if newly made, apart from resolve: the caller either attaches it at once
  // or sets that flag itself.
  c.role = ColliderRec::Role::None;
  c.body = nullptr;
  c.dirty = true;
  structure_dirty_ = true;
}

}  // namespace ts::engine
