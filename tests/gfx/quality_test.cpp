// SPDX-License-Identifier: MIT
// Graphics quality levels: a lower level draws the 3D picture with fewer pixels and a shorter
// reach, and the interface on top at the window's full resolution.
#include "engine/gfx/gl.h"
#include "platform/device.h"
#include "render_fixture.h"

namespace ts::testing_gfx {
namespace {

// Paints one column of pixels, one pixel wide, as a sharp interface edge would.
class Column : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Interface; }
  const char* name() const override { return "column"; }
  void DrawOverlay(int, int h) override {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 0, 1, h);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  int x = 101;
};

TEST_F(RenderTest, LowerLevelsDrawTheSceneSmallerAndShorterAndTheInterfaceInFull) {
  ctx_.engine().AddSystem(std::make_unique<Column>());
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  Put(Mesh::Box({4, 4, 1}), Unlit(Color::Green()), {0, 0, 20});
  Put(Mesh::Box({40, 40, 1}), Unlit(Color::Blue()), {0, 200, 700});  // far up ahead
  struct Case {
    int level;
    int scene_width, scene_height, drawn;
  };
  for (const Case c :
       {Case{2, 320, 180, 2}, Case{5, 320, 180, 2}, Case{1, 240, 135, 1}, Case{0, 160, 90, 1}}) {
    SCOPED_TRACE(c.level);
    Device::SetQualityLevel(c.level, false);
    auto pic = Draw();
    EXPECT_EQ(pic->width(), 320);
    EXPECT_EQ(gfx_->stats().scene_width, c.scene_width);
    EXPECT_EQ(gfx_->stats().scene_height, c.scene_height);
    EXPECT_EQ(gfx_->stats().instances, c.drawn);  // the far wall lies past 400 and 600
    EXPECT_TRUE(Near(At(*pic, 0.5, 0.5), Color::Green(), 0.01f));
    EXPECT_TRUE(Near(At(*pic, 0.5, 0.25), c.drawn == 2 ? Color::Blue() : Color::Black(), 0.01f));
    // The interface keeps its single-pixel column whatever size the scene was drawn at.
    EXPECT_TRUE(Near(pic->GetPixel(101, 90), Color(1, 0, 1), 0.01f));
    EXPECT_TRUE(Near(pic->GetPixel(100, 90), Color::Black(), 0.01f));
    EXPECT_TRUE(Near(pic->GetPixel(102, 90), Color::Black(), 0.01f));
  }
}

TEST_F(RenderTest, FogEndsWithinTheDrawDistanceSoNothingIsCutOffUnfaded) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  const Color fog(0.2f, 0.4f, 0.6f);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetFogDistances(100, 700);
  Put(Mesh::Box({200, 200, 1}), Unlit(Color::White()), {0, 0, 390});
  Device::SetQualityLevel(2, false);
  EXPECT_FALSE(Near(At(*Draw(), 0.5, 0.5), fog, 0.05f));  // half way into the scene's fog
  Device::SetQualityLevel(0, false);
  EXPECT_TRUE(Near(At(*Draw(), 0.5, 0.5), fog, 0.05f));  // all but gone 10 short of 400
}

}  // namespace
}  // namespace ts::testing_gfx
