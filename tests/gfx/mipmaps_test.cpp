// SPDX-License-Identifier: MIT
// Smaller texture levels are made on the processor: the box filter, and that a texture seen
// from far away samples them (a chain with a level missing would sample black).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/mipmaps.h"
#include "render_fixture.h"

namespace ts::testing_gfx {
namespace {

using engine::gfx::HalveLevel;

// One-channel pictures spread to RGBA, so a case reads as a small grid of numbers.
std::vector<std::uint8_t> Grey(const std::vector<int>& v) {
  std::vector<std::uint8_t> out;
  for (int x : v)
    for (int c = 0; c < 4; ++c) out.push_back(static_cast<std::uint8_t>(c == 3 ? 255 : x));
  return out;
}

TEST(Mipmaps, EachTexelIsTheRoundedMeanOfTheBlockAbove) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> in;
    int want_w, want_h;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"2x2 to one texel, rounded half up", 2, 2, {0, 1, 1, 1}, 1, 1, {1}},
      {"4x2 keeps left and right apart", 4, 2, {0, 0, 200, 200, 0, 0, 200, 200}, 2, 1, {0, 200}},
      {"an odd width repeats its last column", 3, 2, {10, 20, 90, 10, 20, 90}, 1, 1, {15}},
      {"a 1-wide column halves only its height", 1, 4, {0, 100, 50, 50}, 1, 2, {50, 50}},
      {"1x1 stays 1x1", 1, 1, {77}, 1, 1, {77}},
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    const std::vector<std::uint8_t> in = Grey(c.in);
    const std::vector<std::uint8_t> got = HalveLevel(in.data(), w, h);
    EXPECT_EQ(w, c.want_w) << c.what;
    EXPECT_EQ(h, c.want_h) << c.what;
    EXPECT_EQ(got, Grey(c.want)) << c.what;
  }
}

TEST_F(RenderTest, AFarCheckerShowsTheMeanOfItsCells) {
  AddCamera({0, 0, 0});
  PlainSky(Color::Black());
  // 1-texel cells of red and blue: near, a screen pixel covers a few texels of one colour
  // at most; far, every pixel samples a small level, which is their mean.
  auto checker = Texture::Checker(64, 64, Color::Red(), Color::Blue());
  auto mat = Unlit(Color::White());
  mat->SetMainTexture(checker);
  // A square 2 units wide, 200 ahead: about 1.5 pixels of a 320 x 180 picture, 64 texels.
  GameObject* quad = Put(Mesh::Plane(2, 2), mat, {0, 0, 200});
  quad->transform().SetEulerAngles({-90, 0, 0});
  quad->transform().SetLocalScale({6, 1, 6});  // about 9 pixels: still about 7 texels a pixel
  auto pic = Draw();
  const Color mid = At(*pic, 0.5, 0.5);
  EXPECT_TRUE(Near(mid, Color(0.5f, 0, 0.5f), 0.08f));
}

}  // namespace
}  // namespace ts::testing_gfx
