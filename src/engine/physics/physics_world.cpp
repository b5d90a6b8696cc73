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
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return sys.PairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                           static_cast<const btCollisionObject*>(b->m_clientObject));
  }
  const PhysicsSystem& sys;
};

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
    if (pair.m_algorithm) {
      btManifoldArray manifolds;
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Average friction, as two equal surfaces should keep their own value.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

template <class T>
void InsertBySeq(std::vector<T*>& v, T* item) {
  auto it = std::lower_bound(v.begin(), v.end(), item,
                             [](const T* x, const T* y) { return x->seq < y->seq; });
  if (it == v.end() || *it != item) v.insert(it, item);
}

template <class T>
void Erase(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

constexpr double kFriction = 0.6;
constexpr double kSleepLinear = 0.05;   // world units / s
constexpr double kSleepAngular = 0.05;  // radians / s

}  // namespace

void BodyRec::ObjectPose(Vec3& pos, Quat& rot) const {
  const btTransform& t = rb->getWorldTransform();
  rot = Ts(t.getRotation());
  pos = Ts(t.getOrigin()) - rot * com;
}

PhysicsSystem* FindPhysics() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

void AddPhysicsSystem(Engine& engine) {
  if (engine.GetSystem<PhysicsSystem>()) return;
  auto sys = std::make_unique<PhysicsSystem>();
  PhysicsSystem* raw = sys.get();
  engine.AddSystem(std::move(sys));
  raw->AdoptExisting(engine.world());
}

PhysicsStats GetPhysicsStats(const Engine& engine) {
  const PhysicsSystem* sys = engine.GetSystem<PhysicsSystem>();
  return sys ? sys->Stats() : PhysicsStats{};
}

PhysicsSystem::PhysicsSystem() {
  matrix_.fill(0xffffffffu);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(btVector3(0, 0, 0));  // applied per body, with its own switch
  world_->setForceUpdateAllAabbs(false);
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = 10;
  info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  gCompoundChildShapePairCallback = &PhysicsSystem::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &PhysicsSystem::ChildPairAllowed;
  gCalculateCombinedFrictionCallback = &AverageFriction;
}

PhysicsSystem::~PhysicsSystem() {
  for (auto& b : bodies_) {
    if (b->in_world) world_->removeRigidBody(b->rb.get());
    if (b->comp) b->comp->rec_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->in_world) world_->removeCollisionObject(c->own.get());
    if (c->comp) c->comp->rec_ = nullptr;
  }
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

void PhysicsSystem::AdoptExisting(World& world) {
  for (GameObject* o : world.Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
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
  if (b->direct) return b->direct;
  if (child >= 0 && child < static_cast<int>(b->children.size()))
    return b->children[static_cast<std::size_t>(child)];
  return nullptr;
}

// Filters ----------------------------------------------------------------------------------------

bool PhysicsSystem::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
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
      s.query = c->role == ColliderRec::Role::Wheel || !c->live();
      s.layer = c->live() ? c->layer() : -1;
    } else {
      s.query = true;
    }
    return s;
  };
  const Side x = describe(a), y = describe(b);
  if (x.query || y.query || x.empty || y.empty) return false;
  if (x.body && x.body == y.body) return false;
  if (x.trigger && y.trigger) return false;
  if (x.trigger || y.trigger) {
    if (!x.has_body && !y.has_body) return false;
  } else if (!x.dynamic && !y.dynamic) {
    return false;
  }
  if (x.layer >= 0 && y.layer >= 0 && !LayersCollide(x.layer, y.layer)) return false;
  return true;
}

bool PhysicsSystem::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* x = static_cast<const ColliderRec*>(a->getUserPointer());
  auto* y = static_cast<const ColliderRec*>(b->getUserPointer());
  if (!x || !y) return true;
  if (!x->live() || !y->live()) return false;
  return x->sys->LayersCollide(x->layer(), y->layer());
}

