/*
 * Sets up and runs a ride in which a bike cruises along +z through traffic. BuildStandinRace puts
 * the bike, its camera, the scenery and the traffic objects into the scene, and from then on the
 * engine's callbacks drive everything. Start opens a countdown, FixedUpdate moves the bike once
 * that is over, and the contact callbacks turn hits and pickups into health, score and boost. The
 * phase of the ride lives in Gamecontrol's static flags and in IsCrashed on the bike's own
 * Gamecontrol. Losing all health starts a chain of delayed calls that stops the ride and then the
 * traffic.
 */
#include "content/standin_race.h"

#include <algorithm>
#include <cmath>

#include "content/traffic_prefabs.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"

namespace ts::content {

// Invoke finds its target by text, so each method it names is bound here under the same spelling.
Standinbike::Standinbike() {
  Bind("Startnow", &Standinbike::Startnow);
  Bind("Stopgamenow", &Standinbike::Stopgamenow);
  Bind("Makeallplayersstatic", &Standinbike::Makeallplayersstatic);
}

void Standinbike::Start() {
  rb_ = gameObject().GetComponent<Rigidbody>();
  // These flags are static and outlive a scene, so a second ride would otherwise begin with the
  // last one's stop flag, magnet and coins.
  Gamecontrol::Intronow = true;
  Gamecontrol::Gamestopnow = false;
  Gamecontrol::Magnetpower = false;
  Gamecontrol::Collectedcoins = 0;
  Invoke("Startnow", 5);  // the countdown
}

void Standinbike::Startnow() {
  Gamecontrol::Intronow = false;
}

// The order of the checks matters: during the countdown, after a crash or after the stop, neither
// steering nor speed is written, so the zero velocity set by a crash stays in force.
void Standinbike::FixedUpdate() {
  if (!rb_ || Gamecontrol::Intronow || Gamecontrol::Gamestopnow) return;
  auto* gc = gameObject().GetComponent<Gamecontrol>();
  if (gc && gc->IsCrashed) return;
  if (Gamecontrol::Magnetpower && Time::fixedTime() >= Magnetuntil)
    Gamecontrol::Magnetpower = false;
  // Half of full tilt already gives full steering: 0.3 becomes 0.6, while 0.5 and above become 1.
  Gamecontrol::Steerinput =
      static_cast<float>(std::clamp(Input::acceleration().x * 2.0, -1.0, 1.0));
  // Sideways the bike goes where it is steered (contacts push it only along the road).
  Vec3 p = transform().position();
  // Full steering moves 10 units a second, so a step of 0.02 s shifts the bike by 0.2. The clamp
  // keeps it within 5 units of the road's middle.
  p.x = std::clamp(p.x + Gamecontrol::Steerinput * 10 * Time::fixedDeltaTime(), -5.0, 5.0);
  transform().SetPosition(p);
  rb_->SetVelocity({0, 0, Cruisespeed});
  Gamecontrol::Travelleddistance = static_cast<float>(p.z / 4);
}

// Each loss is recorded, even once health is at 0. Health starts at 100, so the fifth traffic hit
// of 20 brings it to 0. IsCrashed lets the crash branch run once, so later hits do not schedule a
// second stop.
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

// Runs 2 seconds after the crash. The traffic is made static 1 second later still, 3 seconds after
// the crash in all.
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
  // Leaving here also skips the effects on the other object: the car takes no damage, the
  // barricade keeps its child and the barrel stays put. Pickups still work, as they arrive through
  // OnTriggerEnter.
  if (Dontcrashnow || !c.collider) return;
  GameObject& other = c.gameObject();
  if (other.CompareTag("AI")) {
    if (auto* car = other.GetComponentInParent<MovingAICar>()) {
      car->DecreasePlayerHealth(50, false);
    }
    // An impulse is divided by the mass, so multiplying by it gives a backward change of 30 units
    // a second whatever the bike weighs.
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
      // The blast sits at p - o, below the contact and nearer the middle, so the barrel flies up
      // and outwards. A hit at x = -2 puts it at x = 1 and 3 units lower, which pushes to the
      // left.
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
    // The meter stops at 100: 95 plus 10 gives 100.
    Boostmeter = std::min(100.0, Boostmeter + 10);
  } else if (o.CompareTag("Coin")) {
    // Shrinking hides the coin but leaves its object active, unlike the other pickups here.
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
    // A second magnet restarts the 7 seconds and does not add to them: taken at 10 s and again at
    // 14 s, the power ends at 21 s.
    Magnetuntil = Time::fixedTime() + 7;
  }
}

