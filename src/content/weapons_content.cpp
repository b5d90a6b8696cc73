// SPDX-License-Identifier: MIT
#include "content/weapons_content.h"

#include <fmt/format.h>

#include <cmath>

#include "content/build_util.h"
#include "content/builder_tables.h"
#include "content/weapon_tables.h"
#include "core/tags.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "weapons/firecontroller.h"
#include "weapons/shotpool.h"
#include "weapons/shots.h"
#include "weapons/shotsounds.h"
#include "weapons/turrets.h"

namespace ts::content {

namespace {

// Turns the weapon tables into game objects: the pooled shot templates, the sound source, the
// scene's pool, the turret and the aim marker. Registration stores a builder under each resource
// name, and the pool is given the same names with their copy counts, so the two must agree. A
// template's builder looks its row up when it runs, then picks components by the row's family.
// Without loaded tables the pool and turret are still built, only with less filled in.
constexpr const char* kSourceTemplate = "Weapons/SoundSource";

// Must give the same string that LoadWeaponTables writes into the kinds' rows, because KindOf
// compares the two.
std::string ResourceName(const std::string& tmpl) {
  return "Weapons/" + tmpl;
}

// The kind whose shot, muzzle or impact a template is.
WeaponKind KindOf(const WeaponTables& t, const std::string& name) {
  // The first match wins, so a template shared by several kinds is credited to the one with the
  // lowest number.
  for (int i = 0; i < kWeaponKindCount; ++i) {
    const WeaponRow& r = t.kinds[static_cast<std::size_t>(i)];
    const std::string res = ResourceName(name);
    if (r.shot == res || r.muzzle == res || r.impact == res) return static_cast<WeaponKind>(i);
  }
  // A template that no kind refers to ends up here.
  return WeaponKind::Vulcan;
}

// Layer -1 gives an empty mask; layer 0 is a real layer, hence the test for >= 0.
LayerMask MaskOf(const ShotTemplateRow& r) {
  return r.layer >= 0 ? Layers::Mask(r.layer) : 0;
}

// Each call makes a new material, so changing one part's look leaves the others alone. Being
// unlit, the colour does not depend on the scene's lights.
MaterialPtr Additive(Color c, TexturePtr tex = nullptr) {
  auto m = std::make_shared<Material>(c);
  m->lit = false;
  m->blend = BlendMode::Additive;
  m->emission = c;
  if (tex) m->SetMainTexture(std::move(tex));
  return m;
}

// Bands across a beam, shifted by `phase` so successive frames flicker.
TexturePtr BeamTexture(Color c, double phase) {
  return Texture::Generate(32, 8, [c, phase](double u, double v) {
    // Brightness across the width: 1 on the centre line (v = 0.5), 0 at both edges. Squaring
    // narrows it: at v = 0.25 the core is 0.5 and contributes 0.25.
    const double core = 1 - std::abs(v - 0.5) * 2;
    // Swings between 0.2 and 1, two full waves along the texture, so the beam never goes dark
    // between bands.
    const double band = 0.6 + 0.4 * std::sin((u + phase) * 6.2831853 * 2);
    const double a = std::clamp(core * core * band, 0.0, 1.0);
    // The extra 0.3 on every channel pulls the bright centre towards white, whatever the beam's
    // colour.
    return Color(c.r * a + a * 0.3f, c.g * a + a * 0.3f, c.b * a + a * 0.3f, a);
  });
}

// A hit's or a shotgun blast's particles, all at once when the copy is spawned.
ParticleSystem* Burst(GameObject* o, const ShotTemplateRow& r, ParticleShape shape,
                      std::string_view look) {
  // Playing on awake is off here; a caller that wants the burst on activation switches it on
  // afterwards.
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->playOnAwake = false;
  if (const ShotLookRow* l = ShotLookFor(look))
    ApplyShotLook(*ps, *l, r.particles, r.speed, r.size, r.color);
  // Set after the look is applied, so the caller's shape and the row's spread stand whatever the
  // look contains.
  ps->shape = shape;
  ps->shapeAngle = r.spread;
  return ps;
}

// Hands the row's return rules to FxDespawn. A delay of 0 stands for no timed return.
void SelfDespawn(GameObject* o, const ShotTemplateRow& r) {
  auto* d = o->AddComponent<FxDespawn>();
  d->delay = static_cast<float>(r.despawn);
  d->despawnOnRelease = r.onRelease;
}

GameObject* Glow(const char* name, Transform* parent, Color c, double size) {
  return Part(name, parent, Mesh::Sphere(0.5, 10, 6), Additive(c), {}, {}, Vec3::One() * size);
}

LineRenderer* Line(GameObject* o, const ShotTemplateRow& r, int frames,
                   std::vector<TexturePtr>& out_frames) {
  // Makes one texture per frame; four frames get the phases 0, 0.25, 0.5 and 0.75. The division
  // must be in double, as integers would give 0 each time. At least one frame is needed for
  // front() below, which the table's lower limit of 1 ensures.
  for (int i = 0; i < frames; ++i) out_frames.push_back(BeamTexture(r.color, i / double(frames)));
  auto* line = o->AddComponent<LineRenderer>();
  line->SetSharedMaterial(Additive(r.color, out_frames.front()));
  line->textureMode = LineTextureMode::Stretch;
  // The points are local, so the line moves and turns with its object; it starts out 10 units long
  // along z.
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = r.size;
  line->startColor = line->endColor = r.color;
  line->SetPositionCount(2);
  line->SetPosition(0, Vec3::Zero());
  line->SetPosition(1, {0, 0, 10});
  return line;
}

// Builds one copy of a template. The table `t` serves only to find the kind; all other values come
// from the row. Projectile and flame copies get no FxDespawn here, so the row's "despawn" and
// "onRelease" have no effect on them.
GameObject* BuildTemplate(const WeaponTables& t, const ShotTemplateRow& r) {
  GameObject* o = CreateObject(r.name);
  const WeaponKind kind = KindOf(t, r.name);
  switch (r.family) {
    case TemplateFamily::Projectile: {
      auto* p = o->AddComponent<ShotProjectile>();
      p->fxType = kind;
      p->layerMask = MaskOf(r);
      p->velocity = static_cast<float>(r.velocity);
      p->lifeTime = static_cast<float>(r.lifeTime);
      p->RaycastAdvance = static_cast<float>(r.RaycastAdvance);
      p->DelayDespawn = r.DelayDespawn;
      p->despawnDelay = static_cast<float>(r.despawnDelay);
      // A tracer: a glowing streak along the flight.
      Part("Tracer", &o->transform(), Mesh::Capsule(0.5, 2, 6), Additive(r.color), {0, 0, -r.size},
           {90, 0, 0}, {r.size * 0.12, r.size, r.size * 0.12});
      break;
    }
    case TemplateFamily::Muzzle: {
      GameObject* flash = Glow("Flash", &o->transform(), r.color, r.size);
      // Replaces the even scale set by Glow: the flash is twice as long along z as it is wide.
      flash->transform().SetLocalScale({r.size, r.size, r.size * 2});
      SelfDespawn(o, r);
      break;
    }
    case TemplateFamily::Impact: {
      ParticleSystem* ps = Burst(o, r, ParticleShape::Sphere, "impact");
      ps->playOnAwake = true;  // every activation is a new hit
      Glow("Spark", &o->transform(), r.color, r.size * 2);
      SelfDespawn(o, r);
      break;
    }
    case TemplateFamily::Beam: {
      auto* b = o->AddComponent<ShotBeam>();
      b->fxType = kind;
      b->layerMask = MaskOf(r);
      b->OneShot = r.OneShot;
      b->FrameStep = static_cast<float>(r.FrameStep);
      b->beamScale = static_cast<float>(r.beamScale);
      b->AnimateUV = r.AnimateUV;
      b->UVTime = static_cast<float>(r.UVTime);
      // Line also fills BeamFrames, so the renderer starts with the first of the textures the
      // component holds.
      b->lineRenderer = Line(o, r, r.frames, b->BeamFrames);
      b->rayImpact = Glow("Impact", &o->transform(), r.color, r.size * 2.5);
      b->rayMuzzle = Glow("Muzzle", &o->transform(), r.color, r.size * 2);
      SelfDespawn(o, r);
      break;
    }
    case TemplateFamily::Lightning: {
      auto* l = o->AddComponent<ShotLightning>();
      l->layerMask = MaskOf(r);
      l->FrameStep = static_cast<float>(r.FrameStep);
      // Needs at least three frames; one or two leave it off.
      l->RandomizeFrames = r.frames > 2;
      l->Points = r.Points;
      l->MaxBeamLength = static_cast<float>(r.MaxBeamLength);
      l->beamScale = static_cast<float>(r.beamScale);
      l->AnimateUV = r.AnimateUV;
      l->UVTime = static_cast<float>(r.UVTime);
      // With no jag points in the row, oscillation is switched off as well.
      l->Oscillate = r.Points > 0;
      l->Amplitude = static_cast<float>(r.Amplitude);
      l->OscillateTime = static_cast<float>(r.OscillateTime);
      l->lineRenderer = Line(o, r, r.frames, l->BeamFrames);
      l->rayImpact = Glow("Impact", &o->transform(), r.color, r.size * 3);
      l->rayMuzzle = Glow("Muzzle", &o->transform(), r.color, r.size * 2);
      SelfDespawn(o, r);
      break;
    }
    case TemplateFamily::Pellets: {
      ParticleSystem* ps = Burst(o, r, ParticleShape::Cone, "pellets");
      // Hits are found by the particles' own collisions, not by a mask on ShotPellets, so the
      // layer is limited here to vehicle bodies.
      ps->collisionEnabled = true;
      ps->collidesWith = Layers::Mask(Layers::Vehiclebody);
      ps->lifetimeLoss = 1;
      ps->sendCollisionMessages = true;
      o->AddComponent<ShotPellets>();
      SelfDespawn(o, r);
      break;
    }
    case TemplateFamily::Flame: {
      auto* ps = o->AddComponent<ParticleSystem>();
      const ShotLookRow* flame = ShotLookFor("flame");
      if (flame) ApplyShotLook(*ps, *flame, r.particles, r.speed, r.size, r.color);
      ps->shapeAngle = r.spread;
      // The flame rides with the bike (it hangs on the socket): in world space a bike faster
      // than the flame would overtake its own fire.
      ps->simulateInWorldSpace = false;
      // Assigned after the look, so this additive material is the one that stays.
      ps->material = Additive(r.color);
      // A second particle system on a child, fed the same numbers from the row but shaped by its
      // own "heat" look.
      GameObject* heat = Holder("Heat", &o->transform());
      auto* hps = heat->AddComponent<ParticleSystem>();
      if (const ShotLookRow* l = ShotLookFor("heat"))
        ApplyShotLook(*hps, *l, r.particles, r.speed, r.size, r.color);
      hps->shapeAngle = r.spread;
      hps->simulateInWorldSpace = false;
      GameObject* lamp = Holder("Light", &o->transform(), {0, 0, flame ? flame->lightAhead : 0});
      auto* light = lamp->AddComponent<Light>();
      light->type = LightType::Point;
      light->color = r.color;
      light->range = flame ? flame->lightRange : 0;
      // Starts dark; the light is handed to ShotFlameThrower below.
      light->intensity = 0;
      auto* f = o->AddComponent<ShotFlameThrower>();
      f->pLight = light;
      f->heat = hps;
      break;
    }
  }
  return o;
}

// Carries no clip, so one template serves every sound. The minimum distance is set only when a
// turret row is loaded.
GameObject* BuildSoundSource() {
  GameObject* o = CreateObject("ShotSound");
  auto* s = o->AddComponent<AudioSource>();
  s->SetSpatialBlend(1);
  s->SetDopplerLevel(0);
  if (const TurretRow* t = TurretLook()) s->SetMinDistance(t->soundMinDistance);
  o->AddComponent<FxDespawn>();
  return o;
}

// An empty name means the kind has no such sound and gives null without asking for a clip.
AudioClipPtr Clip(const std::string& name) {
  return name.empty() ? nullptr : AudioClips::Get(name);
}

}  // namespace

void RegisterWeaponResources() {
  // Registered before the table check, so the sound source exists even when the weapon tables do
  // not load.
  Resources::Register(kSourceTemplate, [] { return BuildSoundSource(); });
  const WeaponTables* t = Weapons();
  if (!t) return;
  for (const ShotTemplateRow& r : t->templates) {
    // The builder outlives this loop, so it keeps a copy of the name rather than a reference to
    // the row, and finds the row afresh on each build. A null result means the row is no longer
    // there.
    const std::string name = r.name;
    Resources::Register(ResourceName(r.name), [name]() -> GameObject* {
      const WeaponTables* now = Weapons();
      const ShotTemplateRow* row = TemplateRowFor(name);
      return now && row ? BuildTemplate(*now, *row) : nullptr;
    });
  }
}

GameObject* BuildShotPool(Transform* parent) {
  GameObject* o = CreateObject("ShotPool", parent);
  const WeaponTables* t = Weapons();
  // Both components are added before the null check, so the returned object has them even without
  // tables.
  auto* pool = o->AddComponent<ShotPool>();
  auto* sounds = o->AddComponent<ShotSounds>();
  if (!t) return o;
  for (const ShotTemplateRow& r : t->templates) {
    // The two lists are parallel: a name and its copy count share an index, so they must be added
    // in pairs. The audio lists below follow the same rule.
    pool->poolItems.push_back(ResourceName(r.name));
    pool->poolLength.push_back(r.count);
  }
  pool->audioSourcePrefab = kSourceTemplate;
  for (const SoundSourceRow& s : t->sources) {
    pool->audioPoolItems.push_back(AudioClips::Get(s.clip));
    pool->audioPoolLength.push_back(s.count);
  }
  // The clip arrays are indexed by the kind's number, the same order as the table's rows.
  for (int i = 0; i < kWeaponKindCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const WeaponRow& row = t->kinds[k];
    sounds->shotClips[k] = Clip(row.shotSound);
    sounds->hitClips[k] = Clip(row.hitSound);
    sounds->loopClips[k] = Clip(row.loopSound);
    sounds->closeClips[k] = Clip(row.closeSound);
    sounds->interval[k] = row.soundInterval;
  }
  return o;
}

GameObject* BuildAimMarker(Transform* parent) {
  GameObject* o = CreateObject("TargetAim", parent);
  const TurretRow* look = TurretLook();
  const Color red = look ? look->markerColor : Color::Red();
  // Multiplies the marker's colour; 1, the value without a row, makes the ring match the ticks.
  const auto ring = static_cast<float>(look ? look->markerRingShade : 1);
  for (int i = 0; i < 4; ++i)
    Part("Tick", &o->transform(), Mesh::Box(), Additive(red), {0, 0, 0}, {0, 0, 45.0 + 90 * i},
         {0.08, 0.9, 0.08});
  Part("Ring", &o->transform(), Mesh::Cylinder(0.6, 0.02, 20), Additive(red * ring), {},
       {90, 0, 0});
  // Built hidden; whoever shows the marker has to activate it.
  o->SetActive(false);
  return o;
}

GameObject* BuildTurret(Transform* mount, const Vec3& at, WeaponKind gun, TurretFor rider,
                        std::optional<WeaponKind> enemy_gun) {
  const WeaponTables* t = Weapons();
  // Has to live as long as `look`, which refers to it when no row is loaded.
  const TurretRow fallback;
  const TurretRow* row = TurretLook();
  const TurretRow& look = row ? *row : fallback;
  const auto metal = Flat(look.metal);
  const auto dark = Flat(look.dark);
  GameObject* turret = Holder("Turret", mount, at);
  GameObject* hub = Part("Hub", &turret->transform(), Mesh::Cylinder(0.16, 0.12, 12), metal, {});
  // A child of the hub, so turning the hub carries the barrel, its sockets and its casings along.
  GameObject* barrel = Holder("Barrel", &hub->transform(), {0, 0.1, 0});
  Part("Housing", &barrel->transform(), Mesh::Box(), metal, {0, 0, 0.15}, {}, {0.34, 0.12, 0.35});
  // Collects every controller on this turret so that the loops below wire them alike; `enemy` is
  // kept apart because its gun may differ.
  std::vector<FireController*> guns;
  AIFireController* enemy = nullptr;
  if (rider == TurretFor::Garage) {
    guns.push_back(turret->AddComponent<UpgradeFireController>());
  } else {
    guns.push_back(turret->AddComponent<PlayerFireController>());
    enemy = turret->AddComponent<AIFireController>();
    guns.push_back(enemy);
  }
  // The barrels side by side, centred on the hub; each one's shells fly out to its own side.
  const EffectRow* shells = EffectFor("Shells");
  for (int i = 0; i < look.barrels; ++i) {
    // Offsets are symmetrical about 0: three barrels sit at -1, 0 and +1 spacings, two at -0.5 and
    // +0.5. Dividing by 2.0 keeps the half.
    const double x = (i - (look.barrels - 1) / 2.0) * look.barrelSpacing;
    Part("Muzzle", &barrel->transform(), Mesh::Cylinder(0.03, 0.5, 8), dark, {x, 0, 0.5},
         {90, 0, 0});
    GameObject* socket = Holder("Socket", &barrel->transform(), {x, 0, look.socketAhead});
    GameObject* shell = Holder("Shells", &barrel->transform(),
                               {x + look.shellsAt.x, look.shellsAt.y, look.shellsAt.z},
                               {look.shellsPitch, x < 0 ? -look.shellsYaw : look.shellsYaw, 0});
    auto* ps = shell->AddComponent<ParticleSystem>();
    if (shells) ApplyEffect(*ps, *shells);
    // All controllers share the same sockets and emitters, and socket i belongs to emitter i in
    // both lists.
    for (FireController* f : guns) {
      f->TurretSocket.emplace_back(socket);
      f->ShellParticles.emplace_back(ps);
    }
  }
  for (FireController* f : guns) {
    f->DefaultFXType = gun;
    // Points into the loaded table rather than copying it; null when there is none.
    f->weapons = t ? &t->kinds : nullptr;
  }
  // Must follow the loop, which has just given every controller `gun`. A garage turret has no
  // enemy controller, so `enemy_gun` is ignored there.
  if (enemy && enemy_gun) enemy->DefaultFXType = *enemy_gun;
  // The garage turret stops here and gets no controller that aims it.
  if (rider == TurretFor::Garage) return turret;
  auto* pt = turret->AddComponent<PlayerTurretController>();
  pt->hub = hub;
  pt->barrel = barrel;
  // Both aiming controllers are given the same hub and barrel; nothing here chooses between them.
  auto* at_ = turret->AddComponent<AITurretController>();
  at_->hub = hub;
  at_->barrel = barrel;
  return turret;
}

}  // namespace ts::content
