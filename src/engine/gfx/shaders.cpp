// SPDX-License-Identifier: MIT
#include "engine/gfx/shaders.h"

namespace ts::engine::gfx::shaders {

// Fog is linear in distance from the camera (the origin of camera-relative space).
#define TS_FOG_GLSL                                                         \
  "uniform vec4 u_fog_color;  // rgb, a = 1 when fog is on\n"               \
  "uniform vec2 u_fog_range;  // end, 1 / (end - start)\n"                  \
  "vec3 ApplyFog(vec3 rgb, vec3 pos) {\n"                                   \
  "  if (u_fog_color.a < 0.5) return rgb;\n"                                \
  "  float keep = clamp((u_fog_range.x - length(pos)) * u_fog_range.y, 0.0, 1.0);\n" \
  "  return mix(u_fog_color.rgb, rgb, keep);\n"                             \
  "}\n"

// The surface program comes in variants (see SurfaceVariant): the software rasteriser runs
// both sides of a branch for every pixel, even one a uniform decides, so a texture sample or a
// light loop a material does not need costs it nothing only when it is not compiled in.
//
// It also interpolates every varying of every pixel and runs every instruction of the fragment
// stage for it, so what a face can take from its corners is worked out per vertex: the sun and
// ambient light and, for most objects, the fog (how much of the surface's own colour a vertex
// keeps, by its distance) with the emission, folded into a factor that multiplies the texel
// and a term added to it; an unlit, untextured pixel is then one interpolated colour. Fog per
// vertex is linear across a face where the true distance is not: an object whose faces are too
// large for their distance from the camera for the two to agree within a percent of the fog's
// span (the ground's big patches near the camera, long ribbons) is drawn by the variant that
// works the fog out per pixel (TS_PIXEL_FOG).
//
// Fog is linear in distance from the camera (the origin of camera-relative space): the share
// of the surface's colour kept is clamp(u_fog_range.x - distance x u_fog_range.y, 0, 1), and
// fog that is off keeps all of it (1, 0) without a branch.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_row0;
layout(location = 5) in vec4 i_row1;
layout(location = 6) in vec4 i_row2;
uniform mat4 u_viewproj;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;    // toward the sun
uniform vec3 u_sun_color;  // colour x intensity
#if !TS_PIXEL_FOG
uniform vec3 u_emission;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // end / (end - start), 1 / (end - start)
#endif
// The pixel's colour is v_mul x texel (plus the lamps' light x v_lamp x texel), then the
// emission and the fog: added as v_add where the fog is worked out per vertex (already in v_mul
// without a texture or lamps), per pixel otherwise.
out vec4 v_mul;
#if !TS_PIXEL_FOG && (TS_TEXTURED || TS_LIGHTS)
out vec3 v_add;
#endif
#if TS_TEXTURED
out vec2 v_uv;
#endif
#if TS_LIGHTS || TS_PIXEL_FOG
out vec3 v_pos;
#endif
#if TS_LIGHTS
out vec3 v_normal;
out vec3 v_lamp;
#endif
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec3 wp = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // For a rotation times a scale, the inverse transpose is the matrix divided by the squared
  // column lengths, which saves an inverse per vertex.
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
  vec3 n = a_normal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-12));
  vec3 wn = vec3(dot(i_row0.xyz, n), dot(i_row1.xyz, n), dot(i_row2.xyz, n));
  vec3 light = vec3(1.0);
  if (u_lit != 0) light = u_ambient + u_sun_color * max(dot(normalize(wn), u_sun_dir), 0.0);
  vec4 color = u_color * a_color;
  float keep = 1.0;
#if !TS_PIXEL_FOG
  keep = clamp(u_fog_range.x - length(wp) * u_fog_range.y, 0.0, 1.0);
  vec3 add = u_fog_color * (1.0 - keep) + u_emission * keep;
#endif
  v_mul = vec4(color.rgb * light * keep, color.a);
#if !TS_PIXEL_FOG && (TS_TEXTURED || TS_LIGHTS)
  v_add = add;
#elif !TS_PIXEL_FOG
  v_mul.rgb += add;
#endif
#if TS_TEXTURED
  v_uv = a_uv;
#endif
#if TS_LIGHTS || TS_PIXEL_FOG
  v_pos = wp;
#endif
#if TS_LIGHTS
  v_normal = wn;
  v_lamp = color.rgb * keep;
#endif
  gl_Position = u_viewproj * vec4(wp, 1.0);
}
)";

