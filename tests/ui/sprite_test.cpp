// SPDX-License-Identifier: MIT
// Procedural shapes and PNG pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_dir.h"
#include "engine/log_capture.h"
#include "engine/ui/png.h"
#include "platform/sprite.h"

namespace ts::test {
namespace {

// Checks sprites by their RGBA bytes, four to a pixel with alpha last. Generated shapes are
// sampled for alpha at fractional positions, directional ones are compared whole with their
// neighbour after a quarter turn, and PNG pictures go through a real file that is written, read
// back and then cut short. Fractions keep the shape checks independent of the sprite's size; a
// fraction of 1.0 would index one past the last pixel, so it is clamped.
int AlphaAt(const Sprite& s, double fx, double fy) {  // fractions from the top-left
  const int x = std::clamp(static_cast<int>(fx * s.width()), 0, s.width() - 1);
  const int y = std::clamp(static_cast<int>(fy * s.height()), 0, s.height() - 1);
  return s.data()->rgba[(static_cast<std::size_t>(y) * s.width() + x) * 4 + 3];
}

// The picture turned a quarter clockwise.
std::vector<std::uint8_t> TurnClockwise(const std::vector<std::uint8_t>& px, int n) {
  // Works only on a square picture of n by n pixels. Each target pixel fetches its source: with n
  // = 3 the target's top right (x 2, y 0) reads row 0, column 0, so the old top left ends up
  // there.
  std::vector<std::uint8_t> out(px.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int c = 0; c < 4; ++c)
        out[(static_cast<std::size_t>(y) * n + x) * 4 + c] =
            px[(static_cast<std::size_t>(n - 1 - x) * n + y) * 4 + c];
  return out;
}

TEST(Shapes, FillWhatTheyNameAndLeaveTheRestClear) {
  const Sprite circle = Sprite::Shape(SpriteShape::Circle);
  EXPECT_EQ(AlphaAt(circle, 0.5, 0.5), 255);
  EXPECT_EQ(AlphaAt(circle, 0.02, 0.02), 0);
  const Sprite ring = Sprite::Shape(SpriteShape::Ring);
  EXPECT_EQ(AlphaAt(ring, 0.5, 0.5), 0);
  EXPECT_EQ(AlphaAt(ring, 0.5, 0.08), 255);
  const Sprite rounded = Sprite::Shape(SpriteShape::RoundedRect);
  EXPECT_EQ(rounded.border(), (SpriteBorder{16, 16, 16, 16}));
  EXPECT_EQ(AlphaAt(rounded, 0.5, 0.0), 255);  // straight edges are solid to the border
  EXPECT_EQ(AlphaAt(rounded, 0.0, 0.0), 0);    // the corner is cut
  // The edge is smooth: some pixels are partly covered.
  int partial = 0;
  // Starting at 3 and stepping by 4 visits just the alpha bytes.
  for (std::size_t i = 3; i < circle.data()->rgba.size(); i += 4)
    partial += circle.data()->rgba[i] > 0 && circle.data()->rgba[i] < 255;
  EXPECT_GT(partial, 20);
  // The same shape and size is one sprite.
  EXPECT_TRUE(Sprite::Shape(SpriteShape::Circle) == circle);
  // Size is part of a sprite's identity, so the same shape at 32 must not compare equal to the
  // default one.
  EXPECT_FALSE(Sprite::Shape(SpriteShape::Circle, 32) == circle);
}

TEST(Shapes, PointingShapesPointTheirWay) {
  // Upward ones: a tip at the top middle, clear top corners; a triangle has a wide base, an
  // arrow a narrow shaft.
  const Sprite tri = Sprite::Shape(SpriteShape::TriangleUp);
  EXPECT_GT(AlphaAt(tri, 0.5, 0.1), 128);
  EXPECT_EQ(AlphaAt(tri, 0.1, 0.1), 0);
  // The same point is tested on the arrow below with the opposite result; it is what tells a wide
  // base from a narrow shaft.
  EXPECT_GT(AlphaAt(tri, 0.1, 0.85), 128);
  const Sprite arrow = Sprite::Shape(SpriteShape::ArrowUp);
  EXPECT_GT(AlphaAt(arrow, 0.5, 0.06), 128);
  EXPECT_EQ(AlphaAt(arrow, 0.1, 0.1), 0);
  EXPECT_EQ(AlphaAt(arrow, 0.1, 0.85), 0);
  EXPECT_GT(AlphaAt(arrow, 0.5, 0.85), 128);
  // The other directions are the same picture turned.
  const SpriteShape families[][4] = {{SpriteShape::TriangleUp, SpriteShape::TriangleRight,
                                      SpriteShape::TriangleDown, SpriteShape::TriangleLeft},
                                     {SpriteShape::ArrowUp, SpriteShape::ArrowRight,
                                      SpriteShape::ArrowDown, SpriteShape::ArrowLeft}};
  for (const auto& f : families) {
    for (int i = 1; i < 4; ++i) {
      // Each direction is compared with the one before it, so the one-step tolerance does not add
      // up over three turns.
      const Sprite prev = Sprite::Shape(f[i - 1]), cur = Sprite::Shape(f[i]);
      const auto turned = TurnClockwise(prev.data()->rgba, prev.width());
      int worst = 0;  // rounding may differ by one step where an edge crosses a pixel centre
      // Runs over all four channels, and indexes cur by the length of turned, so a family's shapes
      // must share one default size.
      for (std::size_t k = 0; k < turned.size(); ++k)
        worst = std::max(worst, std::abs(int(turned[k]) - int(cur.data()->rgba[k])));
      EXPECT_LE(worst, 1) << cur.name();
    }
  }
}

TEST(Pictures, PngFilesRoundTripAndBadOnesAreReportedNotFatal) {
  const testing::ScratchDir scratch("ts-ui-sprite");
  const auto& dir = scratch.path();
  std::vector<std::uint8_t> px(3 * 2 * 4);
  // The 24 bytes run from 0 to 230 without wrapping. The first pixel is 0, 10, 20 with alpha 30,
  // so a loader that multiplied colour by alpha would fail the comparison.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 10);
  const std::string good = (dir / "good.png").string();
  ASSERT_TRUE(engine::ui::WritePng(good, 3, 2, px));
  const Sprite s = Sprite::LoadPng(good, {1, 0, 1, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(s.width(), 3);
  EXPECT_EQ(s.height(), 2);
  EXPECT_EQ(s.data()->rgba, px);
  EXPECT_EQ(s.border(), (SpriteBorder{1, 0, 1, 0}));

  std::ifstream in(good, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(Sprite::FromPngBytes("net", bytes));

  const std::string broken = (dir / "broken.png").string();
  {
    // The inner scope closes the stream, which puts the bytes on disk before any case loads the
    // file.
    std::ofstream out(broken, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), 30);  // header, then nothing
  }
  struct Case {
    const char* what;
    // Deferred so that the load runs while the log capture of its own case is alive.
    std::function<Sprite()> load;
    // Text the error must contain, so that a reader of the log can tell which picture failed.
    const char* names;
  } cases[] = {
      {"missing", [&] { return Sprite::LoadPng((dir / "none.png").string()); }, "none.png"},
      {"cut short", [&] { return Sprite::LoadPng(broken); }, "broken.png"},
      {"not a picture",
       [&] {
         const std::vector<std::uint8_t> junk(100, 7);
         return Sprite::FromPngBytes("advert", junk);
       },
       "advert"},
      {"empty", [&] { return Sprite::FromPngBytes("empty", {}); }, "empty"},
      {"wrong size", [&] { return Sprite::FromPixels("raw", 4, 4, std::vector<std::uint8_t>(10)); },
       "raw"},
  };
  for (const Case& k : cases) {
    // A fresh capture for each case, made before the load, keeps an earlier case's error from
    // satisfying this one.
    engine::LogCapture log;
    EXPECT_FALSE(k.load()) << k.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, k.names)) << k.what;
  }
}

}  // namespace
}  // namespace ts::test
