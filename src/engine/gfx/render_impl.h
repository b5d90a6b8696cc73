// SPDX-License-Identifier: MIT
// Inside the renderer: the window, the GL objects and the per-frame working lists.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/gfx/frame_math.h"
#include "engine/gfx/gfx_scene.h"
#include "engine/gfx/gl_program.h"
#include "engine/gfx/gpu_cache.h"
#include "engine/gfx/render_system.h"
#include "engine/gfx/scene_target.h"

namespace ts::engine {

namespace gfx {

// Uniform locations of a surface program, looked up once.
struct SurfaceUniforms {
  GLint viewproj, color, emission, tex, tex_st, lit, ambient, sun_dir, sun_color, light_count,
      light_pos, light_color, light_dir, fog_color, fog_range;
};

// The surface program's variants: bit 0 samples the material's texture, bit 1 adds point and
// spot lights per pixel, bit 2 works the fog out per pixel (for an object too large, for its
// distance, for fog worked out at its vertices).
enum SurfaceVariant : int {
  kPlain = 0,
  kTextured = 1,
  kLamps = 2,
  kPixelFog = 4,
  kSurfaceVariants = 8
};

// Everything that needs the GL context; destroyed before the context is.
struct GlState {
  GpuCache cache;
  GlProgram surface[kSurfaceVariants], particle;
  GlProgram sky[2];  // without stars and with them
  SurfaceUniforms sus[kSurfaceVariants]{};
  GLuint instance_vbo = 0;
  GLuint line_vao = 0, line_vbo = 0, line_ebo = 0;
  GLuint particle_vao = 0, particle_vbo = 0;
  GLuint empty_vao = 0;
  SceneTarget target;  // the 3D picture below full resolution
  std::shared_ptr<Texture> white, soft_dot;

  ~GlState();
  bool Init(std::string& error);
};

// One mesh renderer to draw this frame.
struct DrawItem {
  const Material* material;
  const Mesh* mesh;      // the renderer's mesh, or the stand-in for its size on screen
  float rows[12];        // camera-relative affine, row by row
  double depth;          // distance along the view, for sorting
  std::uint32_t lights;   // bit i: chosen light i reaches the object
  int variant;            // the surface program drawing it (SurfaceVariant bits)
  std::uint32_t first;    // the run of the mesh's indices drawn: all of them, or a section's
  std::uint32_t count;
};

// A point or spot light chosen for this frame.
struct FrameLight {
  const Light* light;
  Vec3 rel;  // camera-relative position
  Vec3 forward;
  double score;

  // Whether the light can reach a sphere (camera-relative centre): within its range and, for a
  // spot, its cone.
  bool Reaches(const Vec3& centre, double radius) const;
};

// The camera of this frame.
struct FrameView {
  Vec3 position;  // world
  ViewBasis basis;
  double tan_x = 1, tan_y = 1;  // tangents of the half fields of view
  double near = 0.3, far = 1000;
  Mat4 view, proj, viewproj;

  // Whether a sphere (camera-relative centre) can be seen at all.
  bool Sees(const Vec3& centre_rel, double radius) const;
};

}  // namespace gfx

void FitToScreen(int display, bool fullscreen, int& w, int& h);

// The fog uniform's second half: the shaders multiply by it rather than divide per pixel.
inline float FogInverseSpan(double start, double end) {
  return static_cast<float>(1 / std::max(end - start, 1e-4));
}

struct RenderSystem::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  ~Impl();

  Engine& engine;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool owns_video = false;
  bool on_screen = false;              // a real display (not SDL's offscreen driver)
  int windowed_w = 0, windowed_h = 0;  // the size to give back when full screen ends
  int fb_w = 1, fb_h = 1;
  bool present = true;
  bool phase_timing = false;
  bool capture_next = false;
  // The player's vsync choice as last seen on the device state: a change is applied to the
  // context, while a window opened without vsync (the benches) keeps it off until then.
  bool vsync_seen = true;
  std::shared_ptr<Texture> capture;
  RenderStats stats;
  std::unique_ptr<gfx::GlState> gl;
  long long frames = 0;

  // Per frame.
  double alpha = 1;
  // Every drawn object's pose, worked out once a frame. Its entries come from a pool that keeps
  // them from frame to frame, so drawing does not churn the heap with thousands of small blocks.
  std::pmr::unsynchronized_pool_resource pose_pool;
  std::pmr::unordered_map<const GameObject*, gfx::Affine> poses{&pose_pool};
  std::vector<gfx::DrawItem> opaque, see_through;
  std::vector<gfx::DrawItem> shown_through;  // opaque, drawn as a silhouette where hidden
  std::vector<gfx::FrameLight> frame_lights;
  std::vector<float> scratch;
  std::vector<MeshVertex> line_verts;
  std::vector<std::uint32_t> line_indices;
  double fog_start = 0, fog_end = 0;  // this frame's, within the quality level's draw distance
  double particle_share = 1;          // this frame's share of each system's particles drawn
  int surface_now = -1;               // the current surface variant, -1 for none
  std::uint32_t surface_frame[gfx::kSurfaceVariants] = {};  // frame each last got its uniforms
  const float* frame_viewproj = nullptr;
  Material default_material;
  Material default_particles;

  void Draw();
  const gfx::Affine& PoseOf(const GameObject& obj);
  // Hashes of what the 3D pass and the overlays would draw now (still_picture.cpp); the first
  // works out this frame's poses, which Draw then keeps.
  std::uint64_t SceneSignature();
  std::uint64_t OverlaySignature();

  // Drawing only what changed (a window's still screens): the signatures of the last picture
  // shown, and what the last EndFrame did.
  bool skip_unchanged = false;
  bool redraw_wanted = true;
  bool poses_ready = false;
  std::uint64_t shown_scene = 0, shown_overlay = 0;
  bool last_drawn = true, last_scene_still = false;

 private:
  // Makes a surface variant current, giving it this frame's camera, sun and fog the first time
  // it is used in the frame; true when the program changed (material and lights are to be
  // bound again).
  bool UseSurface(int variant);
  gfx::SurfaceUniforms& su() { return gl->sus[surface_now]; }
  void SetFog(bool additive);
  // Whether fog worked out at the vertices of an object (its bounding sphere's centre
  // `distance` from the camera, `radius`, its longest face edge `edge`) stays within a percent
  // of the fog's span of fog worked out per pixel.
  bool VertexFogHolds(double distance, double radius, double edge) const;
  // The lamps reaching what `item` draws (its bounding sphere: camera-relative `centre`,
  // `radius`, longest face edge `edge`) and the variant drawing it.
  void Choose(gfx::DrawItem& item, const Vec3& centre, double radius, double edge);
  void ChooseLights(const gfx::FrameView& v);
  void SetSceneLights();
  // Uploads the chosen lights in `mask` (all of them for ~0u).
  void UploadLights(std::uint32_t mask);
  void BindMaterial(const Material& m, bool allow_lit);
  void DrawMeshes(const gfx::FrameView& v, std::vector<gfx::DrawItem>& items,
                  bool sorted_far_first);
  void DrawSky(const gfx::FrameView& v);
  void DrawShownThrough(const gfx::FrameView& v);
  void DrawLines(const gfx::FrameView& v);
  void DrawParticles(const gfx::FrameView& v);
  void ApplyBlend(BlendMode mode);
  void DrawOverlays();
  void Capture();
};

}  // namespace ts::engine
