// SPDX-License-Identifier: MIT
// GPU copies of meshes and textures, made on first draw and refreshed when their version
// moves. Copies of meshes and textures the game has let go are freed by Sweep().
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/gfx/gl.h"
#include "platform/mesh.h"
#include "platform/texture.h"

namespace ts::engine::gfx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei index_count = 0;
  std::uint64_t version = 0;
  std::weak_ptr<const Mesh> source;
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;
  std::weak_ptr<const Texture> source;
};

class GpuCache {
 public:
  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // The mesh's VAO has the vertex attributes 0-3 bound; the caller points 4-6 at instances.
  // Meshes and textures must be owned by a shared_ptr (as every MeshPtr and TexturePtr is).
  const GpuMesh& Mesh(const ts::Mesh& mesh);
  // Binds the texture to the active unit.
  GLuint Texture(const ts::Texture& texture);
  // Frees the copies whose source is gone.
  void Sweep();
  std::size_t meshCount() const { return meshes_.size(); }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
};

// Points attributes 0-3 (position, normal, uv, colour) of the bound vertex array at MeshVertex
// data in the bound array buffer.
void BindMeshVertexLayout();

}  // namespace ts::engine::gfx
