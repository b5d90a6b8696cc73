// SPDX-License-Identifier: MIT
// How a surface looks: colour, main texture with tiling and offset, emission, blending.
// Renderers share a material until one asks for its own copy (Renderer::material()).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace ts {

enum class BlendMode {
  Opaque,       // writes depth; alpha ignored
  Transparent,  // alpha blended, drawn after opaque surfaces, far to near
  Additive,     // light-like: adds its colour (beams, sparks, glows)
};

class Material {
 public:
  Material() = default;
  explicit Material(Color c) : color(c) {}

  Color color = Color::White();
  // Added after lighting, so the surface glows at night (lamps, brake lights).
  Color emission = Color::Black();
  // Unlit surfaces show colour x texture whatever the lights (sky props, beams).
  bool lit = true;
  BlendMode blend = BlendMode::Opaque;

  // Can be replaced at run time (paint jobs, beam animation frames); null draws plain colour.
  const TexturePtr& mainTexture() const { return main_texture_; }
  void SetMainTexture(TexturePtr t) { main_texture_ = std::move(t); }
  // Texture coordinates are uv x scale + offset: tiling and scrolling.
  Vec2 mainTextureScale{1, 1};
  Vec2 mainTextureOffset{0, 0};

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

 private:
  TexturePtr main_texture_;
};

using MaterialPtr = std::shared_ptr<Material>;

// A procedural sky: a gradient from the horizon up to the zenith and down to the ground, a sun
// disc toward the scene's sun light, and stars for night looks.
struct SkyMaterial {
  Color zenithColor = Color::Bytes(58, 110, 190);
  Color horizonColor = Color::Bytes(178, 205, 230);
  Color groundColor = Color::Bytes(96, 100, 104);
  // Higher values keep the horizon colour closer to the horizon.
  double horizonSharpness = 2.0;
  Color sunColor = Color::Bytes(255, 244, 214);
  double sunSizeDegrees = 1.5;  // 0: no disc
  double starDensity = 0;       // fraction of the sky holding a star, 0 to 1
  Color starColor = Color::White();

  static std::shared_ptr<SkyMaterial> Day();
  static std::shared_ptr<SkyMaterial> Night();
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

}  // namespace ts
