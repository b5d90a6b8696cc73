// SPDX-License-Identifier: MIT
// Riding: set-up, steering, speed, brake, booster, magnet, voice lines and the in-race texts.
#include "race/gamecontrol.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/playerhealthhandler.h"
#include "enemies/createaiplayer.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/animator.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/state_hash.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "race/camfollow.h"

namespace ts {

float Gamecontrol::Steerinput = 0;
bool Gamecontrol::Leftlean = false;
bool Gamecontrol::Rightlean = false;
bool Gamecontrol::Accel = false;
bool Gamecontrol::Deaccel = false;
bool Gamecontrol::Boosterclicked = false;
bool Gamecontrol::Magnetpower = false;
bool Gamecontrol::Gamestopnow = false;
bool Gamecontrol::Intronow = true;
int Gamecontrol::Collectedcoins = 0;
float Gamecontrol::Travelleddistance = 0;
Handle<Gamecontrol> Gamecontrol::Obj;

namespace {
constexpr float kCruise = 40;         // speed the bike settles back to, world units per second
constexpr double kBand = 5;           // the rideable band is x in [-5, 5]
constexpr float kSteerStep = 0.005f;  // per physics step with the arrow buttons
}  // namespace

Gamecontrol::Gamecontrol() {
  Bind("Startnow", &Gamecontrol::Startnow);
  Bind("EnableMagnet", &Gamecontrol::EnableMagnet);
  Bind("ResetMagnet", &Gamecontrol::ResetMagnet);
  Bind("Downforce", &Gamecontrol::Downforce);
  Bind("Shakecamnow", &Gamecontrol::Shakecamnow);
  Bind("Makecrashfalse", &Gamecontrol::Makecrashfalse);
  Bind("StopGameNShowResume", &Gamecontrol::StopGameNShowResume);
  Bind("Stopgamenow", &Gamecontrol::Stopgamenow);
  Bind("Makeallplayersstatic", &Gamecontrol::Makeallplayersstatic);
  Bind("Resumegamenow", &Gamecontrol::Resumegamenow);
  Bind("Disableshieldnow", &Gamecontrol::Disableshieldnow);
  Bind("CheckMissionFinish", &Gamecontrol::CheckMissionFinish);
}

void Gamecontrol::Awake() {
  // Enemy riders are made from the bike templates, and the spawner removes this controller only
  // after the copy's creation steps: the player's held buttons must survive an enemy's arrival.
  if (Obj) return;
  Boosterclicked = Deaccel = Accel = Rightlean = Leftlean = false;
}

void Gamecontrol::Start() {
  Log::Info("------- GameControl Start");
  ColliderObj = gameObject().GetComponentInChildren<BoxCollider>(true);
  IsCrashed = Missionfinished = Dontcrashnow = false;
  speed = kCruise;
  _Controltype = Controltype::Mobile;
  ShowObj(Nitroeffect, false);
  ShowObj(Magneteffect, false);
  Intronow = true;
  if (UIcontrol::Obj) _UIcontrolobj = UIcontrol::Obj;
  if (Camfollow::Obj) _camfollowobj = Camfollow::Obj;
  Boostermaxspeed = Maxspeed + 20;
  if (Light* l = Sportlightobj.Get()) l->gameObject().SetActive(Menupage::Nightmode);
  _Bikerigidbody = gameObject().GetComponent<Rigidbody>();
  initialpos = transform().position().z;
  ShowObj(Handsobj, false);
  Magnetpower = false;
  if (Rigidbody* rb = _Bikerigidbody.Get())
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
  // The traffic spawner's container for race vehicles; the bike rides among them.
  if (GameObject* parent = FindObject("MainEnemyParent"))
    transform().SetParent(&parent->transform(), true);
}

void Gamecontrol::Startnow() {
  // Every call adds a set of enemy schedules; a resume runs this again (the spawner's cap keeps
  // the count bounded).
  if (CreateAIplayer* spawner = CreateAIplayer::Instance.Get()) spawner->CreateAIs();
  if (AudioSource* s = Bikesound.Get()) s->Play();
  Intronow = false;
  PlayplayerRandomvoicenow(0, 2);
  if (Rigidbody* rb = _Bikerigidbody.Get())
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

int Gamecontrol::CamView() const {
  const Camfollow* cam = _camfollowobj.Get();
  return cam ? cam->Camviewvalue : 1;
}

void Gamecontrol::FixedUpdate() {
  if (IsCrashed || Gamestopnow || Intronow) return;
  const float dt = static_cast<float>(Time::deltaTime());
  Camfollow* cam = _camfollowobj.Get();

  // 1. Steering.
  if (!UIcontrol::IsTilt) {
    if (Leftlean) {
      Steerinput = std::clamp(Steerinput - kSteerStep, -1.0f, 1.0f);
    } else if (Rightlean) {
      Steerinput = std::clamp(Steerinput + kSteerStep, -1.0f, 1.0f);
    } else if (Steerinput > 0) {
      Steerinput = std::max(Steerinput - kSteerStep, 0.0f);
    } else {
      Steerinput = std::min(Steerinput + kSteerStep, 0.0f);
    }
  } else {
    Steerinput = static_cast<float>(std::clamp(6 * Input::acceleration().x, -1.0, 1.0));
  }

  // 2. Speed back towards cruising. A booster run keeps its speed: settling back to 40 while the
  // booster is on would cancel it for the rest of the race, since every release sets Accel.
  if (Accel) {
    Onlyonce = false;
    if (!(IsBooster && speed > kCruise)) speed = std::min(speed + 10 * dt, kCruise);
  } else if (speed > kCruise) {
    speed -= 5 * dt;
  }

  // 3. The booster sets the pull-back again below while it runs.
  if (cam) cam->offsetzvalue = 0;

  // 4. Brake.
  if (Deaccel) {
    speed -= 20 * dt;
    if (speed <= 10 && !Onlyonce) {
      Onlyonce = true;
      PlayplayerSolovoicenow(2);
    }
    if (speed <= 10) speed = 10;
  }

  // 5. Sideways step.
  pos = transform().position();
  Rotatinvalue = CamView() == 2 ? 5 : 2;
  pos.x += Steerinput * 0.1;

  // 6-7. Lean the body and turn the chassis towards the steering.
  GameObject* body = Carbody.Get();
  CarBodyTransform = body ? &body->transform() : nullptr;
  if (CarBodyTransform) {
    carbodyeuler = CarBodyTransform->eulerAngles();
    carbodyeuler.z = -2.0 * Rotatinvalue * Steerinput;
  }
  if (CamView() != 3 && !IsInAir) {
    Vec3 chassis_euler{0, 20.0 * Steerinput, 0};
    if (speed <= 5 || Reachedboundarieds) {
      carbodyeuler.z = 0;
      chassis_euler = Vec3::Zero();
    }
    if (CarBodyTransform)
      CarBodyTransform->SetRotation(
          Lerp(CarBodyTransform->rotation(), Quat::Euler(carbodyeuler), 5 * dt));
    if (GameObject* ch = Chasisobj.Get())
      ch->transform().SetRotation(
          Lerp(ch->transform().rotation(), Quat::Euler(chassis_euler), 5 * dt));
  }

  // 8. Ride along +z at the current speed, keeping the fall.
  if (Rigidbody* rb = _Bikerigidbody.Get()) {
    Vec3 v = Vec3::Forward() * speed;
    v.y = rb->velocity().y;
    if (IsInAir) {
      v = Vec3::Forward() * std::max(speed, 60.0f);
      v.y = rb->velocity().y;
    }
    rb->SetVelocity(v);
  }

  // 9. Keep inside the band; steering moves the bike only while it rolls.
  pos.x = std::clamp(pos.x, -kBand, kBand);
  Reachedboundarieds = pos.x <= -kBand || pos.x >= kBand;
  if (speed > 5) transform().SetPosition(pos);

  // 10. Distance.
  Travelleddistance = static_cast<float>((pos.z - initialpos) * 0.25);

  // 11. Booster.
  if (Boosterclicked && Boostercount > 0) {
    // The last drain of a run would leave the meter (and the gauge) below empty.
    Boostercount = std::max(Boostercount - 10 * dt, 0.0f);
    SetGauge();
    if (!IsBooster) {
      IsBooster = true;
      if (cam) ShowObj(cam->Boostereffect, true);
      ShowObj(Nitroeffect, true);
      PlayplayerRandomvoicenow(3, 5);
      Boostermaxspeed = std::clamp(speed + 20, Maxspeed, Maxspeed + 20);
      if (AudioSource* s = Nitrosound.Get(); s && !s->isPlaying()) s->Play();
    }
    speed = Boostermaxspeed;
    if (cam && CamView() != 3) cam->offsetzvalue = 5;
  } else if (IsBooster) {
    if (cam) ShowObj(cam->Boostereffect, false);
    ShowObj(Nitroeffect, false);
    IsBooster = false;
    if (AudioSource* s = Nitrosound.Get(); s && s->isPlaying()) s->Stop();
  }
}

void Gamecontrol::LateUpdate() {
  ShowSpeed();
  if (IsCrashed) return;
  if (Input::GetKeyDown(Key::LeftControl)) {
    Boostercount = 100;
    SetGauge();
  }
  auto drift = [&](const char* trigger) {
    if (Animator* a = Carjumpanim.Get()) a->SetTrigger(trigger);
    for (auto& p : Allwheelparticles) ShowObj(p, true);
  };
  if (Input::GetKeyDown(Key::Q)) drift("Leftdrift");
  if (Input::GetKeyDown(Key::E)) drift("Rightdrift");
  if (Input::GetKeyDown(Key::F)) EnableMagnet();
  if (Gamestopnow || Intronow) return;
  if (UIcontrol* ui = _UIcontrolobj.Get()) {
    if (Text* t = ui->Ingamedistancetravelled.Get())
      t->text = fmt::format("{}", static_cast<long long>(std::ceil(Travelleddistance)));
  }
  if (!IsInAir)
    for (auto& w : Allwheels)
      if (GameObject* o = w.Get()) o->transform().Rotate({45, 0, 0});
}

// The speed the bike rides at, every frame: a thrown bike and a stopped race ride at nothing,
// whatever their bodies still tumble at.
void Gamecontrol::ShowSpeed() {
  UIcontrol* ui = _UIcontrolobj.Get();
  Text* t = ui ? ui->Bikespeedtext.Get() : nullptr;
  if (!t) return;
  const bool riding = !IsCrashed && !Gamestopnow;
  const double v = riding && _Bikerigidbody ? _Bikerigidbody->velocity().Length() : 0;
  // A hair below a whole number is that number: the ride speed is set, not measured.
  t->text = fmt::format("{}", static_cast<long long>(std::ceil(v - 1e-6)));
}

void Gamecontrol::AddBooster(float amount) {
  Boostercount = std::clamp(Boostercount + amount, 0.0f, 100.0f);
  SetGauge();
}

void Gamecontrol::SetGauge() {
  if (UIcontrol* ui = _UIcontrolobj.Get())
    if (Image* img = ui->Boosterfillimg.Get()) img->fillAmount = Boostercount / 100.0;
}

void Gamecontrol::EnableMagnet() {
  Magnetpower = true;
  CancelInvoke("ResetMagnet");
  Invoke("ResetMagnet", 7);
  ShowObj(Magneteffect, true);
}

void Gamecontrol::ResetMagnet() {
  Magnetpower = false;
  ShowObj(Magneteffect, false);
}

void Gamecontrol::Downforce() {
  if (Rigidbody* rb = _Bikerigidbody.Get())
    rb->AddForce(Vec3::Up() * (-10 * rb->mass()), ForceMode::Impulse);
  if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->ShowScoretext(Random::Range(8, 11));
  AddBooster(10);
}

void Gamecontrol::Shakecamnow() {
  if (Camfollow* cam = _camfollowobj.Get())
    if (Animator* a = cam->Cameranim.Get()) a->SetTrigger("Shakenow");
  PlayCarlandsound();
}

void Gamecontrol::PlayplayerRandomvoicenow(int minindex, int maxindex) {
  PlayplayerSolovoicenow(Random::Range(minindex, maxindex));
}

void Gamecontrol::PlayplayerSolovoicenow(int Index) {
  AudioSource* src = Playervoicesource.Get();
  if (!src || src->isPlaying()) return;
  if (Index < 0 || Index >= static_cast<int>(Playervoiceclips.size())) {
    Log::Warning("------- Gamecontrol: no voice line {}", Index);
    return;
  }
  src->SetClip(Playervoiceclips[static_cast<std::size_t>(Index)]);
  src->Play();
}

void Gamecontrol::PlayCarlandsound() {
  AudioSource* src = Landsoundsource.Get();
  if (!src || src->isPlaying() || Carlandclips.empty()) return;
  src->SetClip(Carlandclips[static_cast<std::size_t>(
      Random::Range(0, static_cast<int>(Carlandclips.size())))]);
  src->Play();
}

void Gamecontrol::ShowObj(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

void Gamecontrol::HashState(StateHasher& h) const {
  h.Add(speed);
  h.Add(Boostercount);
  h.Add(PlayerHealth);
  h.Add(IsCrashed);
  h.Add(IsBooster);
  h.Add(transform().position());
}

}  // namespace ts
