// SPDX-License-Identifier: MIT
// Lines (camera-facing ribbons built each frame) and particles (instanced billboards).
#include <algorithm>
#include <cmath>

#include "engine/gfx/render_impl.h"

namespace ts::engine {

using gfx::Affine;
using gfx::FrameView;

namespace {

// Draws the scene's lines and particles from geometry rebuilt on the CPU each frame. Both passes
// take their objects from GfxScene, move points into world space where needed and subtract the
// camera position before narrowing to float, which keeps precision far from the origin. Each line
// or particle system is uploaded and drawn with a call of its own. Both passes switch face culling
// off and must switch it on again before they return.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void RenderSystem::Impl::DrawLines(const FrameView& v) {
  GfxScene& scene = engine.state<GfxScene>();
  if (scene.lines.empty()) return;
  glDisable(GL_CULL_FACE);  // a ribbon has no back
  glBindVertexArray(gl->line_vao);
  // With these arrays off, the shader reads the constant values set below: the rows of an identity
  // placement, since the ribbon's points are already placed.
  for (GLuint a = 4; a < 7; ++a) glDisableVertexAttribArray(a);
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  for (LineRenderer* line : scene.lines) {
    const std::size_t n = line->positions.size();
    if (n < 2) continue;
    const Affine* pose = line->useWorldSpace ? nullptr : &PoseOf(line->gameObject());
    std::vector<Vec3> pts(n);
    for (std::size_t i = 0; i < n; ++i)
      pts[i] = (pose ? pose->Point(line->positions[i]) : line->positions[i]) - v.position;
    // Distance travelled up to each point; it drives width, colour and texture along the ribbon,
    // so unevenly spaced points do not distort them.
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Distance(pts[i], pts[i - 1]);
    const double total = along.back();
    // All points coincide: there is no direction to draw, and the division by `total` below would
    // fail.
    if (total <= 0) continue;
    line_verts.clear();
    line_indices.clear();
    for (std::size_t i = 0; i < n; ++i) {
      // The direction at a point runs from its previous to its next neighbour, which smooths the
      // bends; the first and last points use the one neighbour they have.
      const Vec3 tangent = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).Normalized();
      // Sideways across the view, so the ribbon faces the camera.
      Vec3 side = Cross(tangent, pts[i]).Normalized();
      // A proper side vector has length 1. A shorter one means that the line runs straight along
      // the view ray and the cross product vanished, so the camera's up stands in.
      if (side.SqrLength() < 0.5) side = v.basis.up;
      const double f = along[i] / total;
      // A line from width 0.4 to 0 is 0.2 wide halfway along its length, whatever the number of
      // points.
      const double width = line->startWidth + (line->endWidth - line->startWidth) * f;
      const Color c = Lerp(line->startColor, line->endColor, f);
      const double u = line->textureMode == LineTextureMode::Tile ? along[i] : f;
      for (int s = 0; s < 2; ++s) {
        const Vec3 p = pts[i] + side * (width * (s == 0 ? -0.5 : 0.5));
        MeshVertex mv;
        mv.position[0] = static_cast<float>(p.x);
        mv.position[1] = static_cast<float>(p.y);
        mv.position[2] = static_cast<float>(p.z);
        mv.uv[0] = static_cast<float>(u);
        mv.uv[1] = static_cast<float>(s);
        mv.color[0] = Byte(c.r);
        mv.color[1] = Byte(c.g);
        mv.color[2] = Byte(c.b);
        mv.color[3] = Byte(c.a);
        line_verts.push_back(mv);
      }
      if (i + 1 < n) {
        // Point i owns vertices 2i and 2i + 1, so the piece after point 1 is made of triangles 2,
        // 3, 5 and 2, 5, 4.
        const auto b = static_cast<std::uint32_t>(i * 2);
        line_indices.insert(line_indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
      }
    }
    const Material& mat = line->sharedMaterial() ? *line->sharedMaterial() : default_material;
    // A ribbon can reach far past the camera: fog per pixel.
    UseSurface((mat.mainTexture() ? gfx::kTextured : gfx::kPlain) | gfx::kPixelFog);
    BindMaterial(mat, false);
    // The index buffer binding belongs to the vertex array object, so this one must be bound when
    // the indices are uploaded below.
    glBindVertexArray(gl->line_vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->line_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line_verts.size() * sizeof(MeshVertex)),
                 line_verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(line_indices.size() * sizeof(std::uint32_t)),
                 line_indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(line_indices.size()), GL_UNSIGNED_INT,
                   nullptr);
    stats.draw_calls++;
    stats.lines++;
    stats.triangles += static_cast<long long>(line_indices.size() / 3);
  }
  glEnable(GL_CULL_FACE);
}

