// SPDX-License-Identifier: MIT
// Bullet objects for registered bodies and colliders: shapes from the components' sizes and
// the objects' scales, compound bodies from their solid colliders, and their placement.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_util.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

// Turns registered components into Bullet objects and keeps the two in step. MeasureCollider reads
// a collider's transform and sizes into its record, and BuildCollider or BuildBody makes the
// shapes from that record. A solid on a body becomes part of the body's single btRigidBody, while
// other colliders, triggers included, get an object of their own. BuildBody ends in ApplySettings,
// which sets mass and flags and puts the body into the world, and then in FollowBody, which places
// the body's parts from its pose. Replaced shapes that a body may still point to go to
// retired_shapes_ instead of being freed at once.
constexpr double kSleepLinear = 0.05;   // world units / s
constexpr double kSleepAngular = 0.05;  // radians / s

}  // namespace

// The Bullet object itself is kept for reuse; only its entry in the world goes. in_world is tested
// first, so a collider that never had an object can be passed too.
void PhysicsSystem::RemoveOwnObject(ColliderRec& c) {
  if (c.in_world) world_->removeCollisionObject(c.own.get());
  c.in_world = false;
  LeavesAddedOrRemoved();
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
      // Half extents, as signs were dropped from the scale above: size 2 at scale -3 gives 3. One
      // flat side is enough to make the box degenerate.
      c.half = Scale(size, s) * 0.5;
      c.degenerate = std::min({c.half.x, c.half.y, c.half.z}) <= kTinyLength;
      break;
    }
    case Collider::Kind::Sphere:
      // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
      // (1, 2, 3) gives 1.5.
      c.radius = static_cast<const SphereCollider&>(comp).radius_ * largest;
      c.degenerate = c.radius <= kTinyLength;
      break;
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(comp);
      c.axis = cap.direction_;
      // sa scales the length along the capsule's axis, so the larger of the other two factors, the
      // radius.
      const double sa = c.axis == 0 ? s.x : c.axis == 1 ? s.y : s.z;
      const double so = c.axis == 0   ? std::max(s.y, s.z)
                        : c.axis == 1 ? std::max(s.x, s.z)
                                      : std::max(s.x, s.y);
      c.radius = cap.radius_ * so;
      // half_height covers the straight part only, without the caps. Height 2 and radius 0.5 with
      // sa 3 and so 2 give radius 1 and half_height 3 - 1 = 2. A capsule shorter than its two caps
      // ends at 0, which is a ball.
      c.half_height = std::max(0.0, cap.height_ * sa * 0.5 - c.radius);
      c.degenerate = c.radius <= kTinyLength;
      break;
    }
    case Collider::Kind::Wheel:
      c.radius = static_cast<const WheelCollider&>(comp).radius_ * largest;
      c.degenerate = c.radius <= kTinyLength;
      break;
  }
  // A separate test is needed because a NaN compares false with kTinyLength and so would not count
  // as degenerate above.
  const bool finite = c.world_pos.IsFinite() && std::isfinite(c.world_rot.w) &&
                      Vec3{c.world_rot.x, c.world_rot.y, c.world_rot.z}.IsFinite() &&
                      c.half.IsFinite() && std::isfinite(c.radius) && std::isfinite(c.half_height);
  if (!finite) {
    // A NaN placed by code would poison Bullet's trees; the collider sits out until fixed.
    if (!c.warned)
      Log::Warning("'{}': collider placed or scaled with a non-finite value; it takes no part",
                   c.obj->name());
    // One warning for each spell of bad values; the flag is cleared once the collider measures
    // finite again.
    c.warned = true;
    c.degenerate = true;
  } else {
    c.warned = false;
  }
  if (c.body) {
    const Transform& bt = c.body->obj->transform();
    c.chain = ChainStamp(&t, &bt);
    const Quat inv = bt.rotation().Inverse();
    // The offset is in the body's axes but in world units, with scale already applied. FollowBody
    // can therefore rebuild the world position from the body's position and rotation alone.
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
  // A child's old shape may still be in use by its body's Bullet object, so it is kept alive until
  // the body is rebuilt with the new one.
  if (c.shape && c.role == ColliderRec::Role::Child) retired_shapes_.push_back(std::move(c.shape));
  // Has to come before the old shape is replaced, so that the world never holds an object whose
  // shape is gone.
  RemoveOwnObject(c);
  c.shape = MakeShape(c);
  c.shape->setUserPointer(&c);
  c.dirty = false;
  // A child is carried by its body's object, and a degenerate collider has a shape but stays out
  // of the world.
  if (c.role == ColliderRec::Role::Child || c.degenerate) return;
  if (!c.own) {
    c.own = std::make_unique<btCollisionObject>();
    c.own->setUserPointer(&c);
    c.own->setUserIndex(kColliderObject);
  }
  c.own->setCollisionShape(c.shape.get());
  // Without contact response Bullet still reports contact points, which CollectTouches needs for
  // triggers, but pushes nothing apart.
  int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.role == ColliderRec::Role::Own && !c.trigger) flags = 0;  // a static solid
  flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  c.own->setCollisionFlags(flags);
  if (c.body) {
    // Follow the body's pose as Bullet has it.
    Vec3 bp;
    Quat br;
    // While the body has no Bullet object yet, the placement from MeasureCollider stands.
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
  LeavesAddedOrRemoved();
  // Triggers riding on a body are checked every step; static things sleep like static bodies.
  c.own->forceActivationState(c.body && c.role == ColliderRec::Role::Own ? DISABLE_DEACTIVATION
                                                                         : ISLAND_SLEEPING);
  UpdateBounds(c.own.get());
}

