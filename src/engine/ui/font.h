// SPDX-License-Identifier: MIT
// The interface font through SDL_ttf: faces per pixel size, glyphs rendered once into the
// interface's atlas (white, with the coverage in alpha), and the layout of a text in a box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/atlas.h"
#include "platform/ui.h"

struct _TTF_Font;

namespace ts::engine::ui {

struct Glyph {
  int page = -1;  // atlas page; -1: nothing to draw (a space)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int w = 0, h = 0;  // bitmap size in pixels
  int left = 0;      // bitmap's left edge from the pen
  int top = 0;       // bitmap's top edge above the baseline
  int advance = 0;
};

// One laid-out glyph: its bitmap's top-left corner in pixels from the box's top-left, y down.
struct PlacedGlyph {
  const Glyph* glyph;
  double x, y;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  // Pen position before each character and after the last (caret positions): x, and the top
  // of its line, from the box's top-left corner in pixels.
  std::vector<double> caret_x, caret_y;
  double line_height = 0;
};

class FontLibrary {
 public:
  explicit FontLibrary(Atlas& atlas);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Folders searched for DejaVuSans.ttf and DejaVuSans-Bold.ttf, before the system's font
  // folders unless `system_folders` is false.
  void SetSearchDirectories(std::vector<std::string> dirs, bool system_folders = true);
  // Finds and opens the font on first use. When none is found, logs one clear error naming
  // the folders searched and stays unavailable (texts are then not drawn).
  bool Available();
  const std::string& regularPath() const { return regular_path_; }

  struct Face;
  Face* GetFace(bool bold, int pixel_size);
  const Glyph& GetGlyph(Face& face, char32_t cp);

  // Lays `text` out in a box of box_w x box_h pixels. With `ellipsis` the lines past the box's
  // height are left out (and not even broken), and the last line shown, or a line wider than
  // the box, is cut to end in "…" inside it.
  TextLayout Layout(Face& face, std::u32string_view text, double box_w, double box_h,
                    TextAnchor alignment, bool wrap, double line_spacing, bool ellipsis = false);

  // Layout of the UTF-8 `text` for `owner` (a text widget), made again only when the text, the
  // face or the box changed since the owner's last call: a text is laid out once, not every
  // frame it is drawn.
  const TextLayout& LayoutFor(const void* owner, Face& face, std::string_view text, double box_w,
                              double box_h, TextAnchor alignment, bool wrap, double line_spacing,
                              bool ellipsis);
  // Forgets the layouts of owners not drawn in the last few sweeps (one sweep a drawn frame).
  void SweepLayouts();
  // How many layouts LayoutFor has made (a still screen makes none).
  long long layoutsMade() const { return layouts_made_; }

  Atlas& atlas() { return atlas_; }

 private:
  bool Open();

  bool tried_ = false, available_ = false, ttf_inited_ = false;
  std::vector<std::string> extra_dirs_;
  bool system_dirs_ = true;
  std::string regular_path_, bold_path_;
  std::unordered_map<int, std::unique_ptr<Face>> faces_;  // key: pixel size * 2 + bold
  struct CachedLayout {
    Face* face = nullptr;
    std::string text;
    double box_w = 0, box_h = 0, line_spacing = 0;
    TextAnchor alignment{};
    bool wrap = false, ellipsis = false;
    int unused_sweeps = 0;
    TextLayout layout;
  };
  std::unordered_map<const void*, CachedLayout> layouts_;
  long long layouts_made_ = 0;
  Atlas& atlas_;
};

}  // namespace ts::engine::ui