const char* const kSurfaceFragment = R"(
in vec4 v_mul;
#if !TS_PIXEL_FOG && (TS_TEXTURED || TS_LIGHTS)
in vec3 v_add;
#endif
#if TS_TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_tex_st;  // scale xy, offset zw
#endif
#if TS_LIGHTS || TS_PIXEL_FOG
in vec3 v_pos;
#endif
#if TS_PIXEL_FOG
uniform vec3 u_emission;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // end / (end - start), 1 / (end - start)
#endif
#if TS_LIGHTS
in vec3 v_normal;
in vec3 v_lamp;
uniform int u_light_count;
// Every pixel of a lit object runs the lamp loop for each lamp reaching the object, so the
// divisions in it are done once a lamp on the processor (the reciprocals below).
uniform vec4 u_light_pos[8];    // camera-relative position, 1 / range squared
uniform vec4 u_light_color[8];  // colour x intensity, cosine of the cone's outer half angle
uniform vec4 u_light_dir[8];    // spot direction, 1 / (cosine of the inner - of the outer)
#endif
out vec4 o_color;
void main() {
#if TS_LIGHTS
  vec3 light = vec3(0.0);
  vec3 n = normalize(v_normal);
  for (int i = 0; i < u_light_count; ++i) {
    vec3 d = u_light_pos[i].xyz - v_pos;
    float d2 = dot(d, d);
    float fall = 1.0 - d2 * u_light_pos[i].w;
    // The rasteriser shades a block of pixels together and skips the rest of the loop only
    // when the whole block is out of the lamp's reach or, for a spot, out of its cone.
    if (fall <= 0.0) continue;
    vec3 l = d * inversesqrt(max(d2, 1e-8));
    float amount = 1.0;
    if (u_light_color[i].w > -1.5) {  // a spot: fade across the cone's rim (a smoothstep)
      float c = dot(-l, u_light_dir[i].xyz);
      if (c <= u_light_color[i].w) continue;
      float t = clamp((c - u_light_color[i].w) * u_light_dir[i].w, 0.0, 1.0);
      amount = t * t * (3.0 - 2.0 * t);
    }
    amount *= fall * fall * max(dot(n, l), 0.0);
    light += u_light_color[i].rgb * amount;
  }
  vec4 mul = vec4(v_mul.rgb + v_lamp * light, v_mul.a);
#else
  vec4 mul = v_mul;
#endif
#if TS_TEXTURED
  mul *= texture(u_tex, v_uv * u_tex_st.xy + u_tex_st.zw);
#endif
#if TS_PIXEL_FOG
  float keep = clamp(u_fog_range.x - length(v_pos) * u_fog_range.y, 0.0, 1.0);
  o_color = vec4(mix(u_fog_color, mul.rgb + u_emission, keep), mul.a);
#elif TS_TEXTURED || TS_LIGHTS
  o_color = vec4(v_add + mul.rgb, mul.a);
#else
  o_color = mul;
#endif
}
)";

// Needs no corner buffer: vertex IDs 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1). The
// offset is added after the view transform, so the square faces the camera, and size is its full
// edge: size 2 reaches 1 unit each way from the centre. v_pos stays at the centre for all corners,
// which gives the whole particle one fog amount.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 i_pos_size;  // camera-relative position, size
layout(location = 1) in vec4 i_color;
uniform mat4 u_view;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_pos;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec4 vp = u_view * vec4(i_pos_size.xyz, 1.0);
  vp.xy += (corner - 0.5) * i_pos_size.w;
  v_uv = corner;
  v_color = i_color;
  v_pos = i_pos_size.xyz;
  gl_Position = u_proj * vp;
}
)";

// Scene lights play no part here. Fog changes the colour but not alpha, so a blended particle
// keeps its coverage, and an additive one fades out only if the fog colour is black. Uniforms
// belong to a program, so the fog values must be set here as well as on the surface variants.
const char* const kParticleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec3 v_pos;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform vec4 u_tex_st;
)" TS_FOG_GLSL R"(
out vec4 o_color;
void main() {
  vec4 c = v_color * u_color * texture(u_tex, v_uv * u_tex_st.xy + u_tex_st.zw);
  o_color = vec4(ApplyFog(c.rgb, v_pos), c.a);
}
)";

// IDs 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole screen. It
// winds counter-clockwise, so DrawSky turns culling off. With z equal to w the depth is exactly 1,
// the cleared value: the sky fills only pixels no mesh wrote, and it needs GL_LEQUAL, since
// GL_LESS would reject it everywhere.
const char* const kSkyVertex = R"(#version 330 core
uniform mat3 u_cam_rot;  // camera to world
uniform vec2 u_tan;      // tangent of the half field of view, across and up
out vec3 v_dir;
void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_dir = u_cam_rot * vec3(ndc * u_tan, 1.0);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* const kSkyHead = "#version 330 core\n";

// Stars come in a variant of their own (TS_STARS): the hash per pixel costs a day sky, which has
// none, as much as a starry one, and the rasteriser runs both sides of the branch.
const char* const kSkyFragment = R"(
in vec3 v_dir;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_sharpness;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_sun_cos;  // cosine of the disc's angular radius; above 1 for no disc
uniform float u_star_density;
uniform vec3 u_star_color;
out vec4 o_color;
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec3 d = normalize(v_dir);
  vec3 rgb;
  if (d.y >= 0.0) {
    rgb = mix(u_horizon, u_zenith, pow(d.y, 1.0 / max(u_sharpness, 0.01)));
#if TS_STARS
    vec3 cell = floor(d * 420.0);
    if (Hash(cell) < u_star_density) rgb += u_star_color * smoothstep(0.0, 0.25, d.y);
#endif
  } else {
    rgb = mix(u_horizon, u_ground, min(1.0, sqrt(-d.y) * 3.0));
  }
  float s = dot(d, u_sun_dir);
  float glow = max(s, 0.0);  // to the 64th power by squaring: pow costs far more per pixel
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  rgb += u_sun_color * 0.35 * glow;
  if (s > u_sun_cos) rgb = u_sun_color;
  o_color = vec4(rgb, 1.0);
}
)";

#undef TS_FOG_GLSL

}  // namespace ts::engine::gfx::shaders
