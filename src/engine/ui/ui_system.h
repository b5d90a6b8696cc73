// SPDX-License-Identifier: MIT
// The interface system: lays out every canvas, sends the pointer and keyboard or gamepad focus
// to the widgets at the start of each frame, and draws the canvases over the 3D scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "engine/ui/overlay_drawer.h"
#include "platform/ui.h"

namespace ts::engine::ui {

class Atlas;
class FontLibrary;
struct DrawList;

class UiSystem : public System {
 public:
  Phase phase() const override { return Phase::Interface; }
  const char* name() const override { return "interface"; }
  UiSystem();
  ~UiSystem() override;

  void BeginFrame() override;
  void HandleEvent(const SDL_Event& e) override;
  void DrawOverlay(int fb_width, int fb_height) override;
  void HashPicture(StateHasher& h, int fb_width, int fb_height) override;
  void SceneUnloaded() override;
  // What draws the interface in a window (see AddUiSystem); before the first DrawOverlay.
  void PlugDrawer(std::unique_ptr<OverlayDrawer> drawer) { drawer_ = std::move(drawer); }

  // Canvases announce themselves while enabled.
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  // Live canvases, bottom first (by sorting order, then by when they were enabled).
  std::vector<Canvas*> Canvases() const;

  // Every canvas laid out for a screen of w x h pixels (0 x 0: the reference size).
  std::vector<CanvasLayout> Layout(int screen_w, int screen_h) const;

  // Keyboard and gamepad focus.
  Selectable* selected() const { return selected_.Get(); }
  void SetSelected(Selectable* s);
  // Tab and the Horizontal and Vertical axes (arrow keys, stick, D-pad) move the focus; Return
  // or the Jump button (a gamepad's A) presses the focused button. On by default.
  void SetKeyboardNavigation(bool on) { navigation_ = on; }

  // Text for the focused input field; a window delivers its text events here.
  void TypeText(std::string_view utf8) { typed_ += utf8; }
  // Mouse wheel notches for the scroll view under the pointer; positive scrolls up.
  void Wheel(double notches) { wheel_ += notches; }

  // Where the interface font is looked for: these folders, then the system's font folders
  // unless `system_folders` is false.
  void SetFontDirectories(std::vector<std::string> dirs, bool system_folders = true);
  FontLibrary& fonts();

  struct DrawStats {
    int draw_calls = 0;
    int vertices = 0;
    int texture_uploads = 0;
  };
  DrawStats lastDrawStats() const { return stats_; }

 private:
  struct Hit {
    GameObject* object = nullptr;
    const CanvasLayout* layout = nullptr;
    int node = -1;
  };
  Hit HitAt(const std::vector<CanvasLayout>& layouts, Vec2 screen_px) const;
  void Pointer(const InputState& in);
  void Keys(const InputState& in);
  // A button was pressed: its click is heard on the interface bus.
  void Clicked();
  void Navigate(Vec2 dir);
  void SyncScrollViews();
  void DragScrollBar(ScrollBar& bar, Vec2 screen_px, bool begin);
  // Where the keys' reach starts: this canvas's layout, from this node up (0, 0: everything).
  struct Floor {
    std::size_t layout = 0;
    std::size_t node = 0;
  };
  Floor ModalFloor() const;
  std::vector<Selectable*> FocusOrder() const;
  void KeepFocusAboveFloor();
  // The back key went down: the top-most popup's close takes it.
  void BackToTopPopup();

  std::vector<Handle<Canvas>> canvases_;
  std::vector<CanvasLayout> layouts_;  // this frame's, in pointer space

  Handle<Selectable> pressed_;
  Handle<Selectable> hovered_;
  Handle<Selectable> selected_;
  Handle<Selectable> submitting_;
  Handle<Selectable> covered_;                // the focus a popup took, given back when it goes
  Handle<Selectable> focus_;                  // the focus the keys reached last frame
  const GameObject* floor_object_ = nullptr;  // compared only, never followed
  Handle<ScrollView> drag_view_;
  Handle<ScrollBar> drag_bar_;
  Vec2 press_px_;
  Vec2 drag_content_start_;
  Affine2 drag_to_parent_;  // canvas -> the content's parent space, as the press found it
  double drag_scale_ = 1;
  double drag_grab_ = 0;  // where on the scroll bar's handle the pointer took it, 0..1 of track
  bool dragging_ = false;
  bool navigation_ = true;
  Vec2 nav_dir_;  // the direction the axes were pushed last frame
  double nav_repeat_at_ = 0;
  bool submit_by_jump_ = false;
  std::string typed_;
  double wheel_ = 0;
  Handle<ScrollView> wheel_view_;

  std::vector<std::string> font_dirs_;
  bool system_fonts_ = true;
  std::unique_ptr<Atlas> atlas_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<OverlayDrawer> drawer_;
  bool drawer_ready_ = false;
  std::unique_ptr<DrawList> draw_list_;
  // The draw list HashPicture built this frame for this size, which DrawOverlay then draws.
  int list_built_w_ = 0, list_built_h_ = 0;
  void BuildList(int fb_width, int fb_height);
  bool gl_failed_ = false;
  DrawStats stats_;
};

}  // namespace ts::engine::ui

namespace ts::engine {
// Adds the interface system, and hands it the canvases that already exist. A run that draws
// the interface (a window, an offscreen picture) gives it a drawer; without one its canvases
// are laid out and take events, and DrawOverlay draws nothing.
ui::UiSystem& AddUiSystem(Engine& engine, std::unique_ptr<ui::OverlayDrawer> drawer = nullptr);
}  // namespace ts::engine
