// SPDX-License-Identifier: MIT
// Rigid bodies, colliders, contacts, trigger volumes, raycasts and wheels.
//
// Units: world units (think metres), seconds, mass in kilogram-like units, forces in
// newton-like units (mass x world units / s^2), torques in force x world units. Linear
// velocities are world units per second; angular velocities are radians per second about a
// world axis (left-handed: a positive turn about +y turns +z towards +x). Steering angles are
// degrees. The fixed physics step is 0.02 s.
//
// Without a physics backend (a headless run that does not add one) every component here is a
// plain holder of its values: nothing moves, nothing touches and rays hit nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

namespace engine {
class PhysicsSystem;
struct BodyRec;
struct ColliderRec;
}  // namespace engine

class Rigidbody;
class Collider;

// How AddForce and AddTorque read their argument.
enum class ForceMode {
  Force,           // mass x acceleration, applied over the next step: dv = F / m * dt
  Acceleration,    // an acceleration applied over the next step, whatever the mass: dv = a * dt
  Impulse,         // mass x velocity change, applied in the next step: dv = F / m
  VelocityChange,  // a velocity change applied in the next step, whatever the mass: dv = F
};

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                           static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                           static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(
      ~static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `c`.
constexpr bool HasConstraint(RigidbodyConstraints c, RigidbodyConstraints flags) {
  return (c & flags) == flags;
}

// Whether drawing blends a body's pose between the last two physics steps.
enum class RigidbodyInterpolation { None, Interpolate };

// Whether a query reports trigger volumes. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Bit n selects layer n (0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// A body that physics moves: by gravity, forces, contacts and its wheels, or, when kinematic,
// only by code setting its transform. Its colliders are the enabled colliders on its object and
// on children that have no body of their own.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  double mass() const { return mass_; }
  void SetMass(double mass);  // must be above 0; other values are refused with a warning

  // World units per second. Setting it wakes the body; a kinematic body ignores it.
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  // Radians per second about world axes.
  Vec3 angularVelocity() const { return angular_velocity_; }
  void SetAngularVelocity(const Vec3& w);
  // Angular speeds are limited to this many radians per second (7 unless set).
  double maxAngularVelocity() const { return max_angular_velocity_; }
  void SetMaxAngularVelocity(double w);

  // Each physics step the velocity is multiplied by max(0, 1 - drag * dt); likewise the
  // angular velocity with angularDrag. Defaults 0 and 0.05.
  double drag() const { return drag_; }
  void SetDrag(double d);
  double angularDrag() const { return angular_drag_; }
  void SetAngularDrag(double d);

  bool useGravity() const { return use_gravity_; }
  void SetUseGravity(bool g);

  // Kinematic: moved only by its transform; forces, gravity and contacts leave it alone, but it
  // still pushes other bodies, touches and enters trigger volumes. Becoming kinematic stops the
  // body (its velocities read zero).
  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool k);

  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }

  // Centre of mass in the object's own frame (rotated with it, not scaled). Unless set, it is
  // the volume-weighted centre of the body's solid colliders (the origin when there are none).
  Vec3 centerOfMass() const { return center_of_mass_; }
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // Velocity of the body at a world point (linear plus angular part).
  Vec3 GetPointVelocity(const Vec3& world_point) const;

  // The body's placement is its object's: these read and set the transform. Setting moves the
  // body there by the next step; a kinematic body moved so pushes what is in its way.
  Vec3 position() const { return transform().position(); }
  void SetPosition(const Vec3& p) { transform().SetPosition(p); }
  Quat rotation() const { return transform().rotation(); }
  void SetRotation(const Quat& q) { transform().SetRotation(q); }
  void MovePosition(const Vec3& p) { SetPosition(p); }
  void MoveRotation(const Quat& q) { SetRotation(q); }

  // Forces and torques are world vectors, collected and applied in the next physics step.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& local_force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& local_torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force on the centre of mass plus the torque it makes.
  void AddForceAtPosition(const Vec3& force, const Vec3& world_point,
                          ForceMode mode = ForceMode::Force);
  // Pushes the body along the direction from `center` (lowered by `upwards_modifier` along -y
  // for the direction only) to its centre of mass, with strength `force` at the centre falling
  // linearly to 0 at distance `radius` (no fall-off when radius is 0). Nothing happens beyond
  // the radius. A body exactly at the centre is pushed straight up.
  void AddExplosionForce(double force, const Vec3& center, double radius,
                         double upwards_modifier = 0, ForceMode mode = ForceMode::Force);

  // A resting body may fall asleep: it stops being simulated until something touches it, code
  // moves it, sets a velocity or adds a force.
  bool IsSleeping() const { return sleeping_; }
  void Sleep();
  void WakeUp();

  void HashState(StateHasher& h) const override;

 protected:
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class engine::PhysicsSystem;
  void Changed();  // a setting the backend must pick up

  double mass_ = 1;
  double drag_ = 0;
  double angular_drag_ = 0.05;
  double max_angular_velocity_ = 7;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool custom_center_of_mass_ = false;
  bool sleeping_ = false;
  bool wake_request_ = false;
  bool sleep_request_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  Vec3 center_of_mass_;
  Vec3 velocity_;
  Vec3 angular_velocity_;
  // Collected for the next step, world frame.
  Vec3 force_;            // mass x world units / s^2
  Vec3 impulse_;          // mass x world units / s
  Vec3 torque_;           // through the inertia, over the step
  Vec3 angular_impulse_;  // through the inertia, at once
  Vec3 angular_accel_;    // radians / s^2, over the step
  Vec3 angular_change_;   // radians / s, at once
  std::uint32_t settings_version_ = 0;
  engine::BodyRec* rec_ = nullptr;
};

