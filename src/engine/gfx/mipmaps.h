// SPDX-License-Identifier: MIT
// Texture uploads with their smaller levels worked out here rather than by glGenerateMipmap.
#pragma once

#include <cstdint>
#include <vector>

namespace ts::engine::gfx {

// The level below `rgba` (w x h, RGBA8): each texel the rounded mean of the 2 x 2 block above
// it (a 1-texel edge repeats where a side is odd or already 1); the new size goes in w and h.
std::vector<std::uint8_t> HalveLevel(const std::uint8_t* rgba, int& w, int& h);

// Uploads `rgba` as level 0 of the bound GL_TEXTURE_2D and every smaller level down to 1 x 1.
//
// The software rasteriser makes a texture's smaller levels by drawing into it, and a texture
// once drawn into stays marked as written by the finished batch of work that did it; every
// later frame that first samples it then flushes its own batch halfway and waits for it, about
// 1.2 ms of a 4 ms frame on 15 threads. Levels sent from here are never drawn into.
void UploadWithMipmaps(int w, int h, const std::uint8_t* rgba);

}  // namespace ts::engine::gfx
