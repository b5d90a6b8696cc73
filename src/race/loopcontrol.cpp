// SPDX-License-Identifier: MIT
#include "race/loopcontrol.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"

namespace ts {

// Builds the road by showing and moving a fixed set of pieces in turn along +z. Awake chooses the
// first piece and lays it at the origin; each Addtracknow steps the index, moves Trackpos on by
// one piece length and hands over to Lay. Both calls set the index and Trackpos before Lay, which
// reads Trackpos as the piece's position.
Handle<Loopcontrol> Loopcontrol::Obj;

Loopcontrol::Loopcontrol() {
  Bind("Addtracknow", &Loopcontrol::Addtracknow);
}

void Loopcontrol::Awake() {
  Obj = this;
  if (Alltracks.empty()) {
    Log::Error("------- Loopcontrol: the scene gave no road pieces");
    return;
  }
  // The first race of an installation always starts on piece 0.
  if (PlayerPrefs::GetInt("firstTime", 0) == 0) {
    Currenttracknumber = 0;
    // The notification scheduler's "false" may stand there; the key is either kind by design.
    PlayerPrefs::EitherKind("firstTime");
    PlayerPrefs::SetInt("firstTime", 1);
  } else {
    Currenttracknumber = Random::Range(0, static_cast<int>(Alltracks.size()));
  }
  Trackpos = Vec3::Zero();
  Lay(Currenttracknumber);
}

void Loopcontrol::Addtracknow() {
  if (Alltracks.empty()) return;
  // Wraps round after the last piece: with 4 pieces, index 3 is followed by (3 + 1) % 4 = 0, so
  // piece 0 moves to the front.
  Currenttracknumber = (Currenttracknumber + 1) % static_cast<int>(Alltracks.size());
  Trackpos.y = 0;
  Trackpos.z += Addeddistance;
  Lay(Currenttracknumber);
  if (GameObject* piece = Alltracks[static_cast<std::size_t>(Currenttracknumber)].Get())
    if (auto* tp = piece->GetComponent<Trackpiece>())
      if (GameObject* marker = tp->Triggerobj.Get()) marker->SetActive(true);
}

void Loopcontrol::Lay(int index) {
  GameObject* piece = Alltracks[static_cast<std::size_t>(index)].Get();
  if (!piece) {
    Log::Error("------- Loopcontrol: road piece {} is missing", index);
    return;
  }
  piece->SetActive(true);
  piece->transform().SetPosition(Trackpos);
}

}  // namespace ts
