// SPDX-License-Identifier: MIT
// Raycasts and the platform's Physics functions.
#include <algorithm>
#include <cmath>

#include "engine/gfx/gfx_scene.h"
#include "engine/physics/physics_util.h"
#include "platform/log.h"
#include "platform/particles.h"

namespace ts::engine {

// Answers raycasts against the physics world for game code and for colliding particles. The public
// functions check the input, turn it into a unit-length ray, and pass it to PhysicsSystem. Leaves
// the ray may cross come from either the broadphase tree or a cached list sorted by z; each leaf
// is then resolved to colliders, filtered, and tested exactly by RayCollider. The closest-hit and
// all-hits paths share these steps and differ in what they keep. The cached list serves successive
// rays until a version counter shows that bounds or members have changed.
inline constexpr double kLongestRay = 1e9;  // world units; "infinite" rays stop here

namespace {

// Hands every broadphase leaf whose bounds the ray crosses to `visit`.
template <class Visit>
struct LeafCallback final : btBroadphaseRayCallback {
  explicit LeafCallback(Visit& v) : visit(v) {}
  bool process(const btBroadphaseProxy* proxy) override {
    visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  // Held by reference, so the visitor must outlive the callback; both last only for one RayVisit
  // call.
  Visit& visit;
};

}  // namespace

template <class Visit>
void PhysicsSystem::RayVisit(const Ray& ray, Visit&& visit) {
  Flush();
  const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + ray.dir * ray.length);
  LeafCallback<std::remove_reference_t<Visit>> cb(visit);
  const btVector3 d = Bt(ray.dir);
  for (int i = 0; i < 3; ++i) {
    // A zero component gets a large finite inverse: with infinity, a ray lying exactly on a slab's
    // face would compute zero times infinity and get NaN.
    cb.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
    // The sign picks which bound is met first on this axis. A direction of -0.5 gives an inverse
    // of -2 and sign 1, so the upper bound is the near one.
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
  }
  cb.m_lambda_max = ray.length;
  broadphase_->rayTest(from, to, cb);
}

namespace {

// Calls `test` for every collider a broadphase leaf stands for that the ray may report.
template <class Test>
void ForCandidates(const btCollisionObject* o, const PhysicsSystem::Ray& ray, Test&& test) {
  // The checks shared by body parts and colliders with their own object. For the mask, a collider
  // on layer 8 passes when bit 8 is set; the & 31 keeps the shift count in range.
  auto wanted = [&](const ColliderRec* c) {
    if (!c || !c->live() || c->degenerate) return false;
    if (c->trigger && !ray.triggers) return false;
    if (!((ray.mask >> (c->layer() & 31)) & 1u)) return false;
    return true;
  };
  // The user index tells which record type the user pointer holds, so it must be read before the
  // cast.
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyRec*>(o->getUserPointer());
    if (b == ray.ignore || !b->in_world) return;
    // A body's leaf stands either for one direct collider or for the children of a compound. The
    // latter can give several candidates, each tested on its own.
    if (b->direct) {
      if (wanted(b->direct)) test(*b->direct);
      return;
    }
    for (const ColliderRec* c : b->children)
      if (wanted(c)) test(*c);
  } else if (o->getUserIndex() == kColliderObject) {
    auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
    // The null check matters: static colliders have no body, so without it a ray that ignores
    // nothing would skip them all.
    if (ray.ignore && c->body == ray.ignore) return;
    if (c->role == ColliderRec::Role::Wheel && !ray.wheels) return;
    if (wanted(c)) test(*c);
  }
}

}  // namespace

