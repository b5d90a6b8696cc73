// SPDX-License-Identifier: MIT
// The drawing components' scene-side halves: registration with the game's GfxScene, the
// material-copy rule, camera maths, and the scene look and screen settings.
#include <cmath>
#include <string>
#include <utility>

#include "engine/gfx/gfx_scene.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ts {

using engine::GfxScene;

// Renderer ---------------------------------------------------------------------------------

void Renderer::SetSharedMaterial(MaterialPtr m) {
  material_ = std::move(m);
  // The new material may be shared with other renderers, so the next material() call must clone it
  // before handing it out for editing.
  own_material_ = false;
}

Material& Renderer::material() {
  // The first call swaps the shared material for a private clone, or a default one if none was
  // set; later calls return that same copy. Edits through the reference therefore don't reach
  // other renderers.
  if (!own_material_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    own_material_ = true;
  }
  return *material_;
}

void Renderer::OnEnable() {
  // Each kind of renderer supplies its own Register, which picks the scene list it belongs to.
  Register(true);
}
void Renderer::OnDisable() {
  Register(false);
}

void MeshRenderer::Register(bool on) {
  GfxScene::Enlist(GfxScene::Get().meshes, this, on);
}
void LineRenderer::Register(bool on) {
  GfxScene::Enlist(GfxScene::Get().lines, this, on);
}

void LineRenderer::SetPositionCount(int n) {
  // A negative count empties the line; a smaller one cuts points off the end and keeps the rest.
  positions.resize(static_cast<std::size_t>(std::max(0, n)));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
  // An index out of range is ignored, so the count has to be set before the points.
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index >= 0 && index < positionCount()) return positions[static_cast<std::size_t>(index)];
  return {};
}

// Light and camera -------------------------------------------------------------------------

void Light::OnEnable() {
  GfxScene::Enlist(GfxScene::Get().lights, this, true);
}
void Light::OnDisable() {
  GfxScene::Enlist(GfxScene::Get().lights, this, false);
}

void Camera::OnEnable() {
  GfxScene::Enlist(GfxScene::Get().cameras, this, true);
}
void Camera::OnDisable() {
  GfxScene::Enlist(GfxScene::Get().cameras, this, false);
}

Camera* Camera::main() {
  // Looks for a running engine first, so asking without one gives null.
  auto* engine = engine::Engine::Current();
  return engine ? engine->state<GfxScene>().MainCamera() : nullptr;
}

double Camera::aspect() const {
  const GfxScene& g = GfxScene::Get();
  // Before a screen height is known, 16:9 stands in and avoids a division by zero.
  return g.screen_height > 0 ? static_cast<double>(g.screen_width) / g.screen_height : 16.0 / 9.0;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = transform();
  // Moves the point into the camera's frame, where z is the distance ahead along the view.
  const Vec3 local = t.rotation().Inverse() * (world - t.position());
  const double tan_half = std::tan(fieldOfView * 0.5 * kDeg2Rad);
  // On the camera's own plane, or with no usable field of view, the division has no answer, so the
  // centre is returned with the depth.
  if (std::abs(local.z) < 1e-12 || tan_half <= 0) return {0.5, 0.5, local.z};
  const double nx = local.x / (local.z * tan_half * aspect());
  // At a 60 degree field of view tan_half is about 0.577, so at z = 10 the top edge is at y =
  // 5.77: that gives ny = 1 and a viewport y of 1. Behind the camera z is negative and x and y
  // come out mirrored, so callers must check z before using them.
  const double ny = local.y / (local.z * tan_half);
  return {(nx + 1) * 0.5, (ny + 1) * 0.5, local.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  // Only x and y become pixels, with y counted up from the bottom; z stays a depth in world units.
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

// Sky presets ------------------------------------------------------------------------------

std::shared_ptr<SkyMaterial> SkyMaterial::Day() {
  // The day look is simply SkyMaterial's default values.
  return std::make_shared<SkyMaterial>();
}

std::shared_ptr<SkyMaterial> SkyMaterial::Night() {
  auto s = std::make_shared<SkyMaterial>();
  s->zenithColor = Color::Bytes(6, 8, 22);
  s->horizonColor = Color::Bytes(28, 34, 60);
  s->groundColor = Color::Bytes(10, 10, 14);
  s->sunColor = Color::Bytes(215, 225, 255);  // a moon
  s->sunSizeDegrees = 1.2;
  s->starDensity = 0.004;
  return s;
}

// Scene look -------------------------------------------------------------------------------

namespace RenderSettings {

namespace {
engine::SceneLook& Look() {
  // Fetched anew on each call, so the settings follow the current scene state instead of a kept
  // reference.
  return GfxScene::Get().look;
}
}  // namespace

Color ambientLight() {
  return Look().ambient;
}
void SetAmbientLight(Color c) {
  Look().ambient = c;
}
bool fog() {
  return Look().fog;
}
void SetFog(bool on) {
  Look().fog = on;
}
Color fogColor() {
  return Look().fog_color;
}
void SetFogColor(Color c) {
  Look().fog_color = c;
}
double fogStartDistance() {
  return Look().fog_start;
}
double fogEndDistance() {
  return Look().fog_end;
}
void SetFogDistances(double start, double end) {
  // The finite tests are needed because NaN would pass both comparisons. Equal distances are
  // allowed: FogInverseSpan keeps its divisor at 1e-4 or more.
  if (!std::isfinite(start) || !std::isfinite(end) || start < 0 || end < start) {
    Log::Warning("Fog distances {} to {} make no fog band; ignored", start, end);
    return;
  }
  Look().fog_start = start;
  Look().fog_end = end;
}
SkyMaterialPtr skybox() {
  return Look().skybox;
}
void SetSkybox(SkyMaterialPtr sky) {
  Look().skybox = std::move(sky);
}
Color skyColor() {
  return Look().sky_color;
}
void SetSkyColor(Color c) {
  Look().sky_color = c;
}
Light* sun() {
  return GfxScene::Get().Sun();
}
void SetSun(Light* light) {
  // Keeps a bare pointer and takes no ownership of the light.
  Look().sun = light;
}

}  // namespace RenderSettings

namespace Screen {

int width() {
  return GfxScene::Get().screen_width;
}
int height() {
  return GfxScene::Get().screen_height;
}
bool fullScreen() {
  return GfxScene::Get().fullscreen;
}
void SetFullScreen(bool on) {
  GfxScene& g = GfxScene::Get();
  // Setting the current value again must not raise the changed flag, which marks a switch still to
  // be carried out.
  if (g.fullscreen == on) return;
  g.fullscreen = on;
  g.fullscreen_changed = true;
}
void SetWindowSize(int width, int height) {
  GfxScene& g = GfxScene::Get();
  // Compares with the last size asked for, which is kept apart from the screen size that width()
  // and height() report.
  if (g.window_width == width && g.window_height == height) return;
  g.window_width = width;
  g.window_height = height;
  g.window_changed = true;
}
void SetDisplay(int index) {
  GfxScene& g = GfxScene::Get();
  if (g.display == index) return;
  g.display = index;
  // Shares its flag with SetWindowSize, so a new display and a new size set together count as one
  // window change.
  g.window_changed = true;
}
int displayCount() {
  return GfxScene::Get().display_count;
}
std::string TakeToast() {
  // Reading empties the stored text, so each message is handed out once.
  return std::exchange(GfxScene::Get().toast, std::string());
}

}  // namespace Screen

}  // namespace ts
