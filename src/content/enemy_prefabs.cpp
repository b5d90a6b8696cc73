// SPDX-License-Identifier: MIT
#include "content/enemy_prefabs.h"

#include "content/build_util.h"
#include "content/weapons_content.h"
#include "core/playerhealthhandler.h"
#include "enemies/aicontrol.h"
#include "enemies/helicoptercontroller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "race/scene_behaviours.h"
#include "weapons/firecontroller.h"

namespace ts::content {

namespace {

// Builds the enemy car and helicopter templates and registers a builder for each. A builder
// creates a root with a rigid body and a controller, hangs colliders, visible parts, a turret and
// a health bar below it, and stores the pieces the controller works with in its fields. Both cars
// share one builder that branches on the kind, and the health bar helper serves cars and
// helicopter alike. Renaming or moving a child is harmless only while those controller fields
// still point to the right object.
GameObject* HealthBar(Transform* parent, const Vec3& at, double width) {
  const auto box = Mesh::Box();
  GameObject* health = Holder("PlayerHealth", parent, at);
  auto* handler = health->AddComponent<PlayerHealthHandler>();
  handler->PlayerHelathBackBar = Part("Back", &health->transform(), box,
                                      Flat(Color(0.1f, 0.1f, 0.1f)), {}, {}, {width, 0.15, 0.02});
  // The pivot sits at the bar's left end and the fill is shifted back by half the width, so
  // scaling the pivot along x shortens the bar towards that end. For a width of 2 the pivot is at
  // -1 and the fill's centre at -1 + 1 = 0. The small z offset keeps the fill out of the back
  // bar's plane.
  GameObject* pivot = Holder("Barpivot", &health->transform(), {-width / 2, 0, -0.02});
  Part("Fill", &pivot->transform(), box, Glow(Color(0.9f, 0.2f, 0.2f), 0.6f), {width / 2, 0, 0}, {},
       {width, 0.15, 0.02});
  handler->PlayerHealthBar = pivot;
  handler->PlayerHealthBarMain = health;
  return health;
}

enum class CarKind { Police, Tanker };

// An enemy car: the rider's controller on a car body, a roof turret, a siren bar or a tank.
GameObject* BuildEnemyCar(CarKind kind) {
  const bool police = kind == CarKind::Police;
  GameObject* root = CreateObject(police ? "PoliceCar" : "PetrolTanker");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(police ? 1300 : 6000);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  auto* ai = root->AddComponent<AIcontrol>();
  Transform* t = &root->transform();
  const double length = police ? 4.6 : 9, width = 1.9, height = police ? 1.4 : 2.6;

  GameObject* hit = Holder("Hitbox", t);
  auto* box = hit->AddComponent<BoxCollider>();
  box->SetSize({width, height, length});
  // Lifts the box 0.2 off the ground: the police car's, 1.4 high, reaches from y = 0.2 to 1.6.
  box->SetCenter({0, height / 2 + 0.2, 0});
  box->SetMaterial({.friction = 0, .bounciness = 0});

  GameObject* body = Holder("Body", t);
  // The visible parts and the turret hang on this holder, which the controller gets as its
  // chassis. Hitbox, health bar and aim point hang on the root instead, so tilting the body leaves
  // them where they are.
  ai->Chasisobj = body;
  Transform* bt = &body->transform();
  const auto box_mesh = Mesh::Box();
  const auto tyre = Flat(Color(0.08f, 0.08f, 0.09f));
  if (police) {
    const auto paint = Flat(Color(0.95f, 0.95f, 0.97f)), dark = Flat(Color(0.08f, 0.1f, 0.2f));
    Part("Lower", bt, box_mesh, dark, {0, 0.6, 0}, {}, {width, 0.7, length});
    Part("Cabin", bt, box_mesh, paint, {0, 1.2, -0.3}, {}, {width - 0.1, 0.6, 2.4});
    GameObject* bar = Holder("Sirenbar", bt, {0, 1.6, 0});
    Part("Red", &bar->transform(), box_mesh, Glow(Color(1, 0.1f, 0.1f), 2), {-0.4, 0, 0}, {},
         {0.7, 0.15, 0.3});
    Part("Blue", &bar->transform(), box_mesh, Glow(Color(0.1f, 0.3f, 1), 2), {0.4, 0, 0}, {},
         {0.7, 0.15, 0.3});
  } else {
    const auto cab = Flat(Color(0.75f, 0.15f, 0.1f)), tank = Flat(Color(0.85f, 0.85f, 0.8f));
    // The tanker is 9 long, so the cab's centre is at z = 3.4 and it reaches from 2.4 to 4.4, just
    // short of the front end at 4.5.
    Part("Cab", bt, box_mesh, cab, {0, 1.3, length / 2 - 1.1}, {}, {width, 2.0, 2.0});
    Part("Chassis", bt, box_mesh, tyre, {0, 0.5, 0}, {}, {width - 0.2, 0.3, length});
    Part("Tank", bt, Mesh::Capsule(1.0, length - 2.4), tank, {0, 1.7, -1.1}, {90, 0, 0});
  }
  // The axles lie 0.9 in from each end, at z = -1.4 and 1.4 on the police car. The cylinders are
  // turned to lie across the car, and their scaled radius of 0.5 * 0.8 = 0.4 equals their height
  // above the ground, so they rest on y = 0.
  for (double z : {-length / 2 + 0.9, length / 2 - 0.9})
    for (double x : {-width / 2, width / 2})
      Part("Wheel", bt, Mesh::Cylinder(0.5, 1, 16), tyre, {x, 0.4, z}, {0, 0, 90}, {0.8, 0.3, 0.8});

  GameObject* turret =
      BuildTurret(bt, {0, height + 0.35, police ? -0.3 : length / 2 - 1.1}, WeaponKind::Vulcan);
  // The fire controller is looked up below the turret, so the turret must be built first.
  ai->AIFireControlRef = turret->GetComponentInChildren<AIFireController>(true);
  ai->TargetAimObj = Holder("TargetAim", t, {0, height / 2 + 0.3, 0});
  ai->PlayerHealthObj = HealthBar(t, {0, height + 1.3, 0}, 2);
  GameObject* mark = Part("EnemyIdentify", t, box_mesh, Glow(Color(1, 0.15f, 0.1f), 1.5f),
                          {0, height + 1.8, 0}, {0, 45, 45}, {0.3, 0.3, 0.3});
  // Starts hidden; the controller gets the reference with which to show it.
  mark->SetActive(false);
  ai->EnemyIdentifyObj = mark;

  GameObject* lamp = Holder("Headlight", t, {0, 0.8, length / 2 + 0.1}, {8, 0, 0});
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Spot;
  light->color = Color(1, 0.95f, 0.8f);
  light->range = 60;
  light->spotAngle = 50;
  ai->Sportlightobj = light;

  GameObject* sounds = Holder("Sounds", t);
  auto* engine = sounds->AddComponent<AudioSource>();
  engine->SetClip(AudioClips::Get(police ? "engine_car" : "engine_truck"));
  engine->SetLoop(true);
  engine->SetVolume(0.6);
  ai->Bikesound = engine;
  if (police) {
    auto* siren = sounds->AddComponent<AudioSource>();
    siren->SetClip(AudioClips::Get("siren_loop"));
    siren->SetLoop(true);
    siren->SetVolume(0.2);
    // Started here because no controller field keeps this source. The engine's source goes to the
    // controller in Bikesound and is not started here.
    siren->Play();
  }
  return root;
}

GameObject* BuildHelicopter() {
  GameObject* root = CreateObject("PoliceHelicopter");
  auto* heli = root->AddComponent<HelicopterController>();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(1500);
  rb->SetUseGravity(false);  // hovers until the crash turns gravity on
  heli->HeliRigidBody = rb;
  Transform* t = &root->transform();

  GameObject* hull = Holder("Hull", t);
  auto* capsule = hull->AddComponent<CapsuleCollider>();
  capsule->SetRadius(1.2);
  capsule->SetHeight(6);
  // Lays the collider along z, the helicopter's length; the cabin mesh needs a quarter turn about
  // x for the same.
  capsule->SetDirection(2);
  const auto dark = Flat(Color(0.1f, 0.12f, 0.2f)), white = Flat(Color(0.9f, 0.9f, 0.92f));
  Part("Cabin", &hull->transform(), Mesh::Capsule(1.1, 4), dark, {}, {90, 0, 0});
  Part("Stripe", &hull->transform(), Mesh::Box(), white, {0, 0, 0.3}, {}, {2.3, 0.4, 2.5});
  Part("Tail", &hull->transform(), Mesh::Box(), dark, {0, 0.4, -3.8}, {}, {0.3, 0.4, 3.5});
  Part("Skid", &hull->transform(), Mesh::Box(), white, {0, -1.4, 0}, {}, {1.8, 0.1, 3});
  // Both blades hang on one holder, crossed at 90 degrees, so a single RotateObject turns them
  // together.
  GameObject* rotor = Holder("Rotor", t, {0, 1.4, 0});
  Part("Blade", &rotor->transform(), Mesh::Box(), dark, {}, {}, {9, 0.05, 0.3});
  Part("Blade", &rotor->transform(), Mesh::Box(), dark, {}, {0, 90, 0}, {9, 0.05, 0.3});
  auto* spin = rotor->AddComponent<RotateObject>();
  spin->RoteationSpeed = 900;
  // The hover's bob; the crash switches it off with the rest of the flying.
  auto* anim = root->AddComponent<Animator>();
  // Only the hull bobs, taking its collider and the turret along. The rotor, health bar and aim
  // point hang on the root and stay out of the motion.
  anim->target = hull;
  anim->clips = {{"Hover", 2, 0.5, {0, 0.2, 0}, {0, 0, 2}}};

  GameObject* turret = BuildTurret(&hull->transform(), {0, -1.2, 1.5}, WeaponKind::Vulcan);
  heli->AIFireControlRef = turret->GetComponentInChildren<AIFireController>(true);
  heli->PlayerHealthObj = HealthBar(t, {0, 2.6, 0}, 3);
  heli->TargetAimObj = Holder("TargetAim", t, {0, 0, 0.5});
  return root;
}

}  // namespace

void RegisterEnemyPrefabs() {
  // A registered builder takes no arguments, so a lambda fixes the car's kind. The part after
  // "NewCars/" must match kEnemyCars in enemy_tables.cpp, or the tables refuse the name.
  Resources::Register("NewCars/PoliceCar", [] { return BuildEnemyCar(CarKind::Police); });
  Resources::Register("NewCars/PetrolTanker", [] { return BuildEnemyCar(CarKind::Tanker); });
  Resources::Register("NewCars/PoliceHelicopter", [] { return BuildHelicopter(); });
}

}  // namespace ts::content
