// SPDX-License-Identifier: MIT
// The drawing components' state in a headless run: nothing here needs a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/gfx_scene.h"
#include "engine/testing/test_context.h"
#include "platform/render.h"
#include "platform/scenes.h"

namespace ts {
namespace {

// Checks what the drawing components report with no window open, by reading state back and not
// pixels. Tests build objects under a fresh TestContext, then query RenderSettings, Camera and
// Screen, or look in the lists of engine::GfxScene that renderers and lights join and leave.
// Listed searches such a list by pointer identity and never follows the pointer, so it can still
// be asked about a destroyed component.
template <class T>
bool Listed(const std::vector<T*>& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(SceneLook, DefaultsNightLookAndResetOnSceneLoad) {
  engine::TestContext ctx;
  SceneManager::Register(5, "Plain", [] { CreateObject("plain"); });
  EXPECT_FALSE(RenderSettings::fog());
  ASSERT_TRUE(RenderSettings::skybox());
  // Remembered before any change, so the reset is compared with the real default and not a number
  // written here.
  const Color day_ambient = RenderSettings::ambientLight();

  // The race's night look: ambient, sky, fog colour and the sun's colour.
  GameObject* sun_obj = CreateObject("sun");
  Light* sun = sun_obj->AddComponent<Light>();
  sun->type = LightType::Directional;
  EXPECT_EQ(RenderSettings::sun(), sun);  // the first directional light when none is chosen
  auto night = SkyMaterial::Night();
  RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.2f));
  RenderSettings::SetSkybox(night);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color(0.05f, 0.05f, 0.1f));
  RenderSettings::SetFogDistances(10, 200);
  // The end, 20, lies before the start, 50, so the whole call is dropped and 10 to 200 stays in
  // force.
  RenderSettings::SetFogDistances(50, 20);  // no band: ignored
  EXPECT_EQ(RenderSettings::ambientLight(), Color(0.1f, 0.1f, 0.2f));
  EXPECT_EQ(RenderSettings::skybox(), night);
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogStartDistance(), 10);
  EXPECT_EQ(RenderSettings::fogEndDistance(), 200);

  // Loading must undo every look setting changed above. The sun goes with the old scene's objects
  // and Plain makes no light, so sun() ends up null.
  SceneManager::LoadScene("Plain");
  EXPECT_EQ(RenderSettings::ambientLight(), day_ambient);
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_NE(RenderSettings::skybox(), night);
  EXPECT_EQ(RenderSettings::sun(), nullptr);
}

TEST(Renderers, OwnMaterialIsCopiedOnceAndSharedOneStaysShared) {
  engine::TestContext ctx;
  auto paint = std::make_shared<Material>(Color::Red());
  auto* a = CreateObject("a")->AddComponent<MeshRenderer>(Mesh::Box(), paint);
  auto* b = CreateObject("b")->AddComponent<MeshRenderer>(Mesh::Box(), paint);
  auto stripes = Texture::Checker(4, 2, Color::White(), Color::Black());
  // The first material() call swaps the shared paint for a's own copy, and the next call finds
  // that copy again. Both edits so land on one object, and b keeps the paint as it was.
  a->material().SetMainTexture(stripes);  // a paint job on one vehicle
  a->material().color = Color::Blue();
  EXPECT_NE(a->sharedMaterial(), paint);
  EXPECT_EQ(a->sharedMaterial()->mainTexture(), stripes);
  EXPECT_EQ(&a->material(), a->sharedMaterial().get());  // copied once, not on every use
  EXPECT_EQ(b->sharedMaterial(), paint);
  EXPECT_EQ(paint->color, Color::Red());
  EXPECT_EQ(paint->mainTexture(), nullptr);
  b->sharedMaterial()->emission = Color::White();  // editing the shared one reaches its users
  EXPECT_EQ(paint->emission, Color::White());
}