// Keeps the nearest hit while the leaves stream past in whatever order the source gives them. On a
// miss it returns before writing, so hit keeps its old contents.
template <class Visit>
bool PhysicsSystem::RayClosestVia(const Ray& ray, Visit&& visit_leaves, RaycastHit& hit) {
  const ColliderRec* best = nullptr;
  // Starting at the ray's length lets one comparison enforce both range and nearness. RayCollider
  // itself does not limit t; a hit at exactly ray.length counts.
  double best_t = ray.length;
  Vec3 best_n;
  visit_leaves([&](const btCollisionObject* o) {
    ForCandidates(o, ray, [&](const ColliderRec& c) {
      double t;
      Vec3 n;
      if (!RayCollider(c, ray, t, n) || t > best_t) return;
      // This makes the result independent of leaf order. With two hits at t = 4 and seq 7 and 3,
      // seq 3 wins whichever arrives first.
      if (best && t == best_t && c.seq > best->seq) return;  // ties go to the older collider
      best = &c;
      best_t = t;
      best_n = n;
    });
  });
  if (!best) return false;
  hit.point = ray.origin + ray.dir * best_t;
  hit.normal = best_n;
  hit.distance = best_t;
  hit.collider = best->comp;
  return true;
}

namespace {

// Leaves longer than this along z are few (the ground, long kerbs) and are looked at by every
// ray; the rest are found by their place along the road.
constexpr double kShortLeaf = 50;  // world units

}  // namespace

// Brings the cached leaf bounds up to date, doing nothing if no bounds changed. If only positions
// changed it rereads and re-sorts in place; otherwise it rebuilds both lists. The lists hold raw
// object pointers, so members_version_ must change whenever an object leaves the world, before the
// next refresh.
void PhysicsSystem::RefreshBounds() {
  if (bounds_built_ == bounds_version_) return;
  bounds_built_ = bounds_version_;
  auto read = [](LeafBounds& leaf) {
    // The cast holds only while the world uses Bullet's dynamic tree broadphase, whose proxies
    // carry their leaf.
    const auto* proxy = static_cast<const btDbvtProxy*>(leaf.object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return false;
    leaf.lo = proxy->leaf->volume.Mins();
    leaf.hi = proxy->leaf->volume.Maxs();
    return true;
  };
  auto is_long = [](const LeafBounds& leaf) {
    const double span = leaf.hi.z() - leaf.lo.z();
    // Non-finite spans go with the long leaves: NaN would break the sort's ordering, and an
    // infinite span would make short_span_ useless for narrowing the search.
    return span > kShortLeaf || !std::isfinite(span);
  };
  auto by_start = [](const LeafBounds& a, const LeafBounds& b) { return a.lo.z() < b.lo.z(); };
  if (members_built_ == members_version_) {
    // The same leaves, moved: most keep their place in the order, so an insertion sort
    // finishes in one pass.
    bool same_kinds = true;
    // Recomputed from zero so that it can shrink as well as grow; RayVisitBounds relies on it
    // being at least the span of the widest short leaf.
    short_span_ = 0;
    for (LeafBounds& leaf : long_leaves_) same_kinds = read(leaf) && is_long(leaf) && same_kinds;
    for (LeafBounds& leaf : short_leaves_) {
      same_kinds = read(leaf) && !is_long(leaf) && same_kinds;
      short_span_ = std::max(short_span_, leaf.hi.z() - leaf.lo.z());
    }
    // A leaf that lost its proxy or crossed the length limit, say from 49 to 51 units, belongs
    // elsewhere, so control falls through to the full rebuild.
    if (same_kinds) {
      for (std::size_t i = 1; i < short_leaves_.size(); ++i)
        for (std::size_t j = i; j > 0 && by_start(short_leaves_[j], short_leaves_[j - 1]); --j)
          std::swap(short_leaves_[j], short_leaves_[j - 1]);
      return;
    }
  }
  members_built_ = members_version_;
  short_leaves_.clear();
  long_leaves_.clear();
  short_span_ = 0;
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    LeafBounds leaf{{}, {}, objects[i]};
    if (!read(leaf)) continue;
    if (is_long(leaf)) {
      long_leaves_.push_back(leaf);
    } else {
      short_leaves_.push_back(leaf);
      short_span_ = std::max(short_span_, leaf.hi.z() - leaf.lo.z());
    }
  }
  std::sort(short_leaves_.begin(), short_leaves_.end(), by_start);
}

