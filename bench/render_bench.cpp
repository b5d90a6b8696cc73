// SPDX-License-Identifier: MIT
// Render scenario: a frame of the road scene drawn offscreen at 1280x720 on whatever GL the
// machine has (the software renderer on CI): 600 mesh renderers, 20 emissive lamps, two
// particle emitters, the headlights and brake lights of the player's vehicle, sky and fog.
#include <chrono>
#include "content/widget_panel.h"
#include "platform/ui.h"

#include "bench/bench.h"
#include "engine/gfx/render_system.h"
#include "engine/testing/test_context.h"
#include "platform/render.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Builds a synthetic road far from the origin and times how long a frame of it takes to draw.
// RenderRoad opens the game in bench mode, hands its engine to a test context, fills the scene
// through BuildScene and the widget grid, warms up for 30 frames and then times 300. Put and
// Emitter make the mesh parts and the particles; Cruise moves the cars and the player, whose
// children (camera, lights, emitters) ride along. At z = 1,000,000 neighbouring single-precision
// values lie 1/16 apart, so a coordinate narrowed to float out here would visibly jump.
constexpr double kRoadZ = 1'000'000;  // far down the road, as a long race gets

// The pose is local: without a parent it is the place in the world, with a car's transform as
// parent it is an offset that rides along with the car.
GameObject* Put(MeshPtr mesh, MaterialPtr mat, const Vec3& pos, const Vec3& scale = Vec3::One(),
                Transform* parent = nullptr) {
  GameObject* o = CreateObject("part", parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

// Moves along +z at a fixed speed, as traffic and the chase camera do.
class Cruise : public Component {
 public:
  explicit Cruise(double speed) : speed_(speed) {}
  // The step assumes 60 updates a second, which the frames of 1/60 s in RenderRoad give: a speed
  // of 40 moves 0.667 a frame. Another frame length would change the real speed.
  void Update() override { transform().Translate({0, 0, speed_ / 60.0}); }

 private:
  double speed_;
};

ParticleSystem* Emitter(const Vec3& pos, double rate, BlendMode blend, double gravity) {
  GameObject* o = CreateObject("emitter");
  o->transform().SetPosition(pos);
  o->transform().SetEulerAngles({-60, 0, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = rate;
  ps->startLifetime = {0.8, 1.6};
  ps->startSpeed = {2, 5};
  ps->startSize = {0.1, 0.4};
  ps->endColor = Color(1, 1, 1, 0);
  ps->gravityModifier = gravity;
  // A fixed seed keeps the particles alike from run to run, so counts and timings can be compared.
  ps->randomSeed = 7;
  auto m = std::make_shared<Material>(Color(1, 0.8f, 0.5f, 0.7f));
  m->blend = blend;
  m->lit = false;
  ps->material = m;
  return ps;
}

// `renderers` counts 40 road tiles x 5, 50 cars x 5 and 75 trees x 2: 200 + 250 + 150 = 600. The
// 20 lamps are left out and added by RenderRoad. The scenario's text states these numbers, so it
// has to change with the loops.
void BuildScene(int& renderers) {
  auto box = Mesh::Box();
  auto wheel = Mesh::Cylinder(0.5, 1, 16);
  auto tile = Mesh::Plane(10, 20, 2);
  auto crown = Mesh::Sphere(1.2, 12, 8);
  auto trunk = Mesh::Cylinder(0.2, 2.5, 8);
  auto asphalt = std::make_shared<Material>();
  asphalt->SetMainTexture(
      Texture::Checker(64, 8, Color(0.3f, 0.3f, 0.31f), Color(0.33f, 0.33f, 0.34f)));
  auto paint = std::make_shared<Material>(Color(0.9f, 0.9f, 0.88f));
  auto rubber = std::make_shared<Material>(Color(0.08f, 0.08f, 0.09f));
  auto leaves = std::make_shared<Material>(Color(0.2f, 0.45f, 0.18f));
  auto bark = std::make_shared<Material>(Color(0.35f, 0.25f, 0.15f));
  std::vector<MaterialPtr> paints;
  for (int i = 0; i < 5; ++i)
    paints.push_back(std::make_shared<Material>(Color(0.2f + 0.15f * i, 0.3f, 0.8f - 0.12f * i)));
  auto lamp = std::make_shared<Material>(Color(1, 0.85f, 0.5f));
  lamp->emission = Color(1.4f, 1.2f, 0.7f);

  renderers = 0;
  for (int i = 0; i < 40; ++i) {
    const double z = kRoadZ + i * 20.0;
    Put(tile, asphalt, {0, 0, z});
    Put(box, paint, {-5.2, 0.08, z}, {0.4, 0.16, 20});
    Put(box, paint, {5.2, 0.08, z}, {0.4, 0.16, 20});
    Put(box, paint, {-1.67, 0.01, z}, {0.14, 0.02, 3});
    Put(box, paint, {1.67, 0.01, z}, {0.14, 0.02, 3});
    renderers += 5;
  }
  // Lane, speed and paint repeat every 3, 4 and 5 cars, so no two of the 50 share all three (that
  // takes 60). Car 4 gets the middle lane (x = 0), z 71 past the road's start, speed 20 and the
  // last paint.
  for (int i = 0; i < 50; ++i) {
    GameObject* car = CreateObject("car");
    car->transform().SetPosition({-3.3 + 3.3 * (i % 3), 0, kRoadZ + 15 + i * 14.0});
    car->AddComponent<Cruise>(20 + (i % 4) * 5);
    Transform* t = &car->transform();
    Put(box, paints[static_cast<std::size_t>(i) % paints.size()], {0, 0.8, 0}, {1.9, 1.0, 4.2}, t);
    for (double x : {-0.9, 0.9})
      for (double z : {-1.4, 1.4}) Put(wheel, rubber, {x, 0.38, z}, {0.76, 0.28, 0.76}, t);
    renderers += 5;
  }
  for (int i = 0; i < 75; ++i) {
    // Scattered but repeatable: sides alternate and the distance runs from 9 to 25, outside the
    // edge strips at 5.2. Tree 2 gives 74 % 17 = 6, so x = -15.
    const double x = (i % 2 ? 1 : -1) * (9 + (i * 37 % 17));
    const double z = kRoadZ + i * 10.0;
    Put(trunk, bark, {x, 1.25, z});
    Put(crown, leaves, {x, 3.3, z});
    renderers += 2;
  }
  // Lamps glow through their material's emission and carry no Light component.
  for (int i = 0; i < 20; ++i)
    Put(box, lamp, {(i % 2 ? 6.0 : -6.0), 6, kRoadZ + 10 + i * 40.0}, {0.5, 0.12, 0.3});

  GameObject* player = CreateObject("player");
  player->transform().SetPosition({0, 0, kRoadZ + 2});
  player->AddComponent<Cruise>(40);
  for (double x : {-0.6, 0.6}) {
    GameObject* head = CreateObject("headlight", &player->transform());
    head->transform().SetLocalPosition({x, 0.8, 2});
    auto* l = head->AddComponent<Light>();
    l->type = LightType::Spot;
    l->range = 30;
    l->spotAngle = 50;
    l->intensity = 2;
    GameObject* brake = CreateObject("brakelight", &player->transform());
    brake->transform().SetLocalPosition({x, 0.8, -2.2});
    auto* b = brake->AddComponent<Light>();
    b->color = Color::Red();
    b->range = 4;
    b->intensity = 2;
  }
  // Being the player's child, the camera advances 220 over the 330 frames. The last tile is then
  // still 567 ahead, beyond the fog's end at 500; many more frames would need a longer road.
  GameObject* cam = CreateObject("camera", &player->transform());
  cam->SetTag("MainCamera");
  cam->transform().SetLocalPosition({0, 3.2, -9});
  cam->transform().SetLocalEulerAngles({12, 0, 0});
  cam->AddComponent<Camera>()->farClipPlane = 800;

  GameObject* sun = CreateObject("sun");
  sun->transform().SetEulerAngles({45, 30, 0});
  sun->AddComponent<Light>()->type = LightType::Directional;
  RenderSettings::SetFog(true);
  RenderSettings::SetFogDistances(60, 500);

  auto* smoke = Emitter({0.3, 0.4, kRoadZ - 0.5}, 60, BlendMode::Transparent, -0.05);
  smoke->transform().SetParent(&player->transform());
  auto* sparks = Emitter({-0.3, 0.1, kRoadZ - 0.5}, 150, BlendMode::Additive, 1);
  sparks->transform().SetParent(&player->transform());
}

Result RenderRoad() {
  Result r;
  game::GameOptions o;
  o.mode = game::GameMode::Bench;
  game::Game g = game::BuildGame(o);
  engine::RenderSystem* gfx = g.renderer;
  // Without a renderer the result carries the error and no samples; RunBench then prints zeros
  // with runs 0 and goes on to the next scenario.
  if (!gfx) {
    r.extra["error"] = g.error;
    return r;
  }
  // The engine moves into ctx here, so from now on it is reached through ctx.engine() and not
  // through g.
  engine::TestContext ctx(std::move(g.engine), 1.0 / 60.0);
  int renderers = 0;
  BuildScene(renderers);
  Canvas* canvas = UI::CreateCanvas("BenchCanvas");
  content::BuildWidgetGrid(&canvas->transform(), 60);
  ctx.StepFrames(30);  // uploads, particles up to strength
  std::vector<double> submit;
  for (int i = 0; i < 300; ++i) {
    const auto t0 = Clock::now();
    ctx.engine().Frame(1.0 / 60.0);
    const auto t1 = Clock::now();
    // Finish waits for the drawing, so t2 - t0 covers the whole frame and t1 - t0 only its
    // submission. Without the wait, unfinished drawing would spill into the next sample.
    gfx->Finish();
    const auto t2 = Clock::now();
    r.samples.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    submit.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // The game frame and the GL calls, before waiting for the (software) GPU to finish.
  r.extra["submit_median_ms"] = Median(submit);
  const engine::RenderStats& s = gfx->stats();
  r.extra["mesh_renderers"] = renderers + 20;
  r.extra["drawn"] = s.instances;
  r.extra["draw_calls"] = s.draw_calls;
  r.extra["batches"] = s.batches;
  r.extra["triangles"] = s.triangles;
  r.extra["lights"] = s.lights;
  r.extra["particles"] = s.particles;
  r.extra["widgets"] = 60;
  r.extra["size"] =
      std::to_string(gfx->drawableWidth()) + "x" + std::to_string(gfx->drawableHeight());
  return r;
}

}  // namespace

void RegisterRenderScenarios() {
  Register({"render", "ms",
            "offscreen 1280x720 frame: 600 mesh renderers + 20 emissive lamps, 2 particle "
            "emitters, 4 lights, sky and fog, far down the road, and 60 widgets",
            RenderRoad});
}

}  // namespace ts::bench
