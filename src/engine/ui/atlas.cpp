// SPDX-License-Identifier: MIT
#include "engine/ui/atlas.h"

#include <algorithm>

namespace ts::engine::ui {

namespace {
constexpr float kInv = 1.0f / AtlasPage::kSize;
}

// Claims the first spot while no page exists, so the block sits at (1, 1) on page 0.
Atlas::Atlas() {
  int page = 0, x = 0, y = 0;
  Place(4, 4, 1, page, x, y);
  AtlasPage& p = pages_[0];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      std::fill_n(&p.rgba[(static_cast<std::size_t>(y + j) * AtlasPage::kSize + x + i) * 4], 4,
                  std::uint8_t{255});
  p.version++;
  // Sample the middle only, so filtering never reaches past the block.
  white_ = {0, (x + 2) * kInv, (y + 2) * kInv, (x + 2) * kInv, (y + 2) * kInv};
}

// Works on the last page only; earlier pages are not searched again. The outputs are set only on
// success and exclude the padding.
bool Atlas::Place(int w, int h, int pad, int& page, int& x, int& y) {
  const int pw = w + 2 * pad, ph = h + 2 * pad;
  if (pw > AtlasPage::kSize || ph > AtlasPage::kSize) return false;
  if (pages_.empty()) pages_.emplace_back();
  AtlasPage* p = &pages_.back();
  if (p->shelf_x + pw > AtlasPage::kSize) {
    p->shelf_y += p->shelf_h;
    p->shelf_x = 0;
    p->shelf_h = 0;
  }
  // A fresh page starts with empty shelves, and the size check above ensures the picture fits it.
  if (p->shelf_y + ph > AtlasPage::kSize) {
    pages_.emplace_back();
    p = &pages_.back();
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = p->shelf_x + pad;
  y = p->shelf_y + pad;
  p->shelf_x += pw;
  p->shelf_h = std::max(p->shelf_h, ph);
  return true;
}

AtlasRegion Atlas::SpriteRegion(const std::shared_ptr<const SpriteData>& sprite) {
  if (!sprite || !sprite->packable) return {};
  // An address can come back for a new sprite once the old one is gone.
  if (auto it = sprites_.find(sprite.get()); it != sprites_.end()) {
    // The weak owner tells a live sprite from a new one at a reused address without keeping the
    // sprite alive.
    if (it->second.owner.lock() == sprite) return it->second.region;
    sprites_.erase(it);
  }
  const SpriteData& s = *sprite;
  int page = 0, x = 0, y = 0;
  if (!Place(s.width, s.height, 1, page, x, y)) return {};
  AtlasPage& p = pages_[static_cast<std::size_t>(page)];
  // The one-pixel frame repeats the edge pixels, so filtering at the edge behaves as clamping.
  for (int j = -1; j <= s.height; ++j) {
    const int sy = std::clamp(j, 0, s.height - 1);
    for (int i = -1; i <= s.width; ++i) {
      const int sx = std::clamp(i, 0, s.width - 1);
      const std::uint8_t* src = &s.rgba[(static_cast<std::size_t>(sy) * s.width + sx) * 4];
      std::copy_n(src, 4,
                  &p.rgba[(static_cast<std::size_t>(y + j) * AtlasPage::kSize + x + i) * 4]);
    }
  }
  p.version++;
  AtlasRegion r{page, x * kInv, y * kInv, (x + s.width) * kInv, (y + s.height) * kInv};
  sprites_.emplace(sprite.get(), Packed{sprite, r});
  return r;
}

}  // namespace ts::engine::ui
