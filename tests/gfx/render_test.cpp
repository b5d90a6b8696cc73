// SPDX-License-Identifier: MIT
// Pixels of offscreen frames: sky, road, lights, fog, textures, batching, interpolation.
#include <cmath>

#include "engine/gfx/gfx_scene.h"
#include "render_fixture.h"

namespace ts::testing_gfx {
namespace {

const Color kSky(0.2f, 0.5f, 0.9f);
const Color kRoad(0.3f, 0.3f, 0.3f);
// Two and a half steps of an 8-bit channel, which leaves room for rounding.
constexpr float kTol = 2.5f / 255;

// Tipped down 15 degrees with a 60-degree vertical view, the picture reaches from 15 degrees above
// the horizon to 45 below. The top sample therefore looks over the road's far end, and the bottom
// ones meet the road about 2 units ahead.
TEST_F(RenderTest, SkyNearTheTopRoadNearTheBottom) {
  AddCamera({0, 2, 0}, 15);
  PlainSky(kSky);
  Put(Mesh::Plane(40, 400), Unlit(kRoad), {0, 0, 190});
  auto pic = Draw();
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width(), 320);
  EXPECT_EQ(pic->height(), 180);
  EXPECT_TRUE(Near(At(*pic, 0.5, 0.02), kSky, kTol));
  EXPECT_TRUE(Near(At(*pic, 0.5, 0.97), kRoad, kTol));
  EXPECT_TRUE(Near(At(*pic, 0.05, 0.97), kRoad, kTol));
}

TEST_F(RenderTest, ClearColourWithoutSkyMaterialAndSolidCameras) {
  Camera* cam = AddCamera({0, 0, 0});
  // With no sky material the plain sky colour fills the background. A SolidColor camera then
  // ignores the sky and uses its own colour.
  RenderSettings::SetSkybox(nullptr);
  RenderSettings::SetSkyColor(Color(0.1f, 0.6f, 0.2f));
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color(0.1f, 0.6f, 0.2f), kTol));
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = Color(0.7f, 0.1f, 0.3f);
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color(0.7f, 0.1f, 0.3f), kTol));
}

TEST_F(RenderTest, SunAndAmbientLightLitSurfaces) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  Put(Mesh::Box({20, 20, 1}), std::make_shared<Material>(Color::White()), {0, 0, 10});
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color(0.2f, 0.2f, 0.2f), kTol));  // ambient only
  // Added after the first picture, so that one measured the ambient light alone.
  GameObject* sun = CreateObject("sun");
  // Shining the way the camera looks: straight onto the face it sees.
  sun->transform().SetEulerAngles({0, 0, 0});
  Light* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->color = Color(1, 0.5f, 0);
  l->intensity = 0.5;
  // Ambient plus sun on a white face met head on: 0.2 + 0.5 x (1, 0.5, 0) = (0.7, 0.45, 0.2).
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color(0.7f, 0.45f, 0.2f), kTol));
}

TEST_F(RenderTest, PointAndSpotLightsReachOnlyTheirRange) {
  AddCamera({0, 10, 0}, 90);  // straight down on a floor
  PlainSky(Color::Black());
  RenderSettings::SetAmbientLight(Color::Black());
  Put(Mesh::Plane(60, 60, 16), std::make_shared<Material>(Color::White()), {0, 0, 0});
  GameObject* lamp = CreateObject("brake light");
  lamp->transform().SetPosition({-4, 1, 0});
  Light* point = lamp->AddComponent<Light>();
  point->color = Color::Red();
  point->intensity = 2;
  // One unit above the floor, a range of 3 reaches about 2.8 along it. The lamp at x = -4 thus
  // stops near x = -1.2, short of the middle of the picture.
  point->range = 3;
  GameObject* head = CreateObject("headlight");
  head->transform().SetPosition({4, 4, 0});
  head->transform().SetEulerAngles({90, 0, 0});  // pointing down
  Light* spot = head->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->range = 10;
  spot->spotAngle = 30;
  auto pic = Draw();
  // Screen x runs along world +x, screen up along world +z when looking down.
  const double left = 0.5 - 4 / (10 * std::tan(30 * kDeg2Rad) * 320.0 / 180.0) / 2;
  // From 10 up the view is about 10.3 units wide to each side, so x = -4 falls at 0.305 of the
  // width and x = 4 at 0.695.
  const double right = 1 - left;
  const Color under_point = At(*pic, left, 0.5);
  EXPECT_GT(under_point.r, 0.5f);
  EXPECT_LT(under_point.g, 0.05f);
  const Color under_spot = At(*pic, right, 0.5);
  EXPECT_GT(under_spot.r, 0.3f);
  // The spot keeps its default colour, so equal red and blue also show that none of the red lamp's
  // light reaches here.
  EXPECT_NEAR(under_spot.r, under_spot.b, 0.02f);
  EXPECT_TRUE(Near(At(*pic, 0.5, 0.5), Color::Black(), kTol));     // between them: dark
  // About 5.2 units along the floor from the middle of the spot's pool.
  EXPECT_TRUE(Near(At(*pic, right, 0.05), Color::Black(), kTol));  // outside the cone
  EXPECT_EQ(gfx_->stats().lights, 2);
  point->intensity = -0.1;  // a fading flame light dips below zero: lights nothing
  EXPECT_TRUE(Near(At(*Draw(), left, 0.5), Color::Black(), kTol));
}

