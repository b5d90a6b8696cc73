// SPDX-License-Identifier: MIT
// Texture pages the whole interface draws from where it can: the glyphs, the procedural
// shapes and a white block for plain colours, so a screen of widgets is one or two draws.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sprite.h"

namespace ts::engine::ui {

struct AtlasPage {
  static constexpr int kSize = 1024;
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kSize * kSize * 4, 0);
  std::uint64_t version = 0;  // bumped when something is added
  int shelf_x = 0, shelf_y = 0, shelf_h = 0;
};

// Where a picture sits in a page, in texture coordinates (v down).
struct AtlasRegion {
  int page = -1;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class Atlas {
 public:
  Atlas();

  // Space for w x h pixels with `pad` pixels kept free around; false when it cannot fit a page.
  bool Place(int w, int h, int pad, int& page, int& x, int& y);
  // A block of white for plain colours.
  const AtlasRegion& White() const { return white_; }
  // The sprite's region, copying it in on first use; none for sprites not made to be packed.
  AtlasRegion SpriteRegion(const std::shared_ptr<const SpriteData>& sprite);

  std::vector<AtlasPage>& pages() { return pages_; }

 private:
  std::vector<AtlasPage> pages_;
  AtlasRegion white_;
  struct Packed {
    std::weak_ptr<const SpriteData> owner;
    AtlasRegion region;
  };
  std::unordered_map<const SpriteData*, Packed> sprites_;
};

}  // namespace ts::engine::ui