// Hands `visit` every leaf whose bounds the ray crosses, by the test the broadphase's ray walk
// makes at a leaf (its parents' bounds hold the leaf's, so they pass too). Leaves wholly outside
// the box round the ray cannot pass it and are not tested (those before or past it along z are
// not even looked at); the margin keeps rounding from leaving out one that would.
template <class Visit>
void PhysicsSystem::RayVisitBounds(const Ray& ray, Visit&& visit) {
  // Flush comes first so that whatever it changes is already in place when RefreshBounds compares
  // versions.
  Flush();
  RefreshBounds();
  const btVector3 from = Bt(ray.origin), d = Bt(ray.dir);
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
    signs[i] = inverse[i] < 0;
  }
  // The box round the ray, a margin wider on each side.
  const Vec3 end = ray.origin + ray.dir * ray.length;
  Vec3 lo{std::min(ray.origin.x, end.x), std::min(ray.origin.y, end.y),
          std::min(ray.origin.z, end.z)};
  Vec3 hi{std::max(ray.origin.x, end.x), std::max(ray.origin.y, end.y),
          std::max(ray.origin.z, end.z)};
  // The margin grows with the coordinates, as rounding error does: about 0.001 when the largest is
  // 1000.
  const double margin = 1e-6 * (1 + std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z),
                                              std::abs(hi.x), std::abs(hi.y), std::abs(hi.z)}));
  lo -= Vec3{margin, margin, margin};
  hi += Vec3{margin, margin, margin};
  const bool boxed = lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;  // false: not a number
  // Compares only x and y before the exact test, since the walk over short leaves below already
  // bounds z. Long leaves rely on the exact test for z.
  auto test = [&](const LeafBounds& leaf) {
    if (boxed && (leaf.hi.x() < lo.x || leaf.lo.x() > hi.x || leaf.hi.y() < lo.y ||
                  leaf.lo.y() > hi.y))
      return;
    btVector3 bounds[2] = {leaf.lo, leaf.hi};
    btScalar tmin = 1.f, lambda_min = 0.f;
    if (btRayAabb2(from, inverse, signs, bounds, tmin, lambda_min, ray.length)) visit(leaf.object);
  };
  for (const LeafBounds& leaf : long_leaves_) test(leaf);
  if (!boxed) {  // every leaf gets the exact test
    for (const LeafBounds& leaf : short_leaves_) test(leaf);
    return;
  }
  const double z0 = lo.z, z1 = hi.z;
  // If the box starts at z 100 and the widest short leaf spans 12, a leaf starting before 88 must
  // end before 100, so the search begins there, less the margin.
  const double first_lo = z0 - short_span_ - margin;  // a leaf starting earlier ends before z0
  auto it = std::lower_bound(short_leaves_.begin(), short_leaves_.end(), first_lo,
                             [](const LeafBounds& l, double z) { return l.lo.z() < z; });
  // The list is ordered by start, so the first leaf starting past z1 ends the walk. Narrower
  // leaves inside the window may still end before z0, hence the second check.
  for (; it != short_leaves_.end() && it->lo.z() <= z1; ++it)
    if (it->hi.z() >= z0) test(*it);
}

bool PhysicsSystem::RayClosest(const Ray& ray, RaycastHit& hit) {
  return RayClosestVia(
      ray, [&](auto&& visit) { RayVisitBounds(ray, visit); }, hit);
}

// Applies the same selection as RayClosest but takes its leaves from the tree walk.
bool PhysicsSystem::RayClosestWalked(const Ray& ray, RaycastHit& hit) {
  return RayClosestVia(
      ray, [&](auto&& visit) { RayVisit(ray, visit); }, hit);
}