TEST(Renderers, ListedOnlyWhileEnabledAndActive) {
  engine::TestContext ctx;
  auto& scene = engine::GfxScene::Get();
  GameObject* car = CreateObject("car");
  GameObject* body = CreateObject("body", &car->transform());
  // A renderer without a material still belongs in the list.
  auto* r = body->AddComponent<MeshRenderer>(Mesh::Box(), nullptr);
  auto* line = body->AddComponent<LineRenderer>();
  auto* light = body->AddComponent<Light>();
  EXPECT_TRUE(Listed(scene.meshes, r));
  EXPECT_TRUE(Listed(scene.lines, static_cast<LineRenderer*>(line)));
  r->SetEnabled(false);
  EXPECT_FALSE(Listed(scene.meshes, r));
  r->SetEnabled(true);
  // Only the parent is switched off. The components sit on the child, so being listed depends on
  // the whole chain of parents being active.
  car->SetActive(false);  // a pooled vehicle put away
  EXPECT_FALSE(Listed(scene.meshes, r));
  EXPECT_FALSE(Listed(scene.lights, light));
  car->SetActive(true);
  EXPECT_TRUE(Listed(scene.meshes, r));
  // The child and its components go with the car, and the lists must have dropped them when
  // Destroy returns, with no frame stepped between. From here the three pointers are only
  // compared, not dereferenced.
  Destroy(car);
  EXPECT_FALSE(Listed(scene.meshes, r));
  EXPECT_FALSE(Listed(scene.lines, static_cast<LineRenderer*>(line)));
  EXPECT_FALSE(Listed(scene.lights, light));
}

TEST(Cameras, MainCameraAndViewportPoints) {
  engine::TestContext ctx;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* low = CreateObject("low")->AddComponent<Camera>();
  auto* high = CreateObject("high")->AddComponent<Camera>();
  // Neither camera has the tag yet, so the greater depth decides.
  high->depth = 2;
  EXPECT_EQ(Camera::main(), high);
  GameObject* tagged = CreateObject("tagged");
  // The tag outranks depth: this camera is chosen although its depth is never raised above high's
  // 2.
  tagged->SetTag("MainCamera");
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  // A disabled camera is passed over even with the tag, and the choice falls back to depth.
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), high);
  (void)low;

  main->SetEnabled(true);
  // A million units out, neighbouring single precision values are 1/16 apart. The 1e-9 tolerances
  // below hold only if the projection works in doubles.
  tagged->transform().SetPosition({0, 0, 1e6});
  main->fieldOfView = 90;
  EXPECT_NEAR(main->aspect(), 1280.0 / 720.0, 1e-12);
  // Viewport x and y run from 0 to 1 across the view, with 0.5 at the centre; z is the distance
  // ahead in world units.
  Vec3 ahead = main->WorldToViewportPoint({0, 0, 1e6 + 10});
  EXPECT_NEAR(ahead.x, 0.5, 1e-9);
  EXPECT_NEAR(ahead.y, 0.5, 1e-9);
  EXPECT_NEAR(ahead.z, 10, 1e-9);
  // 45 degrees up is the top edge of a 90 degree view; right of centre by the aspect.
  EXPECT_NEAR(main->WorldToViewportPoint({0, 10, 1e6 + 10}).y, 1.0, 1e-9);
  // At distance 10 a 90 degree view reaches 10 * tan 45 = 10 units up, and 10 * 1280 / 720, about
  // 17.8 units, to the side.
  EXPECT_NEAR(main->WorldToViewportPoint({10 * main->aspect(), 0, 1e6 + 10}).x, 1.0, 1e-9);
  // The same point in pixels: viewport height 1.0 times the 720 rows of the headless screen.
  EXPECT_NEAR(main->WorldToScreenPoint({0, 10, 1e6 + 10}).y, 720, 1e-6);
  tagged->transform().SetEulerAngles({0, 90, 0});  // now looking along +x
  EXPECT_NEAR(main->WorldToViewportPoint({5, 0, 1e6}).z, 5, 1e-9);
}

TEST(Screen, HeadlessSizeAndFullScreenRequest) {
  engine::TestContext ctx;
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FALSE(Screen::fullScreen());
  // The new state reads back at once, while fullscreen_changed stays raised as a request, since no
  // window is here to take it up.
  Screen::SetFullScreen(true);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_TRUE(engine::GfxScene::Get().fullscreen_changed);
}

TEST(Lines, PositionsByIndex) {
  engine::TestContext ctx;
  auto* line = CreateObject("beam")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {0, 0, 25});
  line->SetPosition(5, {1, 1, 1});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vec3(0, 0, 25));
  // Reading past the end gives a zero vector; the ignored write to index 5 did not grow the line
  // either.
  EXPECT_EQ(line->GetPosition(7), Vec3());
  // A negative count empties the line.
  line->SetPositionCount(-3);
  EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
}  // namespace ts
