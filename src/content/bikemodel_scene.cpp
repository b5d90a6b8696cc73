// SPDX-License-Identifier: MIT
#include "content/bikemodel_scene.h"

#include "bikemodel/bikemodel.h"
#include "content/bikemodel_harness.h"
#include "content/build_util.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scenes.h"

namespace ts::content {

namespace {

// Builds a test bike and the track it is ridden on, and registers both under names so that they
// are made on demand. The stored choice of controls and gearbox is read at the moment a bike is
// built. The scene builder lays the ground, ramp, cones and walls first, then adds the bike,
// remembers it in g_bike and hands it to the harness. Ground tags, collider sizes and the smoke
// template's name are shared with the model's physics step, so a change on one side needs the same
// change on the other.
BikemodelChoice g_choice;
Handle<AIControl> g_bike;

AudioSource* Sound(GameObject* o, const char* name, const char* clip, bool loop, double volume) {
  GameObject* s = CreateObject(name, &o->transform());
  auto* src = s->AddComponent<AudioSource>();
  src->SetClip(AudioClips::Get(clip));
  src->SetLoop(loop);
  src->SetVolume(volume);
  src->SetSpatialBlend(1);
  // Loops that start audible play from the start; one-shot sounds and silent loops wait for a call
  // to Play unless the caller turns this on.
  src->SetPlayOnAwake(loop && volume > 0);
  return src;
}

ParticleSystem* Flame(Transform* parent, const char* name, const Vec3& pos) {
  GameObject* o = Holder(name, parent, pos, {0, 180, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0;  // the boost blends it up
  ps->startSpeed = {3, 5};
  ps->startSize = {0.12, 0.22};
  ps->startLifetime = {0.12, 0.25};
  ps->startColor = Color(0.45f, 0.7f, 1, 1);
  ps->endColor = Color(1, 0.35f, 0.1f, 0);
  ps->shapeAngle = 8;
  ps->shapeRadius = 0.04;
  return ps;
}

// Template that Skid instantiates once per wheel. Emission starts off because Skid switches it by
// contact, and Skid also sets the colours and adds the looping sound. The slightly negative
// gravity lets the smoke drift up.
GameObject* BuildSkidsmoke() {
  GameObject* o = CreateObject("Skidsmoke");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 60;
  ps->emissionEnabled = false;
  ps->startSpeed = {0.4, 1.2};
  ps->startSize = {0.4, 0.8};
  ps->endSizeFactor = 3;
  ps->startLifetime = {0.8, 1.4};
  ps->shapeAngle = 40;
  ps->shapeRadius = 0.15;
  ps->gravityModifier = -0.05;
  return o;
}

// A flat patch of ground: a thin static box whose top is `top`, tagged for the wheels.
void Patch(Transform* root, const char* name, const char* tag, const MaterialPtr& m,
           const Vec3& centre, const Vec3& size) {
  GameObject* p = Part(name, root, Mesh::Box(), m, centre, {}, size);
  p->SetTag(tag);
  p->AddComponent<BoxCollider>();
}

}  // namespace

// Call this before the scene or the bike is built: the choice is read only then, and a bike
// already made keeps its own settings.
void SetBikemodelChoice(const BikemodelChoice& c) {
  g_choice = c;
}
// Null until the scene has been built, so callers must check.
AIControl* SceneBikemodel() {
  return g_bike.Get();
}

// Makes the bike at the origin and fills the records of its AIControl with handles to the parts.
// The parts are children with local positions, so the caller can place the whole bike by moving
// the root.
GameObject* BuildTestbike(const BikemodelChoice& c) {
  GameObject* bike = CreateObject("Testbike");
  Transform* t = &bike->transform();
  auto* rb = bike->AddComponent<Rigidbody>();
  rb->SetMass(300);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  GameObject* hull = Holder("Hull", t);
  auto* box = hull->AddComponent<BoxCollider>();
  // Down to just under the axles: a hard landing bottoms out on it with the wheels still above
  // the ground, where their rays find it again.
  box->SetSize({0.45, 0.9, 1.5});
  // The box spans 0.1 to 1.0 in height, while the axles sit at 0.3 and the tyres reach down to 0.
  box->SetCenter({0, 0.55, 0});

  const auto paint = Flat(Color(0.85f, 0.42f, 0.08f)), dark = Flat(Color(0.1f, 0.1f, 0.11f));
  const auto chrome = Flat(Color(0.7f, 0.72f, 0.75f)), suit = Flat(Color(0.15f, 0.2f, 0.35f));
  auto* ai = bike->AddComponent<AIControl>();
  ai->activeControl = true;  // a test bike rides; the model's own default is parked
  ai->controlMode = c.control;
  BikeSetting& s = ai->bikeSetting;
  s.automaticGear = c.automaticGear;

  // The leaning body: frame, tank, seat, rider and the handlebar.
  GameObject* body = Holder("MainBody", t);
  Transform* b = &body->transform();
  Part("Frame", b, Mesh::Capsule(0.12, 1.5), paint, {0, 0.62, 0}, {90, 0, 0});
  Part("Tank", b, Mesh::Box(), paint, {0, 0.86, 0.22}, {-8, 0, 0}, {0.36, 0.28, 0.6});
  Part("Seat", b, Mesh::Box(), dark, {0, 0.88, -0.32}, {}, {0.3, 0.1, 0.55});
  Part("Engine", b, Mesh::Box(), chrome, {0, 0.42, 0.05}, {}, {0.3, 0.3, 0.45});
  Part("Rider", b, Mesh::Capsule(0.19, 0.85), suit, {0, 1.28, -0.15}, {20, 0, 0});
  Part("Helmet", b, Mesh::Sphere(0.16), paint, {0, 1.78, 0.02});
  GameObject* bar = Holder("Handlebar", b, {0, 1.05, 0.55});
  Part("Bar", &bar->transform(), Mesh::Capsule(0.02, 0.7), dark, {}, {0, 0, 90});
  Part("Fork", &bar->transform(), Mesh::Box(), chrome, {0, -0.3, 0.05}, {-20, 0, 0},
       {0.05, 0.6, 0.05});
  // The hull and the axles hang on the root and not on this body, so leaning it moves neither of
  // them. The handlebar is its child and leans along.
  s.MainBody = body;
  s.bikeSteer = bar;

  // Wheels on their axles; the model hangs a physics wheel at each.
  ConnectWheel& cw = ai->bikeWheels.wheels;
  for (int i = 0; i < 2; ++i) {
    const bool front = i == 0;
    const double z = front ? 0.72 : -0.7;
    // The axle's height equals the tyre's radius, 0.5 scaled by 0.6, so the tyre just touches y =
    // 0. Axle and wheel are separate objects because the step slides the axle for the suspension
    // and spins the wheel inside it.
    GameObject* axle = Holder(front ? "AxleFront" : "AxleBack", t, {0, 0.3, z});
    GameObject* wheel = Holder(front ? "WheelFront" : "WheelBack", &axle->transform());
    Part("Tyre", &wheel->transform(), Mesh::Cylinder(0.5, 1, 18), dark, {}, {0, 0, 90},
         {0.6, 0.14, 0.6});
    Part("Spoke", &wheel->transform(), Mesh::Box(), chrome, {}, {}, {0.16, 0.5, 0.05});
    // The visible wheel's own collider, for a crash's tumble; off while the physics wheel works.
    auto* own = wheel->AddComponent<SphereCollider>();
    own->SetRadius(0.3);
    own->SetEnabled(false);
    (front ? cw.wheelFront : cw.wheelBack) = wheel;
    (front ? cw.AxleFront : cw.AxleBack) = axle;
  }

  for (double x : {-0.12, 0.12}) {
    GameObject* lamp = Part("Brakelight", t, Mesh::Box(), Glow(Color(0.9f, 0.05f, 0.05f), 0.6f),
                            {x, 0.92, -0.68}, {}, {0.08, 0.05, 0.03});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = Color(1, 0.1f, 0.05f);
    l->range = 1.2;  // the model runs it up to 8: a glow on the tail, not the whole road
    l->intensity = 0;
    ai->bikeLights.brakeLights.emplace_back(l);
  }

  GameObject* sounds = Holder("Sounds", t, {0, 0.5, 0});
  BikeSounds& bs = ai->bikeSounds;
  // The three engine volumes match what EngineSound blends to at rest, 1, 0.5 and 0, so nothing
  // swells or fades at the start.
  bs.IdleEngine = Sound(sounds, "IdleEngine", "engine_bike_idle", true, 1);
  bs.LowEngine = Sound(sounds, "LowEngine", "engine_bike_low", true, 0.5);
  bs.HighEngine = Sound(sounds, "HighEngine", "engine_bike_high", true, 0);
  // EngineSound changes volume and pitch but does not call Play, so this loop has to be running
  // already. The nitro loop needs no such line, as StepWheel starts it.
  bs.HighEngine->SetPlayOnAwake(true);  // silent until the revs rise
  bs.lowCrash = Sound(sounds, "lowCrash", "crash_1", false, 0.8);
  bs.nitro = Sound(sounds, "nitro", "nitro", true, 0);
  bs.switchGear = Sound(sounds, "switchGear", "gear_shift", false, 0.7);

  ai->bikeParticles.brakeParticlePrefab = "Bikemodel/Skidsmoke";
  ai->bikeParticles.shiftParticle1 = Flame(t, "Flame1", {-0.14, 0.45, -0.85});
  ai->bikeParticles.shiftParticle2 = Flame(t, "Flame2", {0.14, 0.45, -0.85});

  // The tags must match those given to the ground patches. Only dirt has grounded set, so it alone
  // raises dust and sounds gravel without braking or sliding.
  s.hitGround = {
      {.tag = "street",
       .grounded = false,
       .brakeSound = AudioClips::Get("skid_loop"),
       .groundSound = nullptr,
       .brakeColor = Color(0.8f, 0.8f, 0.82f, 0.45f)},
      {.tag = "grass",
       .grounded = false,
       .brakeSound = AudioClips::Get("skid_grass"),
       .groundSound = nullptr,
       .brakeColor = Color(0.45f, 0.6f, 0.3f, 0.7f)},
      {.tag = "dirt",
       .grounded = true,
       .brakeSound = AudioClips::Get("gravel_loop"),
       .groundSound = AudioClips::Get("gravel_loop"),
       .brakeColor = Color(0.6f, 0.45f, 0.28f, 0.8f)},
  };
  return bike;
}

void BuildBikemodelScene() {
  GameObject* root = CreateObject("Bikemodel");
  Transform* r = &root->transform();
  GameObject* sun = CreateObject("Sun", r);
  sun->transform().SetLocalEulerAngles({50, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 0.95;
  RenderSettings::SetSun(light);
  RenderSettings::SetAmbientLight(Color(0.42f, 0.45f, 0.52f));
  auto sky = SkyMaterial::Day();
  RenderSettings::SetSkybox(sky);
  // Fog in the horizon's colour lets the far end of the track fade into the sky.
  RenderSettings::SetFogColor(sky->horizonColor);
  RenderSettings::SetFogDistances(80, 600);
  RenderSettings::SetFog(true);

  auto asphalt = std::make_shared<Material>();
  asphalt->SetMainTexture(GrainTexture(Color(0.3f, 0.3f, 0.31f), 0.09f, 1));
  asphalt->mainTextureScale = {20, 120};
  Patch(r, "Asphalt", "street", asphalt, {0, -0.5, 100}, {160, 1, 1200});
  auto grass = std::make_shared<Material>();
  grass->SetMainTexture(GrainTexture(Color(0.26f, 0.45f, 0.2f), 0.16f, 2));
  grass->mainTextureScale = {4, 10};
  // The top lies at -0.49 + 0.5 = 0.01, just above the asphalt's 0, so the wheels meet the grass
  // and its tag first. It covers x from -20 to 0, and the dirt below covers 0 to 20.
  Patch(r, "Grass", "grass", grass, {-10, -0.49, (kGrassStartZ + kGrassEndZ) / 2},
        {20, 1, kGrassEndZ - kGrassStartZ});
  auto dirt = std::make_shared<Material>();
  dirt->SetMainTexture(GrainTexture(Color(0.45f, 0.33f, 0.2f), 0.2f, 3));
  dirt->mainTextureScale = {4, 12};
  Patch(r, "Dirt", "dirt", dirt, {10, -0.49, (kDirtStartZ + kDirtEndZ) / 2},
        {20, 1, kDirtEndZ - kDirtStartZ});
  // A ramp rising to 1.6 over 12, across the whole track.
  const auto ramp_m = Flat(Color(0.55f, 0.5f, 0.45f));
  const double rise = 1.6, run = 12, pitch = std::atan2(rise, run) * kRad2Deg;
  // The slab is 1 thick, so its centre is lowered by 0.5 to bring the surface to half the rise at
  // mid-run. Its length is the hypotenuse, about 12.1, so that the tilted slab still covers the
  // full run of 12.
  GameObject* ramp = Part("Ramp", r, Mesh::Box(), ramp_m, {0, rise / 2 - 0.5, kRampZ + run / 2},
                          {-pitch, 0, 0}, {24, 1, std::hypot(rise, run)});
  ramp->SetTag("street");
  ramp->AddComponent<BoxCollider>();
  // Cones to weave between.
  const auto cone_m = Flat(Color(1, 0.45f, 0.05f));
  for (int i = 0; i < 8; ++i) {
    // Cones alternate between x = -2.5 and 2.5, from z = 40 to 110. Centred at 0.3 and 0.6 tall
    // they stand on the asphalt, and their light bodies let the bike knock them away.
    GameObject* cone = Part("Cone", r, Mesh::Cylinder(0.18, 0.6, 10), cone_m,
                            {(i % 2 ? 2.5 : -2.5), 0.3, 40.0 + i * 10});
    cone->AddComponent<BoxCollider>()->SetSize({0.36, 0.6, 0.36});
    cone->AddComponent<Rigidbody>()->SetMass(2);
  }
  // Walls round the asphalt: the bike meets them (and sounds its crash) instead of falling off.
  const auto wall_m = Flat(Color(0.7f, 0.68f, 0.64f));
  // The positions follow the asphalt, which runs from z = -500 to 700 and from x = -80 to 80;
  // resizing it means moving the walls too.
  for (const auto& [centre, size] : {std::pair<Vec3, Vec3>{{0, 0.6, 700}, {160, 1.2, 1}},
                                     {{0, 0.6, -500}, {160, 1.2, 1}},
                                     {{-80, 0.6, 100}, {1, 1.2, 1200}},
                                     {{80, 0.6, 100}, {1, 1.2, 1200}}})
    Part("Wall", r, Mesh::Box(), wall_m, centre, {}, size)->AddComponent<BoxCollider>();
  // Lane paint on the asphalt so the speed shows.
  const auto paint = Flat(Color(0.92f, 0.92f, 0.88f));
  for (double z = 0; z < 600; z += 8)
    Part("Dash", r, Mesh::Box(), paint, {0, 0.005, z}, {}, {0.15, 0.01, 3});

  // The harness needs a finished model, so it comes last. The bike is set 0.1 above the ground and
  // settles onto its suspension.
  GameObject* bike = BuildTestbike(g_choice);
  bike->transform().SetPosition({0, 0.1, 0});
  g_bike = bike->GetComponent<AIControl>();
  BuildBikemodelHarness(*bike->GetComponent<AIControl>());
}

void RegisterBikemodel() {
  Resources::Register("Bikemodel/Testbike", [] { return BuildTestbike(g_choice); });
  // The name must equal the bike's brakeParticlePrefab and be registered before a wheel first
  // touches ground: after one failed Instantiate, Skid clears the name and that bike stays without
  // smoke.
  Resources::Register("Bikemodel/Skidsmoke", [] { return BuildSkidsmoke(); });
  SceneManager::Register(kBikemodelScene, kBikemodelSceneName, [] { BuildBikemodelScene(); });
}

}  // namespace ts::content
