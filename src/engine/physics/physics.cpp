// SPDX-License-Identifier: MIT
// The physics components as plain holders of their values; the backend, when there is one,
// reads them before each step and writes the results back.
#include <cmath>

#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/state_hash.h"

namespace ts {

namespace {

// Holds what game code asks of bodies, colliders and wheels until the physics system picks it up.
// Setters refuse bad values, store good ones and then leave a sign: a wake request, a higher
// settings version or a call to ColliderChanged. Forces and torques add up in separate sums by
// kind. Enabling a component registers it with the physics system if one is found, and disabling
// or destroying it removes it through rec_. Without a system the values are simply kept.
bool Finite(double v) {
  return std::isfinite(v);
}

// On false the caller must return and leave the old value in place.
bool CheckFinite(const Vec3& v, const char* what, const GameObject& obj) {
  if (v.IsFinite()) return true;
  Log::Warning("'{}': {} is not a finite vector; ignored", obj.name(), what);
  return false;
}

// Frozen world axes zeroed.
Vec3 MaskLinear(const Vec3& v, RigidbodyConstraints c) {
  // With only FreezePositionY set, (1, 2, 3) becomes (1, 0, 3).
  return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : v.x,
          HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : v.y,
          HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : v.z};
}

}  // namespace

// Rigidbody ----------------------------------------------------------------------------------

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// For settings that ApplySettings copies into Bullet: mass, kinematic state, constraints and
// centre of mass. It notes the version it applied in settings_seen. Drag and gravity do not come
// through here.
void Rigidbody::Changed() {
  ++settings_version_;
  wake_request_ = true;
}

void Rigidbody::SetMass(double mass) {
  // Written as a negated test so that NaN is refused too; infinity is caught by the second half.
  if (!(mass > 0) || !Finite(mass)) {
    Log::Warning("'{}': rigid body mass {} must be above 0; kept {}", gameObject().name(), mass,
                 mass_);
    return;
  }
  if (mass == mass_) return;
  mass_ = mass;
  Changed();
}

void Rigidbody::SetVelocity(const Vec3& v) {
  // Setting the velocity of a kinematic body is ignored without a warning.
  if (kinematic_ || !CheckFinite(v, "velocity", gameObject())) return;
  velocity_ = v;
  wake_request_ = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (kinematic_ || !CheckFinite(w, "angular velocity", gameObject())) return;
  angular_velocity_ = w;
  wake_request_ = true;
}

void Rigidbody::SetMaxAngularVelocity(double w) {
  // Refuses negative values and NaN without a warning, while infinity passes.
  if (!(w >= 0)) return;
  max_angular_velocity_ = w;
}

void Rigidbody::SetDrag(double d) {
  if (!Finite(d)) return;
  // Negative drag is stored as 0, whereas a non-finite value leaves the old one.
  drag_ = d < 0 ? 0 : d;
}

void Rigidbody::SetAngularDrag(double d) {
  if (!Finite(d)) return;
  angular_drag_ = d < 0 ? 0 : d;
}

void Rigidbody::SetUseGravity(bool g) {
  if (g == use_gravity_) return;
  use_gravity_ = g;
  // A body asleep in mid-air would otherwise stay there after gravity is switched on.
  wake_request_ = true;
}

void Rigidbody::SetIsKinematic(bool k) {
  if (k == kinematic_) return;
  kinematic_ = k;
  if (k) {
    // Drops motion and pushes still waiting. New ones are refused while the body is kinematic, so
    // nothing old breaks loose when it becomes dynamic again.
    velocity_ = angular_velocity_ = force_ = impulse_ = Vec3{};
    torque_ = angular_impulse_ = angular_accel_ = angular_change_ = Vec3{};
  }
  Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Stray bits are removed before the comparison, so they can neither be stored nor count as a
  // change.
  c = c & RigidbodyConstraints::FreezeAll;
  if (c == constraints_) return;
  constraints_ = c;
  // Speed along a newly frozen axis is dropped at once.
  velocity_ = MaskLinear(velocity_, c);
  Changed();
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  if (!CheckFinite(local, "centre of mass", gameObject())) return;
  // An equal value counts as unchanged only if the centre is already custom. Setting exactly the
  // automatic centre still pins it, so later collider changes no longer move it.
  if (custom_center_of_mass_ && local == center_of_mass_) return;
  custom_center_of_mass_ = true;
  center_of_mass_ = local;
  Changed();
}

// center_of_mass_ keeps the old custom value until BuildBody replaces it with the one worked out
// from the solids.
void Rigidbody::ResetCenterOfMass() {
  if (!custom_center_of_mass_) return;
  custom_center_of_mass_ = false;
  Changed();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  const Transform& t = transform();
  // The object's scale is left out, as in BuildBody: centre (0, 1, 0) on an unturned body at the
  // origin with scale 2 is still at (0, 1, 0).
  return t.position() + t.rotation() * center_of_mass_;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& world_point) const {
  // Velocity of the centre plus the part due to spin: turning at (0, 1, 0), a point 2 along x from
  // the centre gains (0, 0, -2).
  return velocity_ + Cross(angular_velocity_, world_point - worldCenterOfMass());
}

