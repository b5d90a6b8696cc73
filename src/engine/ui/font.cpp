// SPDX-License-Identifier: MIT
#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/ui/utf8.h"
#include "platform/log.h"

namespace ts::engine::ui {

// Finds the DejaVu Sans interface font, renders its characters into a shared atlas and turns text
// into positioned glyphs ready to draw. A caller first gets a face for a weight and pixel size,
// which starts the font search on first use, and hands that face to the layout calls. Measuring
// goes through the same glyph cache as placing, so merely measuring a new character can write to
// the atlas. Laid-out text points at glyphs owned by their face, and faces stay until the library
// is destroyed. Layouts are cached per owner and dropped after enough unused sweeps.
struct FontLibrary::Face {
  TTF_Font* font = nullptr;
  int pixel_size = 0;
  int ascent = 0, line_skip = 0;
  // Laid-out text keeps pointers into this map; adding entries to an unordered_map never moves the
  // existing ones.
  std::unordered_map<char32_t, Glyph> glyphs;
};

FontLibrary::FontLibrary(Atlas& atlas) : atlas_(atlas) {}

FontLibrary::~FontLibrary() {
  for (auto& [k, f] : faces_)
    if (f->font) TTF_CloseFont(f->font);
  faces_.clear();
  if (ttf_inited_) TTF_Quit();
}

void FontLibrary::SetSearchDirectories(std::vector<std::string> dirs, bool system_folders) {
  extra_dirs_ = std::move(dirs);
  system_dirs_ = system_folders;
  // Look again with the new folders at the next use.
  if (!available_) tried_ = false;
}

bool FontLibrary::Available() {
  if (!tried_) {
    // Set before the search so that a failure is remembered as well; otherwise each use would scan
    // the folders and log the error again.
    tried_ = true;
    available_ = Open();
  }
  return available_;
}

bool FontLibrary::Open() {
  std::vector<std::string> dirs = extra_dirs_;
  if (system_dirs_) {
    if (const char* env = std::getenv("THROTTLESTORM_FONT_DIR"); env && *env)
      dirs.emplace_back(env);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts"})
      dirs.emplace_back(d);
  }

  std::error_code ec;
  regular_path_.clear();
  bold_path_.clear();
  for (const std::string& d : dirs) {
    const std::filesystem::path p = std::filesystem::path(d) / "DejaVuSans.ttf";
    // The first folder with the regular file wins, and the bold file is looked for only beside it,
    // so the two never come from different folders.
    if (regular_path_.empty() && std::filesystem::is_regular_file(p, ec)) {
      regular_path_ = p.string();
      const std::filesystem::path b = std::filesystem::path(d) / "DejaVuSans-Bold.ttf";
      if (std::filesystem::is_regular_file(b, ec)) bold_path_ = b.string();
    }
  }
  if (regular_path_.empty()) {
    std::string list = dirs.empty() ? "(no folders)" : "";
    for (const std::string& d : dirs) list += (list.empty() ? "" : ", ") + d;
    Log::Error(
        "No interface font: DejaVuSans.ttf is in none of {}. Install the package "
        "fonts-dejavu-core or point THROTTLESTORM_FONT_DIR at a folder holding it; texts will "
        "not be drawn",
        list);
    return false;
  }
  if (bold_path_.empty()) bold_path_ = regular_path_;
  // Start-ups are counted, so every library can start and stop it for itself.
  if (!ttf_inited_) {
    if (TTF_Init() != 0) {
      Log::Error("The font library did not start ({}); texts will not be drawn", TTF_GetError());
      return false;
    }
    // Remembered so that a search repeated after a failure does not start SDL_ttf twice, which
    // would need two calls of TTF_Quit.
    ttf_inited_ = true;
  }
  // Opening once proves the file is a font before any text depends on it.
  TTF_Font* probe = TTF_OpenFont(regular_path_.c_str(), 16);
  if (!probe) {
    Log::Error("Interface font '{}' cannot be read ({}); texts will not be drawn", regular_path_,
               TTF_GetError());
    return false;
  }
  TTF_CloseFont(probe);
  return true;
}

FontLibrary::Face* FontLibrary::GetFace(bool bold, int pixel_size) {
  if (!Available()) return nullptr;
  // Clamped before the key is made, so a request for 300 px shares the 256 px face. At 16 px the
  // keys are 32 for regular and 33 for bold.
  pixel_size = std::clamp(pixel_size, 4, 256);
  const int key = pixel_size * 2 + (bold ? 1 : 0);
  if (auto it = faces_.find(key); it != faces_.end())
    return it->second->font ? it->second.get() : nullptr;
  auto face = std::make_unique<Face>();
  face->pixel_size = pixel_size;
  face->font = TTF_OpenFont((bold ? bold_path_ : regular_path_).c_str(), pixel_size);
  // The face is stored even without a font, so a size that failed returns null from the cache and
  // is not opened or logged again.
  if (!face->font) {
    Log::Error("Interface font at {} px did not open: {}", pixel_size, TTF_GetError());
  } else {
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    face->ascent = TTF_FontAscent(face->font);
    face->line_skip = TTF_FontLineSkip(face->font);
  }
  Face* raw = face.get();
  faces_.emplace(key, std::move(face));
  return raw->font ? raw : nullptr;
}

// The face needs an open font, which GetFace ensures by returning null otherwise. The result is
// cached under the character asked for, even when a question mark stands in for it.
const Glyph& FontLibrary::GetGlyph(Face& face, char32_t cp) {
  if (auto it = face.glyphs.find(cp); it != face.glyphs.end()) return it->second;
  Glyph g;
  // Characters the font lacks show as a question mark rather than a hole.
  char32_t use = cp;
  if (!TTF_GlyphIsProvided32(face.font, use)) use = U'?';
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face.font, use, &minx, &maxx, &miny, &maxy, &advance) == 0)
    g.advance = advance;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(face.font, use, SDL_Color{255, 255, 255, 255});
  if (s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (argb && SDL_LockSurface(argb) == 0) {
      auto alpha = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch;
        return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
      };
      // The bounds start inside out; x1 still at -1 after the scan means no pixel had ink, as with
      // a space.
      int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
      for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
          if (alpha(x, y)) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
          }
      int page = 0, ax = 0, ay = 0;
      // Only the inked rectangle goes into the atlas. With no ink or no room the page stays -1,
      // and the glyph is cached with just its advance, so text keeps its spacing.
      if (x1 >= 0 && atlas_.Place(x1 - x0 + 1, y1 - y0 + 1, 1, page, ax, ay)) {
        AtlasPage& p = atlas_.pages()[static_cast<std::size_t>(page)];
        g.page = page;
        g.w = x1 - x0 + 1;
        g.h = y1 - y0 + 1;
        for (int y = 0; y < g.h; ++y)
          for (int x = 0; x < g.w; ++x) {
            std::uint8_t* d = &p.rgba[((static_cast<std::size_t>(ay + y)) * AtlasPage::kSize +
                                       static_cast<std::size_t>(ax + x)) *
                                      4];
            d[0] = d[1] = d[2] = 255;
            d[3] = alpha(x0 + x, y0 + y);
          }
        // The renderer compares this number with the one it last uploaded; without the change the
        // new glyph would not reach the GPU.
        p.version++;
        constexpr float kInv = 1.0f / AtlasPage::kSize;
        g.u0 = ax * kInv;
        g.v0 = ay * kInv;
        g.u1 = (ax + g.w) * kInv;
        g.v1 = (ay + g.h) * kInv;
        // The pen sits right of any part of the glyph that hangs to its left.
        g.left = x0 - std::max(0, -minx);
        // Row 0 of the rendered bitmap lies one ascent above the baseline: with an ascent of 15
        // and ink from row 4, top is 11.
        g.top = face.ascent - y0;
      }
      SDL_UnlockSurface(argb);
    }
    if (argb) SDL_FreeSurface(argb);
  }
  return face.glyphs.emplace(cp, g).first->second;
}

