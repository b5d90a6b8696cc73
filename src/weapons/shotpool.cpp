// SPDX-License-Identifier: MIT
#include "weapons/shotpool.h"

#include "core/gamemanager.h"
#include "platform/log.h"
#include "weapons/shotdamage.h"
#include "weapons/shots.h"

namespace ts {

// Lends out weapon visuals and sound sources from fixed sets of copies. Start builds the sets,
// keyed by template name or by clip, and leaves each copy switched off under the pool. Take and
// SpawnAudio pick a free copy, attach and place it, switch it on and then notify its behaviours;
// Despawn notifies first and switches off last. The active flag is the sole record that a copy is
// in use, so changing it directly changes what the pool will lend. A returned copy stays attached
// where it was until it is taken again or ReturnHeld brings it home.
Handle<ShotPool> ShotPool::instance;
WeaponStats ShotPool::stats;

namespace {

// Remembers a copy's notified behaviours, found once when the copy is made.
class PoolMember : public Component {
 public:
  std::vector<PoolNotified*> listeners;
};

// Depth first, an object before its children, which is also the order of notification. A behaviour
// added after this walk is not in the list and hears nothing.
void Collect(GameObject& o, std::vector<PoolNotified*>& out) {
  for (auto& c : o.components())
    if (auto* n = dynamic_cast<PoolNotified*>(c.get())) out.push_back(n);
  for (int i = 0; i < o.transform().childCount(); ++i)
    Collect(o.transform().GetChild(i)->gameObject(), out);
}

// An object without a PoolMember has no listeners, so this does nothing for it.
void Notify(GameObject* o, bool spawned) {
  if (auto* m = o->GetComponent<PoolMember>())
    for (PoolNotified* n : m->listeners) spawned ? n->OnSpawned() : n->OnDespawned();
}

}  // namespace

ShotPool::Copy ShotPool::MakeCopy(GameObject* o) {
  o->transform().SetParent(&transform(), false);
  o->transform().SetPositionAndRotation(Vec3::Zero(), Quat::Identity());
  o->SetActive(false);
  auto* member = o->AddComponent<PoolMember>();
  Collect(*o, member->listeners);
  return Copy{Handle<GameObject>(o)};
}

void ShotPool::Start() {
  instance = this;
  stats = WeaponStats{};
  if (!poolItems.empty()) {
    for (std::size_t i = 0; i < poolItems.size(); ++i) {
      // The entry is made even when no copies follow. A listed name with no copies therefore
      // counts as a pool miss in Take, while an unlisted one does not. A name listed twice adds to
      // the same set.
      auto& copies = pool[poolItems[i]];
      // A length list shorter than the name list gives the remaining names no copies.
      const int n = i < poolLength.size() ? poolLength[i] : 0;
      for (int c = 0; c < n; ++c) {
        GameObject* o = Instantiate(poolItems[i]);
        if (!o) break;  // the resource's error names it
        copies.push_back(MakeCopy(o));
      }
    }
  }
  if (audioPoolItems.empty()) return;
  for (std::size_t i = 0; i < audioPoolItems.size(); ++i) {
    // Skipping keeps the index in step with audioPoolLength.
    if (!audioPoolItems[i]) continue;
    // The key is the clip's address, so SpawnAudio finds the set only when given the same clip
    // object.
    auto& copies = audioPool[audioPoolItems[i].get()];
    const int n = i < audioPoolLength.size() ? audioPoolLength[i] : 0;
    for (int c = 0; c < n; ++c) {
      GameObject* o = Instantiate(audioSourcePrefab);
      if (!o) break;
      if (auto* src = o->GetComponent<AudioSource>()) src->SetClip(audioPoolItems[i]);
      copies.push_back(MakeCopy(o));
    }
  }
}

// Scans in the order the copies were made and returns a pointer into the vector. That pointer
// holds because the vectors grow only in Start.
ShotPool::Copy* ShotPool::Free(std::vector<Copy>& copies) {
  for (Copy& c : copies)
    if (GameObject* o = c.obj.Get(); o && !o->activeSelf()) return &c;
  return nullptr;
}

GameObject* ShotPool::Take(std::string_view obj, const Vec3& pos, const Quat& rot,
                           Transform* parent, WeaponKind kind, std::uint32_t mask, bool configure,
                           bool player) {
  auto it = pool.find(obj);
  // An unknown name is not tallied as a miss; only a set with every copy taken is.
  if (it == pool.end()) return nullptr;
  Copy* c = Free(it->second);
  if (!c) {
    ++stats.pool_misses;
    return nullptr;
  }
  GameObject* o = c->obj.Get();
  o->transform().SetParent(parent, true);
  // The pose is in world space, so it is written after attaching.
  o->transform().SetPositionAndRotation(pos, rot);
  // The mask and the owner go on before anything runs: a one-shot beam traces inside
  // "OnSpawned". Every damaging family takes them from the gun, the rail gun's beam as much as
  // the sniper's: one left with its template's mask would hit the shooter's own side.
  if (configure) {
    switch (kind) {
      case WeaponKind::Vulcan:
      case WeaponKind::SoloGun:
      case WeaponKind::Seeker:
      case WeaponKind::PlasmaGun:
      case WeaponKind::LaserImpulse:
        if (auto* p = o->GetComponent<ShotProjectile>()) {
          p->layerMask = mask;
          p->fromPlayer = player;
        }
        break;
      case WeaponKind::Sniper:
      case WeaponKind::RailGun:
      case WeaponKind::PlasmaBeam:
      case WeaponKind::PlasmaBeamHeavy:
        if (auto* b = o->GetComponent<ShotBeam>()) {
          b->layerMask = mask;
          b->fromPlayer = player;
        }
        break;
      case WeaponKind::LightningGun:
        if (auto* l = o->GetComponent<ShotLightning>()) {
          l->layerMask = mask;
          l->fromPlayer = player;
        }
        break;
      default:  // pellets and flame carry no mask and hurt nobody
        break;
    }
  }
  // Switching on comes before notifying, so the copy already counts as taken if a behaviour asks
  // the pool for another one inside its spawn call.
  o->SetActive(true);
  Notify(o, true);
  return o;
}

GameObject* ShotPool::Spawn(std::string_view obj, const Vec3& pos, const Quat& rot,
                            Transform* parent, WeaponKind effectType) {
  // With `configure` false the 0 and the owner flag are not written: a shot keeps whatever mask
  // and owner it already had.
  return Take(obj, pos, rot, parent, effectType, 0, false, false);
}

GameObject* ShotPool::SpawnPlayer(std::string_view obj, const Vec3& pos, const Quat& rot,
                                  Transform* parent, WeaponKind effectType,
                                  const FireController* PlayerFireRef) {
  GameManager* gm = GameManager::Instance.Get();
  // The shooter is only tested for null; without one the copy's mask and owner stay as they were.
  // Without a GameManager the mask written is 0.
  return Take(obj, pos, rot, parent, effectType, gm ? gm->AILayerMask : 0,
              PlayerFireRef != nullptr, true);
}

GameObject* ShotPool::SpawnAI(std::string_view obj, const Vec3& pos, const Quat& rot,
                              Transform* parent, WeaponKind effectType,
                              const FireController* AIFireRef) {
  GameManager* gm = GameManager::Instance.Get();
  return Take(obj, pos, rot, parent, effectType, gm ? gm->PlayerLayerMask : 0,
              AIFireRef != nullptr, false);
}

AudioSource* ShotPool::SpawnAudio(const AudioClip* clip, const Vec3& pos, Transform* parent) {
  auto it = audioPool.find(clip);
  // Sound requests that find no source return nullptr without touching pool_misses.
  if (it == audioPool.end()) return nullptr;
  Copy* c = Free(it->second);
  if (!c) return nullptr;
  GameObject* o = c->obj.Get();
  o->transform().SetParent(parent, true);
  o->transform().SetPosition(pos);
  o->SetActive(true);
  Notify(o, true);
  return o->GetComponent<AudioSource>();
}

// The behaviours run while the copy is still active and attached, which EndLoop relies on when it
// compares parents. There is no check for a copy already returned, so ReturnHeld and EndLoop test
// the active flag before calling.
void ShotPool::Despawn(GameObject* obj) {
  if (!obj) return;
  Notify(obj, false);
  obj->SetActive(false);
}

void ShotPool::ReturnHeld(GameObject& holder) {
  // The copies are listed before anything moves, because attaching them elsewhere changes the
  // hierarchy being searched.
  std::vector<Handle<GameObject>> held;
  for (PoolMember* m : holder.GetComponentsInChildren<PoolMember>(true))
    if (&m->gameObject() != &holder) held.emplace_back(&m->gameObject());
  // Returning a beam returns the loop sound it holds too; each copy is returned once.
  for (Handle<GameObject>& h : held)
    if (GameObject* o = h.Get(); o && o->activeSelf()) Despawn(o);
  // This has to be a second pass. A beam's loop sound hangs on the beam's parent, so moving the
  // beam before its despawn call would make EndLoop's parent test fail and leave the sound in use.
  for (Handle<GameObject>& h : held)
    if (GameObject* o = h.Get()) o->transform().SetParent(&transform(), false);
}

namespace {
// A template because Copy is private to ShotPool and cannot be named in this free function.
template <class Copies>
int Alive(const Copies& copies) {
  int n = 0;
  for (const auto& c : copies) n += c.obj.Get() != nullptr;
  return n;
}
}  // namespace

int ShotPool::Copies(std::string_view obj) const {
  auto it = pool.find(obj);
  return it == pool.end() ? 0 : Alive(it->second);
}

int ShotPool::Copies(const AudioClip* clip) const {
  auto it = audioPool.find(clip);
  return it == audioPool.end() ? 0 : Alive(it->second);
}

int ShotPool::InUse(std::string_view obj) const {
  auto it = pool.find(obj);
  if (it == pool.end()) return 0;
  int n = 0;
  // The handle is tested first, since a copy destroyed with its parent has no active flag to read.
  for (const Copy& c : it->second) n += c.obj && c.obj->activeSelf();
  return n;
}

}  // namespace ts