// How a collider's surface meets another one in a contact. Two touching surfaces combine as
// friction sqrt(f1 x f2) (equal surfaces keep their own value; a frictionless one slides on
// anything) and bounce max(b1, b2) (the livelier surface decides). Triggers ignore it, and
// wheels grip through their own friction curves instead.
struct PhysicsMaterial {
  // Coulomb coefficient: the sideways push at a contact is at most friction x the push along the
  // normal, so a body sliding on a flat floor loses friction x g (9.81) world units / s every
  // second. 0 or more.
  double friction = 0.6;
  // Share of the approach speed along the normal that an impact gives back, 0 (dead stop) to 1
  // (as fast as it came). Impacts slower than 0.2 world units / s never bounce.
  double bounciness = 0;

  // The surface a contact between `a` and `b` has.
  static PhysicsMaterial Combine(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return {a.friction == b.friction ? a.friction : std::sqrt(a.friction * b.friction),
            std::max(a.bounciness, b.bounciness)};
  }
};

// Base of every collision shape. A collider belongs to the nearest body on its object or its
// parents; without one it is static. A trigger collider does not push anything: it reports the
// colliders entering and leaving it. Enabling, disabling, moving, scaling or reshaping a collider
// takes effect by the next physics step (raycasts see enabling and disabling at once).
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void SetIsTrigger(bool t);
  // Offset of the shape's centre in the object's own (scaled) frame.
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& c);

  Rigidbody* attachedRigidbody() const;

  // The surface, each collider its own (a body's colliders may differ). Takes effect from the
  // next physics step. A negative or non-finite friction, or a bounciness outside 0..1, is
  // refused with a warning.
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& m);

  enum class Kind { Box, Sphere, Capsule, Wheel };
  Kind kind() const { return kind_; }

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  void ShapeChanged();

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class engine::PhysicsSystem;
  Kind kind_;
  bool trigger_ = false;
  Vec3 center_;
  PhysicsMaterial material_;
  engine::ColliderRec* rec_ = nullptr;
};

// A box of `size` (object units, scaled by the object's scale) around the centre.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& s);

 private:
  friend class engine::PhysicsSystem;
  Vec3 size_ = Vec3::One();
};