// Rebuilds the body outside the world and reuses its btRigidBody if there is one. The solids are
// measured first, since the centre of mass needs their offsets and the shape needs the centre.
void PhysicsSystem::BuildBody(BodyRec& b) {
  Rigidbody& r = *b.comp;
  RemoveBodyFromWorld(b);
  const Transform& t = b.obj->transform();
  Vec3 pos = t.position();
  Quat rot = t.rotation();
  b.scale = t.lossyScale();
  if (!pos.IsFinite() || !std::isfinite(rot.w) || !Vec3{rot.x, rot.y, rot.z}.IsFinite()) {
    Log::Warning("'{}': rigid body placed at a non-finite place; put at the origin", b.obj->name());
    pos = {};
    rot = {};
    // Written back before the solids are measured, because MeasureCollider reads the body's
    // transform for their offsets.
    b.obj->transform().SetPositionAndRotation(pos, rot);
  }

  std::vector<ColliderRec*> solids;
  for (ColliderRec* c : b.solids) {
    // The btRigidBody still refers to the old shapes until it is given the new one below.
    if (c->shape) retired_shapes_.push_back(std::move(c->shape));
    MeasureCollider(*c);
    c->shape = MakeShape(*c);
    c->shape->setUserPointer(c);
    c->dirty = false;
    if (!c->degenerate) solids.push_back(c);
  }

  // Recording the centre in use lets ApplySettings at the end find no difference; otherwise it
  // would start another rebuild.
  b.com_custom = r.custom_center_of_mass_;
  if (r.custom_center_of_mass_) {
    b.com = r.center_of_mass_;
  } else {
    // The mean of the solids' positions weighted by volume, as if all had one density: volume 1 at
    // x = 0 and volume 3 at x = 4 give x = 3. Without volume the centre is the body's own
    // position.
    double total = 0;
    Vec3 sum;
    for (ColliderRec* c : solids) {
      const double v = ShapeVolume(*c);
      total += v;
      sum += c->rel_pos * v;
    }
    b.com = total > 0 ? sum / total : Vec3{};
    // Stored in the component so that worldCenterOfMass uses the same point; the custom flag stays
    // off, so it is worked out anew at the next build.
    r.center_of_mass_ = b.com;
  }

  if (b.compound) retired_shapes_.push_back(std::move(b.compound));
  b.children.clear();
  b.direct = nullptr;
  btCollisionShape* shape = nullptr;
  // Bullet puts an object's origin at its centre of mass. A lone shape can be used without a
  // compound only if it sits on that point, within 1e-12, and is not turned.
  if (solids.size() == 1 && Angle(solids[0]->rel_rot, Quat::Identity()) < 1e-9 &&
      (solids[0]->rel_pos - b.com).SqrLength() < 1e-24) {
    b.direct = solids[0];
    shape = b.direct->shape.get();
  } else if (!solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (ColliderRec* c : solids) {
      // Offsets count from the centre of mass: a collider at x = 3 with the centre at x = 1 is
      // added at x = 2. children is filled in the same order, so children[i] belongs to compound
      // child i.
      b.compound->addChildShape(btTransform(Bt(c->rel_rot), Bt(c->rel_pos - b.com)),
                                c->shape.get());
      b.children.push_back(c);
    }
    shape = b.compound.get();
  } else {
    // A body without usable solids still needs a shape, as ApplySettings asks it for the inertia.
    // This sphere gives 0.4 * mass * 0.25, so 1 on each axis for mass 10.
    if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.5);
    shape = b.empty.get();
  }

  if (!b.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, shape);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kBodyObject);
    // Otherwise Bullet would give the body the world's gravity whenever it is added to the world.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Every solid contact has a body on one side, so this sends each one through the colliders'
    // materials (PhysicsSystem::ContactAdded).
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.cur_pos = b.prev_pos = pos;
    b.cur_rot = b.prev_rot = rot;
  } else {
    b.rb->setCollisionShape(shape);
  }
  // The Bullet object stands at the centre of mass, not at the game object's position: position
  // (10, 0, 0) and centre (0, 1, 0), unturned, give (10, 1, 0).
  btTransform xf(Bt(rot), Bt(pos + rot * b.com));
  b.rb->setWorldTransform(xf);
  // Bullet derives a kinematic body's velocity from the gap between these two transforms, so a
  // stale one would turn a new placement into a burst of speed.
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
  LeavesAddedOrRemoved();
}

