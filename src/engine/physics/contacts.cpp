// SPDX-License-Identifier: MIT
// Contacts and trigger entries: collected from Bullet's manifolds after a step, compared with
// the pairs touching before it, and handed to the game's handlers in a fixed order.
#include <algorithm>

#include "engine/physics/physics_util.h"

namespace ts::engine {

namespace {

// A solid pair touches while Bullet keeps any contact point for it (within its small contact
// threshold, so an impact is reported in the step that stops it); a trigger needs a real
// overlap to be entered, and is left when Bullet drops the pair's last point.

Vec3 BodyVelocity(const ColliderRec* c) {
  const BodyRec* b = c->body;
  if (!b || !b->in_world) return {};
  if (b->stepped) return b->pre_vel;
  if (b->comp->isKinematic()) return Ts(b->rb->getLinearVelocity());
  return {};
}

bool HasKey(const std::vector<Touching>& v, const PairKey& k) {
  auto it = std::lower_bound(v.begin(), v.end(), k,
                             [](const Touching& t, const PairKey& key) { return t.key < key; });
  return it != v.end() && it->key == k;
}

}  // namespace

void PhysicsSystem::CollectTouches() {
  points_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRec* c0 = ColliderOf(o0, p.m_index0);
      ColliderRec* c1 = ColliderOf(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1 || !c0->live() || !c1->live()) continue;
      if (!LayersCollide(c0->layer(), c1->layer())) continue;
      const bool first_low = c0->seq < c1->seq;
      // Bullet's normal points from body 1 towards body 0.
      const Vec3 n01 = Ts(p.m_normalWorldOnB);
      TouchPoint t;
      t.lo = first_low ? c0 : c1;
      t.hi = first_low ? c1 : c0;
      t.key = {t.lo->seq, t.hi->seq};
      // Bullet found the point before the step moved the bodies; report it where the two
      // surfaces are now.
      const btVector3 pa = o0->getWorldTransform() * p.m_localPointA;
      const btVector3 pb = o1->getWorldTransform() * p.m_localPointB;
      t.point = Ts((pa + pb) * btScalar(0.5));
      t.normal = first_low ? n01 : -n01;
      t.distance = (pa - pb).dot(p.m_normalWorldOnB);
      t.found_at = p.getDistance();
      points_.push_back(t);
    }
  }
  std::stable_sort(points_.begin(), points_.end(),
                   [](const TouchPoint& a, const TouchPoint& b) { return a.key < b.key; });

  previous_.swap(touching_);
  touching_.clear();
  events_pending_.clear();
  for (std::size_t i = 0; i < points_.size();) {
    std::size_t k = i;
    while (k < points_.size() && points_[k].key == points_[i].key) ++k;
    const TouchPoint& first = points_[i];
    const bool trigger = first.lo->trigger || first.hi->trigger;
    const bool was = HasKey(previous_, first.key);
    bool now = was;
    // A trigger counts as entered if the shapes overlapped when Bullet looked, even if a fast
    // body is already through it after the step.
    for (std::size_t j = i; j < k && !now; ++j) now = !trigger || points_[j].found_at <= 0;
    if (now) {
      touching_.push_back({first.key, first.lo->comp, first.hi->comp, trigger});
      if (!was) {
        PairEvent e;
        e.key = first.key;
        e.lo = first.lo->comp;
        e.hi = first.hi->comp;
        e.trigger = trigger;
        e.enter = true;
        e.vel_lo = BodyVelocity(first.lo);
        e.vel_hi = BodyVelocity(first.hi);
        e.first = i;
        e.count = k - i;
        events_pending_.push_back(std::move(e));
      }
    }
    i = k;
  }
  for (const Touching& t : previous_) {
    if (HasKey(touching_, t.key)) continue;
    PairEvent e;
    e.key = t.key;
    e.lo = t.lo;
    e.hi = t.hi;
    e.trigger = t.trigger;
    e.enter = false;
    events_pending_.push_back(std::move(e));
  }
}

void PhysicsSystem::Dispatch() {
  // Handlers may deactivate, move or destroy anything; every call first checks that both
  // colliders of its pair are still there, enabled and active.
  std::vector<PairEvent> events;
  events.swap(events_pending_);
  for (const PairEvent& e : events) {
    auto still = [&](const Handle<Collider>& h, std::uint64_t seq) {
      Collider* c = h.Get();
      return c && c->rec_ && c->rec_->seq == seq && c->isActiveAndEnabled();
    };
    auto valid = [&] { return still(e.lo, e.key.lo) && still(e.hi, e.key.hi); };
    if (!valid()) continue;

    // The components on the collider's object, then on its body's object.
    auto deliver = [&](Collider* self, auto&& call) {
      GameObject* targets[2] = {&self->gameObject(), nullptr};
      if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
      for (GameObject* obj : targets) {
        if (!obj || !valid()) return;
        std::vector<Handle<Component>> comps;
        comps.reserve(obj->components().size());
        for (auto& c : obj->components()) comps.emplace_back(c.get());
        for (auto& h : comps) {
          if (!valid()) return;
          Component* c = h.Get();
          if (!c || !c->isActiveAndEnabled()) continue;
          ++events_;
          call(*c);
        }
      }
    };

    Collider* lo = e.lo.Get();
    Collider* hi = e.hi.Get();
    if (e.trigger) {
      deliver(lo, [&](Component& c) { e.enter ? c.OnTriggerEnter(*hi) : c.OnTriggerExit(*hi); });
      if (!valid()) continue;
      deliver(hi, [&](Component& c) { e.enter ? c.OnTriggerEnter(*lo) : c.OnTriggerExit(*lo); });
      continue;
    }
    auto collision_for = [&](Collider* self, Collider* other, bool self_is_lo) {
      Collision col;
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.relativeVelocity = self_is_lo ? e.vel_hi - e.vel_lo : e.vel_lo - e.vel_hi;
      if (e.enter) {
        col.contacts.reserve(e.count);
        for (std::size_t j = e.first; j < e.first + e.count; ++j) {
          const TouchPoint& p = points_[j];
          ContactPoint cp;
          cp.point = p.point;
          cp.normal = self_is_lo ? p.normal : -p.normal;
          cp.separation = p.distance;
          cp.thisCollider = self;
          cp.otherCollider = other;
          col.contacts.push_back(cp);
        }
      }
      return col;
    };
    const Collision for_lo = collision_for(lo, hi, true);
    deliver(lo, [&](Component& c) {
      e.enter ? c.OnCollisionEnter(for_lo) : c.OnCollisionExit(for_lo);
    });
    if (!valid()) continue;
    const Collision for_hi = collision_for(hi, lo, false);
    deliver(hi, [&](Component& c) {
      e.enter ? c.OnCollisionEnter(for_hi) : c.OnCollisionExit(for_hi);
    });
  }
}

void PhysicsSystem::WakeTouching(std::uint64_t seq) {
  for (const Touching& t : touching_) {
    if (t.key.lo != seq && t.key.hi != seq) continue;
    Collider* other = (t.key.lo == seq ? t.hi : t.lo).Get();
    if (!other || !other->rec_ || !other->rec_->body) continue;
    BodyRec* b = other->rec_->body;
    if (b->rb && b->in_world && b->dynamic()) {
      b->rb->activate(true);
      b->comp->sleeping_ = false;
    }
  }
}

}  // namespace ts::engine