// Collects every hit within range, sorts by distance and then by seq, and appends to hits without
// clearing what the caller had there.
template <class Visit>
void PhysicsSystem::RayAllVia(const Ray& ray, Visit&& visit_leaves, std::vector<RaycastHit>& hits) {
  // This scratch list belongs to the system, so two RayAllVia calls on it must not overlap,
  // whether nested or on separate threads.
  std::vector<RayFound>& found = ray_found_;  // kept for its room: rays are cast all the time
  found.clear();
  visit_leaves([&](const btCollisionObject* o) {
    ForCandidates(o, ray, [&](const ColliderRec& c) {
      double t;
      Vec3 n;
      if (RayCollider(c, ray, t, n) && t <= ray.length) found.push_back({t, c.seq, n, c.comp});
    });
  });
  std::sort(found.begin(), found.end(), [](const RayFound& a, const RayFound& b) {
    return a.t != b.t ? a.t < b.t : a.seq < b.seq;
  });
  for (const RayFound& f : found) {
    RaycastHit h;
    h.point = ray.origin + ray.dir * f.t;
    h.normal = f.n;
    h.distance = f.t;
    h.collider = f.c;
    hits.push_back(std::move(h));
  }
}

void PhysicsSystem::RayAll(const Ray& ray, std::vector<RaycastHit>& hits) {
  RayAllVia(
      ray, [&](auto&& visit) { RayVisitBounds(ray, visit); }, hits);
}