// Registration ---------------------------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  GameObject* obj = &rb.gameObject();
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
  structure_dirty_ = true;
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  RemoveBodyFromWorld(*b);
  auto detach_all = [&](std::vector<ColliderRec*> list) {
    for (ColliderRec* c : list) {
      Detach(*c);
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
  bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(),
                             [b](const std::unique_ptr<BodyRec>& p) { return p.get() == b; }));
  structure_dirty_ = true;
}

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->sys = this;
  rec->comp = &c;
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
  Detach(*r);
  if (r->kind == Collider::Kind::Wheel) {
    auto& w = static_cast<WheelCollider&>(c);
    w.grounded_ = false;
    w.hit_ = WheelHit{};
  }
  c.rec_ = nullptr;
  r->comp = nullptr;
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
  if (r->trigger != c.isTrigger()) r->resolve = true;
  if (r->body && r->role == ColliderRec::Role::Child) r->body->dirty = true;
  structure_dirty_ = true;
}

// Structure ------------------------------------------------------------------------------------

void PhysicsSystem::Flush() {
  if (!structure_dirty_) return;
  structure_dirty_ = false;
  const bool all = reattach_all_;
  reattach_all_ = false;
  for (auto& c : colliders_)
    if (all || c->resolve) ResolveAttachment(*c);
  for (auto& c : colliders_)
    if (c->dirty && c->role != ColliderRec::Role::Child && c->role != ColliderRec::Role::None)
      BuildCollider(*c);
  for (auto& b : bodies_)
    if (b->dirty || !b->rb) BuildBody(*b);
  retired_shapes_.clear();
}

void PhysicsSystem::ResolveAttachment(ColliderRec& c) {
  c.resolve = false;
  BodyRec* want = nullptr;
  for (const GameObject* o = c.obj; o; o = o->parentObject())
    if ((want = BodyOf(o))) break;
  const bool trigger = c.comp->isTrigger();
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
      c.role = ColliderRec::Role::None;
      return;
    }
    InsertBySeq(body->wheels, &c);
    c.role = ColliderRec::Role::Wheel;
    body->settings_seen = ~0u;  // wheels keep the body awake
  } else if (body && !c.trigger) {
    InsertBySeq(body->solids, &c);
    c.role = ColliderRec::Role::Child;
    body->dirty = true;
  } else {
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
  c.role = ColliderRec::Role::None;
  c.body = nullptr;
  c.dirty = true;
  structure_dirty_ = true;
}

void PhysicsSystem::RemoveOwnObject(ColliderRec& c) {
  if (c.in_world) world_->removeCollisionObject(c.own.get());
  c.in_world = false;
}

void PhysicsSystem::MeasureCollider(ColliderRec& c) {
  const Transform& t = c.obj->transform();
  const Collider& comp = *c.comp;
  Vec3 s = t.lossyScale();
  s = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
  c.scale = s;
  c.world_pos = t.TransformPoint(comp.center());
  c.world_rot = t.rotation();
  const double largest = std::max({s.x, s.y, s.z});
  switch (c.kind) {
    case Collider::Kind::Box: {
      const Vec3 size = static_cast<const BoxCollider&>(comp).size_;
      c.half = Scale(size, s) * 0.5;
      c.degenerate = std::min({c.half.x, c.half.y, c.half.z}) <= kTinyLength;
      break;
    }
    case Collider::Kind::Sphere:
      c.radius = static_cast<const SphereCollider&>(comp).radius_ * largest;
      c.degenerate = c.radius <= kTinyLength;
      break;
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(comp);
      c.axis = cap.direction_;
      const double sa = c.axis == 0 ? s.x : c.axis == 1 ? s.y : s.z;
      const double so = c.axis == 0   ? std::max(s.y, s.z)
                        : c.axis == 1 ? std::max(s.x, s.z)
                                      : std::max(s.x, s.y);
      c.radius = cap.radius_ * so;
      c.half_height = std::max(0.0, cap.height_ * sa * 0.5 - c.radius);
      c.degenerate = c.radius <= kTinyLength;
      break;
    }
    case Collider::Kind::Wheel:
      c.radius = static_cast<const WheelCollider&>(comp).radius_ * largest;
      c.degenerate = c.radius <= kTinyLength;
      break;
  }
  if (c.body) {
    const Transform& bt = c.body->obj->transform();
    c.chain = ChainStamp(&t, &bt);
    const Quat inv = bt.rotation().Inverse();
    c.rel_pos = inv * (c.world_pos - bt.position());
    c.rel_rot = (inv * c.world_rot).Normalized();
  } else {
    c.chain = ChainStamp(&t, nullptr);
    c.rel_pos = {};
    c.rel_rot = {};
  }
}

