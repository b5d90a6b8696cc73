// SPDX-License-Identifier: MIT
#include "engine/ui/ui_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "platform/log.h"

namespace ts::engine::ui {

namespace {

// Screen pixels the pointer must travel before a press in a scroll view becomes a drag.
constexpr double kDragThreshold = 8;
// Real seconds a held push waits before it moves the focus again, and then between moves.
constexpr double kNavRepeatDelay = 0.4;
constexpr double kNavRepeatInterval = 0.12;

// Finds the nearest enabled T on the object or above it. The search ends after the first object
// that has a Canvas, so a control outside a nested canvas is not found from within it. Only the
// component's own enabled flag counts; callers test IsInteractable themselves.
template <class T>
T* FindUp(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->parentObject()) {
    for (T* t : o->GetComponents<T>())
      if (t->enabled()) return t;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// A Graphic stops the pointer only as a raycast target, while an enabled Selectable or ScrollView
// does so without one. One such component is enough, whatever the others on the object say.
bool StopsPointer(const GameObject& obj) {
  for (auto& c : obj.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
      if (g->raycastTarget) return true;
    } else if (dynamic_cast<const Selectable*>(c.get()) ||
               dynamic_cast<const ScrollView*>(c.get())) {
      return true;
    }
  }
  return false;
}

// The keyboard's own keys: Tab, Shift, the caret keys and Return keep their uses here whatever
// race action a player moved onto or off them.
bool Pressed(const InputState& in, Key k) {
  return in.key_down[static_cast<std::size_t>(k)];
}
bool Released(const InputState& in, Key k) {
  return in.key_up[static_cast<std::size_t>(k)];
}
bool Held(const InputState& in, Key k) {
  return in.key_held[static_cast<std::size_t>(k)];
}

}  // namespace

UiSystem::UiSystem()
    : atlas_(std::make_unique<Atlas>()), draw_list_(std::make_unique<DrawList>()) {}
UiSystem::~UiSystem() = default;

// A canvas already listed is ignored, so it may be reported more than once without being laid out
// and drawn twice.
void UiSystem::Register(Canvas* c) {
  for (auto& h : canvases_)
    if (h.Get() == c) return;
  canvases_.emplace_back(c);
}

void UiSystem::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Handle<Canvas>& h) { return !h || h.Get() == c; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (auto& h : canvases_)
    if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
  // The stable sort keeps registration order between canvases of equal sortingOrder, so which one
  // is on top does not change from frame to frame.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

std::vector<CanvasLayout> UiSystem::Layout(int screen_w, int screen_h) const {
  std::vector<CanvasLayout> out;
  for (Canvas* c : Canvases()) out.push_back(LayoutCanvas(*c, screen_w, screen_h));
  return out;
}

// Goes through canvases and nodes against the draw order, so the first match is the top-most. The
// point is taken into each node's own space, which makes the test exact for rotated and scaled
// widgets too. The returned layout pointer refers into `layouts` and lasts only as long as that
// vector is unchanged.
UiSystem::Hit UiSystem::HitAt(const std::vector<CanvasLayout>& layouts, Vec2 screen_px) const {
  for (auto l = layouts.rbegin(); l != layouts.rend(); ++l) {
    const Vec2 p = l->ScreenToCanvas(screen_px);
    for (int i = static_cast<int>(l->nodes.size()) - 1; i >= 0; --i) {
      const Node& n = l->nodes[static_cast<std::size_t>(i)];
      if (!n.blocksRaycasts || (n.clipped && !n.clip.Contains(p))) continue;
      if (!StopsPointer(*n.object)) continue;
      Affine2 inv;
      if (!n.toCanvas.Inverse(inv)) continue;
      if (n.rect.Contains(inv.Apply(p))) return {n.object, &*l, i};
    }
  }
  return {};
}

void UiSystem::SetSelected(Selectable* s) {
  Selectable* old = selected_.Get();
  if (old == s) return;
  // Stored before the old field is deactivated, so code run by that sees the new selection, and
  // selecting the same control again returns at once.
  selected_ = s;
  if (auto* f = dynamic_cast<InputField*>(old)) f->DeactivateInputField();
}

// Scroll views come last because they take up this frame's drags and wheel. The pointer goes
// before the keys, so a press that changes the selection decides where typed text goes.
void UiSystem::BeginFrame() {
  const InputState& in = Engine::Get().input();
  layouts_ = Layout(in.window_width, in.window_height);
  Pointer(in);
  Keys(in);
  SyncScrollViews();
}

// The pointer ---------------------------------------------------------------------------------

void UiSystem::Pointer(const InputState& in) {
  const Vec2 px = in.pointer;
  const Hit hit = HitAt(layouts_, px);
  Selectable* under = hit.object ? FindUp<Selectable>(hit.object) : nullptr;

  Selectable* hover = under && under->IsInteractable() ? under : nullptr;
  if (hovered_.Get() != hover) {
    if (Selectable* h = hovered_.Get()) h->hovered_ = false;
    hovered_ = hover;
    if (hover) hover->hovered_ = true;
  }
  wheel_view_ = hit.object ? FindUp<ScrollView>(hit.object) : nullptr;

  if (in.pointer_down) {
    // A lost release must not leave a button held down.
    if (Selectable* p = pressed_.Get()) {
      pressed_ = nullptr;
      p->pressed_ = false;
      p->PointerUp();
    }
    if (selected_.Get() && selected_.Get() != under) SetSelected(nullptr);
    dragging_ = false;
    press_px_ = px;
    drag_view_ = nullptr;
    drag_bar_ = nullptr;
    if (hit.object) {
      if (ScrollView* v = FindUp<ScrollView>(hit.object); v && v->content) {
        const int ci = hit.layout->IndexOf(&v->content->gameObject());
        const int pi = ci >= 0 ? hit.layout->nodes[static_cast<std::size_t>(ci)].parent : -1;
        if (pi >= 0 &&
            hit.layout->nodes[static_cast<std::size_t>(pi)].toCanvas.Inverse(drag_to_parent_)) {
          drag_view_ = v;
          drag_scale_ = hit.layout->scale;
          drag_content_start_ = v->content->anchoredPosition();
        }
      }
    }
    if (under && under->IsInteractable()) {
      pressed_ = under;
      under->pressed_ = true;
      if (auto* bar = dynamic_cast<ScrollBar*>(under)) {
        drag_bar_ = bar;
        DragScrollBar(*bar, px, true);
      }
      under->PointerDown();
      if (dynamic_cast<Button*>(under)) Clicked();
    }
  } else if (in.pointer_held) {
    if (ScrollBar* bar = drag_bar_.Get()) {
      DragScrollBar(*bar, px, false);
    } else if (ScrollView* v = drag_view_.Get()) {
      const Vec2 d = px - press_px_;
      if (!dragging_ && std::hypot(d.x, d.y) >= kDragThreshold) {
        dragging_ = true;
        // Dragging a list is not pressing the button the drag began on.
        if (Selectable* p = pressed_.Get()) p->pressed_ = false;
      }
      if (dragging_ && v->content) {
        const Vec2 local = drag_to_parent_.ApplyVector({d.x / drag_scale_, -d.y / drag_scale_});
        v->content->SetAnchoredPosition({drag_content_start_.x + (v->horizontal ? local.x : 0),
                                         drag_content_start_.y + (v->vertical ? local.y : 0)});
      }
    }
  }

  if (in.pointer_up) {
    Selectable* p = pressed_.Get();
    pressed_ = nullptr;
    // Every press gets its release, even when the button was hidden in between, so held
    // controls (steering, fire) never stick.
    if (p) {
      p->pressed_ = false;
      p->PointerUp();
      if (!dragging_ && p == under && p->IsInteractable() && p->gameObject().activeInHierarchy())
        p->Click();
    }
    drag_view_ = nullptr;
    drag_bar_ = nullptr;
    dragging_ = false;
  }
}

// Turns the pointer into a position t from 0 to 1 along the bar and sets the value that puts the
// handle there. With size 0.2 and value 0.5 the handle's centre is 0.5; gripping it at 0.55 stores
// 0.05, and moving to 0.75 gives (0.75 - 0.05 - 0.1) / 0.8 = 0.75.
void UiSystem::DragScrollBar(ScrollBar& bar, Vec2 screen_px, bool begin) {
  for (const CanvasLayout& l : layouts_) {
    const Node* n = l.Find(&bar.gameObject());
    if (!n) continue;
    Affine2 inv;
    if (!n->toCanvas.Inverse(inv)) return;
    const Vec2 p = inv.Apply(l.ScreenToCanvas(screen_px));
    const bool across = bar.direction == ScrollDirection::LeftToRight ||
                        bar.direction == ScrollDirection::RightToLeft;
    const double len = across ? n->rect.w : n->rect.h;
    if (len <= 0) return;
    double t = across ? (p.x - n->rect.x) / len : (p.y - n->rect.y) / len;
    if (bar.direction == ScrollDirection::RightToLeft ||
        bar.direction == ScrollDirection::TopToBottom)
      t = 1 - t;
    const double size = bar.size();
    const double centre = bar.value() * (1 - size) + size / 2;
    // Taking the handle keeps the grip point under the pointer; the bare track jumps there.
    if (begin) drag_grab_ = std::abs(t - centre) <= size / 2 ? t - centre : 0;
    // A handle as long as its track has nowhere to go, and the division would be by zero.
    if (size < 1) bar.SetValue((t - drag_grab_ - size / 2) / (1 - size));
    return;
  }
}

// Keys -------------------------------------------------------------------------------------

// A popup's backdrop stops the pointer over the whole screen, so what it covers must not take
// the keys either: the top-most such backdrop is the floor of the focus order.
UiSystem::Floor UiSystem::ModalFloor() const {
  for (std::size_t li = layouts_.size(); li-- > 0;) {
    const CanvasLayout& l = layouts_[li];
    const Vec2 half{l.size.x / 2, l.size.y / 2};
    // Ends at node 1, because node 0 is the canvas itself and would pass for a backdrop. With 3
    // nodes this visits 2 and 1.
    for (std::size_t ni = l.nodes.size(); ni-- > 1;) {
      const Node& n = l.nodes[ni];
      if (!n.blocksRaycasts || n.clipped || !StopsPointer(*n.object)) continue;
      const std::array<Vec2, 4> c = n.Corners();
      const Rect r = Rect::FromPoints(c.data(), 4);
      // Half a unit of slack lets a backdrop that falls just short through rounding still count:
      // on a canvas 1920 wide, a left edge at -959.6 passes.
      constexpr double kEdge = 0.5;
      if (r.x <= -half.x + kEdge && r.y <= -half.y + kEdge && r.x + r.w >= half.x - kEdge &&
          r.y + r.h >= half.y - kEdge)
        return {li, ni};
    }
  }
  return {};
}

std::vector<Selectable*> UiSystem::FocusOrder() const {
  const Floor floor = ModalFloor();
  std::vector<Selectable*> out;
  for (std::size_t li = floor.layout; li < layouts_.size(); ++li) {
    const CanvasLayout& l = layouts_[li];
    for (std::size_t ni = li == floor.layout ? floor.node : 0; ni < l.nodes.size(); ++ni) {
      const Node& n = l.nodes[ni];
      for (Selectable* s : n.object->GetComponents<Selectable>())
        if (s->enabled() && s->IsInteractable() && s->navigable && n.interactable)
          out.push_back(s);
    }
  }
  return out;
}

void UiSystem::KeepFocusAboveFloor() {
  const Floor floor = ModalFloor();
  const std::vector<Selectable*> order = FocusOrder();
  auto reachable = [&](const Selectable* s) {
    return s && std::find(order.begin(), order.end(), s) != order.end();
  };
  const GameObject* floor_object =
      floor.layout < layouts_.size() ? layouts_[floor.layout].nodes[floor.node].object : nullptr;
  if (floor_object != floor_object_) {
    floor_object_ = floor_object;
    // A popup came over the focused button (or its page went): it waits to be given back.
    if (Selectable* before = focus_.Get(); before && !reachable(before) && !covered_)
      covered_ = before;
  }
  Selectable* cur = selected_.Get();
  Selectable* back = covered_.Get();
  if (back && reachable(back)) {
    covered_ = nullptr;
    if (!reachable(cur)) SetSelected(cur = back);
  } else if (back && !back->gameObject().activeInHierarchy()) {
    covered_ = nullptr;  // its page went while covered
  }
  // A button a popup covers gives its focus to the popup, and while the page's focus waits,
  // one on a popup that went gives it to the popup still showing. Elsewhere a hidden or
  // switched-off button keeps it.
  const bool is_covered =
      cur && !reachable(cur) && cur->gameObject().activeInHierarchy() && cur->IsInteractable();
  if (is_covered && !covered_) covered_ = cur;
  if (!reachable(cur) && covered_) {
    const auto first = std::find_if(order.begin(), order.end(),
                                    [](const Selectable* s) { return s->takesFocusOnOpen; });
    SetSelected(cur = first == order.end() ? nullptr : *first);
  }
  focus_ = cur;
}

void UiSystem::BackToTopPopup() {
  InputState& in = Engine::Get().input();
  const Floor floor = ModalFloor();
  const bool modal = floor.layout != 0 || floor.node != 0;
  // Top-most first: later canvases and later nodes are drawn over earlier ones.
  for (std::size_t li = layouts_.size(); li-- > floor.layout;) {
    const CanvasLayout& l = layouts_[li];
    for (std::size_t ni = l.nodes.size(); ni-- > (li == floor.layout ? floor.node : 0);) {
      const Node& n = l.nodes[ni];
      if (!n.interactable || !(n.alpha > 0)) continue;
      for (Selectable* s : n.object->GetComponents<Selectable>()) {
        if (!s->closesOnBack || !s->enabled() || !s->IsInteractable() ||
            !s->gameObject().activeInHierarchy())
          continue;
        in.back = false;
        s->pressed_ = true;
        s->SubmitDown();
        s->pressed_ = false;
        s->SubmitUp();
        return;
      }
    }
  }
  // A popup over everything with no way out by the back key yet (an advert before its close
  // shows, the welcome gift): what it covers must not answer the key either.
  if (modal) in.back = false;
}

// Moves the focus to the control with the best cosine of angle over squared distance, all in
// screen pixels so that canvases of different scale compare. Going right from {0, 0}, a control at
// {100, 0} scores 1 / 10000 and one at {50, 50} scores 0.707 / 5000, so the nearer diagonal one
// wins.
void UiSystem::Navigate(Vec2 dir) {
  Selectable* cur = selected_.Get();
  if (!cur) return;
  auto centre_of = [&](const Selectable* s, Vec2& out) {
    for (const CanvasLayout& l : layouts_)
      if (const Node* n = l.Find(&s->gameObject())) {
        out = l.CanvasToScreen(n->toCanvas.Apply(n->rect.center()));
        return true;
      }
    return false;
  };
  Vec2 from;
  if (!centre_of(cur, from)) return;
  Selectable* best = nullptr;
  double best_score = 0;
  for (Selectable* s : FocusOrder()) {
    Vec2 c;
    if (s == cur || !centre_of(s, c)) continue;
    const Vec2 v = c - from;
    const double d2 = v.x * v.x + v.y * v.y;
    // Two controls with the same centre have no direction between them, and the score would divide
    // by zero.
    if (d2 < 1e-9) continue;
    const double along = (v.x * dir.x + v.y * dir.y) / std::sqrt(d2);
    // Anything sideways or behind is out, so at the edge the focus stays where it is.
    if (along <= 0) continue;
    // Prefer what is straight ahead, then what is near.
    const double score = along / d2;
    if (score > best_score) {
      best_score = score;
      best = s;
    }
  }
  if (best) SetSelected(best);
}

void UiSystem::Clicked() {
  // A run without sound takes none of them; a handful is all a frame can sound anyway.
  std::vector<std::string>& sounds = Engine::Get().device().interface_sounds;
  if (sounds.size() < 4) sounds.emplace_back("ui_click");
}

void UiSystem::Keys(const InputState& in) {
  auto* field = dynamic_cast<InputField*>(selected_.Get());
  if (field && field->isFocused()) {
    if (!typed_.empty()) field->Insert(typed_);
    typed_.clear();
    if (Pressed(in, Key::Backspace)) field->Backspace();
    if (Pressed(in, Key::LeftArrow)) field->MoveCaret(-1);
    if (Pressed(in, Key::RightArrow)) field->MoveCaret(1);
    if (Pressed(in, Key::Return)) field->DeactivateInputField();
    return;
  }
  typed_.clear();
  if (in.back) BackToTopPopup();
  if (!navigation_) return;
  KeepFocusAboveFloor();

  if (Pressed(in, Key::Tab)) {
    const std::vector<Selectable*> order = FocusOrder();
    if (!order.empty()) {
      const auto it = std::find(order.begin(), order.end(), selected_.Get());
      const auto n = static_cast<std::ptrdiff_t>(order.size());
      std::ptrdiff_t i = it == order.end() ? -1 : it - order.begin();
      i = Held(in, Key::LeftShift) ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
      SetSelected(order[static_cast<std::size_t>(i)]);
    }
  }
  // The axes the arrow keys, the stick and the D-pad drive move the focus, but only once
  // something has it, so in a race they keep steering. A held push repeats.
  const double now = Engine::Get().clock().real_time;
  // The unsmoothed axes, so a tap moves at once; a script or test that sets the axes alone
  // drives them.
  const bool raw = in.nav_horizontal != 0 || in.nav_vertical != 0;
  const double h = raw ? in.nav_horizontal : in.horizontal;
  const double v = raw ? in.nav_vertical : in.vertical;
  Vec2 dir;
  if (std::max(std::abs(h), std::abs(v)) >= 0.5) {
    if (std::abs(h) >= std::abs(v))
      dir = {h > 0 ? 1.0 : -1.0, 0};
    else
      dir = {0, v > 0 ? -1.0 : 1.0};  // up the screen is towards y = 0
  }
  if (!(dir == nav_dir_)) {
    nav_dir_ = dir;
    nav_repeat_at_ = now + kNavRepeatDelay;
    if (selected_ && !(dir == Vec2{})) Navigate(dir);
  } else if (!(dir == Vec2{}) && now + 1e-9 >= nav_repeat_at_) {
    nav_repeat_at_ = now + kNavRepeatInterval;
    if (selected_) Navigate(dir);
  }

  // Return, the Jump button or a gamepad's A (wherever the race's fire is bound) presses what
  // has the focus.
  if (Pressed(in, Key::Return) || in.jump_down || in.accept_down) {
    Selectable* s = selected_.Get();
    if (s && !submitting_ && s->IsInteractable() && s->gameObject().activeInHierarchy()) {
      submitting_ = s;
      submit_by_jump_ = !Pressed(in, Key::Return);
      s->pressed_ = true;
      s->SubmitDown();
      if (dynamic_cast<Button*>(s)) Clicked();
    }
  }
  const bool submit_up = submit_by_jump_ ? !in.jump && !in.accept : Released(in, Key::Return);
  if (submit_up) {
    if (Selectable* s = submitting_.Get()) {
      submitting_ = nullptr;
      s->pressed_ = false;
      s->SubmitUp();
    }
  }
}

// Scroll views ----------------------------------------------------------------------------

void UiSystem::SyncScrollViews() {
  bool any = false;
  for (const CanvasLayout& l : layouts_)
    for (const Node& n : l.nodes)
      if (n.object->GetComponent<ScrollView>()) any = true;
  // Without scroll views the second layout is spared, but the wheel is still cleared so that old
  // movement does not reach a view shown later.
  if (!any) {
    wheel_ = 0;
    return;
  }
  // Drags and wheels moved content since the layout was made.
  const InputState& in = Engine::Get().input();
  layouts_ = Layout(in.window_width, in.window_height);

  for (const CanvasLayout& l : layouts_) {
    for (const Node& vn : l.nodes) {
      ScrollView* sv = vn.object->GetComponent<ScrollView>();
      if (!sv || !sv->enabled() || !sv->content) continue;
      // A scroll view with no viewport set uses its own rectangle.
      const Node* vp = sv->viewport ? l.Find(&sv->viewport->gameObject()) : &vn;
      const Node* cn = l.Find(&sv->content->gameObject());
      if (!vp || !cn || cn->parent < 0) continue;
      Affine2 to_vp, to_parent;
      if (!vp->toCanvas.Inverse(to_vp) ||
          !l.nodes[static_cast<std::size_t>(cn->parent)].toCanvas.Inverse(to_parent))
        continue;
      // The content's corners are taken into the viewport's space, so everything below is in the
      // viewport's units even when the content is scaled or rotated.
      std::array<Vec2, 4> corners = cn->Corners();
      for (Vec2& c : corners) c = to_vp.Apply(c);
      const Rect cr = Rect::FromPoints(corners.data(), 4), vr = vp->rect;
      // The range is how far the content can travel, 0 when it fits. A 1000-unit content in a
      // 300-unit viewport has a range of 700; with its top 200 above the viewport's, dy is 200 and
      // the normalized y is 1 - 200 / 700, about 0.71.
      const double range_x = std::max(0.0, cr.w - vr.w), range_y = std::max(0.0, cr.h - vr.h);
      // How far the content reaches past the viewport's left and top edges.
      const double dx = vr.x - cr.x, dy = (cr.y + cr.h) - (vr.y + vr.h);
      double nx_dx = dx, ny_dy = dy;

      ScrollBar* hbar = sv->horizontalScrollbar.Get();
      ScrollBar* vbar = sv->verticalScrollbar.Get();
      // A position asked for by code wins over the bars. Otherwise a bar counts as moved when its
      // value differs from the one stored at the last sync; a negative stored value rules that
      // out.
      if (sv->pending_) {
        sv->pending_ = false;
        nx_dx = sv->requested_.x * range_x;
        ny_dy = (1 - sv->requested_.y) * range_y;
      } else {
        // A scroll bar moved by the player or by code moves the content.
        if (hbar && sv->bar_values_[0] >= 0 && hbar->value() != sv->bar_values_[0]) {
          const double v =
              hbar->direction == ScrollDirection::RightToLeft ? 1 - hbar->value() : hbar->value();
          nx_dx = v * range_x;
        }
        if (vbar && sv->bar_values_[1] >= 0 && vbar->value() != sv->bar_values_[1]) {
          const double v =
              vbar->direction == ScrollDirection::TopToBottom ? 1 - vbar->value() : vbar->value();
          ny_dy = (1 - v) * range_y;
        }
      }
      if (wheel_ != 0 && wheel_view_.Get() == sv) {
        // Turning the wheel up lowers dy, which goes towards the top. The horizontal axis gets the
        // wheel only when the view does not scroll vertically.
        if (sv->vertical)
          ny_dy -= wheel_ * sv->scrollSensitivity;
        else if (sv->horizontal)
          nx_dx -= wheel_ * sv->scrollSensitivity;
      }
      // Runs even without new input, so content dragged past an end, or left there after
      // shrinking, is pulled back. An axis that does not scroll keeps its present offset.
      if (sv->horizontal) nx_dx = std::clamp(nx_dx, 0.0, range_x);
      if (sv->vertical) ny_dy = std::clamp(ny_dy, 0.0, range_y);
      if (!sv->horizontal) nx_dx = dx;
      if (!sv->vertical) ny_dy = dy;

      if (nx_dx != dx || ny_dy != dy) {
        // A larger dx means content further left, hence the minus, while a larger dy means further
        // up. The move goes from viewport to canvas to parent space, where it is added to the
        // position.
        const Vec2 move_canvas = vp->toCanvas.ApplyVector({-(nx_dx - dx), ny_dy - dy});
        const Vec2 move = to_parent.ApplyVector(move_canvas);
        const Vec2 p = sv->content->anchoredPosition();
        sv->content->SetAnchoredPosition({p.x + move.x, p.y + move.y});
      }
      // An axis with no range reports the left or the top, which also avoids dividing by zero.
      const Vec2 norm{range_x > 0 ? nx_dx / range_x : 0, range_y > 0 ? 1 - ny_dy / range_y : 1};
      if (hbar) {
        hbar->SetSize(cr.w > 0 ? std::min(1.0, vr.w / cr.w) : 1);
        hbar->SetValue(hbar->direction == ScrollDirection::RightToLeft ? 1 - norm.x : norm.x);
        // Reads the value back from the bar instead of keeping norm, so an adjustment made by the
        // bar is not taken for a move next frame.
        sv->bar_values_[0] = hbar->value();
      }
      if (vbar) {
        vbar->SetSize(cr.h > 0 ? std::min(1.0, vr.h / cr.h) : 1);
        vbar->SetValue(vbar->direction == ScrollDirection::TopToBottom ? 1 - norm.y : norm.y);
        sv->bar_values_[1] = vbar->value();
      }
      if (!(norm == sv->normalized_)) {
        // Stored before the listeners run, and they are called only when the position has changed.
        sv->normalized_ = norm;
        sv->onValueChanged.Invoke(norm);
      }
    }
  }
  wheel_ = 0;
}

// Window events and drawing ---------------------------------------------------------------

void UiSystem::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) {
    typed_ += e.text.text;
  } else if (e.type == SDL_MOUSEWHEEL) {
    // SDL reports a flipped wheel with its sign reversed, so it is turned back to keep positive as
    // up.
    const double y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
    wheel_ += y;
  }
}

