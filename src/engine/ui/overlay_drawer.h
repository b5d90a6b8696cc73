// SPDX-License-Identifier: MIT
// What puts a frame's interface draw list on the screen, in the window's current GL context.
// The toolkit builds the list and draws nothing itself; the OpenGL drawer is ts_ui_gl's
// GlRenderer, plugged in by whoever opens a window (AddUiSystem's second argument).
#pragma once

namespace ts::engine::ui {

class Atlas;
struct DrawList;

class OverlayDrawer {
 public:
  struct Stats {
    int draw_calls = 0, vertices = 0, texture_uploads = 0;
  };
  virtual ~OverlayDrawer() = default;
  // Called once, with the context current, before the first Draw; false (the reason logged)
  // when the context cannot draw, and nothing of the interface is drawn from then on.
  virtual bool Init() = 0;
  virtual Stats Draw(const DrawList& list, Atlas& atlas, int fb_width, int fb_height) = 0;
};

}  // namespace ts::engine::ui