void PhysicsSystem::BuildCollider(ColliderRec& c) {
  MeasureCollider(c);
  if (c.shape && c.role == ColliderRec::Role::Child) retired_shapes_.push_back(std::move(c.shape));
  RemoveOwnObject(c);
  c.shape = MakeShape(c);
  c.shape->setUserPointer(&c);
  c.dirty = false;
  if (c.role == ColliderRec::Role::Child || c.degenerate) return;
  if (!c.own) {
    c.own = std::make_unique<btCollisionObject>();
    c.own->setUserPointer(&c);
    c.own->setUserIndex(kColliderObject);
    c.own->setFriction(kFriction);
  }
  c.own->setCollisionShape(c.shape.get());
  int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.role == ColliderRec::Role::Own && !c.trigger) flags = 0;  // a static solid
  flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  c.own->setCollisionFlags(flags);
  if (c.body) {
    // Follow the body's pose as Bullet has it.
    Vec3 bp;
    Quat br;
    if (c.body->rb) {
      c.body->ObjectPose(bp, br);
      c.world_pos = bp + br * c.rel_pos;
      c.world_rot = br * c.rel_rot;
    }
  }
  btTransform t(Bt(c.world_rot), Bt(c.world_pos));
  c.own->setWorldTransform(t);
  c.own->setInterpolationWorldTransform(t);
  world_->addCollisionObject(c.own.get());
  c.in_world = true;
  // Triggers riding on a body are checked every step; static things sleep like static bodies.
  c.own->forceActivationState(c.body && c.role == ColliderRec::Role::Own ? DISABLE_DEACTIVATION
                                                                         : ISLAND_SLEEPING);
  world_->updateSingleAabb(c.own.get());
}

void PhysicsSystem::BuildBody(BodyRec& b) {
  Rigidbody& r = *b.comp;
  RemoveBodyFromWorld(b);
  const Transform& t = b.obj->transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  b.scale = t.lossyScale();

  std::vector<ColliderRec*> solids;
  for (ColliderRec* c : b.solids) {
    if (c->shape) retired_shapes_.push_back(std::move(c->shape));
    MeasureCollider(*c);
    c->shape = MakeShape(*c);
    c->shape->setUserPointer(c);
    c->dirty = false;
    if (!c->degenerate) solids.push_back(c);
  }

  b.com_custom = r.custom_center_of_mass_;
  if (r.custom_center_of_mass_) {
    b.com = r.center_of_mass_;
  } else {
    double total = 0;
    Vec3 sum;
    for (ColliderRec* c : solids) {
      const double v = ShapeVolume(*c);
      total += v;
      sum += c->rel_pos * v;
    }
    b.com = total > 0 ? sum / total : Vec3{};
    r.center_of_mass_ = b.com;
  }

  if (b.compound) retired_shapes_.push_back(std::move(b.compound));
  b.children.clear();
  b.direct = nullptr;
  btCollisionShape* shape = nullptr;
  if (solids.size() == 1 && Angle(solids[0]->rel_rot, Quat::Identity()) < 1e-9 &&
      (solids[0]->rel_pos - b.com).SqrLength() < 1e-24) {
    b.direct = solids[0];
    shape = b.direct->shape.get();
  } else if (!solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (ColliderRec* c : solids) {
      b.compound->addChildShape(btTransform(Bt(c->rel_rot), Bt(c->rel_pos - b.com)),
                                c->shape.get());
      b.children.push_back(c);
    }
    shape = b.compound.get();
  } else {
    if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.5);
    shape = b.empty.get();
  }

  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, shape);
    info.m_friction = kFriction;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kBodyObject);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.cur_pos = b.prev_pos = pos;
    b.cur_rot = b.prev_rot = rot;
  } else {
    b.rb->setCollisionShape(shape);
  }
  btTransform xf(Bt(rot), Bt(pos + rot * b.com));
  b.rb->setWorldTransform(xf);
  b.rb->setInterpolationWorldTransform(xf);
  b.rb->setLinearVelocity(Bt(r.velocity_));
  b.rb->setAngularVelocity(Bt(r.angular_velocity_));
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  b.depth = depth;
  b.chain = ChainStamp(&t, nullptr);
  b.dirty = false;
  b.settings_seen = ~0u;
  ApplySettings(b);
  FollowBody(b);
}