TEST_F(RenderTest, FogTakesFarSurfacesAndAdditiveOnesFadeToNothing) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  const Color fog(0.1f, 0.8f, 0.3f);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetFogDistances(10, 50);
  Put(Mesh::Box({4, 4, 1}), Unlit(Color::White()), {-3, 0, 30});  // half way into the fog
  Put(Mesh::Box({4, 4, 1}), Unlit(Color::White()), {3, 0, 80});   // beyond its end
  auto glow = Unlit(Color::White());
  // Additive surfaces add to what is behind them. Blending one towards the fog colour would leave
  // a bright square on the black sky, so it has to fade to black instead.
  glow->blend = BlendMode::Additive;
  Put(Mesh::Box({2, 2, 1}), glow, {0, 4, 80});
  auto pic = Draw();
  // The box's near face is at 29.5, which is (29.5 - 10) / 40, or about 0.49 of the way into the
  // fog; the tolerance of 0.02 covers the difference from one half.
  const Color half = Lerp(Color::White(), fog, 0.5);
  EXPECT_TRUE(
      Near(At(*pic, 0.5 - 3 / (30 * std::tan(30 * kDeg2Rad) * 16 / 9.0) / 2, 0.5), half, 0.02f));
  EXPECT_TRUE(
      Near(At(*pic, 0.5 + 3 / (80 * std::tan(30 * kDeg2Rad) * 16 / 9.0) / 2, 0.5), fog, kTol));
  EXPECT_TRUE(
      Near(At(*pic, 0.5, 0.5 - 4 / (80 * std::tan(30 * kDeg2Rad)) / 2), Color::Black(), kTol));
}

TEST_F(RenderTest, ALampShadesOnlyTheSectionsOfAMeshItReachesAndTheLookStays) {
  AddCamera({0, 30, 0}, 90);  // straight down on a floor
  PlainSky(Color::Black());
  RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f));
  auto floor_mat = std::make_shared<Material>(Color::White());
  auto whole = Mesh::Plane(60, 60, 6, 6);  // faces of 10 by 10
  GameObject* floor = Put(whole, floor_mat, {0, 0, 0});
  GameObject* lamp = CreateObject("lamp");
  lamp->transform().SetPosition({5, 1, 5});  // over the middle of one face
  Light* point = lamp->AddComponent<Light>();
  point->color = Color::Red();
  point->intensity = 2;
  point->range = 2;
  auto before = Draw();
  EXPECT_EQ(gfx_->stats().lamp_triangles, 72);  // one mesh: the lamp shades all of it
  auto split = Mesh::Plane(60, 60, 6, 6);
  split->SetSections(2);
  floor->GetComponent<MeshRenderer>()->SetMesh(split);
  auto after = Draw();
  EXPECT_EQ(gfx_->stats().lamp_triangles, 2);  // only the face under the lamp
  EXPECT_EQ(gfx_->stats().triangles, 72);
  const double under = 0.5 + 5 / (30 * std::tan(30 * kDeg2Rad) * 16 / 9.0) / 2;
  EXPECT_GT(At(*after, under, 0.5 - 5 / (30 * std::tan(30 * kDeg2Rad)) / 2).r, 0.5f);
  for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9})
    for (double fy : {0.1, 0.3, 0.5, 0.7, 0.9})
      EXPECT_TRUE(Near(At(*after, fx, fy), At(*before, fx, fy), kTol)) << fx << " " << fy;
  // A section out of view is not drawn at all.
  floor->transform().SetPosition({50, 0, 0});
  Draw();
  EXPECT_LT(gfx_->stats().triangles, 72);
}