// Mass and flags must be set before this, because Bullet reads them to decide which list the body
// joins.
void PhysicsSystem::AddBodyToWorld(BodyRec& b) {
  world_->addRigidBody(b.rb.get());
  b.in_world = true;
  LeavesAddedOrRemoved();
  b.kinematic_in_world = b.comp->kinematic_;
}

void PhysicsSystem::ApplySettings(BodyRec& b) {
  Rigidbody& r = *b.comp;
  // The shape's offsets are measured from the centre of mass, so a new centre, or a return to the
  // automatic one, needs a full rebuild.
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
    // Mass 0 also makes Bullet set its static flag, which is why the other branch clears both
    // flags.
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
    // setMassProps changes only the local inertia; the world tensor has to be worked out again
    // from it.
    rb.updateInertiaTensor();
    rb.setLinearFactor(Bt(LinearFactor(r.constraints_)));
    rb.setAngularFactor(Bt(AngularFactor(r.constraints_)));
  }
  if (!b.in_world) AddBodyToWorld(b);
  // Comes after the body is added, since Bullet puts bodies with the static flag to sleep on
  // entry. Kinematic bodies and those with wheels are kept awake for good.
  if (kin || !b.wheels.empty()) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION ||
             rb.getActivationState() == ISLAND_SLEEPING) {
    // Bullet's plain setActivationState will not leave DISABLE_DEACTIVATION, hence the forced
    // change.
    rb.forceActivationState(ACTIVE_TAG);
  }
  rb.activate(true);
  r.sleeping_ = false;
  b.settings_seen = r.settings_version_;
}

// Solids move inside the body's own shape, so only their records are updated; triggers and wheels
// have separate objects that must be moved too.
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
    // The wheel hangs below its mount along its own down direction: a mount at (1, 0, 0) with
    // wheel_drop 0.3 and no rotation gives (1, -0.3, 0).
    c->world_pos = bp + br * c->rel_pos - wr * Vec3::Up() * c->wheel_drop;
    PlaceOwnObject(*c);
  }
}

// Updates a single trigger or wheel and leaves the others alone; for a solid it falls back to
// following the whole body.
void PhysicsSystem::FollowPart(BodyRec& b, ColliderRec& c) {
  const bool trigger = std::find(b.triggers.begin(), b.triggers.end(), &c) != b.triggers.end();
  const bool wheel = std::find(b.wheels.begin(), b.wheels.end(), &c) != b.wheels.end();
  if (!trigger && !wheel) return FollowBody(b);
  Vec3 bp;
  Quat br;
  b.ObjectPose(bp, br);
  if (trigger) {
    c.world_pos = bp + br * c.rel_pos;
    c.world_rot = br * c.rel_rot;
  } else {
    const Quat wr = br * c.rel_rot;
    c.world_rot = wr;
    c.world_pos = bp + br * c.rel_pos - wr * Vec3::Up() * c.wheel_drop;
  }
  PlaceOwnObject(c);
}

void PhysicsSystem::PlaceOwnObject(ColliderRec& c) {
  // The record's pose is already up to date by now, so a collider outside the world needs nothing
  // more.
  if (!c.in_world) return;
  btTransform t(Bt(c.world_rot), Bt(c.world_pos));
  c.own->setWorldTransform(t);
  c.own->setInterpolationWorldTransform(t);
  UpdateBounds(c.own.get());
}

}  // namespace ts::engine