void RenderSystem::Impl::DrawParticles(const FrameView& v) {
  GfxScene& scene = engine.state<GfxScene>();
  if (scene.particles.empty()) return;
  gfx::GlProgram& p = gl->particle;
  p.Use();
  // The particle program was bound without going through UseSurface, so the remembered surface no
  // longer holds.
  surface_now = -1;
  glUniformMatrix4fv(p.Uniform("u_view"), 1, GL_FALSE, v.view.v.data());
  glUniformMatrix4fv(p.Uniform("u_proj"), 1, GL_FALSE, v.proj.v.data());
  glUniform1i(p.Uniform("u_tex"), 0);
  const SceneLook& look = scene.look;
  glUniform2f(p.Uniform("u_fog_range"), static_cast<float>(fog_end),
              FogInverseSpan(fog_start, fog_end));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(gl->particle_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->particle_vbo);
  struct Sprite {
    // Position, size and colour, as uploaded per instance; the depth beside them serves only the
    // sort.
    float data[8];
    double depth;
  };
  std::vector<Sprite> sprites;
  for (ParticleSystem* ps : scene.particles) {
    if (ps->particleCount() == 0) continue;
    const Material& mat = ps->material ? *ps->material : default_particles;
    const Affine* pose = ps->simulateInWorldSpace ? nullptr : &PoseOf(ps->gameObject());
    sprites.clear();
    // A lower quality level draws an even spread of the particles, not the oldest ones.
    double kept = 0;
    for (const Particle& pt : ps->particles()) {
      // At a share of 0.5 the sum goes 0.5, 1.0 and back to 0, so every second particle is drawn;
      // at 1 all of them are.
      kept += particle_share;
      if (kept < 1) continue;
      kept -= 1;
      const Vec3 rel = (pose ? pose->Point(pt.position) : pt.position) - v.position;
      // Runs from 0 at birth to 1 at the end of life; a particle without a lifetime counts as
      // finished, which avoids dividing by zero.
      const double t = pt.lifetime > 0 ? pt.age / pt.lifetime : 1;
      const Color c = pt.color * Lerp(Color::White(), ps->endColor, t);
      // With an end factor of 3, a particle of size 2 is 2 * (1 + 2 * 0.5) = 4 at half its life.
      const double size = pt.size * (1 + (ps->endSizeFactor - 1) * t);
      sprites.push_back({{static_cast<float>(rel.x), static_cast<float>(rel.y),
                          static_cast<float>(rel.z), static_cast<float>(size), c.r, c.g, c.b, c.a},
                         v.basis.ToView(rel).z});
    }
    // Transparent blending depends on the order, so larger depths go first; additive sums come out
    // the same in any order. The sort is within one system, and systems follow each other in scene
    // order.
    if (mat.blend == BlendMode::Transparent)
      std::sort(sprites.begin(), sprites.end(),
                [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    scratch.resize(sprites.size() * 8);
    for (std::size_t i = 0; i < sprites.size(); ++i)
      std::copy(sprites[i].data, sprites[i].data + 8, &scratch[i * 8]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                 scratch.data(), GL_STREAM_DRAW);
    glUniform4f(p.Uniform("u_color"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform4f(p.Uniform("u_tex_st"), static_cast<float>(mat.mainTextureScale.x),
                static_cast<float>(mat.mainTextureScale.y),
                static_cast<float>(mat.mainTextureOffset.x),
                static_cast<float>(mat.mainTextureOffset.y));
    const bool additive = mat.blend == BlendMode::Additive;
    // Additive sprites fog towards black, which adds nothing, so they fade out with distance
    // instead of brightening the fog.
    const Color fog = additive ? Color::Black() : look.fog_color;
    glUniform4f(p.Uniform("u_fog_color"), fog.r, fog.g, fog.b, look.fog ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    gl->cache.Texture(mat.mainTexture() ? *mat.mainTexture() : *gl->white);
    ApplyBlend(mat.blend == BlendMode::Opaque ? BlendMode::Transparent : mat.blend);
    glBindVertexArray(gl->particle_vao);
    // One strip of four corners is repeated for each sprite.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites.size()));
    stats.draw_calls++;
    stats.particles += static_cast<int>(sprites.size());
  }
  glEnable(GL_CULL_FACE);
  // Later drawing needs depth writes, and glClear also leaves the depth buffer alone while the
  // mask is off.
  glDepthMask(GL_TRUE);
}

}  // namespace ts::engine