void PhysicsSystem::RemoveBodyFromWorld(BodyRec& b) {
  if (b.in_world) world_->removeRigidBody(b.rb.get());
  b.in_world = false;
}

void PhysicsSystem::AddBodyToWorld(BodyRec& b) {
  world_->addRigidBody(b.rb.get());
  b.in_world = true;
  b.kinematic_in_world = b.comp->kinematic_;
}

void PhysicsSystem::ApplySettings(BodyRec& b) {
  Rigidbody& r = *b.comp;
  if (r.custom_center_of_mass_ != b.com_custom ||
      (r.custom_center_of_mass_ && !(r.center_of_mass_ == b.com))) {
    b.dirty = true;
    BuildBody(b);  // comes back here with the new centre
    return;
  }
  btRigidBody& rb = *b.rb;
  const bool kin = r.kinematic_;
  // Bullet keeps separate lists for moving and fixed bodies: a switch needs a fresh entry.
  if (b.in_world && kin != b.kinematic_in_world) RemoveBodyFromWorld(b);
  btCollisionShape* shape = rb.getCollisionShape();
  if (kin) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setLinearFactor(btVector3(1, 1, 1));
    rb.setAngularFactor(btVector3(1, 1, 1));
  } else {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(r.mass_, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT));
    rb.setMassProps(r.mass_, inertia);
    rb.updateInertiaTensor();
    rb.setLinearFactor(Bt(LinearFactor(r.constraints_)));
    rb.setAngularFactor(Bt(AngularFactor(r.constraints_)));
  }
  if (!b.in_world) AddBodyToWorld(b);
  if (kin || !b.wheels.empty()) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION ||
             rb.getActivationState() == ISLAND_SLEEPING) {
    rb.forceActivationState(ACTIVE_TAG);
  }
  rb.activate(true);
  r.sleeping_ = false;
  b.settings_seen = r.settings_version_;
}

void PhysicsSystem::FollowBody(BodyRec& b) {
  Vec3 bp;
  Quat br;
  b.ObjectPose(bp, br);
  for (ColliderRec* c : b.solids) {
    c->world_pos = bp + br * c->rel_pos;
    c->world_rot = br * c->rel_rot;
  }
  for (ColliderRec* c : b.triggers) {
    c->world_pos = bp + br * c->rel_pos;
    c->world_rot = br * c->rel_rot;
    PlaceOwnObject(*c);
  }
  for (ColliderRec* c : b.wheels) {
    const Quat wr = br * c->rel_rot;
    c->world_rot = wr;
    c->world_pos = bp + br * c->rel_pos - wr * Vec3::Up() * c->wheel_drop;
    PlaceOwnObject(*c);
  }
}

void PhysicsSystem::PlaceOwnObject(ColliderRec& c) {
  if (!c.in_world) return;
  btTransform t(Bt(c.world_rot), Bt(c.world_pos));
  c.own->setWorldTransform(t);
  c.own->setInterpolationWorldTransform(t);
  world_->updateSingleAabb(c.own.get());
}

}  // namespace ts::engine
