// SPDX-License-Identifier: MIT
// The 3D picture of one frame: opaque meshes in instanced batches, the sky behind them,
// see-through meshes far to near, lines and particles, then the systems' overlays.
//
// What a frame costs on the software rasteriser, switching one thing off at a time in a frozen
// race frame (README, "Drawing", has the figures): opaque meshes most of it, and of them the
// lamps on the big ground planes, then textures, the sky and the interface; fog, blending,
// lines and particles little. Past what the shader variants, the lamps' reach and the road's
// patches save, the cost is the rasteriser's own work per pixel drawn, whatever the shader:
// lower quality levels draw fewer pixels. With many rasteriser threads the bound moves: the
// software driver shades vertices and bins triangles on this thread, about 0.1 us a triangle,
// before any rasteriser thread starts, and the two never overlap (a flush partway through
// saved nothing), so there the cost is the triangles sent (the number of draws much less:
// merging the small parts into one stream a frame saved nothing); a depth pre-pass doubled
// both and was slower. The driver also waits partway through a frame at the first draw
// sampling a texture it once drew into, which is why textures send their own smaller levels
// (mipmaps.h). At night the lamp loop is most of the difference, and the near ground, most of
// the picture, is within reach of every lamp on it: lamps added one at a time inside their
// reach on screen, or ground in smaller tiles, cost as much.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/gfx/quality.h"
#include "engine/gfx/render_impl.h"
#include "engine/gfx/shaders.h"

