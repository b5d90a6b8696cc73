// SPDX-License-Identifier: MIT
// Coin rows, the flying-coin pool and booster pickups.
#include <algorithm>

#include "core/tags.h"
#include "platform/random.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "traffic/checkbooster.h"
#include "traffic/coinpool.h"
#include "traffic/coinset.h"
#include "traffic/coinspin.h"

namespace ts {

namespace {
// Coin rows and boosters reset themselves on each activation, then poll their distance to the
// player every two seconds and set Movenow once they are far enough ahead. For a row, Movenow lets
// the magnet work: LateUpdate swaps each coin close ahead of the player for a pooled one through
// Enablecoinnow, and Coinpool::LateUpdate pulls that one in. For a booster it starts a steady
// forward drive. The Start methods take the player from Gamecontrol::Obj once, so it must be set
// by then; without a player the distance checks and coin flight do nothing.
GameObject* PlayerObject() {
  return Gamecontrol::Obj ? &Gamecontrol::Obj->gameObject() : nullptr;
}
}  // namespace

// Coinspin -----------------------------------------------------------------------------------

void Coinspin::Update() {
  transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0});
}

// Drops the turn built up so far, so coins reset together spin in step if their speeds match.
void Coinspin::Rebind() {
  transform().SetLocalRotation(Quat::Identity());
}

// Coinset ------------------------------------------------------------------------------------

Coinset::Coinset() {
  // InvokeRepeating and CancelInvoke find the method by this string, so all three must agree.
  Bind("CheckPlayerDistance", &Coinset::CheckPlayerDistance);
}

void Coinset::Start() {
  if (GameObject* p = PlayerObject()) {
    Playerobj = p;
    _gamecontrolref = Gamecontrol::Obj;
  }
  if (Coinpool::Obj) _Coinpoolref = Coinpool::Obj;
}

void Coinset::OnEnable() {
  Resetelements();
}

void Coinset::Resetelements() {
  const int n = static_cast<int>(Allcoins.size());
  for (auto& c : Allcoins)
    if (c) {
      // Every coin is hidden first, because the loop below stops early and would leave coins of
      // the last activation showing.
      c->transform().SetLocalScale(Vec3::Zero());
      c->SetActive(false);
    }
  // A fresh draw before every coin: coins 0 and 1 always show, each later one only when its
  // draw exceeds its index, so the last coin of a row of three or more never shows.
  for (int i = 0; i < n; ++i) {
    const int r = Random::Range(2, n);
    // The first failed draw ends the row. With n = 5 the draw is 2, 3 or 4: coin 2 shows on 3 or 4
    // (2 in 3), and coin 3 then needs a 4, so it shows in 2/9 of rows.
    if (i >= r) break;
    GameObject* coin = Allcoins[static_cast<std::size_t>(i)].Get();
    if (!coin) continue;
    coin->transform().SetLocalScale(Vec3::One() * Scalefactor);
    if (static_cast<std::size_t>(i) < Allanimators.size())
      if (Coinspin* a = Allanimators[static_cast<std::size_t>(i)].Get()) {
        // Disableanimators switched the spin off when the row fell behind.
        a->SetEnabled(true);
        a->Rebind();
      }
    coin->SetActive(true);
  }
  Movenow = false;
  if (_Coinsetrigidbody) _Coinsetrigidbody->SetIsKinematic(false);
  InvokeRepeating("CheckPlayerDistance", 1, 2);
}

void Coinset::LateUpdate() {
  if (Gamecontrol::Gamestopnow) {
    if (_Coinsetrigidbody) _Coinsetrigidbody->SetIsKinematic(true);
    return;
  }
  if (_Coinsetrigidbody) _Coinsetrigidbody->SetIsKinematic(false);
  if (!Movenow || !Gamecontrol::Magnetpower || !Playerobj) return;
  Playerpos = Playerobj->transform().position();
  for (auto& h : Allcoins) {
    GameObject* coin = h.Get();
    if (!coin || !coin->activeSelf()) continue;
    currentpos = coin->transform().position();
    // With the player at z 100, a coin at 125 is taken and one at 118 stays in the row.
    if (currentpos.z > Playerpos.z + 20 && currentpos.z < Playerpos.z + 30) {
      if (_Coinpoolref)
        _Coinpoolref->Enablecoinnow(static_cast<float>(currentpos.x),
                                    static_cast<float>(currentpos.y),
                                    static_cast<float>(currentpos.z));
      // Switched off so that the activeSelf test skips it next frame; otherwise it would be taken
      // again for as long as it stayed in the window.
      coin->SetActive(false);
      if (_gamecontrolref) _gamecontrolref->CheckCoincollectfunc();
    }
  }
}

