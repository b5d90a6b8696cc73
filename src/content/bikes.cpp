// SPDX-License-Identifier: MIT
#include "content/bikes.h"

#include <fmt/format.h>

#include "content/build_util.h"
#include "content/builder_tables.h"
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

AudioSource* Source(GameObject* o, const BikeSoundRow& sound, bool loop) {
  auto* s = o->AddComponent<AudioSource>();
  if (!sound.clip.empty()) s->SetClip(AudioClips::Get(sound.clip));
  s->SetLoop(loop);
  s->SetVolume(sound.volume);
  return s;
}

ParticleSystem* Effect(GameObject* o, std::string_view name) {
  auto* ps = o->AddComponent<ParticleSystem>();
  if (const EffectRow* row = EffectFor(name)) ApplyEffect(*ps, *row);
  return ps;
}

// The bike's and rider's look, on the holder that leans and rocks. Where each part sits is the
// model's shape; its colours are the tables'.
void BodyParts(Transform* dt, const BikeRow& look, const BikePartsRow& parts) {
  const auto paint = Flat(look.paint), trim = Flat(look.trim);
  const auto suit = Flat(parts.suit);
  const auto box_mesh = Mesh::Box();
  const double half = look.wheelbase / 2;
  Part("Frame", dt, Mesh::Capsule(0.14, look.wheelbase + 0.1), paint, {0, 0.66, 0}, {90, 0, 0});
  Part("Tank", dt, box_mesh, paint, {0, 0.88, 0.2}, {-8, 0, 0}, {0.38, 0.3, 0.7});
  Part("Fairing", dt, Mesh::Wedge({0.5, 0.45, 0.6}), trim, {0, 0.95, half - 0.1});
  Part("Seat", dt, box_mesh, suit, {0, 0.9, -0.35}, {}, {0.32, 0.12, 0.6});
  Part("Rider", dt, Mesh::Capsule(0.2, 0.9), suit, {0, 1.32, -0.12}, {18, 0, 0});
  Part("Helmet", dt, Mesh::Sphere(0.16), trim, {0, 1.88, 0.04});
}

GameObject* Wheel(Transform* parent, double z, const BikeRow& look, const BikePartsRow& parts) {
  GameObject* wheel = Holder(z < 0 ? "Rearwheel" : "Frontwheel", parent, {0, 0.34, z});
  Part("Tyre", &wheel->transform(), Mesh::Cylinder(0.5, 1, 16), Flat(parts.tyre), {}, {0, 0, 90},
       {0.68, 0.15, 0.68});
  Part("Rim", &wheel->transform(), Mesh::Box(), Flat(look.trim), {}, {}, {0.17, 0.5, 0.08});
  return wheel;
}

}  // namespace

GameObject* BuildShowBike(int number, Transform* parent) {
  const BikeRow* row = BikeRowFor(number);
  const BikePartsRow* parts = BikeParts();
  if (!row || !parts) return nullptr;
  GameObject* bike = CreateObject(fmt::format("Showbike{}", number), parent);
  BodyParts(&bike->transform(), *row, *parts);
  for (double z : {-row->wheelbase / 2, row->wheelbase / 2})
    Wheel(&bike->transform(), z, *row, *parts);
  BuildTurret(&bike->transform(), parts->turretAt, row->gun, TurretFor::Garage);
  return bike;
}

