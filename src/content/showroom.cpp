// SPDX-License-Identifier: MIT
// The showroom scene: road, verges, lamps and trees, three cars and a bike with their lights,
// exhaust smoke and wheel sparks, a beam from the bike's gun, sky and fog.
#include "content/showroom.h"

#include <cmath>
#include <cstdint>

#include "content/build_util.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/time.h"

namespace ts::content {

namespace {

// A bright core fading to the edges across the width, with streaks along the length.
TexturePtr BeamTexture() {
  // u runs along the beam and v across it.
  return Texture::Generate(64, 16, [](double u, double v) {
    // 1 on the centre line and 0 at both edges; v = 0.25 gives 0.5.
    const double across = 1 - std::abs(v - 0.5) * 2;
    // Swings between 0.5 and 1. Three whole waves fit the texture, so its ends match when it is
    // tiled along the line.
    const double streak = 0.75 + 0.25 * std::sin(u * 2 * kPi * 3);
    const auto k = static_cast<float>(std::pow(across, 1.5) * streak);
    // The squared term lifts red faster than the other channels near the core: k = 0.5 gives red
    // 0.39, while k = 1 gives 1.0. The edges thus stay bluish and the centre turns pale.
    return Color(0.55f * k + 0.45f * k * k, 0.85f * k, k, k);
  });
}

// Materials and meshes shared by every copy, so copies draw in one batch.
struct Kit {
  MeshPtr box = Mesh::Box();
  // One unit across and one long, so a wheel's scale reads directly as its diameter and width.
  MeshPtr wheel = Mesh::Cylinder(0.5, 1, 18);
  MeshPtr lens = Mesh::Box({0.35, 0.16, 0.05});
  MaterialPtr rubber = std::make_shared<Material>(Color(0.08f, 0.08f, 0.09f));
  MaterialPtr headlamp = Glow(Color(1.0f, 0.95f, 0.8f), 1.4f);
  MaterialPtr brakelamp = Glow(Color(0.9f, 0.05f, 0.04f), 1.2f);
};

// Also names the object after its type. `angle` matters for spot lights; the brake lights leave it
// at its default.
void AddLight(Transform* parent, LightType type, const Vec3& pos, const Vec3& euler, Color c,
              double intensity, double range, double angle = 30) {
  GameObject* o = CreateObject(type == LightType::Spot ? "Headlight" : "Brakelight", parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalEulerAngles(euler);
  Light* l = o->AddComponent<Light>();
  l->type = type;
  l->color = c;
  l->intensity = intensity;
  l->range = range;
  l->spotAngle = angle;
}

// The front of the car is its local +z end, so yaw 0 drives away from the camera and 180 comes
// towards it.
void Car(const Kit& kit, Transform* root, const char* name, const Vec3& pos, double yaw,
         Color paint, bool van) {
  GameObject* car = CreateObject(name, root);
  car->transform().SetLocalPosition(pos);
  car->transform().SetLocalEulerAngles({0, yaw, 0});
  Transform* t = &car->transform();
  const Color glass(0.16f, 0.2f, 0.26f);
  const double len = van ? 5.0 : 4.2, cab = van ? 3.6 : 2.0, h = van ? 1.5 : 0.6;
  // Lower body, cabin and windscreen become one mesh and so one part. The cabin's base is at 1.0,
  // the top of the lower body (0.65 + 0.35). The wedge is 0.6 deep, so its centre lies 0.3 beyond
  // the cabin's front face to touch it.
  auto body = Mesh::Combine({
      {kit.box, {0, 0.65, 0}, {}, {1.9, 0.7, len}},
      {kit.box,
       {0, 1.0 + h / 2, van ? -0.5 : -0.25},
       {},
       {1.7, h, cab},
       van ? Color::White() : glass},
      {Mesh::Wedge(),
       {0, 1.0 + h / 2, (van ? -0.5 : -0.25) + cab / 2 + 0.3},
       Quat::Euler(0, 180, 0),
       {1.7, h, 0.6},
       glass},
  });
  Part("Body", t, body, std::make_shared<Material>(paint), {});
  // Axles sit at a third of the length, ±1.39 for a 4.2 car. The height 0.38 is half the 0.76
  // diameter, which rests the wheels on the road, and the 90 degree roll turns the cylinder's axis
  // sideways.
  for (double x : {-0.9, 0.9})
    for (double z : {-len * 0.33, len * 0.33})
      Part("Wheel", t, kit.wheel, kit.rubber, {x, 0.38, z}, {0, 0, 90}, {0.76, 0.28, 0.76});
  for (double x : {-0.62, 0.62}) {
    Part("Headlamp", t, kit.lens, kit.headlamp, {x, 0.75, len / 2 + 0.01});
    // Placed just ahead of the lens and tipped 8 degrees down onto the road. Each car carries four
    // lights, two spots and two points, so the three cars add twelve to the scene.
    AddLight(t, LightType::Spot, {x, 0.75, len / 2 + 0.1}, {8, 0, 0}, Color(1, 0.95f, 0.82f), 2.2,
             28, 55);
    Part("Brakelamp", t, kit.lens, kit.brakelamp, {x, 0.8, -len / 2 - 0.01});
    AddLight(t, LightType::Point, {x, 0.8, -len / 2 - 0.3}, {}, Color(1, 0.1f, 0.05f), 1.6, 3.5);
  }
}

// Scrolls the beam's texture along it, as a firing beam does.
class BeamScroll : public Component {
 public:
  void LateUpdate() override {
    // The offset is computed from the clock rather than added up, so it does not depend on the
    // frame rate. This writes to the line's own material every frame.
    if (auto* line = gameObject().GetComponent<LineRenderer>())
      line->material().mainTextureOffset.x = -Time::time() * 3.0;
  }
};

// N switches day and night.
class ShowroomLook : public Component {
 public:
  void Update() override {
    if (Input::GetKeyDown(Key::N)) {
      night_ = !night_;
      SetShowroomNight(night_);
    }
  }

 private:
  // Has to agree with the SetShowroomNight(false) in BuildShowroom, or the first press of N would
  // change nothing.
  bool night_ = false;
};

// `beam_target` is in the showroom's own space.
void Bike(const Kit& kit, Transform* root, const Vec3& pos, const Vec3& beam_target) {
  GameObject* bike = CreateObject("Bike", root);
  bike->transform().SetLocalPosition(pos);
  Transform* t = &bike->transform();
  auto red = std::make_shared<Material>(Color(0.75f, 0.08f, 0.06f));
  auto suit = std::make_shared<Material>(Color(0.12f, 0.13f, 0.16f));
  for (double z : {-0.7, 0.7})
    Part("Wheel", t, kit.wheel, kit.rubber, {0, 0.33, z}, {0, 0, 90}, {0.66, 0.14, 0.66});
  Part("Frame", t, Mesh::Capsule(0.14, 1.5), red, {0, 0.66, 0}, {90, 0, 0});
  Part("Tank", t, kit.box, red, {0, 0.86, 0.2}, {-8, 0, 0}, {0.36, 0.28, 0.7});
  Part("Rider", t, Mesh::Capsule(0.2, 0.9), suit, {0, 1.3, -0.12}, {18, 0, 0});
  Part("Helmet", t, Mesh::Sphere(0.16), std::make_shared<Material>(Color(0.9f, 0.9f, 0.92f)),
       {0, 1.86, 0.04});
  Part("Gun", t, kit.box, suit, {0, 1.2, 0.55}, {}, {0.1, 0.1, 0.55});

  // Points backwards and slightly up. The small negative gravity lets the smoke rise, and each
  // puff grows fourfold while fading out: 0.3 becomes 1.2.
  GameObject* smoke = CreateObject("Exhaust", t);
  smoke->transform().SetLocalPosition({0.16, 0.42, -0.8});
  smoke->transform().SetLocalEulerAngles({-10, 180, 0});
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ps->rateOverTime = 24;
  ps->startLifetime = {1.2, 2.0};
  ps->startSpeed = {0.6, 1.4};
  ps->startSize = {0.18, 0.3};
  ps->endSizeFactor = 4;
  ps->startColor = Color(0.75f, 0.75f, 0.78f, 0.45f);
  ps->endColor = Color(1, 1, 1, 0);
  ps->gravityModifier = -0.04;
  ps->shapeAngle = 12;
  ps->shapeRadius = 0.04;
  auto puff = std::make_shared<Material>();
  puff->blend = BlendMode::Transparent;
  puff->lit = false;
  puff->SetMainTexture(Texture::Generate(32, 32, [](double u, double v) {
    // Distance from the centre, 1 at the middle of each side and about 1.41 in the corners, where
    // the clamp below keeps alpha from going negative. The square sprite therefore looks round.
    const double d = std::hypot(u - 0.5, v - 0.5) * 2;
    return Color(1, 1, 1, static_cast<float>(std::max(0.0, 1 - d)));
  }));
  ps->material = puff;

  GameObject* sparks = CreateObject("Sparks", t);
  sparks->transform().SetLocalPosition({0, 0.05, -0.95});
  sparks->transform().SetLocalEulerAngles({-35, 180, 0});
  auto* sp = sparks->AddComponent<ParticleSystem>();
  sp->rateOverTime = 140;
  sp->startLifetime = {0.5, 0.9};
  sp->startSpeed = {2.5, 5.5};
  sp->startSize = {0.05, 0.09};
  sp->startColor = Color(1.0f, 0.7f, 0.25f);
  sp->endColor = Color(1, 0.3f, 0.1f, 0);
  sp->gravityModifier = 1;
  sp->shapeAngle = 30;
  sp->shapeRadius = 0.05;
  // The sparks fall under full gravity and bounce on height 0, the level of the road surface.
  sp->collisionEnabled = true;
  sp->collideWithGround = true;
  sp->groundHeight = 0.0;
  sp->bounce = 0.35;

  // A child of the showroom rather than of the bike, because both end points are given in the
  // showroom's space.
  GameObject* beam = CreateObject("Beam", root);
  auto* line = beam->AddComponent<LineRenderer>();
  line->useWorldSpace = false;  // points in the showroom's own space, wherever it stands
  // Starts just past the muzzle: the gun is centred at 0.55 and is 0.55 long, so it ends at 0.825.
  line->positions = {pos + Vec3{0, 1.2, 0.85}, beam_target};
  line->startWidth = 0.3;
  line->endWidth = 0.22;
  line->textureMode = LineTextureMode::Tile;
  auto beam_mat = std::make_shared<Material>(Color(0.8f, 1.0f, 1.0f));
  beam_mat->blend = BlendMode::Additive;
  beam_mat->lit = false;
  beam_mat->SetMainTexture(BeamTexture());
  beam_mat->mainTextureScale = {0.5, 1};
  line->SetSharedMaterial(beam_mat);
  beam->AddComponent<BeamScroll>();
}

void Roadside(const Kit& kit, Transform* root, double length) {
  auto pole_mat = std::make_shared<Material>(Color(0.42f, 0.44f, 0.47f));
  auto lamp_mat = Glow(Color(1.0f, 0.86f, 0.55f), 1.5f);
  auto pole = Mesh::Cylinder(0.08, 6, 10);
  // With the 560 passed in, the lamps stand at 12, 52 and so on up to 532: 14 pairs.
  for (double z = 12; z < length; z += 40)
    for (double side : {-1.0, 1.0}) {
      Part("Lamppost", root, pole, pole_mat, {side * 6.4, 3, z});
      // Spans 5.3 to 6.4 from the centre, reaching from the pole inwards to hold the lamp above
      // the kerb.
      Part("Lamparm", root, kit.box, pole_mat, {side * 5.85, 5.95, z}, {}, {1.1, 0.08, 0.08});
      Part("Lamp", root, kit.box, lamp_mat, {side * 5.4, 5.88, z}, {}, {0.5, 0.12, 0.28});
    }
  auto trunk = Mesh::Cylinder(0.18, 2.4, 8);
  auto crown = Mesh::Sphere(1.4, 12, 8);
  auto bark = std::make_shared<Material>(Color(0.35f, 0.24f, 0.15f));
  auto leaves = std::make_shared<Material>(Color(0.18f, 0.42f, 0.16f));
  for (int i = 0; i < 40; ++i) {
    // Alternates sides, giving 20 trees to each.
    const double side = i % 2 == 0 ? -1 : 1;
    const double x = side * (10 + Grain(i, 1, 7) * 22);
    const double z = Grain(i, 2, 7) * length;
    const double s = 0.8 + Grain(i, 3, 7) * 0.7;
    // The height is scaled together with the trunk, so its foot stays on the ground at any size: s
    // = 1.5 gives a 3.6 trunk centred at 1.8.
    Part("Trunk", root, trunk, bark, {x, 1.2 * s, z}, {}, {s, s, s});
    Part("Crown", root, crown, leaves, {x, 3.1 * s, z}, {}, {s, s * 1.1, s});
  }
}

}  // namespace

void SetShowroomNight(bool night) {
  // May be null; sky, ambient light and fog are then still switched, and only the sun's tint is
  // skipped.
  Light* sun = RenderSettings::sun();
  if (night) {
    RenderSettings::SetAmbientLight(Color(0.07f, 0.08f, 0.13f));
    RenderSettings::SetSkybox(SkyMaterial::Night());
    RenderSettings::SetFogColor(Color::Bytes(20, 24, 42));
    RenderSettings::SetFogDistances(20, 260);
    if (sun) sun->color = Color(0.45f, 0.55f, 0.9f), sun->intensity = 0.2;
  } else {
    RenderSettings::SetAmbientLight(Color(0.42f, 0.45f, 0.52f));
    auto sky = SkyMaterial::Day();
    RenderSettings::SetSkybox(sky);
    // Fog in the sky's horizon colour lets the far end of the road melt into the sky instead of
    // ending in a visible edge.
    RenderSettings::SetFogColor(sky->horizonColor);
    RenderSettings::SetFogDistances(60, 480);
    if (sun) sun->color = Color(1.0f, 0.96f, 0.88f), sun->intensity = 0.95;
  }
  RenderSettings::SetFog(true);
}

void BuildShowroom(double road_z) {
  const double length = 600;
  Kit kit;
  GameObject* root = CreateObject("Showroom");
  // Everything else hangs below this root in local coordinates, so moving it moves the whole
  // showroom.
  root->transform().SetPosition({0, 0, road_z});
  root->AddComponent<ShowroomLook>();
  Transform* r = &root->transform();

  GameObject* cam = CreateObject("Main Camera", r);
  cam->SetTag("MainCamera");
  cam->transform().SetLocalPosition({0, 3.2, -9});
  cam->transform().SetLocalEulerAngles({12, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60;
  // Lies beyond the day fog's end at 480, so objects are fully fogged before the clip plane cuts
  // them.
  camera->farClipPlane = 700;

  GameObject* sun = CreateObject("Sun", r);
  sun->transform().SetLocalEulerAngles({45, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  // Must precede SetShowroomNight, which finds the light through RenderSettings to colour it.
  RenderSettings::SetSun(light);
  SetShowroomNight(false);

  // Road: asphalt, lane dashes, edge lines, kerbs, verges.
  auto asphalt = std::make_shared<Material>();
  asphalt->SetMainTexture(GrainTexture(Color(0.30f, 0.30f, 0.31f), 0.09f, 1));
  // Gives square tiles of 5 by 5 units: 10 / 2 across and 600 / 120 along.
  asphalt->mainTextureScale = {2, length / 5};
  // Centred at 270, so the road runs from -30 to 570 and passes under the camera at -9.
  Part("Road", r, Mesh::Plane(10, length, 8), asphalt, {0, 0, length / 2 - 30});
  auto paint = std::make_shared<Material>(Color(0.92f, 0.92f, 0.88f));
  auto dash = Mesh::Box({0.14, 0.02, 3.0});
  // Dashes of 3 with gaps of 6. The two rows split the 10 wide road into three equal lanes.
  for (double z = -28; z < length - 30; z += 9)
    for (double x : {-5.0 / 3, 5.0 / 3}) Part("Lanedash", r, dash, paint, {x, 0.01, z});
  for (double x : {-4.8, 4.8})
    Part("Edgeline", r, kit.box, paint, {x, 0.01, length / 2 - 30}, {}, {0.14, 0.02, length});
  auto kerb = std::make_shared<Material>(Color(0.62f, 0.6f, 0.57f));
  auto grass = std::make_shared<Material>();
  grass->SetMainTexture(GrainTexture(Color(0.26f, 0.45f, 0.2f), 0.16f, 2));
  grass->mainTextureScale = {50, length / 8};
  for (double side : {-1.0, 1.0}) {
    Part("Kerb", r, kit.box, kerb, {side * 5.2, 0.08, length / 2 - 30}, {}, {0.4, 0.16, length});
    // 400 wide and centred at 205.4, so the inner edge is at 5.4, exactly the kerb's outer edge.
    // It lies slightly below the road's level.
    Part("Verge", r, Mesh::Plane(400, length, 8), grass, {side * 205.4, -0.01, length / 2 - 30});
  }
  // Ends the scenery at 560, short of the road's end at 570.
  Roadside(kit, r, length - 40);

  Car(kit, r, "Sedan", {-3.3, 0, 9}, 0, Color(0.12f, 0.32f, 0.72f), false);
  Car(kit, r, "Oncoming", {0.2, 0, 26}, 180, Color(0.85f, 0.75f, 0.15f), false);
  Car(kit, r, "Van", {3.4, 0, 17}, 0, Color(0.9f, 0.9f, 0.9f), true);
  Bike(kit, r, {2.0, 0, -2.5}, {0.5, 1.1, 24});

  BuildShowroomPanel(*root);
}

}  // namespace ts::content
