// SPDX-License-Identifier: MIT
// The picture's signature: a hash of everything the 3D pass and the overlays would draw, so a
// window showing a still screen (a menu, a paused race) can keep the picture it has instead of
// drawing the same one again.
#include "engine/gfx/render_impl.h"
#include "platform/particles.h"

namespace ts::engine {

namespace {

void AddColor(StateHasher& h, const Color& c) {
  h.Add(c.r);
  h.Add(c.g);
  h.Add(c.b);
  h.Add(c.a);
}

// Adds the address, so another object counts as a change even when its contents are equal. An edit
// in place keeps the address, which is why callers also add a version or the fields themselves.
void AddPointer(StateHasher& h, const void* p) {
  h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
}

void AddAffine(StateHasher& h, const gfx::Affine& a) {
  for (const auto& row : a.m)
    for (double v : row) h.Add(v);
  h.Add(a.t);
}

// Pixel edits keep the texture's address but raise its version, so both are needed to notice a
// change. A null texture adds its pointer alone.
void AddTexture(StateHasher& h, const TexturePtr& t) {
  AddPointer(h, t.get());
  if (t) h.Add(t->version());
}

// The fields follow the pointer because a colour or blend mode may be changed on the same material
// object. Null stops after the pointer.
void AddMaterial(StateHasher& h, const Material* m) {
  AddPointer(h, m);
  if (!m) return;
  AddColor(h, m->color);
  AddColor(h, m->emission);
  h.Add(m->lit);
  h.Add(static_cast<int>(m->blend));
  AddTexture(h, m->mainTexture());
  h.Add(m->mainTextureScale.x);
  h.Add(m->mainTextureScale.y);
  h.Add(m->mainTextureOffset.x);
  h.Add(m->mainTextureOffset.y);
}

}  // namespace

// Anything the 3D pass starts to draw from must be added here too, or a change to it would leave
// the signature as it was and the old picture on screen.
std::uint64_t RenderSystem::Impl::SceneSignature() {
  StateHasher h;
  GfxScene& scene = engine.state<GfxScene>();
  // Emptied before the first PoseOf call below, so no pose from an earlier picture is left by
  // then.
  poses.clear();
  poses_ready = true;
  h.Add(fb_w);
  h.Add(fb_h);
  h.Add(engine.device().quality_level);
  const SceneLook& look = scene.look;
  AddColor(h, look.ambient);
  h.Add(look.fog);
  AddColor(h, look.fog_color);
  h.Add(look.fog_start);
  h.Add(look.fog_end);
  AddColor(h, look.sky_color);
  AddPointer(h, look.skybox.get());
  // The sky's colours and numbers go in by value, as editing them leaves the skybox pointer the
  // same.
  if (const SkyMaterial* s = look.skybox.get()) {
    for (const Color* c :
         {&s->zenithColor, &s->horizonColor, &s->groundColor, &s->sunColor, &s->starColor})
      AddColor(h, *c);
    h.Add(s->horizonSharpness);
    h.Add(s->sunSizeDegrees);
    h.Add(s->starDensity);
  }
  if (Camera* cam = scene.MainCamera()) {
    AddPointer(h, cam);
    AddAffine(h, PoseOf(cam->gameObject()));
    h.Add(cam->fieldOfView);
    h.Add(cam->nearClipPlane);
    h.Add(cam->farClipPlane);
    h.Add(static_cast<int>(cam->clearFlags));
    AddColor(h, cam->backgroundColor);
  }
  for (const Light* l : scene.lights) {
    h.Add(static_cast<int>(l->type));
    AddColor(h, l->color);
    h.Add(l->intensity);
    h.Add(l->range);
    h.Add(l->spotAngle);
    AddAffine(h, PoseOf(l->gameObject()));
  }
  for (MeshRenderer* r : scene.meshes) {
    const Mesh* mesh = r->mesh().get();
    AddPointer(h, mesh);
    // Tells a mesh edited in place from the one hashed before at the same address.
    if (mesh) h.Add(mesh->version());
    AddMaterial(h, r->sharedMaterial().get());
    AddAffine(h, PoseOf(r->gameObject()));
  }
  for (LineRenderer* line : scene.lines) {
    AddMaterial(h, line->sharedMaterial().get());
    AddAffine(h, PoseOf(line->gameObject()));
    for (const Vec3& p : line->positions) h.Add(p);
    h.Add(line->useWorldSpace);
    h.Add(line->startWidth);
    h.Add(line->endWidth);
    AddColor(h, line->startColor);
    AddColor(h, line->endColor);
    h.Add(static_cast<int>(line->textureMode));
  }
  // Live particles move every frame: a picture with any is never still.
  for (const ParticleSystem* p : scene.particles)
    if (p->particleCount() > 0) h.Add(static_cast<std::int64_t>(frames));
  return h.value();
}

// Each system adds its own part, given the framebuffer size. The result is separate from
// SceneSignature, so a moving overlay leaves the scene's hash alone.
std::uint64_t RenderSystem::Impl::OverlaySignature() {
  StateHasher h;
  for (auto& s : engine.systems()) s->HashPicture(h, fb_w, fb_h);
  return h.value();
}

}  // namespace ts::engine
