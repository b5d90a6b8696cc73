// SPDX-License-Identifier: MIT
// One physics step: code-made moves into Bullet, the game's forces, gravity, wheels and drag,
// Bullet's step, poses and velocities back to the components, then the contact calls.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_util.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

Vec3 Mask(const Vec3& v, const Vec3& factor) {
  return {v.x * factor.x, v.y * factor.y, v.z * factor.z};
}

// Beyond this a move by code is a jump that drawing should not smear over.
constexpr double kJumpDistance = 1.0;  // world units
constexpr double kJumpAngle = 30.0;    // degrees

}  // namespace

void PhysicsSystem::PhysicsStep(double dt) {
  ++steps_;
  Flush();
  SyncFromTransforms();
  IntegrateBodies(dt);
  StepWheels(dt);
  FinishVelocities(dt);
  world_->stepSimulation(dt, 0);
  BoundsChanged();
  WriteBack();
  CollectTouches();
  Dispatch();
}

void PhysicsSystem::SyncFromTransforms() {
  std::vector<ColliderRec*>& moved = moved_;
  moved.clear();
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.in_world) continue;
    if (b.settings_seen != b.comp->settings_version_) ApplySettings(b);
    const Transform& t = b.obj->transform();
    const std::uint64_t chain = ChainStamp(&t, nullptr);
    if (chain != b.chain) {
      const Vec3 scale = t.lossyScale();
      if (!(scale == b.scale)) {
        BuildBody(b);  // every attached shape changes size
        continue;
      }
      // Moved by code: a teleport.
      const Vec3 pos = t.position();
      const Quat rot = t.rotation();
      if (!pos.IsFinite() || !std::isfinite(rot.w) || !Vec3{rot.x, rot.y, rot.z}.IsFinite()) {
        // Refused: the body stays where physics had it, and so does its transform.
        Log::Warning("'{}': rigid body moved to a non-finite place; kept where it was",
                     b.obj->name());
        Vec3 kept_pos;
        Quat kept_rot;
        b.ObjectPose(kept_pos, kept_rot);
        b.obj->transform().SetPositionAndRotation(kept_pos, kept_rot);
        b.chain = ChainStamp(&t, nullptr);
        continue;
      }
      const btTransform xf(Bt(rot), Bt(pos + rot * b.com));
      b.rb->setWorldTransform(xf);
      if (!b.comp->kinematic_) {
        b.rb->setInterpolationWorldTransform(xf);
        b.rb->updateInertiaTensor();
        b.rb->activate(true);
      }
      UpdateBounds(b.rb.get());
      if (Distance(pos, b.cur_pos) > kJumpDistance || Angle(rot, b.cur_rot) > kJumpAngle) {
        b.cur_pos = b.prev_pos = pos;
        b.cur_rot = b.prev_rot = rot;
      }
      b.chain = chain;
      FollowBody(b);
      for (ColliderRec* c : b.solids) WakeTouching(c->seq);
    }
    // Parts of the body moved relative to it?
    const Transform* stop = &t;
    auto check = [&](ColliderRec* c) {
      if (ChainStamp(&c->obj->transform(), stop) != c->chain) moved.push_back(c);
    };
    for (ColliderRec* c : b.solids) check(c);
    for (ColliderRec* c : b.triggers) check(c);
    for (ColliderRec* c : b.wheels) check(c);
  }
  for (ColliderRec* c : moved) {
    BodyRec* before = c->body;
    ResolveAttachment(*c);
    if (c->body != before || c->role == ColliderRec::Role::None) continue;
    const Vec3 half = c->half;
    const double radius = c->radius, hh = c->half_height;
    const bool degenerate = c->degenerate;
    MeasureCollider(*c);
    const bool resized = !(half == c->half) || radius != c->radius || hh != c->half_height ||
                         degenerate != c->degenerate;
    if (c->role == ColliderRec::Role::Child) {
      BodyRec& b = *c->body;
      const auto at = std::find(b.children.begin(), b.children.end(), c);
      if (!resized && !c->degenerate && b.compound && at != b.children.end()) {
        // A part swinging on its body (a leaning chassis) moves within the compound; the
        // centre of mass stays where the last rebuild put it.
        b.compound->updateChildTransform(static_cast<int>(at - b.children.begin()),
                                         btTransform(Bt(c->rel_rot), Bt(c->rel_pos - b.com)));
        UpdateBounds(b.rb.get());
        FollowBody(b);
      } else {
        b.dirty = true;
        structure_dirty_ = true;
      }
    } else if (resized) {
      c->dirty = true;
      structure_dirty_ = true;
    } else {
      // Only this part moved (a coin spinning in its row): place it, not every part of the body.
      FollowPart(*c->body, *c);
    }
  }
  // Static colliders: moved, scaled or re-parented by code.
  for (auto& cp : colliders_) {
    ColliderRec& c = *cp;
    if (c.body || c.role == ColliderRec::Role::Child) continue;
    if (ChainStamp(&c.obj->transform(), nullptr) == c.chain) continue;
    WakeTouching(c.seq);
    c.resolve = true;
    structure_dirty_ = true;
    const Vec3 half = c.half;
    const double radius = c.radius, hh = c.half_height;
    const bool degenerate = c.degenerate;
    MeasureCollider(c);
    if (!(half == c.half) || radius != c.radius || hh != c.half_height ||
        degenerate != c.degenerate) {
      c.dirty = true;
    } else {
      PlaceOwnObject(c);
    }
  }
  Flush();
}

