// SPDX-License-Identifier: MIT
// Small helpers the race content builders share.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "content/grain.h"
#include "platform/object.h"
#include "platform/render.h"

namespace ts::content {

// Builds the small pieces the race content is assembled from: objects placed under a parent by
// local position and angles, and the materials that colour them. Part makes a drawn object and
// takes over the mesh and material pointers passed in, while Holder makes a bare pivot for other
// parts to hang from. Builders nest the two, so moving a holder carries its children along.
inline GameObject* Part(const char* name, Transform* parent, MeshPtr mesh, MaterialPtr mat,
                        const Vec3& pos, const Vec3& euler = {}, const Vec3& scale = Vec3::One()) {
  GameObject* o = CreateObject(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalEulerAngles(euler);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

inline GameObject* Holder(const char* name, Transform* parent, const Vec3& pos = {},
                          const Vec3& euler = {}) {
  GameObject* o = CreateObject(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalEulerAngles(euler);
  return o;
}

inline MaterialPtr Flat(Color c) {
  return std::make_shared<Material>(c);
}

// Each call makes a new material; keep the returned pointer to share one between parts.
inline MaterialPtr Glow(Color c, float strength) {
  auto m = std::make_shared<Material>(c);
  m->emission = c * strength;
  return m;
}

inline MaterialPtr Clear(Color c) {
  auto m = std::make_shared<Material>(c);
  m->blend = BlendMode::Transparent;
  m->lit = false;
  return m;
}

}  // namespace ts::content