TEST_F(RenderTest, AMeshLetGoAfterUploadIsStillDrawnFromTheRenderersCopy) {
  AddCamera({0, 0, -10});
  PlainSky(Color::Black());
  auto box = Mesh::Box({4, 4, 4});
  box->ReleaseAfterUpload();
  Put(box, Unlit(Color::Red()), {0, 0, 0});
  ASSERT_EQ(box->vertices().size(), 24u);  // kept until the renderer has its copy
  auto first = Draw();
  EXPECT_TRUE(box->vertices().empty());
  EXPECT_TRUE(box->indices().empty());
  EXPECT_EQ(box->indexCount(), 36u);
  EXPECT_EQ(box->triangleCount(), 12u);
  for (int frame = 0; frame < 2; ++frame) {
    auto pic = Draw();
    EXPECT_TRUE(Near(At(*pic, 0.5, 0.5), Color::Red(), kTol)) << frame;
    EXPECT_EQ(gfx_->stats().triangles, 12) << frame;
  }
  EXPECT_TRUE(Near(At(*first, 0.5, 0.5), Color::Red(), kTol));
}

// Fog is worked out at the vertices of what is small for its distance and per pixel on the
// rest; either way a surface at a distance keeps the share of its colour the fog leaves it.
TEST_F(RenderTest, FogTakesItsShareByDistanceOnSmallAndHugeFaces) {
  AddCamera({0, 2, 0});
  PlainSky(Color::Black());
  const Color fog(0.1f, 0.8f, 0.3f);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetFogDistances(10, 100);
  // One face 2000 long under the camera, as a test track's asphalt is: its far corners lie in
  // full fog, where the ground 20 ahead keeps most of its colour.
  Put(Mesh::Plane(200, 2000, 1), Unlit(Color::White()), {0, 0, 0});
  const double ahead = 20, dist = std::hypot(ahead, 2.0);
  const double ground_y = 0.5 + (2 / ahead) / std::tan(30 * kDeg2Rad) / 2;
  auto pic = Draw();
  EXPECT_TRUE(Near(At(*pic, 0.5, ground_y), Lerp(fog, Color::White(), (100 - dist) / 90), 0.02f));
  // Small boxes level with the camera across the fog's span.
  struct Case {
    double z;
    double keep;
  };
  GameObject* box = Put(Mesh::Box({1, 1, 0.2}), Unlit(Color::White()), {});
  for (const Case& c : {Case{15, 85.0 / 90}, Case{40, 60.0 / 90}, Case{70, 30.0 / 90}}) {
    box->transform().SetPosition({0, 2, c.z - 0.1});  // its face toward the camera at z
    EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Lerp(fog, Color::White(), c.keep), 0.02f)) << c.z;
  }
}

TEST_F(RenderTest, EmissionGlowsInTheDark) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  // No ambient and no lights: a white surface must come out black, so what shows later is emission
  // alone.
  RenderSettings::SetAmbientLight(Color::Black());
  auto lamp = std::make_shared<Material>(Color::White());
  GameObject* o = Put(Mesh::Box({10, 10, 1}), lamp, {0, 0, 10});
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color::Black(), kTol));
  o->GetComponent<MeshRenderer>()->material().emission = Color(0.9f, 0.2f, 0.1f);
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color(0.9f, 0.2f, 0.1f), kTol));
}

TEST_F(RenderTest, MainTextureCanBeReplacedAndRepaintedAtRunTime) {
  AddCamera({0, 0, 0});
  auto mat = Unlit(Color::White());
  // The first picture puts the red texture to use before it is swapped, so a stale one would show
  // up as red in the next.
  mat->SetMainTexture(Texture::Solid(Color::Red()));
  Put(Mesh::Box({10, 10, 1}), mat, {0, 0, 10});
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color::Red(), kTol));
  auto blue = Texture::Solid(Color::Blue());
  mat->SetMainTexture(blue);
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color::Blue(), kTol));
  blue->SetPixel(0, 0, Color::Yellow());  // the same texture edited: uploaded again
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color::Yellow(), kTol));
  // A scale of zero sends the whole face to one point of the texture. The material's colour
  // multiplies the sample, giving half yellow.
  mat->mainTextureScale = {0, 0};  // any tiling still samples the texture
  mat->color = Color(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), Color::Yellow() * 0.5f, kTol));
}

// An object whose transform sits far off screen while a stand-in physics system says it is
// half way between its last two steps, in the middle of the view.
class FakePhysics : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Physics; }
  const char* name() const override { return "fake physics"; }
  bool InterpolatedPose(const GameObject& o, double alpha, Vec3& pos, Quat& rot) const override {
    if (&o != body) return false;
    last_alpha = alpha;
    pos = Lerp(Vec3{-4, 0, 10}, Vec3{4, 0, 10}, alpha);
    rot = Quat::Identity();
    return true;
  }
  const GameObject* body = nullptr;
  mutable double last_alpha = -1;
};

