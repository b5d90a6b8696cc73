// SPDX-License-Identifier: MIT
#include "content/traffic_prefabs.h"

#include <cmath>
#include <string>

#include "content/design_tables.h"
#include "content/traffic_looks.h"
#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "race/scene_behaviours.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/checkbooster.h"
#include "traffic/coinpool.h"
#include "traffic/coinset.h"
#include "traffic/coinspin.h"
#include "traffic/movingaicar.h"

namespace ts::content {

namespace {

// Pickup and overtake triggers reach from 0.3 to 1.8 above the road: over the bike's wheels and
// under the traffic's high obstacle rays (2 above the road), clear of the low ones (on it).
constexpr double kTriggerBottom = 0.3, kTriggerTop = 1.8;
// (0.3 + 1.8) / 2 = 1.05, the centre height for triggers that span the whole band.
constexpr double kTriggerMid = (kTriggerBottom + kTriggerTop) / 2;
constexpr int kCoinsPerRow = 5;
// Five coins stand at z 0, 4, 8, 12 and 16, so a row is 16 long and starts at its root, not
// centred on it.
constexpr double kCoinSpacing = 4;  // world units between the coins of a row

// The position is relative to the parent; without a parent the object is created at the top level.
GameObject* Part(GameObject* parent, const char* name, const Vec3& local) {
  GameObject* o = CreateObject(name, parent ? &parent->transform() : nullptr);
  o->transform().SetLocalPosition(local);
  return o;
}

MaterialPtr Paint(Color c, Color emission = Color::Black()) {
  auto m = std::make_shared<Material>(c);
  m->emission = emission;
  return m;
}

void Draw(GameObject* o, MeshPtr mesh, MaterialPtr m) {
  o->AddComponent<MeshRenderer>(mesh, m);
}

// Gives nullptr when the tables have no row for n. Otherwise it builds an empty root with the
// moving car below it, and hands MovingAICar a handle to each part it works with, so a part added
// here reaches it only through such a field.
GameObject* BuildVehicle(int n) {
  const VehicleRow* row = VehicleRowFor(n);
  if (!row) return nullptr;
  const VehicleRow& v = *row;
  const VehicleLook& look = VehicleLookOf(n, v);
  const double l = v.length, w = v.width, h = v.height;
  GameObject* root = CreateObject("Vehicle" + std::to_string(n));
  GameObject* car_obj = Part(root, "Vehicle", Vec3::Zero());
  auto* rb = car_obj->AddComponent<Rigidbody>();
  rb->SetMass(v.mass);
  auto* car = car_obj->AddComponent<MovingAICar>();
  car->Myrigidbody = rb;
  // Scales with height: a vehicle 2 high gets 0.7.
  car->vehicleCenterOfMass = static_cast<float>(h * 0.35);
  car->Modelnumber = n;

  // The collider, layer and tag sit on this child and not on the object with the Rigidbody, so a
  // ray that hits the body finds the AI tag on the very object it hit.
  GameObject* body = Part(car_obj, "Body", Vec3::Zero());
  body->SetLayer(Layers::Vehiclebody);
  body->SetTag(Tags::AI);
  auto* box = body->AddComponent<BoxCollider>();
  // The box leaves 0.3 free under the vehicle: for a height of 1.5 it is 1.2 tall, centred at 0.9,
  // and spans 0.3 to 1.5.
  box->SetSize({w, h - 0.3, l});
  box->SetCenter({0, (h - 0.3) / 2 + 0.3, 0});
  car->Bodyobj = body;
  car->CarBody = body->AddComponent<MeshRenderer>(look.body, look.body_material);
  car->CarBodyMaterial = look.paints;

  // Wheels: switched off at start, spun as meshes near the player.
  const double wx = w / 2 - 0.05, wz = l / 2 - std::min(1.0, l * 0.2);
  // Each row carries the addresses of the two car fields it fills, so one loop serves four wheels.
  // The axles sit in from the ends by a fifth of the length, at most 1: length 4 puts them at 1.2
  // from the middle, length 10 at 4.
  struct W {
    const char* name;
    double x, z;
    Handle<WheelCollider>* collider;
    Handle<GameObject>* mesh;
  };
  for (const W& wd : {W{"FrontLeft", -wx, wz, &car->FrontLeftWheel, &car->FrontwheelL},
                      W{"FrontRight", wx, wz, &car->FrontRightWheel, &car->FrontwheelR},
                      W{"RearLeft", -wx, -wz, &car->RearLeftWheel, &car->RearwheelL},
                      W{"RearRight", wx, -wz, &car->RearRightWheel, &car->RearwheelR}}) {
    GameObject* wc = Part(car_obj, wd.name, {wd.x, 0.6, wd.z});
    wc->SetLayer(Layers::Vehiclewheel);
    *wd.collider = wc->AddComponent<WheelCollider>();
    GameObject* wm = Part(car_obj, "Wheelmesh", {wd.x, 0.38, wd.z});
    // The cylinder's axis stands upright, so the tyre is laid on its side by a turn of its own.
    // The car gets the outer object, which can then spin without undoing that turn.
    GameObject* tyre_obj = Part(wm, "Tyre", Vec3::Zero());
    tyre_obj->transform().SetLocalEulerAngles({0, 0, 90});
    Draw(tyre_obj, look.tyre, look.rubber);
    *wd.mesh = wm;
  }

  // Starts 0.3 ahead of the body's front face, outside the vehicle's own collider.
  car->Raycastobj = Part(car_obj, "Probe", {0, 0.8, l / 2 + 0.3});

  // Clear of the road, so it overlaps nothing while the lane beside the vehicle is empty, and
  // between the traffic's obstacle rays (at 0 and 2 above the road): a ray meeting it first
  // would end a swerve halfway, into the barricade.
  GameObject* trigger =
      Part(car_obj, v.heavy ? "HeavyScoretrigger" : "Scoretrigger", {0, kTriggerMid, 0});
  // Heavy and light vehicles share the tag; only the object's name tells them apart.
  trigger->SetTag(Tags::Scoretrigger);
  // The trigger is 7 wide and centred, so it reaches 3.5 to each side: beside a vehicle 2 wide it
  // covers 2.5 of the road past each flank.
  auto* tb = trigger->AddComponent<BoxCollider>();
  tb->SetIsTrigger(true);
  // Thinner than the body, so probes behind meet the body first.
  tb->SetSize({7, kTriggerTop - kTriggerBottom, 0.5});
  car->Scoretriggerobj = trigger;

  // Index 0 is the left lamp, index 1 the right, in the objects' names and in car->Brakelights
  // alike.
  for (int i = 0; i < 2; ++i) {
    GameObject* bl = Part(car_obj, i == 0 ? "BrakelightL" : "BrakelightR",
                          {(i == 0 ? -1 : 1) * (w / 2 - 0.25), 0.8, -l / 2 - 0.05});
    Draw(bl, look.lamp, look.brake_lamp);
    auto* light = bl->AddComponent<Light>();
    light->color = Color::Red();
    light->range = 6;
    light->intensity = 2;
    car->Brakelights[static_cast<std::size_t>(i)] = light;
  }

  // Headlamps, beam and tail lamps hang under this one object, so switching Nightmodeobj switches
  // them together. The brake lamps stay outside it.
  GameObject* night = Part(car_obj, "Nightlights", {0, 0.8, l / 2 + 0.05});
  for (int i = 0; i < 2; ++i) {
    GameObject* hl = Part(night, "Headlight", {(i == 0 ? -1 : 1) * (w / 2 - 0.3), 0, 0});
    Draw(hl, look.lamp, look.head_lamp);
  }
  auto* beam = night->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->range = 30;
  beam->spotAngle = 50;
  beam->intensity = 2;
  beam->color = Color::Bytes(255, 245, 215);
  // The parent sits at l / 2 + 0.05, so -l - 0.1 lands at -l / 2 - 0.05, the same centre as the
  // brake lamps. The bar's extra depth then puts its back face at -l / 2 - 0.095, behind theirs at
  // -l / 2 - 0.075.
  GameObject* tail = Part(night, "Taillights", {0, 0, -l - 0.1});
  Draw(tail, look.tail_bar, look.tail_lamp);
  car->Nightmodeobj = night;

  auto* engine = car_obj->AddComponent<AudioSource>();
  // A blend of 1 makes the sound fully positional, so it follows the vehicle and fades with
  // distance.
  engine->SetSpatialBlend(1);
  car->Thisaudio = engine;
  // Looked up by name while the vehicle is built, so the sound table must already have been handed
  // to AudioClips, as UseTables does.
  car->Vehiclesound = AudioClips::Get(v.engine);
  if (v.siren) {
    GameObject* bar = Part(car_obj, "Siren", {0, h + 0.1, 0});
    Draw(bar, look.siren_bar, look.siren_lamp);
    auto* siren = bar->AddComponent<AudioSource>();
    siren->SetSpatialBlend(1);
    car->Siresound = siren;
    // This clip name is fixed in code, so renaming the clip in sounds.json means changing it here
    // too.
    car->Sirensoundclip = AudioClips::Get("siren_loop");
  }
  if (v.ramp) {
    // A ramp over the rear deck, rising towards the cab: the bike rides up from behind.
    const double rl = std::min(6.0, l - 3), rh = 1.6;
    // The wedge's foot is at 0.7 and its rear edge lines up with the vehicle's: at length 8, rl is
    // 5 and the ramp spans z -4 to 1.
    GameObject* ramp = Part(car_obj, "Ramp", {0, 0.7 + rh / 2, -l / 2 + rl / 2});
    ramp->transform().SetLocalEulerAngles({0, 180, 0});
    Draw(ramp, look.ramp, look.ramp_metal);
    GameObject* slope = Part(ramp, "Slope", Vec3::Zero());
    slope->transform().SetLocalEulerAngles({-std::atan2(rh, rl) * 57.29578, 0, 0});
    // A thin plate as long as the wedge's sloping side: for rl 5 and rh 1.6 that is about 5.25,
    // tilted by about 17.7 degrees.
    slope->AddComponent<BoxCollider>()->SetSize({w, 0.2, std::hypot(rl, rh)});
    car->Rampobj = ramp;
  }
  return root;
}

GameObject* BuildHealthBar() {
  GameObject* root = CreateObject("PlayerHealth");
  auto* hb = root->AddComponent<PlayerHealthHandler>();
  const HealthBarLook& look = HealthBarLooks();
  GameObject* back = Part(root, "Back", Vec3::Zero());
  Draw(back, look.bar, look.back);
  // Set 0.03 in front of the back bar, which has the same mesh; at equal depth their faces would
  // share a plane and flicker.
  GameObject* fill = Part(root, "Bar", {0, 0, -0.03});
  Draw(fill, look.bar, look.fill);
  // An empty object with nothing to draw; it exists to fill the handler's PlayerHealthBarMain.
  GameObject* frame = Part(root, "Frame", {0, 0, 0.03});
  hb->PlayerHelathBackBar = back;
  hb->PlayerHealthBar = fill;
  hb->PlayerHealthBarMain = frame;
  return root;
}

MeshPtr CoinMesh() {
  // Built once and shared by every coin. The quarter turn that stands the disc on its edge is
  // baked into the mesh, which leaves the coin object's own rotation free for Coinspin.
  static MeshPtr m = [] {
    MeshPart p;
    p.mesh = Mesh::Cylinder(0.45, 0.12, 16);
    p.rotation = Quat::Euler({90, 0, 0});
    return Mesh::Combine({p});
  }();
  return m;
}

MaterialPtr Gold() {
  // One shared material: changing it through any coin would change them all.
  static MaterialPtr m = Paint(Color::Bytes(250, 200, 40), Color::Bytes(60, 45, 0));
  return m;
}

GameObject* BuildCoinset() {
  GameObject* root = CreateObject("Coinset");
  auto* rb = root->AddComponent<Rigidbody>();
  // Without gravity and with every axis frozen, physics can't move the row; it stays where code
  // puts it.
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto* row = root->AddComponent<Coinset>();
  row->_Coinsetrigidbody = rb;
  for (int i = 0; i < kCoinsPerRow; ++i) {
    GameObject* coin = Part(root, "Coin", {0, 1, i * kCoinSpacing});
    coin->SetTag(Tags::Coin);
    auto* c = coin->AddComponent<SphereCollider>();
    c->SetIsTrigger(true);
    // Wider than the drawn radius of 0.45, so a near miss still counts as a touch.
    c->SetRadius(0.6);
    Draw(coin, CoinMesh(), Gold());
    // Both lists grow in the same step, so the same index means the same coin in each.
    row->Allcoins.emplace_back(coin);
    row->Allanimators.emplace_back(coin->AddComponent<Coinspin>());
  }
  return root;
}

GameObject* BuildCoinobj() {
  GameObject* coin = CreateObject("Coinobj");
  // The tag differs from that of the coins in a row, so code that looks for Tags::Coin passes this
  // one over.
  coin->SetTag(Tags::Dummycoin);
  auto* c = coin->AddComponent<SphereCollider>();
  c->SetIsTrigger(true);
  c->SetRadius(0.5);
  Draw(coin, CoinMesh(), Gold());
  return coin;
}

GameObject* BuildBooster() {
  GameObject* root = CreateObject("Booster");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // Height and rotation are frozen, but x and z stay free, unlike the coin row, so the pickup can
  // still be moved along the road.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The pickup stands 1 above the road; its trigger keeps between the traffic's obstacle rays
  // as the score triggers do.
  auto* trigger = root->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({2.4, kTriggerTop - kTriggerBottom, 2.4});
  // Measured from a root 1 above the road: 1.05 - 1 = 0.05, which puts the box at 0.3 to 1.8 in
  // the world.
  trigger->SetCenter({0, kTriggerMid - 1, 0});
  auto* b = root->AddComponent<Checkbooster>();
  b->_Currentboosterrigidbody = rb;
  GameObject* nitro = Part(root, "Boosterlook", Vec3::Zero());
  Draw(nitro, Mesh::Capsule(0.35, 1.4, 12),
       Paint(Color::Bytes(40, 140, 255), Color::Bytes(0, 40, 120)));
  GameObject* magnet = Part(root, "Magnetlook", Vec3::Zero());
  Draw(magnet, Mesh::Box({1.0, 1.0, 0.3}),
       Paint(Color::Bytes(230, 30, 40), Color::Bytes(90, 0, 0)));
  // Both looks stand in the same spot and both are created here; Checkbooster holds the two so
  // that it can show one.
  b->Boosterobj = nitro;
  b->Magnetobj = magnet;
  return root;
}

GameObject* BuildObstacle(int kind) {
  // A kind without a row gives nullptr, as BuildVehicle does for an unknown model.
  const ObstacleGroupRow* group = ObstacleGroupRowFor(kind);
  if (!group) return nullptr;
  GameObject* root = CreateObject("ObstacleType" + std::to_string(kind));
  const ObstacleLook& look = ObstacleLooks();
  for (const ObstaclePiece& p : group->pieces) {
    if (p.kind == PieceKind::Barricade) {
      // One still body whose first child carries the collider: the bike's crash hides the
      // barricade's first child, and with it goes what would hold the bike after a resume.
      GameObject* b = Part(root, "Barricade", {p.x, 0, p.z});
      b->SetTag(Tags::barricade);
      b->AddComponent<Rigidbody>()->SetIsKinematic(true);
      GameObject* blocker = Part(b, "Board", Vec3::Zero());
      blocker->SetTag(Tags::barricade);
      auto* c = blocker->AddComponent<BoxCollider>();
      // Spans 0 to 1.2 above the road, enough to cover the drawn legs (0 to 0.8) and board (0.65
      // to 1.15).
      c->SetSize({1.9, 1.2, 0.4});
      c->SetCenter({0, 0.6, 0});
      blocker->AddComponent<ExplodeObstacleHandler>();
      Draw(Part(blocker, "Face", {0, 0.9, 0}), look.board, look.stripes);
      Draw(Part(blocker, "Legs", {0, 0.4, 0}), look.legs, look.metal);
    } else {
      // The drum is 1.2 tall around its centre, so 0.6 stands it on the road. The capsule below
      // repeats the mesh's radius and height.
      GameObject* b = Part(root, "Barrel", {p.x, 0.6, p.z});
      b->SetTag(Tags::barrel);
      auto* rb = b->AddComponent<Rigidbody>();
      rb->SetMass(30);
      rb->SetUseGravity(false);  // stands until something hits it
      auto* c = b->AddComponent<CapsuleCollider>();
      c->SetRadius(0.45);
      c->SetHeight(1.2);
      Draw(b, look.drum, look.drum_paint);
    }
    // A tall marker over every piece for the traffic's obstacle rays, which fly 2 above the road.
    GameObject* hint = Part(root, "ObstacleHint", {p.x, 2, p.z});
    hint->SetTag(Tags::ObstacleHint);
    auto* h = hint->AddComponent<BoxCollider>();
    h->SetIsTrigger(true);
    h->SetSize({1.9, 4, 1.0});
  }
  return root;
}

}  // namespace

void RegisterTrafficResources() {
  // What is registered is a function, not a built object. It outlives the loop, so n is captured
  // by value; a reference would dangle.
  for (int n = 1; n <= kVehicleModelCount; ++n)
    Resources::Register("Prefabs/Vehicle" + std::to_string(n), [n] { return BuildVehicle(n); });
  Resources::Register("PlayerHealth", BuildHealthBar);
  Resources::Register("Coinset", BuildCoinset);
  Resources::Register("Booster", BuildBooster);
  Resources::Register("Coinobj", BuildCoinobj);
  for (int k = 1; k <= kObstacleGroupCount; ++k)
    Resources::Register("ObstacleType" + std::to_string(k), [k] { return BuildObstacle(k); });
}

GameObject* BuildTrafficObjects() {
  // The registry with its blast effects comes with the race scene; a bare scene (tests) gets
  // one here.
  if (!FindObject("GameManager")) {
    // Only a missing GameManager is created; one already in the scene keeps its own effects, and a
    // second call finds the first's.
    GameObject* registry = CreateObject("GameManager");
    auto* gm = registry->AddComponent<GameManager>();
    MaterialPtr fire = Paint(Color::Bytes(255, 150, 40), Color::Bytes(255, 120, 20));
    fire->blend = BlendMode::Additive;
    fire->lit = false;
    auto blast = [&](const char* name, int count) {
      GameObject* fx = CreateObject(name, &registry->transform());
      auto* ps = fx->AddComponent<ParticleSystem>();
      ps->loop = false;
      ps->duration = 1.5;
      ps->startLifetime = {0.6, 1.2};
      ps->startSpeed = {3, 9};
      ps->startSize = {1, 2.5};
      ps->startColor = Color::Bytes(255, 200, 80);
      ps->endColor = Color::Bytes(80, 30, 10, 0);
      // No steady flow: all particles come from the single burst at time 0, so count is the whole
      // size of the blast.
      ps->rateOverTime = 0;
      ps->bursts = {{0, count}};
      ps->shape = ParticleShape::Sphere;
      ps->material = fire;
      // Left inactive, so that nothing plays until a blast is wanted.
      fx->SetActive(false);
      return fx;
    };
    gm->Blasteffect = blast("Blasteffect", 30);
    // Six separate copies, so several car blasts can run at once; all share the fire material.
    for (int i = 0; i < 6; ++i) gm->CarBlastEffect.emplace_back(blast("CarBlastEffect", 60));
  }

  GameObject* pool = CreateObject("Coinpool");
  pool->AddComponent<Coinpool>();

  GameObject* spawner = CreateObject("AIvehilcecontrol");
  auto* ai = spawner->AddComponent<AIvehilcecontrol>();
  ai->ObstacleParent = CreateObject("Obstacles");
  // The two enemy parents are reused when the scene already has them, so spawned enemies join the
  // existing groups; the obstacles' parent is new at each call.
  GameObject* main_parent = FindObject("MainEnemyParent");
  ai->MainEnemyParent = main_parent ? main_parent : CreateObject("MainEnemyParent");
  GameObject* basic_parent = FindObject("Enemies");
  ai->BasicEnemyParent = basic_parent ? basic_parent : CreateObject("Enemies");
  return spawner;
}

}  // namespace ts::content
