// SPDX-License-Identifier: MIT
// The running game's drawables and scene look, kept whether or not a window draws them:
// renderers, lights and cameras register here while enabled, and the window's renderer reads
// the lists each frame. Headless runs keep the same state, so game code behaves the same.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "platform/render.h"

namespace ts::engine {

struct SceneLook {
  Color ambient = Color(0.40f, 0.42f, 0.46f);
  bool fog = false;
  Color fog_color = Color(0.5f, 0.5f, 0.5f);
  double fog_start = 0, fog_end = 300;
  SkyMaterialPtr skybox = SkyMaterial::Day();
  Color sky_color = Color::Bytes(49, 77, 121);
  Handle<Light> sun;
};

class GfxScene : public GameState {
 public:
  // The current game's; made on first use.
  static GfxScene& Get() { return Engine::Get().state<GfxScene>(); }

  template <class T>
  static void Enlist(std::vector<T*>& list, T* item, bool on) {
    auto it = std::find(list.begin(), list.end(), item);
    if (on && it == list.end()) list.push_back(item);
    if (!on && it != list.end()) list.erase(it);  // keeps order: cameras and lights tie-break by it
  }

  std::vector<MeshRenderer*> meshes;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particles;
  std::vector<Light*> lights;
  std::vector<Camera*> cameras;

  SceneLook look;

  // The window as game code sees it (the renderer keeps these current).
  int screen_width = 1280, screen_height = 720;
  bool fullscreen = false;
  bool fullscreen_changed = false;  // by game code since the renderer last looked
  int window_width = 1280, window_height = 720, display = 0;  // out of full screen
  bool window_changed = false;  // by game code since the renderer last looked
  int display_count = 1;        // the renderer keeps it current
  std::string toast;            // a short message for the player, until taken

  ParticleRayQuery particle_rays;
  std::uint64_t next_particle_seed = 0x5eed;

  void SceneUnloaded() override { look = SceneLook(); }

  // The camera that draws: the first tagged "MainCamera", else the one of highest depth.
  Camera* MainCamera() const {
    for (Camera* c : cameras)
      if (c->gameObject().CompareTag("MainCamera")) return c;
    Camera* best = nullptr;
    for (Camera* c : cameras)
      if (!best || c->depth > best->depth) best = c;
    return best;
  }

  // The light that acts as the sun: the chosen one, else the first enabled directional one.
  Light* Sun() const {
    if (Light* l = look.sun.Get(); l && l->isActiveAndEnabled()) return l;
    for (Light* l : lights)
      if (l->type == LightType::Directional) return l;
    return nullptr;
  }
};

}  // namespace ts::engine