TEST_F(RenderTest, BodiesMovedByPhysicsAreDrawnBetweenSteps) {
  auto phys = std::make_unique<FakePhysics>();
  // Taken before the move, as the engine owns the system afterwards.
  FakePhysics* fake = phys.get();
  ctx_.engine().AddSystem(std::move(phys));
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  GameObject* body = CreateObject("body");
  // Far off to the right: were the plain transform used for drawing, nothing green would be in
  // view.
  body->transform().SetPosition({100, 0, 10});
  fake->body = body;
  // The mesh is on the child, which physics knows nothing about, so the interpolated pose has to
  // carry down from the parent.
  GameObject* child = CreateObject("paint", &body->transform());
  child->transform().SetLocalPosition({0, 2, 0});  // follows its body
  child->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), Unlit(Color::Green()));
  ctx_.SetFrameDt(0.03);  // game time 0.03, last step at 0.02: half way to the next
  auto pic = Draw();
  EXPECT_NEAR(fake->last_alpha, 0.5, 1e-9);
  // 2 units up at distance 10, where the view reaches 5.77 up, is 0.327 from the top.
  const double up = 0.5 - 2 / (10 * std::tan(30 * kDeg2Rad)) / 2;
  EXPECT_TRUE(Near(At(*pic, 0.5, up), Color::Green(), kTol));
}

TEST_F(RenderTest, IdenticalObjectsShareOneInstancedDraw) {
  AddCamera({0, 40, -30}, 45);
  auto box = Mesh::Box({0.8, 0.8, 0.8});
  auto grey = std::make_shared<Material>(Color::Gray());
  // 30 columns by 20 rows; i / 30 is an integer division and gives the row. All share the same
  // mesh and material objects, which lets them go in one batch.
  for (int i = 0; i < 600; ++i) Put(box, grey, {(i % 30) - 14.5, 0, (i / 30) * 1.5});
  Draw();
  EXPECT_EQ(gfx_->stats().instances, 600);
  EXPECT_EQ(gfx_->stats().batches, 1);
  EXPECT_LE(gfx_->stats().draw_calls, 2);  // the batch and the sky
  EXPECT_EQ(gfx_->stats().triangles, 600 * 12);
  // A second material makes a second batch, not 300 more draws.
  auto red = std::make_shared<Material>(Color::Red());
  // Columns 0 to 14 lie left of zero, so 300 boxes turn red and 300 stay grey.
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (r->gameObject().transform().position().x < 0) r->SetSharedMaterial(red);
  Draw();
  EXPECT_EQ(gfx_->stats().batches, 2);
}

TEST_F(RenderTest, CullsWhatIsOutOfViewAndThinsWhatIsFarAway) {
  AddCamera({0, 0, 0});
  auto ball = Mesh::Sphere(1, 24, 16);
  auto mat = std::make_shared<Material>();
  Put(ball, mat, {0, 0, -10});   // behind
  Put(ball, mat, {0, 0, 5000});  // past the far plane
  Draw();
  // Culled objects are counted but must not appear among the instances.
  EXPECT_EQ(gfx_->stats().culled, 2);
  EXPECT_EQ(gfx_->stats().instances, 0);
  Put(ball, mat, {0, 0, 5});
  Draw();
  const long long near_tris = gfx_->stats().triangles;
  EXPECT_EQ(near_tris, static_cast<long long>(ball->triangleCount()));
  // Relies on the ball added last being last in the list. Moving another would leave the near one
  // drawn in full and fail the check below.
  FindObjectsOfType<MeshRenderer>().back()->transform().SetPosition({0, 0, 400});
  Draw();
  // Above zero shows that the far ball is thinned, not culled.
  EXPECT_GT(gfx_->stats().triangles, 0);
  EXPECT_LT(gfx_->stats().triangles, near_tris / 2);
}

