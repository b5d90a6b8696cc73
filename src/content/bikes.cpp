// SPDX-License-Identifier: MIT
#include "content/bikes.h"

#include <fmt/format.h>

#include "content/build_util.h"
#include "content/design_tables.h"
#include "content/rider_arms.h"
#include "content/weapons_content.h"
#include "core/playerhealthhandler.h"
#include "enemies/aicontrol.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "race/gamecontrol.h"
#include "race/scene_behaviours.h"
#include "weapons/firecontroller.h"

namespace ts::content {

namespace {

AudioSource* Source(GameObject* o, const char* clip, bool loop, double volume) {
  auto* s = o->AddComponent<AudioSource>();
  if (clip) s->SetClip(AudioClips::Get(clip));
  s->SetLoop(loop);
  s->SetVolume(volume);
  return s;
}

ParticleSystem* Effect(GameObject* o, Color start, Color end, double rate, double speed,
                       double size, double life) {
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = rate;
  ps->startSpeed = {speed * 0.6, speed};
  ps->startSize = {size * 0.7, size};
  ps->startLifetime = {life * 0.6, life};
  ps->startColor = start;
  ps->endColor = end;
  ps->shapeAngle = 15;
  ps->shapeRadius = 0.08;
  return ps;
}

// The bike's and rider's look, on the holder that leans and rocks.
void BodyParts(Transform* dt, const BikeRow& look) {
  const auto paint = Flat(look.paint), trim = Flat(look.trim);
  const auto suit = Flat(Color(0.12f, 0.13f, 0.16f));
  const auto box_mesh = Mesh::Box();
  const double half = look.wheelbase / 2;
  Part("Frame", dt, Mesh::Capsule(0.14, look.wheelbase + 0.1), paint, {0, 0.66, 0}, {90, 0, 0});
  Part("Tank", dt, box_mesh, paint, {0, 0.88, 0.2}, {-8, 0, 0}, {0.38, 0.3, 0.7});
  Part("Fairing", dt, Mesh::Wedge({0.5, 0.45, 0.6}), trim, {0, 0.95, half - 0.1});
  Part("Seat", dt, box_mesh, suit, {0, 0.9, -0.35}, {}, {0.32, 0.12, 0.6});
  Part("Rider", dt, Mesh::Capsule(0.2, 0.9), suit, {0, 1.32, -0.12}, {18, 0, 0});
  Part("Helmet", dt, Mesh::Sphere(0.16), trim, {0, 1.88, 0.04});
}

GameObject* Wheel(Transform* parent, double z, const BikeRow& look) {
  GameObject* wheel = Holder(z < 0 ? "Rearwheel" : "Frontwheel", parent, {0, 0.34, z});
  Part("Tyre", &wheel->transform(), Mesh::Cylinder(0.5, 1, 16), Flat(Color(0.08f, 0.08f, 0.09f)),
       {}, {0, 0, 90}, {0.68, 0.15, 0.68});
  Part("Rim", &wheel->transform(), Mesh::Box(), Flat(look.trim), {}, {}, {0.17, 0.5, 0.08});
  return wheel;
}

}  // namespace

GameObject* BuildShowBike(int number, Transform* parent) {
  const BikeRow* row = BikeRowFor(number);
  if (!row) return nullptr;
  GameObject* bike = CreateObject(fmt::format("Showbike{}", number), parent);
  BodyParts(&bike->transform(), *row);
  for (double z : {-row->wheelbase / 2, row->wheelbase / 2}) Wheel(&bike->transform(), z, *row);
  BuildTurret(&bike->transform(), {0, 2.12, 0.15}, row->gun, TurretFor::Garage);
  return bike;
}

GameObject* BuildBike(int number) {
  const BikeRow* row = BikeRowFor(number);
  if (!row) return nullptr;
  const BikeRow& look = *row;
  GameObject* bike = CreateObject(fmt::format("NewCar{}", number));
  Transform* t = &bike->transform();
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(180);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  auto* gc = bike->AddComponent<Gamecontrol>();
  gc->Maxspeed = static_cast<float>(look.Maxspeed);
  // The enemy riders share these templates; the player bike creator removes this, and the enemy
  // spawner removes the player's controller instead.
  auto* ai = bike->AddComponent<AIcontrol>();

  // The hit box, standing on the bike's origin (the road surface).
  GameObject* hit = Holder("Hitbox", t);
  auto* box = hit->AddComponent<BoxCollider>();
  box->SetSize({0.9, 1.7, look.wheelbase + 0.8});
  box->SetCenter({0, 0.85, 0});
  // The bike sets its own speed every step; road friction would take 0.6 x g x dt (0.12) off
  // it each time, and the distance would run short.
  box->SetMaterial({.friction = 0, .bounciness = 0});

  const auto paint = Flat(look.paint), trim = Flat(look.trim);
  const auto rubber = Flat(Color(0.08f, 0.08f, 0.09f));
  const auto suit = Flat(Color(0.12f, 0.13f, 0.16f));
  const auto box_mesh = Mesh::Box();
  const double half = look.wheelbase / 2;

  GameObject* chassis = Holder("Chasis", t);
  gc->Chasisobj = chassis;
  ai->Chasisobj = chassis;
  Transform* ct = &chassis->transform();
  GameObject* body = Holder("Carbody", ct);
  gc->Carbody = body;
  // The drift clips rock this holder, so they add to the steering lean instead of fighting it.
  GameObject* drift = Holder("Drift", &body->transform());
  Transform* dt = &drift->transform();
  BodyParts(dt, look);
  // The turret rides on the chassis (it yaws with the steering) above the rider's head, where
  // the chase camera sees it; it aims in world space.
  GameObject* turret = BuildTurret(ct, {0, 2.12, 0.15}, look.gun, TurretFor::Race, look.enemy_gun);
  ai->AIFireControlRef = turret->GetComponentInChildren<AIFireController>(true);
  // Where the player's turret aims: the rider's chest.
  ai->TargetAimObj = Holder("TargetAim", t, {0, 1.2, 0});
  // A main enemy's marker: a red diamond over the health bar.
  GameObject* mark = Part("EnemyIdentify", t, Mesh::Box(), Glow(Color(1, 0.15f, 0.1f), 1.5f),
                          {0, 2.9, 0}, {0, 45, 45}, {0.25, 0.25, 0.25});
  mark->SetActive(false);
  ai->EnemyIdentifyObj = mark;

  for (double z : {-half, half}) {
    GameObject* wheel = Wheel(ct, z, look);
    gc->Allwheels.emplace_back(wheel);
    GameObject* dust = Holder("Dust", ct, {0, 0.05, z - 0.3}, {-20, 180, 0});
    Effect(dust, Color(0.7f, 0.65f, 0.55f, 0.5f), Color(0.8f, 0.75f, 0.7f, 0), 40, 2, 0.35, 0.8);
    dust->AddComponent<Disableit>()->Timedelay = 1.2f;
    dust->SetActive(false);
    gc->Allwheelparticles.emplace_back(dust);
  }

  GameObject* nitro = Holder("Nitro", t, {0, 0.5, -half - 0.3}, {0, 180, 0});
  Effect(nitro, Color(0.4f, 0.7f, 1, 1), Color(1, 0.3f, 0.1f, 0), 120, 6, 0.3, 0.3);
  nitro->SetActive(false);
  gc->Nitroeffect = nitro;
  ai->Nitroeffect = nitro;
  GameObject* magnet = Part("Magnetring", t, Mesh::Cylinder(1.4, 0.05, 24),
                            Glow(Color(0.9f, 0.8f, 0.2f), 1.2f), {0, 0.1, 0});
  magnet->SetActive(false);
  gc->Magneteffect = magnet;
  GameObject* shield = Part("Shield", t, Mesh::Sphere(1.6, 20, 12),
                            Clear(Color(0.3f, 0.7f, 1, 0.28f)), {0, 1, 0}, {}, {1, 1, half + 0.4});
  shield->SetActive(false);
  gc->Shieldobj = shield;

  GameObject* lamp = Holder("Sportlight", t, {0, 1.0, half + 0.2}, {8, 0, 0});
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Spot;
  light->color = Color(1, 0.95f, 0.8f);
  light->intensity = 2.2;
  light->range = 60;
  light->spotAngle = 50;
  gc->Sportlightobj = light;
  ai->Sportlightobj = light;  // a rider's is dimmed at its start

  gc->Handsobj = BuildRiderArms(t, suit, Flat(Color(0.22f, 0.16f, 0.11f)), trim);
  // The rider's eyes, just in front of the helmet, so the first-person view sees past the rider.
  gc->Fpsviewobj = Holder("Fpsview", t, {0, 1.8, 0.3});

  for (int i = 0; i < 3; ++i) {
    GameObject* spark = Holder("Coinsparkle", t, {0, 1.2, 0.6});
    auto* ps = Effect(spark, Color(1, 0.9f, 0.3f, 1), Color(1, 0.8f, 0.2f, 0), 0, 4, 0.15, 0.4);
    ps->bursts.push_back({0, 12});
    spark->AddComponent<Disableit>()->Timedelay = 0.5f;
    spark->SetActive(false);
    gc->Coineffect.emplace_back(spark);
  }

  // Health bar over the rider: a dark back and a green bar scaled from its left end.
  GameObject* health = Holder("PlayerHealth", t, {0, 2.45, 0});
  auto* handler = health->AddComponent<PlayerHealthHandler>();
  handler->PlayerHelathBackBar = Part("Back", &health->transform(), box_mesh,
                                      Flat(Color(0.1f, 0.1f, 0.1f)), {}, {}, {1.2, 0.1, 0.02});
  GameObject* pivot = Holder("Barpivot", &health->transform(), {-0.6, 0, -0.02});
  Part("Fill", &pivot->transform(), box_mesh, Glow(Color(0.2f, 0.9f, 0.3f), 0.6f), {0.6, 0, 0}, {},
       {1.2, 0.1, 0.02});
  handler->PlayerHealthBar = pivot;
  handler->PlayerHealthBarMain = health;
  gc->PlayerHealthObj = health;
  ai->PlayerHealthObj = health;

  GameObject* sounds = Holder("Sounds", t);
  gc->Bikesound = Source(sounds, "engine_bike_low", true, 0.5);
  ai->Bikesound = gc->Bikesound;
  gc->Nitrosound = Source(sounds, "nitro", true, 0.7);
  gc->Crashsound = Source(sounds, nullptr, false, 1);
  gc->Playervoicesource = Source(sounds, nullptr, false, 1);
  gc->Landsoundsource = Source(sounds, nullptr, false, 0.8);
  for (const char* c : {"crash_1", "crash_2", "crash_3"})
    gc->Crashsounds.push_back(AudioClips::Get(c));
  for (const char* c : {"voice_letsgo", "voice_rideon", "voice_whoa", "voice_nitro",
                        "voice_herewego", "voice_seeya", "voice_yeah"})
    gc->Playervoiceclips.push_back(AudioClips::Get(c));
  for (const char* c : {"land_1", "land_2"}) gc->Carlandclips.push_back(AudioClips::Get(c));

  auto* anim = bike->AddComponent<Animator>();
  anim->target = drift;
  anim->clips = {{"Leftdrift", 0.6, 0, {-0.15, 0, 0}, {0, -12, -14}},
                 {"Rightdrift", 0.6, 0, {0.15, 0, 0}, {0, 12, 14}}};
  gc->Carjumpanim = anim;
  return bike;
}

void RegisterBikes() {
  for (int n = 1; n <= kBikeCount; ++n)
    Resources::Register(fmt::format("NewCars/NewCar{}", n), [n] { return BuildBike(n); });
}

}  // namespace ts::content
