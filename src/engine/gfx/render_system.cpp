// SPDX-License-Identifier: MIT
// Window and context lifetime, the frame hooks, full screen and picture capture.
#include "engine/gfx/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/app_icon.h"
#include "engine/gfx/render_impl.h"
#include "engine/gfx/shaders.h"
#include "platform/log.h"

namespace ts::engine {

namespace gfx {

// Needs the GL context to be current, which ~Impl arranges before it resets gl. Init can return
// early on a shader that fails to build, before any buffer or array is generated, so names still
// at zero are passed over.
GlState::~GlState() {
  const GLuint buffers[] = {instance_vbo, line_vbo, line_ebo, particle_vbo};
  for (GLuint b : buffers)
    if (b) glDeleteBuffers(1, &b);
  const GLuint arrays[] = {line_vao, particle_vao, empty_vao};
  for (GLuint a : arrays)
    if (a) glDeleteVertexArrays(1, &a);
}

bool GlState::Init(std::string& error) {
  // k is a bit mask, so each mix of textures, lamps and per-pixel fog gets a program of its own.
  // Choose() builds DrawItem::variant from the same bits and UseSurface() indexes surface[] with
  // it: a new feature needs its bit, its #define here and its test in Choose().
  for (int k = 0; k < kSurfaceVariants; ++k) {
    const std::string head =
        fmt::format("#version 330 core\n#define TS_TEXTURED {}\n#define TS_LIGHTS {}\n"
                    "#define TS_PIXEL_FOG {}\n",
                    k & kTextured ? 1 : 0, k & kLamps ? 1 : 0, k & kPixelFog ? 1 : 0);
    const std::string vs = head + shaders::kSurfaceVertex, fs = head + shaders::kSurfaceFragment;
    GlProgram& s = surface[k];
    if (!s.Build(fmt::format("surface {}", k), vs.c_str(), fs.c_str(), error)) return false;
    // Filled by position, so this order must match the order of the struct's fields. All entries
    // are uniform locations, and a swapped pair would compile and quietly send values to the wrong
    // uniform.
    sus[k] = {s.Uniform("u_viewproj"),    s.Uniform("u_color"),     s.Uniform("u_emission"),
              s.Uniform("u_tex"),         s.Uniform("u_tex_st"),    s.Uniform("u_lit"),
              s.Uniform("u_ambient"),     s.Uniform("u_sun_dir"),   s.Uniform("u_sun_color"),
              s.Uniform("u_light_count"), s.Uniform("u_light_pos"), s.Uniform("u_light_color"),
              s.Uniform("u_light_dir"),   s.Uniform("u_fog_color"), s.Uniform("u_fog_range")};
  }
  // The || chain stops at the first program that fails, leaving its reason in `error`. DrawSky()
  // takes sky[1] when the sky's starDensity is above 0, else sky[0], so the order of the two
  // matters.
  if (!particle.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error) ||
      !sky[0].Build("sky", shaders::kSkyVertex,
                    (std::string(shaders::kSkyHead) + "#define TS_STARS 0\n" + shaders::kSkyFragment).c_str(),
                    error) ||
      !sky[1].Build("starry sky", shaders::kSkyVertex,
                    (std::string(shaders::kSkyHead) + "#define TS_STARS 1\n" + shaders::kSkyFragment).c_str(),
                    error))
    return false;

  // Holds no data yet: DrawMeshes() refills it on each call with 12 floats per item and points
  // attributes 4 to 6 into it.
  glGenBuffers(1, &instance_vbo);

  // Lines: vertices in the mesh layout, no instance arrays (constant identity rows instead).
  glGenVertexArrays(1, &line_vao);
  glGenBuffers(1, &line_vbo);
  glGenBuffers(1, &line_ebo);
  // The vertex array must be bound first: it records the element buffer binding, and each
  // attribute pointer records the array buffer bound when it is set.
  glBindVertexArray(line_vao);
  glBindBuffer(GL_ARRAY_BUFFER, line_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, line_ebo);
  BindMeshVertexLayout();