TEST_F(RenderTest, LinesStretchOrTileTheirTexture) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  auto halves = Texture::Generate(
      2, 1, [](double u, double) { return u < 0.5 ? Color::Red() : Color::Blue(); });
  // Without blending between the two texels, the change from red to blue stays sharp and samples
  // give pure colours.
  halves->filterMode = TextureFilter::Point;
  auto mat = Unlit(Color::White());
  mat->SetMainTexture(halves);
  auto* line = CreateObject("beam")->AddComponent<LineRenderer>();
  line->positions = {{-4, 0, 10}, {4, 0, 10}};
  line->startWidth = line->endWidth = 0.5;
  line->SetSharedMaterial(mat);
  // Quarter points of the line across the screen.
  const double span = 4 / (10 * std::tan(30 * kDeg2Rad) * 16 / 9.0) / 2;
  // span is half the line's length on screen, about 0.195 of the width. q1 lies an eighth of the
  // way along the line and q3 five eighths, one inside each half of the texture.
  const double q1 = 0.5 - span * 0.75, q3 = 0.5 + span * 0.25;
  auto pic = Draw();
  EXPECT_TRUE(Near(At(*pic, q1, 0.5), Color::Red(), kTol));    // first half of the texture
  EXPECT_TRUE(Near(At(*pic, q3, 0.5), Color::Blue(), kTol));   // second half
  // About 2.3 units above a ribbon that reaches only 0.25 from its middle.
  EXPECT_TRUE(Near(At(*pic, q1, 0.3), Color::Black(), kTol));  // off the ribbon
  line->textureMode = LineTextureMode::Tile;  // once per world unit: 8 repeats over 8 units
  pic = Draw();
  // One world unit on screen, since span covers 4. Each repeat is red in its first half and blue
  // in its second.
  const double unit = span / 4;
  EXPECT_TRUE(Near(At(*pic, 0.5 - span + unit * 0.25, 0.5), Color::Red(), kTol));
  EXPECT_TRUE(Near(At(*pic, 0.5 - span + unit * 0.75, 0.5), Color::Blue(), kTol));
  // Red again in the second repeat. Stretched over the line, the texture would be red at all three
  // samples.
  EXPECT_TRUE(Near(At(*pic, 0.5 - span + unit * 1.25, 0.5), Color::Red(), kTol));
  EXPECT_EQ(gfx_->stats().lines, 1);
}

TEST_F(RenderTest, ParticlesShowAsCameraFacingSprites) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  GameObject* fx = CreateObject("blast");
  fx->transform().SetPosition({0, 0, 10});
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Only the Emit below makes a particle, and with no speed and no radius it stays at the emitter,
  // in the middle of the view.
  ps->rateOverTime = 0;
  ps->startSpeed = 0;
  ps->shapeRadius = 0;
  ps->startSize = 2;
  ps->startLifetime = 10;
  ps->startColor = Color(1, 0.5f, 0);
  ps->Emit(1);
  auto pic = Draw();
  EXPECT_EQ(gfx_->stats().particles, 1);
  const Color centre = At(*pic, 0.5, 0.5);
  EXPECT_GT(centre.r, 0.8f);  // a soft dot, brightest in the middle
  // Half the measured red, not a fixed value: the soft dot scales both channels alike, so the
  // ratio of startColor holds.
  EXPECT_NEAR(centre.g, centre.r * 0.5f, 0.05f);
  // About 4.6 units above the centre, well outside a sprite 2 units across.
  EXPECT_TRUE(Near(At(*pic, 0.5, 0.1), Color::Black(), kTol));
}

// The player's bike behind a lorry: a silhouette shows through the lorry where the bike is,
// the lorry alone elsewhere, and where nothing stands in front the bike looks as ever.
TEST_F(RenderTest, WhatShowsThroughOccludersIsASilhouetteBehindWhatHidesIt) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  const Color wall(0.1f, 0.3f, 0.8f), bike(0.9f, 0.1f, 0.1f);
  Put(Mesh::Box({4, 20, 1}), Unlit(wall), {-2, 0, 5});  // hides the bike's left half
  GameObject* b = Put(Mesh::Box({4, 2, 1}), Unlit(bike), {0, 0, 10});
  b->GetComponent<MeshRenderer>()->showThroughOccluders = true;
  std::shared_ptr<Texture> pic = Draw();
  const Color hidden = At(*pic, 0.46, 0.5), open = At(*pic, 0.54, 0.5), beside = At(*pic, 0.4, 0.3);
  EXPECT_TRUE(Near(open, bike, kTol)) << "the bike where nothing hides it";
  EXPECT_TRUE(Near(beside, wall, kTol)) << "the lorry where the bike is not behind it";
  EXPECT_FALSE(Near(hidden, wall, 0.1f)) << "the lorry hides the bike";
  EXPECT_GT(hidden.r, wall.r + 0.2f) << "the silhouette's warm tint over the lorry";
  // Without the flag the lorry hides it outright.
  b->GetComponent<MeshRenderer>()->showThroughOccluders = false;
  EXPECT_TRUE(Near(At(*Draw(), 0.46, 0.5), wall, kTol));
}

}  // namespace
}  // namespace ts::testing_gfx