GameObject* BuildBike(int number) {
  const BikeRow* row = BikeRowFor(number);
  const BikePartsRow* parts = BikeParts();
  if (!row || !parts) return nullptr;
  const BikeRow& look = *row;
  const BikePartsRow& p = *parts;
  GameObject* bike = CreateObject(fmt::format("NewCar{}", number));
  Transform* t = &bike->transform();
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(p.mass);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  auto* gc = bike->AddComponent<Gamecontrol>();
  gc->Maxspeed = static_cast<float>(look.Maxspeed);
  // The enemy riders share these templates; the player bike creator removes this, and the enemy
  // spawner removes the player's controller instead.
  auto* ai = bike->AddComponent<AIcontrol>();

  // The hit box, standing on the bike's origin (the road surface).
  GameObject* hit = Holder("Hitbox", t);
  auto* box = hit->AddComponent<BoxCollider>();
  box->SetSize({p.hitboxWidth, p.hitboxHeight, look.wheelbase + p.hitboxExtraLength});
  box->SetCenter({0, p.hitboxHeight / 2, 0});
  // The bike sets its own speed every step; road friction would take 0.6 x g x dt (0.12) off
  // it each time, and the distance would run short.
  box->SetMaterial({.friction = 0, .bounciness = 0});

  const auto trim = Flat(look.trim);
  const auto suit = Flat(p.suit);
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
  BodyParts(dt, look, p);
  // The turret rides on the chassis (it yaws with the steering) above the rider's head, where
  // the chase camera sees it; it aims in world space.
  GameObject* turret = BuildTurret(ct, p.turretAt, look.gun, TurretFor::Race, look.enemy_gun);
  ai->AIFireControlRef = turret->GetComponentInChildren<AIFireController>(true);
  // Where the player's turret aims: the rider's chest.
  ai->TargetAimObj = Holder("TargetAim", t, p.aimAt);
  // A main enemy's marker: a diamond over the health bar.
  GameObject* mark =
      Part("EnemyIdentify", t, Mesh::Box(), Glow(p.markerColor, static_cast<float>(p.markerGlow)),
           p.markerAt, {0, 45, 45}, Vec3::One() * p.markerSize);
  mark->SetActive(false);
  ai->EnemyIdentifyObj = mark;

  for (double z : {-half, half}) {
    GameObject* wheel = Wheel(ct, z, look, p);
    gc->Allwheels.emplace_back(wheel);
    GameObject* dust = Holder("Dust", ct, {0, p.dustHeight, z - p.dustBehind}, p.dustEuler);
    Effect(dust, "Dust");
    dust->AddComponent<Disableit>()->Timedelay = static_cast<float>(p.dustSeconds);
    dust->SetActive(false);
    gc->Allwheelparticles.emplace_back(dust);
  }

  GameObject* nitro = Holder("Nitro", t, {0, p.nitroHeight, -half - p.nitroBehind}, {0, 180, 0});
  Effect(nitro, "Nitro");
  nitro->SetActive(false);
  gc->Nitroeffect = nitro;
  ai->Nitroeffect = nitro;
  GameObject* magnet = Part("Magnetring", t, Mesh::Cylinder(p.magnetRadius, 0.05, 24),
                            Glow(p.magnetColor, static_cast<float>(p.magnetGlow)), {0, 0.1, 0});
  magnet->SetActive(false);
  gc->Magneteffect = magnet;
  GameObject* shield = Part("Shield", t, Mesh::Sphere(p.shieldRadius, 20, 12), Clear(p.shieldColor),
                            {0, 1, 0}, {}, {1, 1, half + p.shieldExtraLength});
  shield->SetActive(false);
  gc->Shieldobj = shield;

  GameObject* lamp =
      Holder("Sportlight", t, {0, p.lampHeight, half + p.lampAhead}, {p.lampTilt, 0, 0});
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Spot;
  light->color = p.lampColor;
  light->intensity = p.lampIntensity;
  light->range = p.lampRange;
  light->spotAngle = p.lampAngle;
  gc->Sportlightobj = light;
  ai->Sportlightobj = light;  // a rider's is dimmed at its start

  gc->Handsobj = BuildRiderArms(t, suit, Flat(p.gloves), trim);
  // The rider's eyes, just in front of the helmet, so the first-person view sees past the rider.
  gc->Fpsviewobj = Holder("Fpsview", t, p.eyesAt);

  for (int i = 0; i < p.sparkles; ++i) {
    GameObject* spark = Holder("Coinsparkle", t, p.sparkleAt);
    Effect(spark, "Coinsparkle");
    spark->AddComponent<Disableit>()->Timedelay = static_cast<float>(p.sparkleSeconds);
    spark->SetActive(false);
    gc->Coineffect.emplace_back(spark);
  }

  // Health bar over the rider: a dark back and a green bar scaled from its left end.
  // The fill scales from its pivot at the bar's left end, just in front of the back.
  GameObject* health = Holder("PlayerHealth", t, p.healthAt);
  auto* handler = health->AddComponent<PlayerHealthHandler>();
  handler->PlayerHelathBackBar =
      Part("Back", &health->transform(), box_mesh, Flat(p.healthBack), {}, {}, p.healthSize);
  const double half_bar = p.healthSize.x / 2;
  GameObject* pivot = Holder("Barpivot", &health->transform(), {-half_bar, 0, -p.healthSize.z});
  Part("Fill", &pivot->transform(), box_mesh, Glow(p.healthFill, static_cast<float>(p.healthGlow)),
       {half_bar, 0, 0}, {}, p.healthSize);
  handler->PlayerHealthBar = pivot;
  handler->PlayerHealthBarMain = health;
  gc->PlayerHealthObj = health;
  ai->PlayerHealthObj = health;

  GameObject* sounds = Holder("Sounds", t);
  gc->Bikesound = Source(sounds, p.engine, true);
  ai->Bikesound = gc->Bikesound;
  gc->Nitrosound = Source(sounds, p.nitro, true);
  gc->Crashsound = Source(sounds, p.crash, false);
  gc->Playervoicesource = Source(sounds, p.voice, false);
  gc->Landsoundsource = Source(sounds, p.landing, false);
  for (const std::string& c : p.crashClips) gc->Crashsounds.push_back(AudioClips::Get(c));
  for (const std::string& c : p.voiceClips) gc->Playervoiceclips.push_back(AudioClips::Get(c));
  for (const std::string& c : p.landingClips) gc->Carlandclips.push_back(AudioClips::Get(c));

  // The two drifts mirror each other across the bike.
  auto* anim = bike->AddComponent<Animator>();
  anim->target = drift;
  const Vec3 at = p.driftPosition, turn = p.driftEuler;
  anim->clips = {{"Leftdrift",
                  p.driftSeconds,
                  p.driftFrequency,
                  {-at.x, at.y, at.z},
                  {turn.x, -turn.y, -turn.z}},
                 {"Rightdrift", p.driftSeconds, p.driftFrequency, at, turn}};
  gc->Carjumpanim = anim;
  return bike;
}

void RegisterBikes() {
  for (int n = 1; n <= kBikeCount; ++n)
    Resources::Register(fmt::format("NewCars/NewCar{}", n), [n] { return BuildBike(n); });
}

}  // namespace ts::content