void Standinview::LateUpdate() {
  if (!bike) return;
  const Vec3 b = bike->transform().position();
  // The camera takes 0.6 of the sideways movement, so with the bike at x = 5 it stands at x = 3.
  transform().SetPosition({b.x * 0.6, b.y + height, b.z - back});
  transform().SetEulerAngles({pitch, 0, 0});
  // Whole road tiles, so the markings do not swim.
  if (road) road->transform().SetPosition({0, 0, std::floor(b.z / 20) * 20 + 900});
  if (sun) sun->transform().SetPosition(b);
}

namespace {

void BuildLook(Standinview& view) {
  const bool night = Menupage::Nightmode;
  GameObject* road = CreateObject("Road");
  auto tarmac = std::make_shared<Material>(Color::White());
  tarmac->SetMainTexture(Texture::Generate(64, 64, [](double u, double v) {
    const int x = static_cast<int>(u * 64), y = static_cast<int>(v * 64);
    const bool edge = x < 2 || x > 61;
    const bool dash = (x == 31 || x == 32) && y < 32;
    const int g = 70 + (x * 7 + y * 13) % 9;
    return edge || dash ? Color::Bytes(230, 230, 220) : Color::Bytes(g, g, g + 4);
  }));
  // 120 repeats over 2400 units make one tile 20 units long, the step by which LateUpdate moves
  // the road. Change one and the other must follow.
  tarmac->mainTextureScale = {1, 120};
  road->AddComponent<MeshRenderer>(Mesh::Plane(11, 2400), tarmac);
  GameObject* verge = CreateObject("Verge", &road->transform());
  // Slightly lower than the tarmac, so the two surfaces do not compete for the same pixels. As a
  // child of the road it moves along with it.
  verge->transform().SetLocalPosition({0, -0.02, 0});
  verge->AddComponent<MeshRenderer>(
      Mesh::Plane(400, 2400),
      std::make_shared<Material>(night ? Color::Bytes(20, 35, 20) : Color::Bytes(70, 120, 60)));
  GameObject* sun = CreateObject("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = night ? 0.25 : 1.1;
  light->color = night ? Color::Bytes(120, 140, 200) : Color::Bytes(255, 244, 225);
  sun->transform().SetEulerAngles({50, 30, 0});
  RenderSettings::SetSun(light);
  if (night) {
    RenderSettings::SetAmbientLight(Color(0.07f, 0.08f, 0.13f));
    RenderSettings::SetSkybox(SkyMaterial::Night());
    RenderSettings::SetFogColor(Color::Bytes(20, 24, 42));
    RenderSettings::SetFogDistances(20, 320);
  } else {
    RenderSettings::SetAmbientLight(Color(0.42f, 0.45f, 0.52f));
    auto sky = SkyMaterial::Day();
    RenderSettings::SetSkybox(sky);
    // Fog in the horizon's colour lets the far end of the road fade into the sky without an edge.
    RenderSettings::SetFogColor(sky->horizonColor);
    RenderSettings::SetFogDistances(60, 560);
  }
  RenderSettings::SetFog(true);
  view.road = road;
  view.sun = sun;
}

}  // namespace

Standinbike* BuildStandinRace() {
  GameObject* ui = CreateObject("UIcontrol");
  UIcontrol::Obj = ui->AddComponent<UIcontrol>();

  GameObject* bike = CreateObject("Player");
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(250);
  rb->SetUseGravity(false);
  // With gravity off and height and rotation frozen, the bike stays upright at y = 0 without
  // needing a ground collider.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  Gamecontrol::Obj = bike->AddComponent<Gamecontrol>();
  auto* rider = bike->AddComponent<Standinbike>();
  GameObject* col = CreateObject("PlayerCollider", &bike->transform());
  col->SetTag("Player");
  auto* box = col->AddComponent<BoxCollider>();
  box->SetSize({0.8, 1.4, 2.0});
  box->SetCenter({0, 0.8, 0});

  GameObject* look = CreateObject("Bikelook", &bike->transform());
  look->AddComponent<MeshRenderer>(Mesh::Box({0.5, 0.9, 1.9}),
                                   std::make_shared<Material>(Color::Bytes(20, 140, 220)));
  look->transform().SetLocalPosition({0, 0.8, 0});

  GameObject* cam = CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClipPlane = 1500;
  auto* view = cam->AddComponent<Standinview>();
  view->bike = bike;
  BuildLook(*view);

  BuildTrafficObjects();
  return rider;
}

}  // namespace ts::content