namespace ts::engine {

using gfx::Affine;
using gfx::DrawItem;
using gfx::FrameView;

namespace {

void Uniform(GLint loc, const Color& c) {
  glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void Uniform3(GLint loc, const Color& c, float s = 1) {
  glUniform3f(loc, c.r * s, c.g * s, c.b * s);
}
void Uniform3(GLint loc, const Vec3& v) {
  glUniform3f(loc, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void Rows(const Affine& a, const Vec3& camera, float out[12]) {
  const Vec3 t = a.t - camera;  // in doubles: the whole point of camera-relative drawing
  const double tr[3] = {t.x, t.y, t.z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[r * 4 + c] = static_cast<float>(a.m[r][c]);
    out[r * 4 + 3] = static_cast<float>(tr[r]);
  }
}

}  // namespace

const Affine& RenderSystem::Impl::PoseOf(const GameObject& obj) {
  if (auto it = poses.find(&obj); it != poses.end()) return it->second;
  Affine a;
  Vec3 p;
  Quat q;
  bool answered = false;
  // Bodies moved by physics are drawn between their last two steps; their children follow.
  for (auto& s : engine.systems())
    if (s->InterpolatedPose(obj, alpha, p, q)) {
      a = Affine::FromTRS(p, q, obj.transform().lossyScale());
      answered = true;
      break;
    }
  if (!answered) {
    const Transform& t = obj.transform();
    const Affine local = Affine::FromTRS(t.localPosition(), t.localRotation(), t.localScale());
    const GameObject* parent = obj.parentObject();
    a = parent ? PoseOf(*parent) * local : local;
  }
  return poses.emplace(&obj, a).first->second;
}

void RenderSystem::Impl::ApplyBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

bool RenderSystem::Impl::UseSurface(int variant) {
  if (variant == surface_now) return false;
  gl->surface[variant].Use();
  surface_now = variant;
  const auto frame = static_cast<std::uint32_t>(frames + 1);
  if (surface_frame[variant] != frame) {
    surface_frame[variant] = frame;
    glUniformMatrix4fv(su().viewproj, 1, GL_FALSE, frame_viewproj);
    glUniform1i(su().tex, 0);
    SetSceneLights();
  }
  return true;
}

void RenderSystem::Impl::SetFog(bool additive) {
  const SceneLook& look = engine.state<GfxScene>().look;
  auto& su = this->su();
  // Added light fades to nothing in fog rather than to the fog colour.
  const Color c = additive ? Color::Black() : look.fog_color;
  glUniform3f(su.fog_color, c.r, c.g, c.b);
  // Fog that is off keeps all of the colour: 1 - distance x 0.
  const float inv = look.fog ? FogInverseSpan(fog_start, fog_end) : 0.0f;
  glUniform2f(su.fog_range, look.fog ? static_cast<float>(fog_end) * inv : 1.0f, inv);
}

void RenderSystem::Impl::SetSceneLights() {
  GfxScene& scene = engine.state<GfxScene>();
  auto& su = this->su();
  Uniform3(su.ambient, scene.look.ambient);
  if (Light* sun = scene.Sun()) {
    const Affine& a = PoseOf(sun->gameObject());
    Uniform3(su.sun_dir, -a.Column(2).Normalized());
    Uniform3(su.sun_color, sun->color, static_cast<float>(std::max(0.0, sun->intensity)));
  } else {
    glUniform3f(su.sun_dir, 0, 1, 0);
    glUniform3f(su.sun_color, 0, 0, 0);
  }
}

bool gfx::FrameLight::Reaches(const Vec3& centre, double radius) const {
  const Vec3 to = centre - rel;
  const double reach = light->range + radius;
  const double d2 = to.SqrLength();
  if (d2 >= reach * reach) return false;
  if (light->type != LightType::Spot || d2 <= radius * radius) return true;
  // A spot lights nothing outside its cone: compare the angle between the beam and the
  // object's centre with the cone's half angle widened by the half angle the object spans.
  const double d = std::sqrt(d2);
  const double spans = std::asin(std::min(1.0, radius / d));
  const double half = std::clamp(light->spotAngle, 1.0, 179.0) * 0.5 * kDeg2Rad;
  if (half + spans >= kPi) return true;
  return Dot(to, forward) >= d * std::cos(half + spans);
}

void RenderSystem::Impl::ChooseLights(const FrameView& v) {
  frame_lights.clear();
  const bool look_fog = engine.state<GfxScene>().look.fog;
  for (Light* l : engine.state<GfxScene>().lights) {
    if (l->type == LightType::Directional || !(l->intensity > 0) || !(l->range > 0)) continue;
    const Affine& a = PoseOf(l->gameObject());
    const Vec3 rel = a.t - v.position;
    if (!v.Sees(rel, l->range)) continue;
    // Lights whose reach holds the camera come first, then the nearest reaches; one that
    // reaches only what the fog hides lights nothing to be seen.
    if (look_fog && rel.Length() - l->range > fog_end) continue;
    frame_lights.push_back({l, rel, a.Column(2).Normalized(), rel.Length() - l->range});
  }
  std::stable_sort(frame_lights.begin(), frame_lights.end(),
                   [](const auto& a, const auto& b) { return a.score < b.score; });
  if (frame_lights.size() > static_cast<std::size_t>(gfx::shaders::kMaxLights))
    frame_lights.resize(gfx::shaders::kMaxLights);
  stats.lights = static_cast<int>(frame_lights.size());
}

void RenderSystem::Impl::UploadLights(std::uint32_t mask) {
  constexpr int kMax = gfx::shaders::kMaxLights;
  float pos[4 * kMax] = {}, col[4 * kMax] = {}, dir[4 * kMax] = {};
  int n = 0;
  for (std::size_t k = 0; k < frame_lights.size(); ++k) {
    if (!(mask & (1u << k))) continue;
    const gfx::FrameLight& fl = frame_lights[k];
    const Light& l = *fl.light;
    const float s = static_cast<float>(l.intensity);
    const double half = std::clamp(l.spotAngle, 1.0, 179.0) * 0.5 * kDeg2Rad;
    const double cos_outer = std::cos(half), cos_inner = std::cos(half * 0.8);
    const float p[4] = {static_cast<float>(fl.rel.x), static_cast<float>(fl.rel.y),
                        static_cast<float>(fl.rel.z),
                        static_cast<float>(1 / std::max(l.range * l.range, 1e-12))};
    const float c[4] = {l.color.r * s, l.color.g * s, l.color.b * s,
                        l.type == LightType::Spot ? static_cast<float>(cos_outer) : -2.0f};
    const float d[4] = {static_cast<float>(fl.forward.x), static_cast<float>(fl.forward.y),
                        static_cast<float>(fl.forward.z),
                        static_cast<float>(1 / std::max(cos_inner - cos_outer, 1e-6))};
    std::copy(p, p + 4, pos + n * 4);
    std::copy(c, c + 4, col + n * 4);
    std::copy(d, d + 4, dir + n * 4);
    ++n;
  }
  auto& su = this->su();
  glUniform1i(su.light_count, n);
  if (n == 0) return;
  glUniform4fv(su.light_pos, n, pos);
  glUniform4fv(su.light_color, n, col);
  glUniform4fv(su.light_dir, n, dir);
}

void RenderSystem::Impl::BindMaterial(const Material& m, bool allow_lit) {
  auto& su = this->su();
  Uniform(su.color, m.color);
  Uniform3(su.emission, m.emission);
  glUniform4f(su.tex_st, static_cast<float>(m.mainTextureScale.x),
              static_cast<float>(m.mainTextureScale.y), static_cast<float>(m.mainTextureOffset.x),
              static_cast<float>(m.mainTextureOffset.y));
  const bool lit = allow_lit && m.lit;
  glUniform1i(su.lit, lit ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  gl->cache.Texture(m.mainTexture() ? *m.mainTexture() : *gl->white);
  ApplyBlend(m.blend);
  SetFog(m.blend == BlendMode::Additive);
}

void RenderSystem::Impl::Choose(DrawItem& item, const Vec3& centre, double radius, double edge) {
  const SceneLook& look = engine.state<GfxScene>().look;
  const Material& mat = *item.material;
  // Past the fog's end a pixel is the fog's colour whatever lights it: no lamps there.
  const bool fogged = look.fog && centre.Length() - radius > fog_end;
  item.lights = 0;
  for (std::size_t k = 0; k < frame_lights.size() && mat.lit && !fogged; ++k)
    if (frame_lights[k].Reaches(centre, radius)) item.lights |= 1u << k;
  item.variant = (mat.mainTexture() ? gfx::kTextured : 0) | (item.lights ? gfx::kLamps : 0) |
                 (VertexFogHolds(centre.Length(), radius, edge) ? 0 : gfx::kPixelFog);
}

bool RenderSystem::Impl::VertexFogHolds(double distance, double radius, double edge) const {
  if (!engine.state<GfxScene>().look.fog) return true;
  // Wholly inside the clear distance or wholly past the fog's end, every vertex and pixel keeps
  // the same share of its colour.
  if (distance + radius <= fog_start || distance - radius >= fog_end) return true;
  const double nearest = distance - radius;
  if (nearest <= 0) return false;
  // The distance, interpolated linearly between a face's corners, exceeds the true one by at
  // most the squared longest edge over twice the nearest distance (the distance's curvature is
  // at most 1 over it); allowed: a percent of the fog's span.
  return edge * edge / (2 * nearest) <= 0.01 * (fog_end - fog_start);
}

void RenderSystem::Impl::DrawMeshes(const FrameView& v, std::vector<DrawItem>& items,
                                    bool sorted_far_first) {
  (void)v;
  if (items.empty()) return;
  if (sorted_far_first)
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  else
    // Batches of one material, mesh and set of lights; near to far inside a batch, so the
    // depth test spares the shading of hidden pixels.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.variant != b.variant) return a.variant < b.variant;
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
      if (a.first != b.first) return a.first < b.first;
      if (a.lights != b.lights) return a.lights < b.lights;
      return a.depth < b.depth;
    });
  scratch.resize(items.size() * 12);
  for (std::size_t i = 0; i < items.size(); ++i)
    std::copy(items[i].rows, items[i].rows + 12, &scratch[i * 12]);
  glBindBuffer(GL_ARRAY_BUFFER, gl->instance_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
               scratch.data(), GL_STREAM_DRAW);
  const Material* bound = nullptr;
  std::uint32_t lights_bound = ~0u;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].material == items[i].material &&
           items[j].mesh == items[i].mesh && items[j].first == items[i].first &&
           items[j].count == items[i].count && items[j].lights == items[i].lights)
      ++j;
    const Material& mat = *items[i].material;
    const int variant = items[i].variant;
    if (UseSurface(variant)) {
      bound = nullptr;
      lights_bound = ~0u;
    }
    if (&mat != bound) {
      BindMaterial(mat, true);
      bound = &mat;
    }
    if ((variant & gfx::kLamps) && items[i].lights != lights_bound) {
      UploadLights(items[i].lights);
      lights_bound = items[i].lights;
    }
    const gfx::GpuMesh& gm = gl->cache.Mesh(*items[i].mesh);
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->instance_vbo);
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(4 + a);
      const std::size_t offset = (i * 12 + a * 4) * sizeof(float);
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                            reinterpret_cast<void*>(offset));
      glVertexAttribDivisor(4 + a, 1);
    }
    const auto count = static_cast<GLsizei>(j - i);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(items[i].count), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(items[i].first) * sizeof(std::uint32_t)),
        count);
    stats.draw_calls++;
    stats.batches++;
    stats.triangles += static_cast<long long>(items[i].count / 3) * count;
    if (variant & gfx::kLamps) stats.lamp_triangles += static_cast<long long>(items[i].count / 3) * count;
    i = j;
  }
}