// Reduces four modes to two sums by multiplying with the mass at the time of the call: for mass 4,
// an Acceleration of 3 adds 12 to force_, and a VelocityChange of 3 adds 12 to impulse_. A later
// change of mass does not alter what was added.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (kinematic_ || !CheckFinite(force, "force", gameObject())) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * mass_;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      impulse_ += force * mass_;
      break;
  }
  wake_request_ = true;
}

// Only the rotation is applied, so the object's scale does not change the strength.
void Rigidbody::AddRelativeForce(const Vec3& local_force, ForceMode mode) {
  AddForce(transform().rotation() * local_force, mode);
}

// Unlike AddForce, each mode has its own sum: turning an angular acceleration into a torque takes
// the inertia, which is worked out in ApplySettings and not kept here.
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (kinematic_ || !CheckFinite(torque, "torque", gameObject())) return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      angular_accel_ += torque;
      break;
    case ForceMode::Impulse:
      angular_impulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angular_change_ += torque;
      break;
  }
  wake_request_ = true;
}

void Rigidbody::AddRelativeTorque(const Vec3& local_torque, ForceMode mode) {
  AddTorque(transform().rotation() * local_torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& world_point, ForceMode mode) {
  // Both vectors are checked before anything is added, so a bad point cannot leave the force
  // applied without its torque.
  if (kinematic_ || !CheckFinite(force, "force", gameObject()) ||
      !CheckFinite(world_point, "force position", gameObject()))
    return;
  AddForce(force, mode);
  // The lever arm runs from the centre of mass: force (0, 5, 0) applied 2 along x from it adds
  // torque (0, 0, 10).
  AddTorque(Cross(world_point - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(double force, const Vec3& center, double radius,
                                  double upwards_modifier, ForceMode mode) {
  if (kinematic_) return;
  if (!Finite(force) || !Finite(radius) || !Finite(upwards_modifier) || !center.IsFinite()) {
    Log::Warning("'{}': explosion force with a non-finite value ignored", gameObject().name());
    return;
  }
  const Vec3 com = worldCenterOfMass();
  const double dist = Distance(com, center);
  double scale = 1;
  // Strength falls off in a straight line: at distance 4 with radius 10, a force of 100 counts as
  // 60. A radius of 0 or less means full strength at any distance.
  if (radius > 0) {
    if (dist > radius) return;
    scale = 1 - dist / radius;
  }
  // The lowered centre affects the direction only, not the falloff. A body 3 to the side with
  // upwards_modifier 4 is pushed along (0.6, 0.8, 0).
  Vec3 dir = com - (center - Vec3::Up() * upwards_modifier);
  // A body right on the lowered centre has no direction to normalize and is pushed straight up.
  dir = dir.SqrLength() > 1e-24 ? dir.Normalized() : Vec3::Up();
  AddForce(dir * (force * scale), mode);
}

// Sleep and WakeUp each cancel the other's request, so the later call wins.
void Rigidbody::Sleep() {
  sleep_request_ = true;
  wake_request_ = false;
}

void Rigidbody::WakeUp() {
  wake_request_ = true;
  sleep_request_ = false;
}

void Rigidbody::HashState(StateHasher& h) const {
  h.Add(velocity_);
  h.Add(angular_velocity_);
  h.Add(sleeping_);
  h.Add(kinematic_);
}

void Rigidbody::OnEnable() {
  if (auto* sys = engine::FindPhysics()) sys->AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Goes through the record and not FindPhysics, so the body leaves the very system it was added
  // to.
  if (rec_) rec_->sys->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (rec_) rec_->sys->RemoveBody(*this);
}

// Colliders -----------------------------------------------------------------------------------

Collider::~Collider() = default;

void Collider::ShapeChanged() {
  // Without a record there is nothing to update; the values are read when a shape is built.
  if (rec_) rec_->sys->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool t) {
  if (t == trigger_) return;
  // Being a trigger changes no size, but BuildCollider picks the object's collision flags by it,
  // so the collider has to be rebuilt.
  trigger_ = t;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
  if (!CheckFinite(c, "collider centre", gameObject()) || c == center_) return;
  center_ = c;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
  // The negated comparisons also refuse NaN. The material has no part in the shape, so no rebuild
  // is asked for.
  if (!(m.friction >= 0) || !Finite(m.friction) || !(m.bounciness >= 0 && m.bounciness <= 1)) {
    Log::Warning(
        "'{}': surface with friction {} and bounciness {} refused (friction 0 or more, "
        "bounciness 0..1)",
        gameObject().name(), m.friction, m.bounciness);
    return;
  }
  material_ = m;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (rec_) {
    rec_->sys->Flush();  // a body or parent just added counts at once
    // rec_ is tested again because Flush has run since the first test.
    return rec_ && rec_->body ? rec_->body->comp : nullptr;
  }
  // Without a backend: what it would belong to.
  return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
  if (auto* sys = engine::FindPhysics()) sys->AddCollider(*this);
}

void Collider::OnDisable() {
  if (rec_) rec_->sys->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (rec_) rec_->sys->RemoveCollider(*this);
}

namespace {

bool CheckSize(double v, const char* what, const GameObject& obj) {
  // Zero is accepted here; MeasureCollider later marks such a collider as degenerate. NaN fails
  // the first comparison.
  if (v >= 0 && Finite(v)) return true;
  Log::Warning("'{}': collider {} {} must be 0 or more; ignored", obj.name(), what, v);
  return false;
}

}  // namespace

void BoxCollider::SetSize(const Vec3& s) {
  // One bad side refuses the whole size, and only the first one found is reported.
  if (!CheckSize(s.x, "size", gameObject()) || !CheckSize(s.y, "size", gameObject()) ||
      !CheckSize(s.z, "size", gameObject()) || s == size_)
    return;
  size_ = s;
  ShapeChanged();
}

void SphereCollider::SetRadius(double r) {
  if (!CheckSize(r, "radius", gameObject()) || r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(double r) {
  if (!CheckSize(r, "radius", gameObject()) || r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(double h) {
  // The height includes both caps. One below twice the radius is accepted, and MeasureCollider
  // then makes the capsule a ball.
  if (!CheckSize(h, "height", gameObject()) || h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // 0, 1 and 2 stand for x, y and z, as MeasureCollider reads them.
  if (axis < 0 || axis > 2) {
    Log::Warning("'{}': capsule direction {} must be 0, 1 or 2; ignored", gameObject().name(),
                 axis);
    return;
  }
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

// Wheels ---------------------------------------------------------------------------------------

double WheelFrictionCurve::Evaluate(double slip) const {
  // The sign is dropped, so the caller has to supply the direction. stiffness is not applied here
  // either.
  double s = std::abs(slip);
  if (!Finite(s)) return asymptoteValue;
  // Without a rising part the curve jumps to its final value at any slip, and this also avoids
  // dividing by zero below.
  if (extremumSlip <= 0) return s > 0 ? asymptoteValue : 0;
  if (s < extremumSlip) {
    // Rises with a slope of 2 * value / slip and arrives flat at the extremum.
    double t = s / extremumSlip;
    // Half way to the extremum, t = 0.5 already gives 0.75 of extremumValue.
    return extremumValue * (2 * t - t * t);
  }
  // The second condition covers a curve with no falling part, where the division below would be by
  // zero or less.
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  double t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  // A smooth blend, flat at both ends. With the sideways values set in the constructor below, slip
  // 0.35 gives t = 0.5 and a result of 0.875.
  return extremumValue + (asymptoteValue - extremumValue) * (3 * t * t - 2 * t * t * t);
}

WheelCollider::WheelCollider() : Collider(Kind::Wheel) {
  sideways_friction_.extremumSlip = 0.2;
  sideways_friction_.extremumValue = 1;
  sideways_friction_.asymptoteSlip = 0.5;
  sideways_friction_.asymptoteValue = 0.75;
  sideways_friction_.stiffness = 1;
}

void WheelCollider::SetRadius(double r) {
  if (!CheckSize(r, "radius", gameObject()) || r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void WheelCollider::SetMass(double m) {
  if (!(m > 0) || !Finite(m)) {
    Log::Warning("'{}': wheel mass {} must be above 0; ignored", gameObject().name(), m);
    return;
  }
  // Mass and suspension distance are not used in measuring the shape, so neither setter asks for a
  // rebuild.
  mass_ = m;
}

void WheelCollider::SetSuspensionDistance(double d) {
  if (!CheckSize(d, "suspension distance", gameObject())) return;
  suspension_distance_ = d;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // hit is left untouched when the wheel is off the ground.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  if (posed_) {
    position = pose_position_;
    rotation = pose_rotation_;
    return;
  }
  // Never simulated: hanging fully extended below its position.
  const Transform& t = transform();
  // Only the centre takes the object's scale; the suspension distance is subtracted afterwards as
  // it stands.
  position = t.TransformPoint(center()) - t.up() * suspension_distance_;
  rotation = t.rotation() * Quat::AngleAxis(steer_angle_, Vec3::Up());
}

void WheelCollider::HashState(StateHasher& h) const {
  h.Add(spin_);
  h.Add(grounded_);
  h.Add(hit_.force);
}

}  // namespace ts