  // Particles: two per-instance vec4s; the quad corners come from the vertex number.
  glGenVertexArrays(1, &particle_vao);
  glGenBuffers(1, &particle_vbo);
  glBindVertexArray(particle_vao);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
  // Eight floats an instance make a stride of 32 bytes: attribute 0 starts at byte 0, attribute 1
  // at byte 16. The divisor of 1 moves both on once per instance instead of once per vertex.
  for (GLuint a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(
        a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(a * 4 * sizeof(float))));
    glVertexAttribDivisor(a, 1);
  }

  // The core profile draws nothing without a vertex array bound, even when a shader reads no
  // attributes; DrawSky() binds this one for its single triangle.
  glGenVertexArrays(1, &empty_vao);
  glBindVertexArray(0);

  // Stands in for the missing texture in BindMaterial(), so texture unit 0 has a picture for
  // untextured materials too.
  white = Texture::Solid(Color::White());
  soft_dot = Texture::Generate(64, 64, [](double u, double v) {
    // d is 0 at the centre and 1 at the middle of each edge, about 1.41 in the corners, where the
    // clamp makes alpha 0. Squaring softens the rim: halfway out, alpha is 0.5 x 0.5 = 0.25.
    const double d = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2;
    const double a = std::clamp(1 - d, 0.0, 1.0);
    return Color(1, 1, 1, static_cast<float>(a * a));
  });
  soft_dot->wrapMode = TextureWrap::Clamp;
  return CheckGl("renderer set-up");
}

// Tests a sphere against the view's six planes. `c` is relative to the camera, so callers subtract
// the camera position first. A sphere near a corner of the view may pass although it is outside;
// one that reaches into the view is not rejected.
bool FrameView::Sees(const Vec3& c, double r) const {
  const Vec3 v = basis.ToView(c);
  if (v.z + r < near || v.z - r > far) return false;
  // Scales the side-plane expressions into true distances. With tan_x = 1 and a centre at view x =
  // 5, z = 3, the distance is (5 - 3) x 0.707 = 1.41: radius 1 is culled, radius 2 is kept.
  const double kx = 1 / std::sqrt(1 + tan_x * tan_x), ky = 1 / std::sqrt(1 + tan_y * tan_y);
  if ((v.x - tan_x * v.z) * kx > r || (-v.x - tan_x * v.z) * kx > r) return false;
  if ((v.y - tan_y * v.z) * ky > r || (-v.y - tan_y * v.z) * ky > r) return false;
  return true;
}

}  // namespace gfx

namespace {

// The window's own icon, for task bars and switchers that do not match the window to the
// installed desktop entry (a game run from its build tree, or one whose entry is missing).
void SetWindowIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  std::vector<std::uint8_t> rgba = DrawAppIcon(kSize);
  // The surface borrows the pixels of `rgba` rather than copying them, so the vector must outlive
  // it. SDL keeps its own copy of the icon, which is why the surface can be freed straight after
  // it is set.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

// The desktop's size for full screen; otherwise `w` x `h` shrunk, keeping its shape, until it
// fits the screen's usable area (a 1280x720 window on an 800x600 screen becomes 800x450).
void FitToScreen(int display, bool fullscreen, int& w, int& h) {
  SDL_DisplayMode mode{};
  if (fullscreen) {
    // When the desktop mode cannot be read, the caller's size stays as it was.
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      w = mode.w;
      h = mode.h;
    }
    return;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) FitWindow(w, h, usable.w, usable.h);
}

void FitWindow(int& w, int& h, int max_w, int max_h) {
  if (max_w <= 0 || max_h <= 0 || w <= 0 || h <= 0) return;
  // Capping k at 1 means a window is never enlarged. For 1280x720 within 1366x700, k is 700 / 720
  // = 0.972 and the result is 1244x700.
  const double k =
      std::min(1.0, std::min(static_cast<double>(max_w) / w, static_cast<double>(max_h) / h));
  // The small addition keeps a product that rounding left just under a whole number, such as
  // 699.9999999999, from losing a pixel to floor. The lower bound of 1 keeps very thin shapes from
  // reaching zero.
  w = std::max(1, static_cast<int>(std::floor(w * k + 1e-9)));
  h = std::max(1, static_cast<int>(std::floor(h * k + 1e-9)));
}

