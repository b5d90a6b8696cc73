// SPDX-License-Identifier: MIT
#include "weapons/shotdamage.h"

#include <cmath>

#include "core/damagereceiver.h"
#include "core/tags.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "weapons/shotpool.h"

namespace ts::ShotDamage {

namespace {

// Turns what a shot's ray met into lost health and hit tallies. Each entry routine resolves the
// object through Find, then takes the receiver branch or the player branch, and an object that
// yields neither is left untouched. Receiver hits are tallied here before the damage goes out, and
// just for the player's own shots. The held forms scale their amounts by the caller's share. For
// traffic they also carry a fraction in the caller's Owed, so one Owed has to stay with one beam
// from trace to trace.
void Count(const DamageReceiver& r, bool IsFromPlayerBullet) {
  if (!IsFromPlayerBullet) return;
  switch (r.Kind()) {
    case Receiverkind::Traffic:
      ++ShotPool::stats.hits_traffic;
      break;
    case Receiverkind::Rider:
      ++ShotPool::stats.hits_enemy;
      break;
    case Receiverkind::Helicopter:
      ++ShotPool::stats.hits_helicopter;
      break;
  }
}

// Traffic's whole points of `amount`, carrying the fraction in `owed` when there is one.
float TrafficPoints(float amount, Owed* owed) {
  // Without an Owed there is nowhere to keep a remainder, so the amount goes out unrounded.
  if (!owed) return amount;
  owed->traffic += amount;
  // With a share of 0.5 the first trace brings the total to 0.5 and deals 0; the second brings it
  // to 1.0, deals 1 and leaves 0 owed.
  const float whole = std::floor(owed->traffic);
  owed->traffic -= whole;
  return whole;
}

// The player's share: counted always, dealt unless the harness spares the bike (Unhurt). The
// shield stands only against contacts, so a shielded bike still loses health to shots.
template <class Fn>
void HurtPlayer(Gamecontrol* gc, Fn&& fn) {
  ++ShotPool::stats.hits_player;
  if (!gc->Unhurt) fn(*gc);
}

}  // namespace

float HeldShare() {
  // A frame of 1/30 second gives 2, so a slow frame deals two tuned frames' worth in one trace.
  return static_cast<float>(Time::deltaTime() * kTunedFrameRate);
}

// The tag picks the branch, so at most one pointer is set. The component may sit on a parent of
// the object hit, and a tagged object without one gives an empty target.
Target Find(GameObject* hit) {
  Target t;
  if (!hit) return t;
  if (hit->CompareTag(Tags::AI))
    t.receiver = hit->GetComponentInParent<DamageReceiver>();
  else if (hit->CompareTag(Tags::Player))
    t.player = hit->GetComponentInParent<Gamecontrol>();
  return t;
}

void Projectile(GameObject* hit, bool IsFromPlayerBullet) {
  const Target t = Find(hit);
  if (t.receiver) {
    Count(*t.receiver, IsFromPlayerBullet);
    t.receiver->DecreasePlayerHealth(IsFromPlayerBullet);
  } else if (t.player) {
    HurtPlayer(t.player, [](Gamecontrol& gc) { gc.DecreasePlayerHealth(); });
  }
}

void Beam(GameObject* hit, bool IsFromPlayerBullet, float share, Owed* owed) {
  const Target t = Find(hit);
  if (t.receiver) {
    Count(*t.receiver, IsFromPlayerBullet);
    switch (t.receiver->Kind()) {
      case Receiverkind::Traffic:
        // Only traffic goes through the carry; riders and the helicopter take their fractions
        // directly.
        t.receiver->DecreasePlayerHealth(TrafficPoints(1.0f * share, owed), IsFromPlayerBullet);
        break;
      case Receiverkind::Rider:
        t.receiver->DecreasePlayerHealth(0.03f * share, IsFromPlayerBullet);
        break;
      case Receiverkind::Helicopter:
        t.receiver->DecreasePlayerHealth(0.02f * share, IsFromPlayerBullet);
        break;
    }
  } else if (t.player) {
    HurtPlayer(t.player, [share](Gamecontrol& gc) { gc.DecreasePlayerHealth(0.025f * share); });
  }
}

void Lightning(GameObject* hit, bool IsFromPlayerBullet, float share, Owed* owed) {
  const Target t = Find(hit);
  if (t.receiver) {
    // The tally sits inside the cases, unlike in Beam, so a bolt crossing the helicopter is not
    // counted as a hit.
    switch (t.receiver->Kind()) {
      case Receiverkind::Traffic:
        Count(*t.receiver, IsFromPlayerBullet);
        t.receiver->DecreasePlayerHealth(TrafficPoints(1.0f * share, owed), IsFromPlayerBullet);
        break;
      case Receiverkind::Rider:
        Count(*t.receiver, IsFromPlayerBullet);
        t.receiver->DecreasePlayerHealth(0.03f * share, IsFromPlayerBullet);
        break;
      case Receiverkind::Helicopter:  // lightning passes the helicopter by
        break;
    }
  } else if (t.player) {
    HurtPlayer(t.player, [share](Gamecontrol& gc) { gc.DecreasePlayerHealth(1.0f * share); });
  }
}

}  // namespace ts::ShotDamage
