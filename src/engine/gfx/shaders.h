// SPDX-License-Identifier: MIT
// GLSL sources of the 3D passes. Positions reaching the GPU are relative to the camera, so
// they stay small (and precise in floats) however far down the road the camera is.
#pragma once

namespace ts::engine::gfx::shaders {

inline constexpr int kMaxLights = 8;

// Meshes and lines: per-vertex position, normal, uv, colour; per-instance the three rows of a
// camera-relative affine transform (constant attributes for a single, non-instanced draw).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Camera-facing particle quads, one instance per particle.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// A full-screen triangle at the far plane, coloured by the sky material.
extern const char* const kSkyVertex;
extern const char* const kSkyHead;  // the version line; TS_STARS follows it
extern const char* const kSkyFragment;

}  // namespace ts::engine::gfx::shaders