// A sphere; its radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  double radius() const { return radius_; }
  void SetRadius(double r);

 private:
  friend class engine::PhysicsSystem;
  double radius_ = 0.5;
};

// A capsule along one local axis: `height` end to end, caps included.
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  double radius() const { return radius_; }
  void SetRadius(double r);
  double height() const { return height_; }
  void SetHeight(double h);
  int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
  void SetDirection(int axis);

 private:
  friend class engine::PhysicsSystem;
  double radius_ = 0.5;
  double height_ = 2;
  int direction_ = 1;
};

// The response of a tyre to slip: rising from 0 to (extremumSlip, extremumValue), easing to
// (asymptoteSlip, asymptoteValue) and flat beyond; the value is a fraction of the wheel's load,
// times stiffness. Forward slip is a slip ratio; sideways slip is a slip angle in radians.
struct WheelFrictionCurve {
  double extremumSlip = 0.4;
  double extremumValue = 1;
  double asymptoteSlip = 0.8;
  double asymptoteValue = 0.5;
  double stiffness = 1;
  // Grip fraction (before stiffness) at a slip of |slip|.
  double Evaluate(double slip) const;
};

// Suspension settings: spring (force per world unit of compression), damper (force per world
// unit per second) and the resting point, 0 = fully extended, 1 = fully compressed.
struct JointSpring {
  double spring = 35000;
  double damper = 4500;
  double targetPosition = 0.5;
};

// What a wheel stands on.
struct WheelHit {
  Vec3 point;               // contact point on the ground
  Vec3 normal;              // ground normal
  Vec3 forwardDir;          // rolling direction along the ground
  Vec3 sidewaysDir;         // to the wheel's right along the ground
  double force = 0;         // suspension force, newton-like
  double forwardSlip = 0;   // (ground speed - tread speed) / speed: braking > 0, driving < 0
  double sidewaysSlip = 0;  // slip angle in radians, > 0 when sliding to the right
  Handle<Collider> collider;
};

// A suspension wheel on a body: a ray from the wheel's position down its object's -y axis
// finds the ground; spring and damper hold the body up, and the friction curves turn slip into
// forces along and across the ground. The wheel hangs `suspensionDistance` below its position
// when fully extended. It needs a Rigidbody on its object or a parent. It does not touch other
// colliders; rays can hit it (as a sphere of its radius around its centre).
class WheelCollider final : public Collider {
 public:
  WheelCollider();

  double radius() const { return radius_; }
  void SetRadius(double r);
  double mass() const { return mass_; }  // of the wheel itself, for its spin
  void SetMass(double m);
  double suspensionDistance() const { return suspension_distance_; }
  void SetSuspensionDistance(double d);
  JointSpring suspensionSpring() const { return spring_; }
  void SetSuspensionSpring(const JointSpring& s) { spring_ = s; }
  WheelFrictionCurve forwardFriction() const { return forward_friction_; }
  void SetForwardFriction(const WheelFrictionCurve& c) { forward_friction_ = c; }
  WheelFrictionCurve sidewaysFriction() const { return sideways_friction_; }
  void SetSidewaysFriction(const WheelFrictionCurve& c) { sideways_friction_ = c; }
  // Torques in force x world units; brake torque slows the wheel's spin whichever way it turns.
  double motorTorque() const { return motor_torque_; }
  void SetMotorTorque(double t) { motor_torque_ = t; }
  double brakeTorque() const { return brake_torque_; }
  void SetBrakeTorque(double t) { brake_torque_ = t < 0 ? 0 : t; }
  // Degrees about the wheel's up axis; positive turns right.
  double steerAngle() const { return steer_angle_; }
  void SetSteerAngle(double deg) { steer_angle_ = deg; }
  // Spin damping torque per radian per second.
  double wheelDampingRate() const { return damping_rate_; }
  void SetWheelDampingRate(double r) { damping_rate_ = r < 0 ? 0 : r; }