void Coinset::CheckPlayerDistance() {
  if (!Playerobj) return;
  pos = transform().position();
  const double pz = Playerobj->transform().position().z;
  if (pos.z < pz - 50) {
    CancelInvoke("CheckPlayerDistance");
    Disableanimators();
  }
  // Movenow stays set as the player closes in; with the player at 300 the row must be seen beyond
  // 400 once.
  if (pos.z > pz + 100) Movenow = true;
}

void Coinset::Disableanimators() {
  for (auto& a : Allanimators)
    if (a) a->SetEnabled(false);
  if (_Coinsetrigidbody) _Coinsetrigidbody->SetIsKinematic(true);
  Movenow = false;
}

// Coinpool -----------------------------------------------------------------------------------

Handle<Coinpool> Coinpool::Obj;

void Coinpool::Awake() {
  Obj = this;
}

void Coinpool::Start() {
  if (GameObject* p = PlayerObject()) Playerobj = p;
  // The list's length sets the pool size. An inactive coin counts as free.
  for (auto& c : Allcoins) {
    c = Instantiate("Coinobj");
    if (c) c->SetActive(false);
  }
}

// Uses the first free coin; when all are flying, the request is dropped.
void Coinpool::Enablecoinnow(float pos_x, float pos_y, float pos_z) {
  for (auto& h : Allcoins) {
    GameObject* c = h.Get();
    if (!c || c->activeSelf()) continue;
    c->SetActive(true);
    c->transform().SetPosition({pos_x, pos_y, pos_z});
    c->transform().SetLocalScale(Vec3::One() * 1.5);
    return;
  }
}

void Coinpool::LateUpdate() {
  if (!Playerobj) return;
  const Vec3 target = Playerobj->transform().position();
  for (auto& h : Allcoins) {
    GameObject* c = h.Get();
    if (!c || !c->activeSelf()) continue;
    // Closes a share of the remaining gap each frame: at 0.02 s that is a fifth, so 25 units
    // become 20, then 16.
    c->transform().SetPosition(Lerp(c->transform().position(), target, Time::deltaTime() * 10));
  }
}

// Checkbooster -------------------------------------------------------------------------------

Checkbooster::Checkbooster() {
  Bind("CheckPlayerDistance", &Checkbooster::CheckPlayerDistance);
}

void Checkbooster::Start() {
  if (GameObject* p = PlayerObject()) Playerobj = p;
}

void Checkbooster::OnEnable() {
  Movenow = false;
  InvokeRepeating("CheckPlayerDistance", 1, 2);
  // The draw runs from 1 to 9, so a magnet comes up 5 times in 9.
  const bool magnet = Random::Range(1, 10) > 4;
  if (Magnetobj) Magnetobj->SetActive(magnet);
  if (Boosterobj) Boosterobj->SetActive(!magnet);
  gameObject().SetTag(magnet ? Tags::Magnet : Tags::Booster);
}

void Checkbooster::LateUpdate() {
  Rigidbody* rb = _Currentboosterrigidbody.Get();
  if (Gamecontrol::Gamestopnow) {
    if (rb) rb->SetIsKinematic(true);
    return;
  }
  if (rb) rb->SetIsKinematic(false);
  // Must follow the release above, since a kinematic body does not take a velocity.
  if (Movenow && rb) rb->SetVelocity({0, 0, 25});
}

void Checkbooster::CheckPlayerDistance() {
  if (!Playerobj) return;
  currentpos = transform().position();
  Playerpos = Playerobj->transform().position();
  if (currentpos.z < Playerpos.z - 50) {
    CancelInvoke("CheckPlayerDistance");
    gameObject().SetActive(false);
  }
  if (currentpos.z > Playerpos.z + 50) Movenow = true;
}

}  // namespace ts