const TextLayout& FontLibrary::LayoutFor(const void* owner, Face& face, std::string_view text,
                                         double box_w, double box_h, TextAnchor alignment,
                                         bool wrap, double line_spacing, bool ellipsis) {
  CachedLayout& c = layouts_[owner];
  c.unused_sweeps = 0;
  if (c.face != &face || c.text != text || c.box_w != box_w || c.box_h != box_h ||
      c.alignment != alignment || c.wrap != wrap || c.line_spacing != line_spacing ||
      c.ellipsis != ellipsis) {
    c.face = &face;
    c.text.assign(text);
    c.box_w = box_w;
    c.box_h = box_h;
    c.alignment = alignment;
    c.wrap = wrap;
    c.line_spacing = line_spacing;
    c.ellipsis = ellipsis;
    c.layout =
        Layout(face, DecodeUtf8(text), box_w, box_h, alignment, wrap, line_spacing, ellipsis);
    ++layouts_made_;
  }
  return c.layout;
}

void FontLibrary::SweepLayouts() {
  // A few sweeps of grace: a page hidden for a moment keeps its layouts.
  constexpr int kSweepsKept = 8;
  // Counting comes before the test, so an entry goes at the ninth sweep in a row without a
  // LayoutFor call. References that LayoutFor returned for it end here.
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = ++it->second.unused_sweeps > kSweepsKept ? layouts_.erase(it) : std::next(it);
}

