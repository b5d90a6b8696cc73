// SPDX-License-Identifier: MIT
// An offscreen window on a headless game, for tests that look at drawn pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gfx/render_system.h"
#include "engine/testing/test_context.h"
#include "platform/render.h"

namespace ts::testing_gfx {

inline engine::RenderSystem* OpenOffscreen(engine::Engine& e, int w, int h, std::string& error) {
  engine::WindowOptions o;
  o.offscreen = true;
  o.vsync = false;
  o.width = w;
  o.height = h;
  return engine::AddRenderSystem(e, o, &error);
}

// Pixel at fractions of the picture, y measured from the top as on screen.
inline Color At(const Texture& pic, double fx, double fy_from_top) {
  const int x = static_cast<int>(fx * (pic.width() - 1) + 0.5);
  const int y = static_cast<int>((1 - fy_from_top) * (pic.height() - 1) + 0.5);
  return pic.GetPixel(x, y);
}

inline ::testing::AssertionResult Near(const Color& got, const Color& want, float tol) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
      std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
         << want.g << ", " << want.b << ") within " << tol;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    gfx_ = OpenOffscreen(ctx_.engine(), width_, height_, error);
    ASSERT_NE(gfx_, nullptr)
        << "offscreen OpenGL 3.3 is not available on this machine, so no pixel can be checked ("
        << error << "); install Mesa's llvmpipe (libgl1-mesa-dri) or run on a GPU";
  }

  // Runs `frames` frames and returns the picture of the last.
  std::shared_ptr<Texture> Draw(int frames = 1) {
    for (int i = 0; i + 1 < frames; ++i) ctx_.StepFrames(1);
    gfx_->CaptureNextFrame();
    ctx_.StepFrames(1);
    return gfx_->capture();
  }

  // A camera at `pos` looking along +z, tipped down by `pitch` degrees.
  Camera* AddCamera(const Vec3& pos, double pitch = 0, double fov = 60) {
    GameObject* o = CreateObject("camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles({pitch, 0, 0});
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }

  // A sky of one colour and no sun disc.
  static void PlainSky(Color c) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->zenithColor = sky->horizonColor = sky->groundColor = c;
    sky->sunSizeDegrees = 0;
    RenderSettings::SetSkybox(sky);
  }

  static MaterialPtr Unlit(Color c) {
    auto m = std::make_shared<Material>(c);
    m->lit = false;
    return m;
  }

  static GameObject* Put(MeshPtr mesh, MaterialPtr mat, const Vec3& pos,
                         const Vec3& scale = Vec3::One()) {
    GameObject* o = CreateObject("thing");
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
  }

  int width_ = 320, height_ = 180;
  engine::TestContext ctx_;
  engine::RenderSystem* gfx_ = nullptr;
};

}  // namespace ts::testing_gfx