void InstallParticleRays(Engine& engine) {
  // Particles that collide meet the same solid colliders as rays do (not trigger volumes). A
  // particle standing still casts nothing.
  engine.state<GfxScene>().particle_rays = [](const Vec3& from, const Vec3& to, std::uint32_t mask,
                                              ParticleRayHit& hit) {
    // Looked up on each call, so the stored callback holds no pointer to a system that may go
    // away.
    PhysicsSystem* sys = FindPhysics();
    const Vec3 d = to - from;
    const double len = d.Length();
    if (!sys || !(len > 1e-12) || !from.IsFinite() || !to.IsFinite()) return false;
    PhysicsSystem::Ray ray;
    ray.origin = from;
    // Dividing by the length makes the ray end exactly at the particle's target, with t in world
    // units.
    ray.dir = d / len;
    ray.length = len;
    ray.mask = mask;
    ray.triggers = false;
    RaycastHit h;
    if (!sys->RayClosest(ray, h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.object = h.gameObject();
    return true;
  };
}

}  // namespace ts::engine

namespace ts::Physics {

namespace {

// A usable ray, or a warning and false.
bool MakeRay(const Vec3& origin, const Vec3& direction, double max_distance, LayerMask mask,
             QueryTriggerInteraction triggers, engine::PhysicsSystem*& sys,
             engine::PhysicsSystem::Ray& ray) {
  // An infinite max_distance is accepted here and capped below; only NaN is refused.
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(max_distance)) {
    Log::Warning("Raycast from ({}, {}, {}) along ({}, {}, {}) over {}: not a finite ray; no hit",
                 origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, max_distance);
    return false;
  }
  const double len = direction.Length();
  if (!(len > 1e-12)) {
    Log::Warning("Raycast from ({}, {}, {}) with a zero direction; no hit", origin.x, origin.y,
                 origin.z);
    return false;
  }
  // A zero or negative range is a quiet miss, with no warning. sys and ray are still unset at this
  // point, so callers must not use them after false.
  if (!(max_distance > 0)) return false;
  sys = engine::FindPhysics();
  if (!sys) return false;
  ray.origin = origin;
  // The direction's size does not scale the reach: (0, 0, 5) with a range of 10 still covers 10
  // units.
  ray.dir = direction / len;
  // A finite length keeps the end point finite; infinity times a zero direction component would be
  // NaN.
  ray.length = std::min(max_distance, engine::kLongestRay);
  ray.mask = mask;
  ray.triggers = triggers == QueryTriggerInteraction::Collide ||
                 (triggers == QueryTriggerInteraction::UseGlobal && sys->queries_hit_triggers);
  return true;
}

bool ValidLayer(int layer) {
  if (layer >= 0 && layer <= 31) return true;
  Log::Warning("Layer {} is outside 0..31; ignored", layer);
  return false;
}

}  // namespace

bool Raycast(const Vec3& origin, const Vec3& direction, double max_distance, RaycastHit& hit,
             LayerMask layer_mask, QueryTriggerInteraction triggers) {
  engine::PhysicsSystem* sys = nullptr;
  engine::PhysicsSystem::Ray ray;
  if (!MakeRay(origin, direction, max_distance, layer_mask, triggers, sys, ray)) return false;
  return sys->RayClosest(ray, hit);
}

bool Raycast(const Vec3& origin, const Vec3& direction, double max_distance, LayerMask layer_mask,
             QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, max_distance, hit, layer_mask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, double max_distance,
                                   LayerMask layer_mask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  engine::PhysicsSystem* sys = nullptr;
  engine::PhysicsSystem::Ray ray;
  if (MakeRay(origin, direction, max_distance, layer_mask, triggers, sys, ray))
    sys->RayAll(ray, hits);
  return hits;
}

// A batch costs what its rays cast one after another cost: the bounds list serves them all.
int RaycastFirst(std::span<const RayQuery> rays, double max_distance, RaycastHit& hit,
                 LayerMask layer_mask, QueryTriggerInteraction triggers) {
  engine::PhysicsSystem* sys = engine::FindPhysics();
  // Checked before the loop, so an empty world or range returns without warnings about individual
  // rays.
  if (!sys || !(max_distance > 0)) return -1;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    engine::PhysicsSystem::Ray ray;
    if (!MakeRay(rays[i].origin, rays[i].direction, max_distance, layer_mask, triggers, sys, ray))
      continue;
    // First means first in the span, not nearest. Rejected rays count as misses but keep their
    // place, so the index matches the caller's span.
    if (sys->RayClosest(ray, hit)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::vector<RaycastHit>> RaycastAllEach(std::span<const RayQuery> rays,
                                                    double max_distance, LayerMask layer_mask,
                                                    QueryTriggerInteraction triggers) {
  // Sized up front so out[i] belongs to rays[i], and rays that miss or are refused leave an empty
  // list.
  std::vector<std::vector<RaycastHit>> out(rays.size());
  engine::PhysicsSystem* sys = engine::FindPhysics();
  if (!sys || !(max_distance > 0)) return out;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    engine::PhysicsSystem::Ray ray;
    if (MakeRay(rays[i].origin, rays[i].direction, max_distance, layer_mask, triggers, sys, ray))
      sys->RayAll(ray, out[i]);
  }
  return out;
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
  if (auto* sys = engine::FindPhysics()) sys->SetLayersCollide(layer1, layer2, !ignore);
}

// False also covers a bad layer and the absence of a physics system.
bool GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  auto* sys = engine::FindPhysics();
  return sys && !sys->LayersCollide(layer1, layer2);
}

Vec3 gravity() {
  auto* sys = engine::FindPhysics();
  return sys ? sys->gravity : Vec3{0, -9.81, 0};
}

// Non-finite values are refused because IntegrateBodies adds gravity to velocities each step.
// Without a physics system the value is dropped, and gravity() goes on returning its default.
void SetGravity(const Vec3& g) {
  if (!g.IsFinite()) {
    Log::Warning("Gravity must be a finite vector; ignored");
    return;
  }
  if (auto* sys = engine::FindPhysics()) sys->gravity = g;
}

bool queriesHitTriggers() {
  auto* sys = engine::FindPhysics();
  return sys ? sys->queries_hit_triggers : true;
}

void SetQueriesHitTriggers(bool hit) {
  if (auto* sys = engine::FindPhysics()) sys->queries_hit_triggers = hit;
}

}  // namespace ts::Physics
