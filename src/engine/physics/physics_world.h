// SPDX-License-Identifier: MIT
// The Bullet backend behind platform/physics.h. Components register here while they are enabled;
// every physics step mirrors code-made moves into Bullet, applies the game's forces, gravity,
// wheels and drag, runs one Bullet step with fixed solver iterations, writes the poses back and
// dispatches the new contacts and trigger entries in a fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/engine.h"
#include "engine/physics/physics_system.h"
#include "platform/physics.h"

namespace ts::engine {

class PhysicsSystem;

inline btVector3 Bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion Bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 Ts(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat Ts(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// What a Bullet collision object stands for (its user index); the user pointer is the record.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodyRec;

struct ColliderRec {
  // How the collider takes part: a solid shape of a body, an object of its own (a static solid
  // or any trigger), a wheel (its own object, for rays only), or nothing (not built, empty).
  enum class Role { None, Child, Own, Wheel };

  PhysicsSystem* sys = nullptr;
  Collider* comp = nullptr;
  std::uint64_t seq = 0;
  GameObject* obj = nullptr;
  Collider::Kind kind = Collider::Kind::Box;
  bool trigger = false;  // as built
  Role role = Role::None;
  BodyRec* body = nullptr;
  bool resolve = true;      // look up the body it belongs to
  bool dirty = true;        // (re)build the shape
  bool degenerate = false;  // zero size (or a non-finite placement): takes no part
  bool warned = false;      // about a non-finite placement, once until it is fixed
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> own;
  bool in_world = false;

  std::uint64_t chain = 0;  // placement stamp: up to the root, or up to the body's object
  Vec3 scale{1, 1, 1};      // lossy scale when built
  Vec3 rel_pos;             // shape centre in the body object's frame (attached)
  Quat rel_rot;
  Vec3 world_pos;  // shape centre in the world, as of the last step
  Quat world_rot;
  // Scaled dimensions, for rays.
  Vec3 half;
  double radius = 0;
  double half_height = 0;  // capsule: half the distance between the cap centres
  int axis = 1;
  double wheel_drop = 0;         // wheel: how far its centre hangs below its position
  double last_compression = -1;  // wheel: suspension compression last step, -1 off the ground

  bool live() const { return comp != nullptr; }
  int layer() const { return obj->layer(); }
};

struct BodyRec {
  PhysicsSystem* sys = nullptr;
  Rigidbody* comp = nullptr;
  std::uint64_t seq = 0;
  GameObject* obj = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // stands in when the body has no solid collider
  std::vector<ColliderRec*> solids;         // attached solid colliders, seq order
  std::vector<ColliderRec*> children;       // compound child index -> collider (null once removed)
  std::vector<ColliderRec*> triggers;
  std::vector<ColliderRec*> wheels;
  ColliderRec* direct = nullptr;  // the one solid used as the body's own shape
  bool dirty = true;              // shape, mass or centre of mass to rebuild
  bool in_world = false;
  bool kinematic_in_world = false;
  std::uint64_t chain = 0;  // placement stamp after our last write
  int depth = 0;
  std::uint32_t settings_seen = ~0u;
  Vec3 com;  // centre of mass in the object's frame
  bool com_custom = false;
  Vec3 scale{1, 1, 1};
  // Object poses at the last two steps, for drawing.
  Vec3 prev_pos, cur_pos;
  Quat prev_rot, cur_rot;
  // This step, before Bullet ran.
  Vec3 pre_pos;
  Quat pre_rot;
  Vec3 pre_vel;
  bool stepped = false;  // simulated this step (dynamic and awake)

  bool dynamic() const { return comp && !comp->isKinematic(); }
  bool hasSolids() const { return direct != nullptr || !children.empty(); }
  // The object's world pose from Bullet's centre-of-mass transform.
  void ObjectPose(Vec3& pos, Quat& rot) const;
};

// A pair of colliders by their registration numbers, lower first.
struct PairKey {
  std::uint64_t lo = 0, hi = 0;
  auto operator<=>(const PairKey&) const = default;
};

// One point of a touching pair, as collected after a step; the normal points towards `lo`.
struct TouchPoint {
  PairKey key;
  ColliderRec* lo;
  ColliderRec* hi;
  Vec3 point;
  Vec3 normal;
  double distance;  // after the step
  double found_at;  // when Bullet found the point, before the step moved things
};

// A pair touching (or overlapping, for triggers) after the last step.
struct Touching {
  PairKey key;
  Handle<Collider> lo, hi;
  bool trigger = false;
};

// An enter or exit call waiting for dispatch; enters own points_[first, first + count).
struct PairEvent {
  PairKey key;
  Handle<Collider> lo, hi;
  bool trigger = false;
  bool enter = true;
  Vec3 vel_lo, vel_hi;
  std::size_t first = 0, count = 0;
};

class PhysicsSystem final : public System {
 public:
  Phase phase() const override { return Phase::Physics; }
  const char* name() const override { return "physics"; }
  PhysicsSystem();
  ~PhysicsSystem() override;

  // System hooks.
  void PhysicsStep(double dt) override;
  void HashState(StateHasher& h) const override;
  bool InterpolatedPose(const GameObject& obj, double alpha, Vec3& pos, Quat& rot) const override;

  // Registration, from the components' enable and disable steps.
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  // Catches up with components enabled before the system was added.
  void AdoptExisting(World& world);

  // Queries.
  struct Ray {
    Vec3 origin;
    Vec3 dir;  // unit
    double length = 0;
    LayerMask mask = kAllLayers;
    bool triggers = true;
    const BodyRec* ignore = nullptr;  // a wheel's own body
    bool wheels = true;               // report wheel colliders
  };
  // Rays meet the broadphase leaves whose bounds they cross, found in a list of the leaves'
  // bounds sorted along the road (z) and kept until a bound changes; the broadphase's own
  // tree walk (RayClosestWalked, for tests) meets the same leaves, so the hits are the same.
  bool RayClosest(const Ray& ray, RaycastHit& hit);
  void RayAll(const Ray& ray, std::vector<RaycastHit>& hits);
  bool RayClosestWalked(const Ray& ray, RaycastHit& hit);
  // Applies pending registrations and shape changes (cheap when there are none).
  void Flush();

  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);
  LayerMask CollidingLayers(int layer) const { return matrix_[layer & 31]; }
  Vec3 gravity{0, -9.81, 0};
  bool queries_hit_triggers = true;

  PhysicsStats Stats() const;

  // For Bullet's callbacks.
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
  // Every contact point Bullet finds takes its friction and bounce from the two colliders'
  // materials (PhysicsMaterial::Combine), not from Bullet's per-object values.
  static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int part_a,
                           int index_a, const btCollisionObjectWrapper* b, int part_b, int index_b);

 private:
  // Structure.
  void ResolveAttachment(ColliderRec& c);
  void Attach(ColliderRec& c, BodyRec* body);
  void Detach(ColliderRec& c);
  void BuildCollider(ColliderRec& c);
  void BuildBody(BodyRec& b);
  void RemoveOwnObject(ColliderRec& c);
  void RemoveBodyFromWorld(BodyRec& b);
  void AddBodyToWorld(BodyRec& b);
  void ApplySettings(BodyRec& b);
  void MeasureCollider(ColliderRec& c);  // pose and dimensions from the transforms
  void PlaceOwnObject(ColliderRec& c);   // world pose into its Bullet object
  void FollowBody(BodyRec& b);           // attached colliders' world poses from the body's pose
  // One trigger or wheel moved on its body: places that one only.
  void FollowPart(BodyRec& b, ColliderRec& c);

  // Step.
  void SyncFromTransforms();
  void IntegrateBodies(double dt);
  void StepWheels(double dt);
  void StepWheel(BodyRec& b, ColliderRec& w, double dt);
  void FinishVelocities(double dt);
  void WriteBack();
  void CollectTouches();
  void Dispatch();
  // Wakes the bodies touching a collider that goes away or is moved by code.
  void WakeTouching(std::uint64_t seq);

  // Rays.
  template <class Visit>
  void RayVisit(const Ray& ray, Visit&& visit);
  template <class Visit>
  bool RayClosestVia(const Ray& ray, Visit&& visit_leaves, RaycastHit& hit);
  template <class Visit>
  void RayAllVia(const Ray& ray, Visit&& visit_leaves, std::vector<RaycastHit>& hits);
  bool RayCollider(const ColliderRec& c, const Ray& ray, double& t, Vec3& normal) const;
  template <class Visit>
  void RayVisitBounds(const Ray& ray, Visit&& visit);
  void RefreshBounds();
  // Every change to a broadphase leaf goes through these, so the bounds list knows it is old.
  void UpdateBounds(btCollisionObject* o) {
    world_->updateSingleAabb(o);
    ++bounds_version_;
  }
  void BoundsChanged() { ++bounds_version_; }
  void LeavesAddedOrRemoved() {
    ++bounds_version_;
    ++members_version_;
  }

  // A leaf's bounds as the broadphase has them, and what it stands for.
  struct LeafBounds {
    btVector3 lo, hi;
    const btCollisionObject* object;
  };
  // One collider a ray of RayAll met.
  struct RayFound {
    double t;
    std::uint64_t seq;
    Vec3 n;
    Collider* c;
  };
  std::vector<RayFound> ray_found_;
  std::vector<LeafBounds> short_leaves_;  // by lo.z
  std::vector<LeafBounds> long_leaves_;   // longer along z than kShortLeaf: always looked at
  double short_span_ = 0;                 // the longest of the short leaves along z
  std::uint64_t bounds_version_ = 1;
  std::uint64_t bounds_built_ = 0;
  std::uint64_t members_version_ = 1;  // leaves added or removed
  std::uint64_t members_built_ = 0;

  BodyRec* BodyOf(const GameObject* obj) const;
  ColliderRec* ColliderOf(const btCollisionObject* o, int child) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyRec>> bodies_;         // seq order
  std::vector<std::unique_ptr<ColliderRec>> colliders_;  // seq order
  std::unordered_map<const GameObject*, BodyRec*> body_of_;
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_;
  std::vector<BodyRec*> order_;      // write-back order: parents before children
  std::vector<ColliderRec*> moved_;  // parts moved on their bodies this step (kept for its room)
  std::uint64_t next_seq_ = 1;
  bool structure_dirty_ = true;
  bool reattach_all_ = false;
  std::array<std::uint32_t, 32> matrix_;

  struct WheelImpulse {
    Vec3 impulse;
    Vec3 point;
    btRigidBody* ground;
  };
  std::vector<WheelImpulse> impulses_;
  std::vector<TouchPoint> points_;
  std::vector<Touching> touching_;  // sorted by key
  std::vector<Touching> previous_;
  std::vector<PairEvent> events_pending_;
  std::size_t events_ = 0;
  std::uint64_t steps_ = 0;
};

// The running game's physics backend, or nullptr.
PhysicsSystem* FindPhysics();
// Lets colliding particles meet the game's colliders.
void InstallParticleRays(Engine& engine);

}  // namespace ts::engine
