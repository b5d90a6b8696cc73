// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/log_capture.h"
#include "platform/texture.h"

namespace ts {
namespace {

// Checks textures in memory and on their way through PNG files: saving, loading, decoding from
// bytes, and the handling of bad input. Tests that need a file save to a TempPath name, which
// carries the process id to keep parallel runs apart, and remove it afterwards. Failures are
// expected as null or false, with LogCapture holding the error text.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("ts_gfx_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(Texture, PngRoundTripKeepsPixelsAndOrientation) {
  Texture t(3, 2);
  t.SetPixel(0, 0, Color::Red());  // bottom left
  t.SetPixel(2, 0, Color(0, 1, 0, 0.5f));
  t.SetPixel(1, 1, Color::Blue());  // top middle
  const std::string path = TempPath("round.png");
  ASSERT_TRUE(t.SavePNG(path));

  // The file's first row is the top of the picture.
  png_image raw;
  std::memset(&raw, 0, sizeof raw);
  // libpng's simplified reader needs a zeroed struct with its version set before the first call.
  raw.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&raw, path.c_str()));
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  raw.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rows(PNG_IMAGE_SIZE(raw));
  ASSERT_TRUE(png_image_finish_read(&raw, nullptr, rows.data(), 0, nullptr));
  // Rows are 3 pixels of 4 bytes. Byte 1 * 4 + 2 = 6 is the blue of the top middle pixel, and byte
  // 3 * 4 = 12 is the red that was set at row 0, now in the last row.
  EXPECT_EQ(rows[1 * 4 + 2], 255);          // top row, middle pixel: blue
  EXPECT_EQ(rows[3 * 4 + 0 * 4 + 0], 255);  // second row, first pixel: red

  auto back = Texture::LoadPNG(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->pixels(), t.pixels());
  std::filesystem::remove(path);
}

TEST(Texture, UnreadablePicturesGiveNullAndAnError) {
  // Made before the failing calls so that it catches their messages.
  engine::LogCapture log;
  EXPECT_EQ(Texture::LoadPNG(TempPath("missing.png")), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.png"));
  const char junk[] = "definitely not a PNG file";
  // The last argument is the name the error message gives the picture, as there is no path to
  // show.
  EXPECT_EQ(Texture::DecodePNG(junk, sizeof junk, "advert picture"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "advert picture"));
  EXPECT_EQ(Texture::DecodePNG(nullptr, 0, "empty download"), nullptr);
  // A PNG cut short after its header.
  Texture t(8, 8, Color::Red());
  const std::string path = TempPath("cut.png");
  ASSERT_TRUE(t.SavePNG(path));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  // The signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 into the next chunk:
  // the size is readable but the pixels are not.
  EXPECT_EQ(Texture::DecodePNG(bytes.data(), 40, "cut picture"), nullptr);
  EXPECT_FALSE(Texture(2, 2).SavePNG("/nonexistent-dir/x.png"));
}

TEST(Texture, DecodesFromMemory) {
  Texture t(4, 4, Color::Bytes(10, 20, 30));
  const std::string path = TempPath("mem.png");
  ASSERT_TRUE(t.SavePNG(path));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  auto back = Texture::DecodePNG(bytes.data(), bytes.size(), "download");
  ASSERT_TRUE(back);
  const Color c = back->GetPixel(3, 3);
  EXPECT_NEAR(c.g, 20 / 255.0, 1e-6);
}

TEST(Texture, PixelsEditsAndProceduralPatterns) {
  auto checker = Texture::Checker(8, 2, Color::White(), Color::Black());
  // Two cells across 8 pixels are 4 pixels each, so x = 4 starts the next cell, and a step in both
  // directions returns to the first colour.
  EXPECT_EQ(checker->GetPixel(0, 0), Color::White());
  EXPECT_EQ(checker->GetPixel(4, 0), Color::Black());
  EXPECT_EQ(checker->GetPixel(4, 4), Color::White());
  // The version grows with a real edit, so a write that was ignored must leave it alone.
  const auto v = checker->version();
  checker->SetPixel(100, 0, Color::Red());  // outside: ignored
  EXPECT_EQ(checker->version(), v);
  checker->SetPixel(1, 1, Color::Red());
  EXPECT_GT(checker->version(), v);
  EXPECT_EQ(checker->GetPixel(-5, 1), checker->GetPixel(0, 1));  // reads clamp to the edge

  auto ramp =
      Texture::Generate(4, 1, [](double u, double) { return Color(static_cast<float>(u), 0, 0); });
  // Pixel x is sampled at (x + 0.5) / 4, giving 0.125 and 0.875. The tolerance leaves room for
  // rounding to bytes.
  EXPECT_NEAR(ramp->GetPixel(0, 0).r, 0.125, 0.01);  // pixel centres
  EXPECT_NEAR(ramp->GetPixel(3, 0).r, 0.875, 0.01);

  engine::LogCapture log;
  Texture t(2, 2);
  // A 3 x 3 picture needs 36 bytes. With 5 the call is refused as a whole, and the old size stays.
  t.SetPixels(3, 3, std::vector<std::uint8_t>(5));
  EXPECT_EQ(t.width(), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPixels"));
}

}  // namespace
}  // namespace ts