TextLayout FontLibrary::Layout(Face& face, std::u32string_view text, double box_w, double box_h,
                               TextAnchor alignment, bool wrap, double line_spacing,
                               bool ellipsis) {
  TextLayout out;
  const double step = face.line_skip * (line_spacing > 0 ? line_spacing : 1);
  out.line_height = face.line_skip;
  // With an ellipsis: how many lines the box holds, at least one.
  std::size_t max_lines = static_cast<std::size_t>(-1);
  if (ellipsis && box_h > 0)
    max_lines = 1 + static_cast<std::size_t>(
                        std::max(0.0, std::floor((box_h - face.line_skip) / step + 1e-9)));

  auto kern = [&](char32_t a, char32_t b) {
    return a ? TTF_GetFontKerningSizeGlyphs32(face.font, a, b) : 0;
  };
  auto advance = [&](char32_t cp) { return GetGlyph(face, cp).advance; };

  // Break into lines: [begin, end) character ranges, with their widths.
  struct Line {
    std::size_t begin, end;
    double width;
    bool ellipsis = false;
  };
  std::vector<Line> lines;
  std::size_t start = 0;
  // One line more than the box holds is enough to know the text was cut.
  auto full = [&] { return lines.size() > max_lines; };
  // The <= gives empty text one empty line and a closing line break an empty last line, so there
  // is always a line to carry the caret.
  while (start <= text.size() && !full()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    // Greedy word wrap inside [start, end).
    std::size_t line_begin = start;
    double width = 0;
    std::size_t last_space = std::u32string_view::npos;
    double width_at_space = 0;
    char32_t prev = 0;
    for (std::size_t i = start; i < end && !full(); ++i) {
      const char32_t cp = text[i];
      const double w = kern(prev, cp) + advance(cp);
      if (wrap && box_w > 0 && width + w > box_w && i > line_begin) {
        // With 10 px characters and a box of 35, "aa bb" overflows at the first b and breaks at
        // the space, leaving two lines of 20. Without a usable space the word itself is split, and
        // i > line_begin keeps at least one character on each line.
        if (last_space != std::u32string_view::npos && last_space > line_begin) {
          lines.push_back({line_begin, last_space, width_at_space});
          line_begin = last_space + 1;
        } else {
          lines.push_back({line_begin, i, width});
          line_begin = i;
        }
        // Measure what moved to the new line again.
        width = 0;
        prev = 0;
        last_space = std::u32string_view::npos;
        for (std::size_t k = line_begin; k <= i; ++k) {
          width += kern(prev, text[k]) + advance(text[k]);
          prev = text[k];
        }
        continue;
      }
      if (cp == U' ') {
        last_space = i;
        width_at_space = width;
      }
      width += w;
      prev = cp;
    }
    if (!full()) lines.push_back({line_begin, end, width});
    start = end + 1;
  }
  if (ellipsis) {
    const bool cut = full() || start <= text.size();
    if (lines.size() > max_lines) lines.resize(max_lines);
    const double dots = advance(U'\u2026');
    for (std::size_t li = 0; li < lines.size(); ++li) {
      Line& l = lines[li];
      const bool last_cut = cut && li + 1 == lines.size();
      if (!last_cut && !(box_w > 0 && l.width > box_w)) continue;
      // Keep the characters that leave room for the ellipsis, less any spaces before it.
      double width = 0;
      char32_t prev = 0;
      std::size_t keep = l.begin;
      for (std::size_t i = l.begin; i < l.end; ++i) {
        const double w = kern(prev, text[i]) + advance(text[i]);
        // Room for the ellipsis is part of the test: 10 px characters and dots in a box of 50 keep
        // four characters, since a fifth would need 60.
        if (box_w > 0 && width + w + dots > box_w) break;
        width += w;
        prev = text[i];
        keep = i + 1;
      }
      while (keep > l.begin && text[keep - 1] == U' ') {
        --keep;
        width -= advance(U' ');
      }
      l.end = keep;
      l.width = width + dots;
      l.ellipsis = true;
    }
  }

  // The enum value encodes a 3 by 3 grid: 5 gives column 2 and row 1, right-aligned and vertically
  // centred.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const double total = step * static_cast<double>(lines.size() - 1) + face.line_skip;
  const double y0 = row == 0 ? 0 : row == 1 ? (box_h - total) / 2 : box_h - total;

  // Characters that an ellipsis cut away keep these starting values. After a split inside a word,
  // the end caret of one line is overwritten by the start of the next, which shares its index.
  out.caret_x.assign(text.size() + 1, 0);
  out.caret_y.assign(text.size() + 1, y0);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    const double x0 = col == 0 ? 0 : col == 1 ? (box_w - l.width) / 2 : box_w - l.width;
    const double top = y0 + step * static_cast<double>(li);
    const double baseline = top + face.ascent;
    double pen = x0;
    char32_t prev = 0;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const Glyph& g = GetGlyph(face, text[i]);
      pen += kern(prev, text[i]);
      out.caret_x[i] = pen;
      out.caret_y[i] = top;
      if (g.page >= 0) out.glyphs.push_back({&g, pen + g.left, baseline - g.top});
      pen += g.advance;
      prev = text[i];
    }
    if (l.ellipsis) {
      const Glyph& g = GetGlyph(face, U'\u2026');
      if (g.page >= 0) out.glyphs.push_back({&g, pen + g.left, baseline - g.top});
    }
    // The break character (space or new line) ends this line.
    out.caret_x[l.end] = pen;
    out.caret_y[l.end] = top;
  }
  return out;
}

}  // namespace ts::engine::ui