  // Spin in revolutions per minute; positive rolls forward.
  double rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // The body's mass this wheel carries (the body's mass shared among its enabled wheels).
  double sprungMass() const { return sprung_mass_; }
  // False (and `hit` untouched) when the wheel is off the ground.
  bool GetGroundHit(WheelHit& hit) const;
  // Centre and rotation (steer and spin) of the wheel as physics placed it.
  void GetWorldPose(Vec3& position, Quat& rotation) const;

  void HashState(StateHasher& h) const override;

 private:
  friend class engine::PhysicsSystem;
  double radius_ = 0.5;
  double mass_ = 20;
  double suspension_distance_ = 0.3;
  JointSpring spring_;
  WheelFrictionCurve forward_friction_;
  WheelFrictionCurve sideways_friction_;
  double motor_torque_ = 0;
  double brake_torque_ = 0;
  double steer_angle_ = 0;
  double damping_rate_ = 0.25;
  // Run-time state written by physics.
  double spin_ = 0;        // radians per second
  double spin_angle_ = 0;  // degrees, for drawing
  double rpm_ = 0;
  double sprung_mass_ = 0;
  bool grounded_ = false;
  WheelHit hit_;
  Vec3 pose_position_;
  Quat pose_rotation_;
  bool posed_ = false;
};

// One point of a contact, seen from the collider receiving the call.
struct ContactPoint {
  Vec3 point;             // world point between the two surfaces
  Vec3 normal;            // unit, from the other collider towards this one
  double separation = 0;  // distance between the surfaces, negative when they overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A new (or ended) touch between two colliders, passed to OnCollisionEnter/Exit of the
// components on each collider's object and on its body's object. The pointers are valid for the
// call; a handler that destroys things can test them with IsAlive().
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, or nullptr for a static collider
  Vec3 relativeVelocity;           // the other body's velocity minus this one's, before the step
  std::vector<ContactPoint> contacts;  // empty for OnCollisionExit

  // The other collider's object and transform.
  GameObject& gameObject() const { return collider->gameObject(); }
  Transform& transform() const { return collider->transform(); }
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

// The nearest thing a ray met.
struct RaycastHit {
  Vec3 point;
  Vec3 normal;          // surface normal at the point
  double distance = 0;  // from the ray's origin
  Handle<Collider> collider;

  // The collider's object and transform (not its body's), and its body if it has one.
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

namespace Physics {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Casts a ray and reports the nearest collider it meets within `max_distance`, on a layer in
// `layer_mask`. Trigger volumes are hit unless `triggers` (or the global setting) says Ignore.
// Inactive objects and disabled colliders are never hit, nor is a collider the ray starts
// inside. A zero or non-finite direction, or a non-finite origin or distance, is a warning and
// no hit. The world is as the last physics step left it (moves made by code since then are
// seen from the next step on).
bool Raycast(const Vec3& origin, const Vec3& direction, double max_distance, RaycastHit& hit,
             LayerMask layer_mask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vec3& origin, const Vec3& direction, double max_distance = kInfinity,
             LayerMask layer_mask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider the ray meets, nearest first.
std::vector<RaycastHit> RaycastAll(
    const Vec3& origin, const Vec3& direction, double max_distance = kInfinity,
    LayerMask layer_mask = kAllLayers,
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// One ray of a RaycastFirst batch.
struct RayQuery {
  Vec3 origin;
  Vec3 direction;
};
// The rays in turn until one hits something: that ray's index, with its hit, or -1. Answers
// as Raycast called for each ray in turn would.
int RaycastFirst(std::span<const RayQuery> rays, double max_distance, RaycastHit& hit,
                 LayerMask layer_mask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// RaycastAll for each ray.
std::vector<std::vector<RaycastHit>> RaycastAllEach(
    std::span<const RayQuery> rays, double max_distance, LayerMask layer_mask = kAllLayers,
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// The layer collision matrix: every pair of layers collides unless told otherwise.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// World units per second squared; (0, -9.81, 0) unless set.
Vec3 gravity();
void SetGravity(const Vec3& g);

// Whether queries report trigger volumes by default (true unless set).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

}  // namespace Physics

}  // namespace ts