void UiSystem::SetFontDirectories(std::vector<std::string> dirs, bool system_folders) {
  // Kept because the font library may not exist yet; fonts() applies them when it creates it.
  font_dirs_ = dirs;
  system_fonts_ = system_folders;
  if (fonts_) fonts_->SetSearchDirectories(std::move(dirs), system_folders);
}

FontLibrary& UiSystem::fonts() {
  if (!fonts_) {
    fonts_ = std::make_unique<FontLibrary>(*atlas_);
    fonts_->SetSearchDirectories(font_dirs_, system_fonts_);
  }
  return *fonts_;
}

void UiSystem::DrawOverlay(int fb_width, int fb_height) {
  if (gl_failed_ || fb_width <= 0 || fb_height <= 0) return;
  if (!drawer_ready_) {
    if (!drawer_) {
      // A window whose interface nobody can draw: said once, loudly, rather than a picture
      // without its buttons.
      Log::Error("The interface has no drawer and will not be drawn");
      gl_failed_ = true;
      return;
    }
    if (!drawer_->Init()) {
      Log::Error("The interface will not be drawn");
      drawer_.reset();
      gl_failed_ = true;
      return;
    }
    drawer_ready_ = true;
  }
  if (list_built_w_ != fb_width || list_built_h_ != fb_height) BuildList(fb_width, fb_height);
  list_built_w_ = list_built_h_ = 0;
  const OverlayDrawer::Stats s = drawer_->Draw(*draw_list_, *atlas_, fb_width, fb_height);
  stats_ = {s.draw_calls, s.vertices, s.texture_uploads};
}