// What must stay in sight: first its silhouette wherever the surfaces drawn so far stand in
// front of it (a depth test the other way round, no depth written), then the thing itself over
// the silhouette where nothing hides it. Drawn before everything else, its own parts would hide
// each other and tint the whole of it.
void RenderSystem::Impl::DrawShownThrough(const FrameView& v) {
  if (shown_through.empty()) return;
  static const Material kSilhouette = [] {
    Material m(Color(1.0f, 0.82f, 0.3f, 0.55f));
    m.lit = false;
    m.blend = BlendMode::Transparent;
    return m;
  }();
  std::vector<DrawItem> silhouette = shown_through;
  for (DrawItem& d : silhouette) {
    d.material = &kSilhouette;
    d.lights = 0;
    d.variant &= gfx::kPixelFog;
  }
  glDepthFunc(GL_GREATER);
  DrawMeshes(v, silhouette, false);
  glDepthFunc(GL_LESS);
  DrawMeshes(v, shown_through, false);
}

void RenderSystem::Impl::DrawSky(const FrameView& v) {
  const SceneLook& look = engine.state<GfxScene>().look;
  if (!look.skybox) return;
  const SkyMaterial& sky = *look.skybox;
  gfx::GlProgram& p = gl->sky[sky.starDensity > 0 ? 1 : 0];
  p.Use();
  surface_now = -1;
  float rot[9];
  const Vec3 cols[3] = {v.basis.right, v.basis.up, v.basis.forward};
  for (int c = 0; c < 3; ++c) {
    rot[c * 3 + 0] = static_cast<float>(cols[c].x);
    rot[c * 3 + 1] = static_cast<float>(cols[c].y);
    rot[c * 3 + 2] = static_cast<float>(cols[c].z);
  }
  glUniformMatrix3fv(p.Uniform("u_cam_rot"), 1, GL_FALSE, rot);
  glUniform2f(p.Uniform("u_tan"), static_cast<float>(v.tan_x), static_cast<float>(v.tan_y));
  Uniform3(p.Uniform("u_zenith"), sky.zenithColor);
  Uniform3(p.Uniform("u_horizon"), sky.horizonColor);
  Uniform3(p.Uniform("u_ground"), sky.groundColor);
  glUniform1f(p.Uniform("u_sharpness"), static_cast<float>(sky.horizonSharpness));
  Light* sun = engine.state<GfxScene>().Sun();
  const bool disc = sun && sky.sunSizeDegrees > 0;
  Uniform3(p.Uniform("u_sun_dir"),
           sun ? -PoseOf(sun->gameObject()).Column(2).Normalized() : Vec3::Up());
  Uniform3(p.Uniform("u_sun_color"), sun ? sky.sunColor : Color::Black());
  glUniform1f(p.Uniform("u_sun_cos"),
              disc ? static_cast<float>(std::cos(sky.sunSizeDegrees * 0.5 * kDeg2Rad)) : 2.0f);
  glUniform1f(p.Uniform("u_star_density"), static_cast<float>(sky.starDensity));
  Uniform3(p.Uniform("u_star_color"), sky.starColor);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(gl->empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.draw_calls++;
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
}

void RenderSystem::Impl::Draw() {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  stats = RenderStats{};
  if (!poses_ready) poses.clear();
  poses_ready = false;
  GfxScene& scene = engine.state<GfxScene>();
  // The quality level: the 3D picture's resolution, how far it reaches and its particles.
  const gfx::QualityLevel q = gfx::QualityFor(engine.device().quality_level);
  const int sw = std::max(1, static_cast<int>(std::lround(fb_w * q.render_scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(fb_h * q.render_scale)));
  const bool scaled = (sw != fb_w || sh != fb_h) && gl->target.Bind(sw, sh);
  if (!scaled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, scaled ? sw : fb_w, scaled ? sh : fb_h);
  stats.scene_width = scaled ? sw : fb_w;
  stats.scene_height = scaled ? sh : fb_h;
  fog_start = scene.look.fog_start;
  fog_end = scene.look.fog_end;
  if (q.draw_distance > 0 && fog_end > q.draw_distance) {
    fog_start *= q.draw_distance / fog_end;
    fog_end = q.draw_distance;
  }
  particle_share = std::clamp(q.particle_share, 0.0, 1.0);
  glDepthMask(GL_TRUE);
  Camera* cam = scene.MainCamera();
  Color clear = Color::Black();
  if (cam)
    clear =
        cam->clearFlags == CameraClear::SolidColor ? cam->backgroundColor : scene.look.sky_color;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (cam) {
    FrameView v;
    const Affine& cp = PoseOf(cam->gameObject());
    v.position = cp.t;
    v.basis = {cp.Column(0).Normalized(), cp.Column(1).Normalized(), cp.Column(2).Normalized()};
    v.near = std::max(1e-3, cam->nearClipPlane);
    v.far =
        std::max(v.near * 1.001, q.draw_distance > 0 ? std::min(cam->farClipPlane, q.draw_distance)
                                                     : cam->farClipPlane);
    const double aspect = static_cast<double>(fb_w) / fb_h;
    const double fov = std::clamp(cam->fieldOfView, 1.0, 179.0);
    v.tan_y = std::tan(fov * 0.5 * kDeg2Rad);
    v.tan_x = v.tan_y * aspect;
    v.proj = gfx::Mat4::Perspective(fov, aspect, v.near, v.far);
    v.view = v.basis.ViewMatrix();
    v.viewproj = v.proj * v.view;

    ChooseLights(v);
    opaque.clear();
    see_through.clear();
    shown_through.clear();
    for (MeshRenderer* r : scene.meshes) {
      const Mesh* mesh = r->mesh().get();
      if (!mesh || mesh->indexCount() == 0) continue;
      const Material* mat = r->sharedMaterial() ? r->sharedMaterial().get() : &default_material;
      const Affine& a = PoseOf(r->gameObject());
      const Vec3 centre = a.Point(mesh->boundsCenter()) - v.position;
      const double radius = mesh->boundsRadius() * a.MaxScale();
      if (!v.Sees(centre, radius)) {
        stats.culled++;
        continue;
      }
      const double depth = v.basis.ToView(centre).z;
      // Small on screen: draw the coarsest stand-in that still fits its size.
      const double screen = depth > v.near ? radius / (depth * v.tan_y) : 1e9;
      double best = 1e9;
      for (const MeshLod& lod : mesh->lods())
        if (lod.mesh && screen < lod.screenHeight && lod.screenHeight < best &&
            lod.mesh->indexCount() > 0) {
          best = lod.screenHeight;
          mesh = lod.mesh.get();
        }
      std::vector<DrawItem>& list = mat->blend != BlendMode::Opaque ? see_through
                                    : r->showThroughOccluders     ? shown_through
                                                                  : opaque;
      DrawItem item{mat, mesh, {}, depth, 0, 0, 0, static_cast<std::uint32_t>(mesh->indexCount())};
      Rows(a, v.position, item.rows);
      const double scale = a.MaxScale();
      if (mesh->sections().empty()) {
        Choose(item, centre, radius, mesh->longestEdge() * scale);
        list.push_back(item);
      } else {
        // Each section culled, lit and fogged on its own; neighbours that came out the same
        // are drawn as one run (a draw costs the driver's thread more than a few triangles).
        bool open = false;
        for (const MeshSection& s : mesh->sections()) {
          const Vec3 c = a.Point(s.center) - v.position;
          const double rs = s.radius * scale;
          if (!v.Sees(c, rs)) {
            open = false;
            continue;
          }
          DrawItem part = item;
          part.first = s.first;
          part.count = s.count;
          part.depth = v.basis.ToView(c).z;
          Choose(part, c, rs, s.longestEdge * scale);
          DrawItem& last = list.back();
          if (open && last.lights == part.lights && last.variant == part.variant &&
              last.first + last.count == part.first) {
            last.count += part.count;
            last.depth = std::min(last.depth, part.depth);
          } else {
            list.push_back(part);
            open = true;
          }
        }
      }
      stats.instances++;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
    surface_now = -1;
    frame_viewproj = v.viewproj.v.data();
    DrawMeshes(v, opaque, false);
    DrawShownThrough(v);
    if (!cam || cam->clearFlags == CameraClear::Skybox) DrawSky(v);
    DrawMeshes(v, see_through, true);
    DrawLines(v);
    DrawParticles(v);
  }
  if (scaled) gl->target.Present(fb_w, fb_h);
  if (phase_timing) glFinish();
  const auto t1 = Clock::now();
  DrawOverlays();
  if (phase_timing) {
    glFinish();
    stats.scene_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    stats.overlay_ms = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
  }
  gfx::CheckGl("frame");
}

void RenderSystem::Impl::DrawOverlays() {
  // A plain state for the overlay painters: no depth, no culling, alpha blending.
  glBindVertexArray(0);
  glUseProgram(0);
  glViewport(0, 0, fb_w, fb_h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (auto& s : engine.systems()) s->DrawOverlay(fb_w, fb_h);
}

}  // namespace ts::engine