// The order matters: GL objects go while their context is current, then the context, the window
// and last the video subsystem. Create() relies on the checks here, as each of its early returns
// destroys a half-filled Impl.
RenderSystem::Impl::~Impl() {
  if (context) {
    SDL_GL_MakeCurrent(window, context);
    gl.reset();
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  if (owns_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// Adaptive vsync where the driver has it, else plain vsync; off is off.
void SetSwapInterval(bool vsync) {
  // Plain vsync is tried only after the adaptive request fails, and the warning comes only when
  // both fail. The setting belongs to the current context, so callers make that current first.
  if (vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    Log::Warning("vsync is not available here ({}); the frame cap alone paces frames",
                 SDL_GetError());
  if (!vsync) SDL_GL_SetSwapInterval(0);
}
}  // namespace

std::unique_ptr<RenderSystem> RenderSystem::Create(Engine& engine, const WindowOptions& options,
                                                   std::string& error) {
  // Must come before the video subsystem starts, because SDL chooses its driver there.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  auto impl = std::make_unique<Impl>(engine);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("cannot start SDL video: {}", SDL_GetError());
    return nullptr;
  }
  // Set only after a successful start, so that ~Impl gives back just what was taken.
  impl->owns_video = true;
  // SDL falls back to drawing nowhere when it finds no display; a player would see nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Only a silent fallback is refused: a driver named in SDL_VIDEODRIVER, or the offscreen option,
  // is taken as a deliberate choice.
  if (!options.offscreen && !(asked && *asked) && (driver == "offscreen" || driver == "dummy")) {
    error =
        "no display found (set SDL_VIDEODRIVER=offscreen to draw without one, or run under "
        "xvfb-run)";
    return nullptr;
  }
  // SDL reads these attributes while creating the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->on_screen = driver != "offscreen" && driver != "dummy";
  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (impl->on_screen) FitToScreen(0, options.fullscreen, width, height);
  // The windowed size is kept apart from the opening size. Asked for 1280x720 in full screen on a
  // 1920x1080 desktop, the window opens at 1920x1080 and returns to 1280x720 when full screen
  // ends.
  impl->windowed_w = std::max(1, options.width);
  impl->windowed_h = std::max(1, options.height);
  if (impl->on_screen) FitToScreen(0, false, impl->windowed_w, impl->windowed_h);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!impl->window) {
    error = fmt::format("cannot open a window on the '{}' video driver: {}",
                        SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
                        SDL_GetError());
    return nullptr;
  }
  if (impl->on_screen) SetWindowIcon(impl->window);
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = fmt::format("no OpenGL 3.3 core context on the '{}' video driver: {}",
                        SDL_GetCurrentVideoDriver(), SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Joins the two numbers for one comparison: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1
  // gives 41.
  if (major * 10 + minor < 33) {
    error = fmt::format("OpenGL {}.{} is too old; 3.3 core is needed", major, minor);
    return nullptr;
  }
  SetSwapInterval(options.vsync);
  // Remembers the device's setting, not the option just applied: BeginFrame() sets the swap
  // interval again only once the device's value differs from this one.
  impl->vsync_seen = engine.device().vsync;
  impl->gl = std::make_unique<gfx::GlState>();
  if (!impl->gl->Init(error)) return nullptr;

  std::unique_ptr<RenderSystem> sys(new RenderSystem(std::move(impl)));
  sys->RefreshSize();
  GfxScene& scene = engine.state<GfxScene>();
  scene.fullscreen = options.fullscreen;
  // The scene now mirrors the options, and with both change flags cleared the first BeginFrame()
  // does not place or switch the window again.
  scene.fullscreen_changed = false;
  scene.window_width = options.width;
  scene.window_height = options.height;
  scene.display = 0;
  scene.window_changed = false;
  int shown_w = 0, shown_h = 0;
  SDL_GetWindowSize(sys->impl_->window, &shown_w, &shown_h);
  Log::Info("window {}x{}{} (drawable {}x{}) on '{}', {}", shown_w, shown_h,
            options.fullscreen ? " full screen" : "", sys->drawableWidth(), sys->drawableHeight(),
            SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return sys;
}

// Runs only after GlState::Init has succeeded, since it takes soft_dot from there.
RenderSystem::RenderSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->default_particles.blend = BlendMode::Additive;
  impl_->default_particles.lit = false;
  impl_->default_particles.SetMainTexture(impl_->gl->soft_dot);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
RenderSystem::~RenderSystem() = default;

int RenderSystem::drawableWidth() const {
  return impl_->fb_w;
}
int RenderSystem::drawableHeight() const {
  return impl_->fb_h;
}
SDL_Window* RenderSystem::window() const {
  return impl_->window;
}
Engine& RenderSystem::engine() const {
  return impl_->engine;
}
const RenderStats& RenderSystem::stats() const {
  return impl_->stats;
}
const std::shared_ptr<Texture>& RenderSystem::capture() const {
  return impl_->capture;
}
// Also makes EndFrame() draw when it would otherwise skip an unchanged picture.
void RenderSystem::CaptureNextFrame() {
  impl_->capture_next = true;
}
void RenderSystem::SetPresent(bool on) {
  impl_->present = on;
}
void RenderSystem::Finish() {
  glFinish();
}
void RenderSystem::SetPhaseTiming(bool on) {
  impl_->phase_timing = on;
}
unsigned int RenderSystem::TextureName(const Texture& texture) {
  return impl_->gl->cache.Texture(texture);
}

void RenderSystem::RefreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  // At least one pixel each way, so the aspect ratio in Draw() never divides by zero. The scene
  // and the input both receive drawable pixels, not window points, and so agree with the picture
  // on high-DPI screens.
  impl_->fb_w = std::max(1, w);
  impl_->fb_h = std::max(1, h);
  GfxScene& scene = impl_->engine.state<GfxScene>();
  scene.screen_width = impl_->fb_w;
  scene.screen_height = impl_->fb_h;
  impl_->engine.input().window_width = impl_->fb_w;
  impl_->engine.input().window_height = impl_->fb_h;
}

bool RenderSystem::fullScreen() const {
  // SDL's desktop full-screen flag contains this bit, so the test holds for both kinds of full
  // screen.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void RenderSystem::SetFullScreen(bool on) {
  Impl& m = *impl_;
  GfxScene& scene = m.engine.state<GfxScene>();
  scene.fullscreen = on;
  scene.fullscreen_changed = false;
  // Without a window manager (a bare X server) nobody grows the window to the screen: size it
  // ourselves on the way in, and give the windowed size back on the way out.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(m.window));
  SDL_Rect bounds{};
  const bool have_bounds = SDL_GetDisplayBounds(display, &bounds) == 0;
  // The size is saved only on the way in from a window. A second call while already full would
  // store the screen's size as the one to return to.
  if (on && m.on_screen && !fullScreen()) {
    SDL_GetWindowSize(m.window, &m.windowed_w, &m.windowed_h);
    int w = m.windowed_w, h = m.windowed_h;
    FitToScreen(display, true, w, h);
    // Its top-left corner goes to the screen's: grown in place it would hang off the edges.
    if (have_bounds) SDL_SetWindowPosition(m.window, bounds.x, bounds.y);
    SDL_SetWindowSize(m.window, w, h);
  }
  if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning("cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
  if (!on && m.on_screen) {
    SDL_SetWindowSize(m.window, m.windowed_w, m.windowed_h);
    SDL_SetWindowPosition(m.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  RefreshSize();
}

void RenderSystem::PlaceWindow() {
  Impl& m = *impl_;
  GfxScene& scene = m.engine.state<GfxScene>();
  scene.window_changed = false;
  // SDL's offscreen driver keeps the size it was asked for: pictures and tests stay as given.
  if (!m.on_screen) return;
  const int count = std::max(1, SDL_GetNumVideoDisplays());
  // A display that is no longer there falls back to the last one: index 5 with two displays
  // becomes 1.
  const int display = std::clamp(scene.display, 0, count - 1);
  int w = std::max(1, scene.window_width), h = std::max(1, scene.window_height);
  FitToScreen(display, false, w, h);
  // Stored before the full-screen checks, so a window that stays full on the same display still
  // takes the new size when it leaves.
  m.windowed_w = w;
  m.windowed_h = h;
  const bool full = fullScreen();
  // A full-screen window moves to another display by leaving full screen there and coming back.
  if (full && SDL_GetWindowDisplayIndex(m.window) == display) return;
  if (full) SDL_SetWindowFullscreen(m.window, 0);
  SDL_SetWindowSize(m.window, w, h);
  SDL_SetWindowPosition(m.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  // SetFullScreen() finds the window's display itself, so the window has to be moved before this
  // call.
  if (full) SetFullScreen(true);
  RefreshSize();
}

void RenderSystem::ToggleFullScreen() {
  SetFullScreen(!impl_->engine.state<GfxScene>().fullscreen);
}

void RenderSystem::BeginFrame() {
  GfxScene& scene = impl_->engine.state<GfxScene>();
  scene.display_count = std::max(1, SDL_GetNumVideoDisplays());
  // Placement goes first, so that a switch to full screen in the same frame happens on the display
  // the window has just moved to.
  if (scene.window_changed) PlaceWindow();
  if (scene.fullscreen_changed) SetFullScreen(scene.fullscreen);
  RefreshSize();
  if (const bool vsync = impl_->engine.device().vsync; vsync != impl_->vsync_seen) {
    impl_->vsync_seen = vsync;
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    SetSwapInterval(vsync);
  }
}

void RenderSystem::SetDrawOnlyChanges(bool on) {
  impl_->skip_unchanged = on;
  // Signatures are not updated while skipping is off, so the stored ones may describe an old
  // picture; the first frame after a change of mode is drawn regardless.
  impl_->redraw_wanted = true;
}

void RenderSystem::RedrawNextFrame() {
  impl_->redraw_wanted = true;
}
bool RenderSystem::lastFrameDrawn() const {
  return impl_->last_drawn;
}
bool RenderSystem::lastSceneStill() const {
  return impl_->last_scene_still;
}

void RenderSystem::EndFrame(double alpha) {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.context);
  // PoseOf() passes this on to blend physics bodies between steps, so it is set before any pose is
  // worked out.
  m.alpha = alpha;
  if (m.skip_unchanged) {
    const std::uint64_t scene = m.SceneSignature(), overlay = m.OverlaySignature();
    m.last_scene_still = scene == m.shown_scene;
    m.last_drawn =
        m.redraw_wanted || m.capture_next || !m.last_scene_still || overlay != m.shown_overlay;
    m.shown_scene = scene;
    m.shown_overlay = overlay;
    m.redraw_wanted = false;
    if (!m.last_drawn) {
      // Draw() keeps the stored poses while this flag is set, so a skipped frame clears it;
      // otherwise the next drawn frame could show objects where they stood in this one.
      m.poses_ready = false;
      return;
    }
  } else {
    m.last_drawn = true;
    m.last_scene_still = false;
  }
  m.Draw();
  // The pixels are read before the swap, as the back buffer's contents are undefined after it.
  if (m.capture_next) {
    m.capture_next = false;
    glFinish();
    auto pic = std::make_shared<Texture>(m.fb_w, m.fb_h);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(m.fb_w) * m.fb_h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.fb_w, m.fb_h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the picture is opaque
    pic->SetPixels(m.fb_w, m.fb_h, std::move(px));
    // Replaced only once the picture is filled; whoever still holds the previous one keeps it
    // intact through its shared_ptr.
    m.capture = std::move(pic);
  }
  if (m.present) SDL_GL_SwapWindow(m.window);
  // Swapping a window hands the frame to the driver; SDL's offscreen driver draws into a pixel
  // buffer, whose swap does nothing, and a frame never handed over keeps every buffer it used
  // alive (half a megabyte a frame): hand it over ourselves.
  if (!m.on_screen || !m.present) glFinish();
  // Counts drawn frames only, since skipped ones return earlier. UseSurface() also stamps programs
  // with frames + 1 to send per-frame uniforms once, so the count must not change during Draw().
  if (++m.frames % 300 == 0) m.gl->cache.Sweep();
}

RenderSystem* AddRenderSystem(Engine& engine, const WindowOptions& options, std::string* error) {
  std::string why;
  auto sys = RenderSystem::Create(engine, options, why);
  if (!sys) {
    if (error)
      *error = why;
    else
      Log::Error("no game window: {}", why);
    return nullptr;
  }
  // Taken before the move empties `sys`. The engine owns the system from then on, so callers must
  // not delete the returned pointer.
  RenderSystem* raw = sys.get();
  engine.AddSystem(std::move(sys));
  return raw;
}

}  // namespace ts::engine
