// SPDX-License-Identifier: MIT
// What each graphics quality level (Device::qualityLevel, 0 and up) draws. The window's
// renderer reads the level every frame, so a settings page changes it by calling
// Device::SetQualityLevel and the next frame follows; the interface is always drawn at the
// window's full resolution, whatever the level.
#pragma once

#include <algorithm>

namespace ts::engine::gfx {

struct QualityLevel {
  // The 3D picture is drawn at this fraction of the window's width and height, then stretched
  // (bilinear) to the window: the software rasteriser's cost follows the pixels it shades.
  double render_scale = 1;
  // World units: nothing farther is drawn, and fog ends there at the latest so that what is cut
  // off has faded out first. 0 keeps the camera's own far plane and the scene's fog.
  double draw_distance = 0;
  // Share of each particle system's live particles that is drawn, from 0 to 1.
  double particle_share = 1;
};

// The highest level with its own look (today's full picture); levels above it draw as it does.
inline constexpr int kTopQuality = 2;

// Level 0 is what devices with 2048 MB or less get: half the pixels across and down, a draw
// distance of 400 and half the particles. Level 1 sits between; level 2 is the full picture.
inline QualityLevel QualityFor(int level) {
  switch (std::clamp(level, 0, kTopQuality)) {
    case 0:
      return {0.5, 400, 0.5};
    case 1:
      return {0.75, 600, 1};
    default:
      return {};
  }
}

}  // namespace ts::engine::gfx