void UiSystem::BuildList(int fb_width, int fb_height) {
  const std::vector<CanvasLayout> layouts = Layout(fb_width, fb_height);
  Selectable* focus = selected_.Get();
  if (focus && (!focus->enabled() || !focus->gameObject().activeInHierarchy())) focus = nullptr;
  BuildDrawList(layouts, &fonts(), *atlas_, Engine::Get().clock().real_time, *draw_list_, focus);
  list_built_w_ = fb_width;
  list_built_h_ = fb_height;
}

void UiSystem::HashPicture(StateHasher& h, int fb_width, int fb_height) {
  if (gl_failed_ || fb_width <= 0 || fb_height <= 0) return;
  BuildList(fb_width, fb_height);
  // The vertices carry every position, colour and glyph; the commands which picture each uses.
  const DrawList& list = *draw_list_;
  const auto* bytes = reinterpret_cast<const unsigned char*>(list.vertices.data());
  const std::size_t n = list.vertices.size() * sizeof(Vertex);
  std::uint64_t word = 0;
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&word, bytes + i, 8);
    h.Add(word);
  }
  for (std::size_t i = n - n % 8; i < n; ++i) h.Add(static_cast<int>(bytes[i]));
  for (const DrawCommand& c : list.commands) {
    h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.texture.sprite.get())));
    h.Add(c.texture.page);
    h.Add(c.scissor.on);
    h.Add(c.scissor.x);
    h.Add(c.scissor.y);
    h.Add(c.scissor.w);
    h.Add(c.scissor.h);
    h.Add(c.first);
    h.Add(c.count);
  }
}

// Drops input gathered for the old scene and the handles of destroyed canvases; those that survive
// stay registered.
void UiSystem::SceneUnloaded() {
  typed_.clear();
  wheel_ = 0;
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
}

}  // namespace ts::engine::ui

namespace ts::engine {

ui::UiSystem& AddUiSystem(Engine& engine, std::unique_ptr<ui::OverlayDrawer> drawer) {
  auto sys = std::make_unique<ui::UiSystem>();
  ui::UiSystem& raw = *sys;
  raw.PlugDrawer(std::move(drawer));
  engine.AddSystem(std::move(sys));
  for (GameObject* o : engine.world().Objects())
    if (o->activeInHierarchy())
      for (Canvas* c : o->GetComponents<Canvas>())
        if (c->enabled()) raw.Register(c);
  return raw;
}

}  // namespace ts::engine
