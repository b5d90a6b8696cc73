// SPDX-License-Identifier: MIT
#include "engine/gfx/gpu_cache.h"

#include <cstddef>

#include "engine/gfx/mipmaps.h"

namespace ts::engine::gfx {

namespace {

// Keeps one GL copy per mesh or texture id and brings it up to date when a draw asks for it. Mesh
// and Texture find or create the entry, compare its version with the source's and upload only on a
// difference. Each entry holds a weak pointer, so the cache does not keep a source alive. Sweep
// and the destructor delete GL objects, so like the uploads they need the GL context current.
void Free(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  m = GpuMesh{};
}

void Upload(GpuMesh& g, const ts::Mesh& mesh) {
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    BindMeshVertexLayout();
  } else {
    // The element buffer binding is stored in the vertex array and returns with it; the array
    // buffer binding is not, so it is bound again by hand.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const auto& v = mesh.vertices();
  const auto& i = mesh.indices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * sizeof(std::uint32_t)),
               i.data(), GL_STATIC_DRAW);
  // The count is taken before the release below, which empties the index list; draws go on with
  // the count kept here.
  g.index_count = static_cast<GLsizei>(i.size());
  g.version = mesh.version();
  // Every MeshPtr owns a mutable Mesh; the cache sees it through const only.
  if (mesh.releasesAfterUpload()) const_cast<ts::Mesh&>(mesh).ReleaseData();
}

void ApplySampling(const ts::Texture& t) {
  const GLint wrap = t.wrapMode == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const bool point = t.filterMode == TextureFilter::Point;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
  // Magnification has no mip levels to choose from, so it takes the plain filters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
}

}  // namespace

void BindMeshVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Normalised: a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

GpuCache::~GpuCache() {
  for (auto& [id, m] : meshes_) Free(m);
  for (auto& [id, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

const GpuMesh& GpuCache::Mesh(const ts::Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  // A new entry has no vertex array, which forces the first upload whatever the versions say.
  if (g.version != mesh.version() || !g.vao) {
    Upload(g, mesh);
    g.source = mesh.weak_from_this();
  }
  // The reference survives later insertions, since unordered_map does not move its elements, but
  // not a Sweep that erases the entry.
  return g;
}

GLuint GpuCache::Texture(const ts::Texture& texture) {
  const ts::Texture* tex = &texture;
  GpuTexture& g = textures_[tex->id()];
  if (!g.id) {
    glGenTextures(1, &g.id);
    g.source = tex->weak_from_this();
    g.version = 0;
  }
  // Bound even when nothing changed, as the caller expects; the upload and sampling calls below
  // also act on the bound texture.
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (g.version != tex->version()) {
    UploadWithMipmaps(tex->width(), tex->height(), tex->pixels().data());
    g.version = tex->version();
    ApplySampling(*tex);
    g.wrap = tex->wrapMode;
    g.filter = tex->filterMode;
  } else if (g.wrap != tex->wrapMode || g.filter != tex->filterMode) {
    // Only wrap or filter changed: the parameters are set again without resending the pixels.
    ApplySampling(*tex);
    g.wrap = tex->wrapMode;
    g.filter = tex->filterMode;
  }
  return g.id;
}

void GpuCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ts::engine::gfx
