// SPDX-License-Identifier: MIT
// Repeatable grain for procedural textures and scenery placement, shared by the road builders.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace ts::content {

// Repeatable grain for procedural textures and scenery placement.
inline double Grain(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

// A 128x128 texture of `base` with grain of +-amount/2.
inline TexturePtr GrainTexture(Color base, float amount, std::uint32_t seed) {
  return Texture::Generate(128, 128, [=](double u, double v) {
    const auto g = static_cast<float>(
                       Grain(static_cast<int>(u * 128), static_cast<int>(v * 128), seed) - 0.5) *
                   amount;
    return Color(base.r + g, base.g + g, base.b + g);
  });
}

}  // namespace ts::content
