// SPDX-License-Identifier: MIT
// The bike's contacts and triggers, health, crash sequence, stop and resume.
#include <algorithm>
#include <cmath>

#include "core/damagereceiver.h"
#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "hud/uicontrol.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "race/scene_behaviours.h"
#include "traffic/aivehilcecontrol.h"

namespace ts {

namespace {

// Turns the bike's contacts into damage, pickups and score, and carries the race through crash,
// stop and resume. Hits go through DecreasePlayerHealth, which starts CrashVehicle at zero health;
// calls scheduled by name then pass through Makecrashfalse and StopGameNShowResume to the resume
// page, and Resumegamenow sets the bike riding again. IsCrashed and Gamestopnow hold back
// FixedUpdate, while Dontcrashnow makes OnCollisionEnter ignore contacts. PlayerFinalPos has to be
// noted before the resume, which puts the bike back there. The checkpoint and the kill goal share
// Missionfinished, so only one of them schedules a finish.
void Shake(const Handle<Camfollow>& cam, const char* trigger) {
  if (Camfollow* c = cam.Get())
    if (Animator* a = c->Cameranim.Get()) a->SetTrigger(trigger);
}

// Rigid bodies of the race's vehicles. The traffic spawner keeps the list once it exists; until
// then the bodies under its container stand in for it.
std::vector<Rigidbody*> TrafficBodies() {
  std::vector<Rigidbody*> out;
  // The player's bike and bodies mounted on it are left out, because Stopgamenow and Resumegamenow
  // switch the bike's own body at their own moments. With no "Traffic" object the list is empty
  // and the callers' loops do nothing.
  if (GameObject* traffic = FindObject("Traffic"))
    for (Rigidbody* rb : traffic->GetComponentsInChildren<Rigidbody>(true))
      if (!rb->gameObject().CompareTag(Tags::Player) &&
          !rb->gameObject().GetComponent<Gamecontrol>() &&
          !rb->gameObject().GetComponentInParent<Gamecontrol>())
        out.push_back(rb);
  return out;
}

}  // namespace

void Gamecontrol::OnCollisionEnter(const Collision& c) {
  // The shield covers collisions only; OnTriggerEnter does not test it, so coins and boosters
  // still count while it is up.
  if (Dontcrashnow) return;
  GameObject& other = c.gameObject();
  if (other.CompareTag(Tags::AI)) {
    if (AudioSource* s = Crashsound.Get(); s && !Crashsounds.empty()) {
      s->SetClip(Crashsounds[static_cast<std::size_t>(
          Random::Range(0, static_cast<int>(Crashsounds.size())))]);
      s->Play();
    }
    Shake(_camfollowobj, "Shakeslight");
    // A ram hurts traffic only, and credits the player with no kill.
    if (auto* hit = other.GetComponentInParent<DamageReceiver>();
        hit && hit->Kind() == Receiverkind::Traffic)
      hit->DecreasePlayerHealth(50, false);
    // Scaling by mass makes the knock-back the same change of speed for a light or a heavy bike.
    if (Rigidbody* rb = _Bikerigidbody.Get())
      rb->AddForce(Vec3::Forward() * (-30 * rb->mass()), ForceMode::Impulse);
    // Five rams empty a full bar: 100 / 20 = 5.
    DecreasePlayerHealth(20);
    return;
  }
  // Touching the road is no bump, and a boosting bike shrugs off the light shake.
  if (!other.CompareTag(Tags::Base) && !IsBooster) Shake(_camfollowobj, "Shakeslight");
  if (other.CompareTag(Tags::Base) && IsInAir) {
    IsInAir = false;
    Shake(_camfollowobj, "Shakenow");
    PlayCarlandsound();
  }
  if (other.CompareTag(Tags::barricade)) {
    // The barricade is the body the collider belongs to, when it has one.
    GameObject& barricade = c.rigidbody ? c.rigidbody->gameObject() : other;
    if (barricade.transform().childCount() > 0)
      barricade.transform().GetChild(0)->gameObject().SetActive(false);
    // A hit of 100 empties the bar from any level, so a barricade means a crash at once unless the
    // shield is up.
    DecreasePlayerHealth(100);
  }
  if (other.CompareTag(Tags::barrel)) {
    if (Rigidbody* barrel = c.rigidbody) BlowBarrel(*barrel, c);
    DecreasePlayerHealth();
  }
}

void Gamecontrol::OnTriggerEnter(Collider& other) {
  GameObject& obj = other.gameObject();
  if (obj.CompareTag(Tags::Scoretrigger)) {
    obj.SetActive(false);
    ++overtakes;
    // The upper bound is exclusive, so scores run from 3 to 9 and count as big at 7, 8 or 9.
    value = Random::Range(3, 10);
    if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->ShowScoretext(value);
    AddBooster(10);
    // The big-overtake line comes back every tenth big overtake, starting with the first.
    if (value >= 7) {
      if (count % 10 == 0) PlayplayerSolovoicenow(5);
      ++count;
    }
  } else if (obj.CompareTag(Tags::Coin)) {
    obj.transform().SetLocalScale(Vec3::Zero());
    Checkcoineffect();
    CheckCoincollectfunc();
  } else if (obj.CompareTag(Tags::Booster)) {
    AddBooster(30);
    obj.SetActive(false);
    PlayplayerSolovoicenow(6);
  } else if (obj.CompareTag(Tags::Dummycoin)) {
    // Sparkles only: unlike a real coin, this one never reaches CheckCoincollectfunc, so the total
    // stays as it was.
    obj.SetActive(false);
    Checkcoineffect();
  } else if (obj.CompareTag(Tags::Multiplayercheckpoint)) {
    if (UIcontrol* ui = UIcontrol::Obj.Get()) {
      // Counted up before the test, so a bike arriving with the position at 0 becomes first and
      // clears the failed flag; from 1 upwards the flag is left alone.
      ++ui->Playerpostion;
      if (ui->Playerpostion <= 1) ui->Challengefailed = false;
      if (!Missionfinished) {
        ui->Invoke("ShowmultiplayerLevelfinished", 2);
        Missionfinished = true;
      }
    }
  } else if (obj.CompareTag(Tags::Magnet)) {
    obj.SetActive(false);
    EnableMagnet();
  }
}

void Gamecontrol::DecreasePlayerHealth(float amount) {
  // The tally takes the health really lost, not the size of the hit: 20 points against 10 left
  // adds 10.
  const float before = PlayerHealth;
  if (PlayerHealth > 0) PlayerHealth = std::max(PlayerHealth - amount, 0.0f);
  damage_taken += before - PlayerHealth;
  // IsCrashed keeps further hits on an already crashed bike from starting a second crash sequence.
  if (PlayerHealth <= 0 && !IsCrashed) CrashVehicle();
  SetPlayerHealth();
}

void Gamecontrol::DecreasePlayerHealth() {
  DecreasePlayerHealth(1);
}

void Gamecontrol::SetPlayerHealth() {
  // The cast drops the fraction, so 99.5 is shown as 99.
  if (PlayerHealthHandler* bar = PlayerHealthRef.Get())
    bar->SetHealthBar(static_cast<int>(PlayerHealth));
}

void Gamecontrol::CrashVehicle() {
  PlayerFinalPos = transform().position();
  // The range gives 0 or 1, an even toss between being thrown right (1) and left (-1).
  const int d = Random::Range(0, 2) == 1 ? 1 : -1;
  Crashdirection = d;
  // From here FixedUpdate returns early; otherwise it would overwrite the body's velocity each
  // step and cancel the throw.
  IsCrashed = true;
  ++crashes;
  StartCoroutine(foreceapply(Vec3::Zero(), d));
  Invoke("Makecrashfalse", 2);
}

// Runs beside the timed calls: the second blast comes at 0.3 s, the throw at 0.4 s and the final
// halt at 5.4 s. Handles are looked up again after each wait, since an object may have gone in the
// meantime.
Routine Gamecontrol::foreceapply(Vec3 /*Direction*/, int Dirnew) {
  if (GameManager* gm = GameManager::Instance.Get())
    CarBlastEffectIndex = gm->LendBlastEffect(transform(), transform().position() + Vec3{0, 2, 0});
  co_await WaitSeconds(0.3);
  if (GameManager* gm = GameManager::Instance.Get())
    gm->RestartBlasteffect(transform().position() + Vec3{0, 1.1, 0});
  co_await WaitSeconds(0.1);
  if (Rigidbody* rb = _Bikerigidbody.Get()) {
    // Riding keeps the rotation frozen; the bike can tumble only once that is lifted.
    rb->SetConstraints(RigidbodyConstraints::None);
    const double m = rb->mass();
    // The blast sits below the bike and on the side opposite to the throw: for Dirnew 1 its centre
    // is 0.5 to the left, so it pushes right, as the sideways force below does.
    rb->AddExplosionForce(500 * m, transform().position() - Vec3{0.5 * Dirnew, 3, 0.4}, 50);
    rb->AddForce(transform().forward() * (500 * m));
    rb->AddForce(transform().right() * (Dirnew == 1 ? 300 * m : -300 * m));
  }
  co_await WaitSeconds(5);
  if (Rigidbody* rb = _Bikerigidbody.Get()) rb->SetVelocity(Vec3::Zero());
}

// Runs 2 s after the crash and hands back the blast effect lent in foreceapply. IsCrashed stays
// set until Resumegamenow clears it, and a race that has already stopped is not stopped twice.
void Gamecontrol::Makecrashfalse() {
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnBlastEffect(CarBlastEffectIndex, transform());
  if (PlayerHealth <= 0 && !Gamestopnow) StopGameNShowResume();
}

void Gamecontrol::StopGameNShowResume() {
  // The resume puts the bike back where it stopped. A crash noted the spot before the bike was
  // thrown; a mission timer running out stops a bike still on the road, so note it here.
  if (!IsCrashed) PlayerFinalPos = transform().position();
  Stopgamenow();
  Showcrashedpage();
  // After a crash this page is due about 4 s in: 2 s until Makecrashfalse, then 2 more. Traffic is
  // frozen halfway through that second wait.
  if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->Invoke("Showresumepage", 2);
}

void Gamecontrol::Stopgamenow() {
  if (Rigidbody* rb = _Bikerigidbody.Get()) rb->SetIsKinematic(true);
  Gamestopnow = true;
  Magnetpower = false;
  if (AudioSource* s = Bikesound.Get()) s->Stop();
  // The booster's sound and effect are ended here because FixedUpdate, which normally does it,
  // returns early once Gamestopnow is set.
  if (AudioSource* s = Nitrosound.Get()) s->Stop();
  ShowObj(Nitroeffect, false);
  ShowObj(Magneteffect, false);
  Invoke("Makeallplayersstatic", 1);
}

void Gamecontrol::Showcrashedpage() {
  if (UIcontrol* ui = UIcontrol::Obj.Get()) {
    if (GameObject* c = ui->Ingamecontrols.Get()) c->SetActive(false);
    if (Image* g = ui->Glasseffectimage.Get()) g->gameObject().SetActive(true);
  }
}

void Gamecontrol::Makeallplayersstatic() {
  if (AIvehilcecontrol* ai = AIvehilcecontrol::Obj.Get()) ai->Makeallplayersstatic(true);
  for (Rigidbody* rb : TrafficBodies()) rb->SetIsKinematic(true);
}

void Gamecontrol::Resumegamenow() {
  if (AIvehilcecontrol* ai = AIvehilcecontrol::Obj.Get()) ai->Makeallplayersstatic(false);
  for (Rigidbody* rb : TrafficBodies()) rb->SetIsKinematic(false);
  if (UIcontrol* ui = UIcontrol::Obj.Get()) {
    if (GameObject* c = ui->Ingamecontrols.Get()) c->SetActive(true);
    if (Image* g = ui->Glasseffectimage.Get()) g->gameObject().SetActive(false);
  }
  Rigidbody* rb = _Bikerigidbody.Get();
  if (rb) rb->SetIsKinematic(false);
  Gamestopnow = false;
  if (AudioSource* s = Bikesound.Get()) s->Play();
  // Health must be refilled along with clearing IsCrashed: at zero, the next hit of any size would
  // crash the bike again.
  PlayerHealth = 100;
  SetPlayerHealth();
  IsCrashed = false;
  ShowObj(Shieldobj, true);
  Dontcrashnow = true;
  Invoke("Disableshieldnow", 3);
  // Buttons held when the race stopped must not carry over. With Boosterclicked cleared, the next
  // riding step also closes a booster run that was cut off.
  Boosterclicked = Deaccel = Accel = Rightlean = Leftlean = false;
  transform().SetRotation(Quat::Identity());
  if (GameObject* ch = Chasisobj.Get()) ch->transform().SetRotation(Quat::Identity());
  Steerinput = 0;
  if (rb) {
    rb->SetVelocity(Vec3::Zero());
    rb->SetAngularVelocity(Vec3::Zero());
    // These are the constraints Start sets; Startnow later frees the height and keeps the rotation
    // locked.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
  }
  transform().SetPosition(PlayerFinalPos);
  gameObject().SetActive(true);
}

void Gamecontrol::Disableshieldnow() {
  ShowObj(Shieldobj, false);
  Dontcrashnow = false;
}

void Gamecontrol::CheckMissionFinish() {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui) return;
  int kills = 0, target = 0;
  Text* text = nullptr;
  switch (ui->Missiontype) {
    // Types 0 and 3 share the basic-enemy count and type 1 uses the main-enemy count; other types
    // have no kill goal and leave the shield and finish alone.
    case 0:
    case 3:
      kills = ui->TotalBasicEnemiesKilled;
      target = ui->BasicEnemyKillTarget;
      text = ui->MissionBasicEnemyTxt.Get();
      break;
    case 1:
      kills = ui->TotalMainEnemiesKilled;
      target = ui->MainEnemyKillTarget;
      text = ui->MissionMainEnemeyTxt.Get();
      break;
    default:
      return;
  }
  if (text) text->text = std::to_string(kills) + "/" + std::to_string(target);
  if (kills >= target) {
    // No timer is started here to drop this shield, so collisions stop hurting a player who has
    // met the goal. Later kills still update the text but schedule no second finish.
    ShowObj(Shieldobj, true);
    Dontcrashnow = true;
    if (!Missionfinished) {
      ui->Invoke("ShowmissionFinished", 0);
      Missionfinished = true;
    }
  }
}

// Lights the first hidden sparkle; when all are showing, the pickup simply gets none.
void Gamecontrol::Checkcoineffect() {
  for (auto& fx : Coineffect)
    if (GameObject* o = fx.Get(); o && !o->activeSelf()) {
      o->SetActive(true);
      return;
    }
}

void Gamecontrol::CheckCoincollectfunc() {
  ++Collectedcoins;
  if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->Showcollectedcoins();
  // The count has already gone up, so the line comes with coins 20, 40 and so on, never at zero.
  if (Collectedcoins % 20 == 0) PlayplayerSolovoicenow(6);
}

}  // namespace ts
