#include "content/standin_race.h"

#include <algorithm>

#include "content/traffic_prefabs.h"
#include "hud/uicontrol.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"

namespace ts::content {

Standinbike::Standinbike() {
  Bind("Startnow", &Standinbike::Startnow);
  Bind("Stopgamenow", &Standinbike::Stopgamenow);
  Bind("Makeallplayersstatic", &Standinbike::Makeallplayersstatic);
}

void Standinbike::Start() {
  rb_ = gameObject().GetComponent<Rigidbody>();
  Gamecontrol::Intronow = true;
  Gamecontrol::Gamestopnow = false;
  Gamecontrol::Magnetpower = false;
  Gamecontrol::Collectedcoins = 0;
  Invoke("Startnow", 5);  // the countdown
}

void Standinbike::Startnow() {
  Gamecontrol::Intronow = false;
}

void Standinbike::FixedUpdate() {
  if (!rb_ || Gamecontrol::Intronow || Gamecontrol::Gamestopnow) return;
  auto* gc = gameObject().GetComponent<Gamecontrol>();
  if (gc && gc->IsCrashed) return;
  if (Gamecontrol::Magnetpower && Time::fixedTime() >= Magnetuntil)
    Gamecontrol::Magnetpower = false;
  Gamecontrol::Steerinput =
      static_cast<float>(std::clamp(Input::acceleration().x * 2.0, -1.0, 1.0));
  // Sideways the bike goes where it is steered (contacts push it only along the road).
  Vec3 p = transform().position();
  p.x = std::clamp(p.x + Gamecontrol::Steerinput * 10 * Time::fixedDeltaTime(), -5.0, 5.0);
  transform().SetPosition(p);
  rb_->SetVelocity({0, 0, Cruisespeed});
  Gamecontrol::Travelleddistance = static_cast<float>(p.z / 4);
}

void Standinbike::DecreasePlayerHealth(double value) {
  Damagetaken.push_back(value);
  if (PlayerHealth > 0) PlayerHealth = std::max(PlayerHealth - value, 0.0);
  auto* gc = gameObject().GetComponent<Gamecontrol>();
  if (PlayerHealth <= 0 && gc && !gc->IsCrashed) {
    gc->IsCrashed = true;
    if (rb_) rb_->SetVelocity(Vec3::Zero());
    Invoke("Stopgamenow", 2);
  }
}

void Standinbike::Stopgamenow() {
  if (rb_) rb_->SetIsKinematic(true);
  Gamecontrol::Gamestopnow = true;
  Gamecontrol::Magnetpower = false;
  Invoke("Makeallplayersstatic", 1);
}

void Standinbike::Makeallplayersstatic() {
  if (AIvehilcecontrol::Obj) AIvehilcecontrol::Obj->Makeallplayersstatic(true);
}

void Standinbike::OnCollisionEnter(const Collision& c) {
  if (Dontcrashnow || !c.collider) return;
  GameObject& other = c.gameObject();
  if (other.CompareTag("AI")) {
    if (auto* car = other.GetComponentInParent<MovingAICar>()) {
      car->DecreasePlayerHealth(50, false);
    }
    if (rb_) rb_->AddForce(Vec3::Forward() * (-30 * rb_->mass()), ForceMode::Impulse);
    DecreasePlayerHealth(20);
  } else if (other.CompareTag("barricade")) {
    if (other.transform().childCount() > 0)
      other.transform().GetChild(0)->gameObject().SetActive(false);
    DecreasePlayerHealth(100);
  } else if (other.CompareTag("barrel")) {
    if (Rigidbody* barrel = other.GetComponent<Rigidbody>()) {
      barrel->SetUseGravity(true);
      const Vec3 p = c.contactCount() > 0 ? c.GetContact(0).point : other.transform().position();
      const Vec3 o = p.x < 0 ? Vec3{-3, 3, 0} : Vec3{3, 3, 0};
      barrel->AddExplosionForce(500 * barrel->mass(), p - o, 50);
    }
    DecreasePlayerHealth(1);
  }
}

void Standinbike::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("Scoretrigger")) {
    o.SetActive(false);
    ++Overtakes;
    Score += Random::Range(3, 10);
    Boostmeter = std::min(100.0, Boostmeter + 10);
  } else if (o.CompareTag("Coin")) {
    o.transform().SetLocalScale(Vec3::Zero());
    if (auto* gc = gameObject().GetComponent<Gamecontrol>()) gc->CheckCoincollectfunc();
  } else if (o.CompareTag("Booster")) {
    Boostmeter = std::min(100.0, Boostmeter + 30);
    o.SetActive(false);
  } else if (o.CompareTag("Dummycoin")) {
    o.SetActive(false);
  } else if (o.CompareTag("Magnet")) {
    o.SetActive(false);
    Gamecontrol::Magnetpower = true;
    Magnetuntil = Time::fixedTime() + 7;
  }
}

Standinbike* BuildStandinRace() {
  GameObject* ui = CreateObject("UIcontrol");
  UIcontrol::Obj = ui->AddComponent<UIcontrol>();

  GameObject* bike = CreateObject("Player");
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(250);
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  Gamecontrol::Obj = bike->AddComponent<Gamecontrol>();
  auto* rider = bike->AddComponent<Standinbike>();
  GameObject* col = CreateObject("PlayerCollider", &bike->transform());
  col->SetTag("Player");
  auto* box = col->AddComponent<BoxCollider>();
  box->SetSize({0.8, 1.4, 2.0});
  box->SetCenter({0, 0.8, 0});

  BuildTrafficObjects();
  return rider;
}

}  // namespace ts::content