void PhysicsSystem::IntegrateBodies(double dt) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    b.stepped = false;
    b.pre_vel = {};
    if (!b.in_world) continue;
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.rb;
    if (r.kinematic_) {
      r.wake_request_ = r.sleep_request_ = false;
      continue;
    }
    if (r.sleep_request_) {
      r.sleep_request_ = false;
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      r.velocity_ = r.angular_velocity_ = {};
      if (b.wheels.empty()) rb.setActivationState(ISLAND_SLEEPING);
    }
    if (r.wake_request_) {
      r.wake_request_ = false;
      rb.activate(true);
    }
    if (!rb.isActive()) continue;
    b.stepped = true;
    const Vec3 lf = LinearFactor(r.constraints_), af = AngularFactor(r.constraints_);
    Vec3 v = r.velocity_ + r.force_ * (dt / r.mass_) + r.impulse_ / r.mass_;
    if (r.use_gravity_) v += gravity * dt;
    const btMatrix3x3& inv_inertia = rb.getInvInertiaTensorWorld();
    Vec3 w = r.angular_velocity_ + Ts(inv_inertia * Bt(r.torque_ * dt + r.angular_impulse_)) +
             r.angular_accel_ * dt + r.angular_change_;
    r.force_ = r.impulse_ = r.torque_ = r.angular_impulse_ = {};
    r.angular_accel_ = r.angular_change_ = {};
    rb.setLinearVelocity(Bt(Mask(v, lf)));
    rb.setAngularVelocity(Bt(Mask(w, af)));
  }
}

void PhysicsSystem::FinishVelocities(double dt) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.in_world) continue;
    if (!b.stepped) {
      // Kinematic bodies push with the speed of their code-made moves; Bullet works that out.
      continue;
    }
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.rb;
    Vec3 v = Ts(rb.getLinearVelocity()) * std::max(0.0, 1 - r.drag_ * dt);
    Vec3 w = Ts(rb.getAngularVelocity()) * std::max(0.0, 1 - r.angular_drag_ * dt);
    const double speed = w.Length();
    if (speed > r.max_angular_velocity_) w = w * (r.max_angular_velocity_ / speed);
    v = Mask(v, LinearFactor(r.constraints_));
    w = Mask(w, AngularFactor(r.constraints_));
    rb.setLinearVelocity(Bt(v));
    rb.setAngularVelocity(Bt(w));
    b.pre_vel = v;
    b.ObjectPose(b.pre_pos, b.pre_rot);
  }
}

void PhysicsSystem::WriteBack() {
  order_.clear();
  for (auto& bp : bodies_)
    if (bp->in_world && bp->stepped) order_.push_back(bp.get());
  // Parents first, so a child's world pose is set against its parent's new one.
  std::stable_sort(order_.begin(), order_.end(),
                   [](const BodyRec* a, const BodyRec* b) { return a->depth < b->depth; });
  for (BodyRec* b : order_) {
    Rigidbody& r = *b->comp;
    btRigidBody& rb = *b->rb;
    Vec3 pos;
    Quat rot;
    b->ObjectPose(pos, rot);
    // Frozen axes stay exactly where they were, whatever the solver's rounding did.
    const RigidbodyConstraints c = r.constraints_;
    bool snapped = false;
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionX) && pos.x != b->pre_pos.x) {
      pos.x = b->pre_pos.x;
      snapped = true;
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionY) && pos.y != b->pre_pos.y) {
      pos.y = b->pre_pos.y;
      snapped = true;
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionZ) && pos.z != b->pre_pos.z) {
      pos.z = b->pre_pos.z;
      snapped = true;
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotation)) {
      rot = b->pre_rot;
      snapped = true;
    }
    if (snapped) {
      const btTransform xf(Bt(rot), Bt(pos + rot * b->com));
      rb.setWorldTransform(xf);
      rb.setInterpolationWorldTransform(xf);
    }
    b->obj->transform().SetPositionAndRotation(pos, rot);
    r.sleeping_ = !rb.isActive();
    if (r.sleeping_) {
      r.velocity_ = r.angular_velocity_ = {};
    } else {
      r.velocity_ = Mask(Ts(rb.getLinearVelocity()), LinearFactor(c));
      r.angular_velocity_ = Mask(Ts(rb.getAngularVelocity()), AngularFactor(c));
    }
    b->prev_pos = b->cur_pos;
    b->prev_rot = b->cur_rot;
    b->cur_pos = pos;
    b->cur_rot = rot;
  }
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.in_world) continue;
    if (b.stepped) {
      b.chain = ChainStamp(&b.obj->transform(), nullptr);
      FollowBody(b);
      // Bullet updates bounds before it moves things: rays between steps need them fresh.
      UpdateBounds(b.rb.get());
      continue;
    }
    const Transform& t = b.obj->transform();
    b.prev_pos = b.cur_pos;
    b.prev_rot = b.cur_rot;
    b.cur_pos = t.position();
    b.cur_rot = t.rotation();
    b.comp->sleeping_ = !b.comp->kinematic_ && !b.rb->isActive();
    if (b.comp->sleeping_) b.comp->velocity_ = b.comp->angular_velocity_ = {};
  }
}

void PhysicsSystem::HashState(StateHasher& h) const {
  h.Add(static_cast<std::uint64_t>(steps_));
  h.Add(static_cast<std::uint64_t>(touching_.size()));
  for (const Touching& t : touching_) {
    h.Add(t.key.lo);
    h.Add(t.key.hi);
  }
}

bool PhysicsSystem::InterpolatedPose(const GameObject& obj, double alpha, Vec3& pos,
                                     Quat& rot) const {
  // Only the body's own object: drawing places its parts from it.
  const BodyRec* b = BodyOf(&obj);
  if (!b || !b->in_world || b->comp->interpolation_ != RigidbodyInterpolation::Interpolate)
    return false;
  pos = Lerp(b->prev_pos, b->cur_pos, alpha);
  rot = Slerp(b->prev_rot, b->cur_rot, alpha);
  return true;
}

}  // namespace ts::engine
