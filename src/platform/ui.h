// SPDX-License-Identifier: MIT
// Interface widgets: a canvas laid out in 1280x720 reference units and scaled to any window,
// images with sprites and fill amounts, texts, buttons, an input field, scroll bars and views,
// page animations and opacity fades.
//
// Widgets are components on objects under an object that carries a Canvas, so a panel is
// shown and hidden with GameObject::SetActive and lives and dies like any scene object.
// Children draw over their parents and later siblings over earlier ones; the pointer reaches
// the top-most widget under it first. Without a window everything but the drawing still works:
// layout, pointer and key events, fades and page animations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace ts {

namespace engine::ui {
class UiSystem;
}

// Which clock a fade or page animation runs on: game time stops while paused, real time not.
enum class TimeBase { Game, Real };

// A list of handlers called in the order they were added. A handler that adds or removes
// handlers changes the list from the next call on.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    const std::vector<Listener> now = listeners_;
    for (const Listener& fn : now)
      if (fn) fn(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

namespace detail {
// An opacity moving to a target over a time, advanced once a frame.
struct AlphaFade {
  bool active = false;
  double from = 0, to = 0, seconds = 0, elapsed = 0;
  TimeBase base = TimeBase::Game;
  void Start(double current, double target, double duration, TimeBase time_base);
  // Advances by this frame's time; returns the opacity to show and stops at the end.
  double Advance(double game_dt, double real_dt);
};
}  // namespace detail

// How a canvas fits a screen whose aspect differs from the reference layout's.
enum class CanvasFit {
  Expand,  // the whole reference layout stays visible; the canvas grows along the longer side
  Shrink,  // the reference layout fills the screen; the canvas is cropped along the longer side
  Match,   // a blend: `match` 0 fits the reference width, 1 the reference height
};

// The root of an interface. Its rectangle is the screen, measured in reference units.
class Canvas : public Component {
 public:
  double referenceWidth = 1280, referenceHeight = 720;
  CanvasFit fit = CanvasFit::Expand;
  double match = 0.5;    // only for CanvasFit::Match
  int sortingOrder = 0;  // a higher order draws on top and gets the pointer first
  // The player's interface scale grows the canvas's picture only while the canvas keeps at
  // least this size in reference units; 0 means the reference size (a page laid out for the
  // whole reference layout never runs off the screen). Shrinking is never held back.
  double minimumWidth = 0, minimumHeight = 0;
  // A second reference layout for tall and square screens (a square window, a phone held
  // upright), which the wide one would fit only small. The canvas takes it wherever it reads
  // larger than the wide one; widgets with a tall placement then move to it. A width of 0:
  // no tall form. Its minimum for the player's interface scale is its own reference size.
  double tallWidth = 0, tallHeight = 0;

  // Whether the canvas takes its tall form on a screen of w x h pixels.
  bool TallFor(int screen_w, int screen_h) const;
  // Screen pixels per reference unit on a screen of w x h pixels (1 when the size is unknown,
  // as in a headless run: the canvas is then exactly the reference size).
  double ScaleFor(int screen_w, int screen_h) const;
  // The canvas size in reference units on that screen.
  Vec2 SizeFor(int screen_w, int screen_h) const;

  void OnEnable() override;
  void OnDisable() override;
};

// Where an interface object sits in its parent's rectangle, in reference units with y up.
// The anchors are fractions of the parent's rectangle (equal anchors pin a point, different
// ones stretch with the parent); the pivot is the fraction of this rectangle that the position
// places and that scale and rotation turn about. The position is the transform's local x and y,
// measured from the anchor point, so code and tweens that move an object's local position move
// the widget; local scale and the rotation about z apply around the pivot.
// An object under a canvas without a Widget fills its parent's rectangle.
class Widget : public Component {
 public:
  Vec2 anchorMin{0.5, 0.5}, anchorMax{0.5, 0.5};
  Vec2 pivot{0.5, 0.5};
  Vec2 sizeDelta{100, 100};   // the size, added to the anchors' share of the parent
  bool clipChildren = false;  // children are drawn and reached by the pointer only inside
  // Where the widget sits while its canvas has taken its tall form, in place of the anchors,
  // pivot and size above. The position is a shift from the wide one, so whatever moves the
  // local position (a tween, a slide-in) moves the widget in both forms.
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, shift;
  };
  std::optional<Placement> tall;

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  // Fills the parent, `inset` reference units in from each side.
  void Stretch(double inset = 0);
  // The rectangle's size inside a parent of `parent_size`.
  Vec2 SizeIn(Vec2 parent_size) const;
  // Places the widget for the tall form at `position` from `anchor` (also its pivot) with
  // `size`, as the builders below place widgets. Called once the wide position is set.
  void SetTall(Vec2 position, Vec2 size, Vec2 anchor);
  // In the tall form the widget fills its parent, `inset` units in from each side.
  void SetTallStretch(double inset = 0);
};

// Opacity and interactivity of an object and everything under it: a page or a popup.
class CanvasGroup : public Component {
 public:
  double alpha = 1;
  bool interactable = true;    // false: buttons under it ignore the pointer and keys
  bool blocksRaycasts = true;  // false: the pointer passes through to what lies below

  // Fades `alpha` to `target` over `seconds` of game or real time (at once for 0 seconds).
  // A fade advances while the object is active; a hidden one waits.
  void FadeTo(double target, double seconds, TimeBase base = TimeBase::Game);
  bool fading() const { return fade_.active; }
  void Update() override;

 private:
  detail::AlphaFade fade_;
};

// Something drawn: a coloured, possibly faded, image or text.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // stops the pointer (and reaches the button it belongs to)

  // Fades the colour's opacity to `target` over `seconds` of game or real time, while the
  // object is active (at once for 0 seconds).
  void FadeTo(double target, double seconds, TimeBase base = TimeBase::Game);
  bool fading() const { return fade_.active; }
  void Update() override;

 private:
  detail::AlphaFade fade_;
};

enum class ImageFill { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  Sprite sprite;  // none: a plain rectangle of `color`
  ImageFill fillMethod = ImageFill::None;
  double fillAmount = 1;  // 0..1: the share shown by a fill
  // Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;    // radial fills
  bool preserveAspect = false;  // shrink to the sprite's aspect inside the rectangle
  bool sliced = true;           // a sprite with a border keeps its corners when stretched

  // The widget takes the sprite's size in pixels (one reference unit a pixel).
  void SetNativeSize();
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A line or block of text in the interface font (DejaVu Sans).
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let the pointer through to their button
  std::string text;                  // UTF-8
  int fontSize = 24;                 // the em size in reference units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;  // break lines at spaces to fit the width; otherwise run on sideways
  double lineSpacing = 1;
  // Keeps the text inside its box: lines past its height are left out and the last one shown
  // ends in "…" (a text from outside, which may be any length, never covers the screen).
  bool ellipsis = false;
};

// Tints of a selectable's graphic in each state (multiplied with the graphic's colour).
struct ColorTint {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of everything the pointer and keyboard or gamepad focus can act on.
class Selectable : public Component {
 public:
  bool interactable = true;
  ColorTint colors;
  Handle<Graphic> targetGraphic;  // tinted by the state; the object's own graphic when unset
  // The back key (Escape, a pad's Back) presses it while it is on the top-most popup: that
  // popup's close or cancel. A popup over everything that has none swallows the key, so
  // nothing behind it answers.
  bool closesOnBack = false;
  // False: only the player's own move (arrows, Tab, the pointer) gives it the focus, never a
  // popup opening over the focus, so Return meant for the page cannot follow an advert's link.
  bool takesFocusOnOpen = true;
  // False: Tab and the arrows pass it by, so the focus never lands on it. For a button the
  // pointer presses whose action has a key of its own (the race's pause and view buttons): the
  // keys a rider holds are the arrows too, and would carry the focus off a card onto it, where
  // fire and Return would press it.
  bool navigable = true;

  // Its own flag, and no CanvasGroup above it saying otherwise.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isHighlighted() const { return hovered_; }
  bool isSelected() const;
  // Gives this keyboard and gamepad focus.
  void Select();
  // The tint its graphic is drawn with now.
  Color CurrentTint() const;

  void OnDisable() override;

 protected:
  friend class engine::ui::UiSystem;
  // Called by the interface system.
  virtual void PointerDown() {}
  virtual void PointerUp() {}
  virtual void Click() {}
  virtual void SubmitDown() { PointerDown(); }
  virtual void SubmitUp() {
    PointerUp();
    Click();
  }
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onPress;    // the pointer went down on it, or the submit key while it has focus
  UiEvent<> onRelease;  // what pressed it went up, wherever the pointer is by then
  UiEvent<> onClick;    // released over it without dragging in between

 protected:
  void PointerDown() override { onPress.Invoke(); }
  void PointerUp() override { onRelease.Invoke(); }
  void Click() override { onClick.Invoke(); }
};

// A one-line text entry. A press focuses it; typed text goes in at the caret; Return or a
// press elsewhere ends the edit.
class InputField : public Selectable {
 public:
  int characterLimit = 0;       // characters (code points); 0: no limit
  Handle<Text> textComponent;   // shows the text
  Handle<Graphic> placeholder;  // shown while the text is empty
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string t);  // cut to the limit; calls onValueChanged when it changes
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();                  // calls onEndEdit when it was focused
  int caretPosition() const { return caret_; }  // in characters

  // Editing as the interface system delivers it.
  void Insert(std::string_view utf8);
  void Backspace();
  void MoveCaret(int delta);

  void Start() override { Refresh(); }
  void OnDisable() override;

 protected:
  void PointerDown() override { ActivateInputField(); }
  void SubmitUp() override {}  // the key that ends an edit must not start the next one

 private:
  void Refresh();
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A track with a handle. The value runs from 0 to 1 along `direction`.
class ScrollBar : public Selectable {
 public:
  ScrollDirection direction = ScrollDirection::BottomToTop;
  Handle<Widget> handleRect;  // the handle; its anchors follow the value and size
  int numberOfSteps = 0;      // above 1: the value snaps to that many positions
  UiEvent<double> onValueChanged;

  double value() const { return value_; }
  void SetValue(double v);  // clamped to 0..1; calls onValueChanged when it changes
  double size() const { return size_; }
  void SetSize(double s);  // the handle's share of the track, 0..1
  void Start() override { PlaceHandle(); }

 private:
  friend class engine::ui::UiSystem;
  void PlaceHandle();
  double value_ = 0, size_ = 0.2;
};

// A window onto a larger content rectangle, dragged by the pointer, scrolled by the wheel and
// linked to scroll bars. The viewport clips what lies outside it.
class ScrollView : public Component {
 public:
  Handle<Widget> viewport;  // the visible window (this object's widget when unset)
  Handle<Widget> content;   // the moving rectangle, a child of the viewport
  bool horizontal = false, vertical = true;
  Handle<ScrollBar> horizontalScrollbar, verticalScrollbar;
  double scrollSensitivity = 40;  // reference units per wheel notch
  UiEvent<Vec2> onValueChanged;

  // 0..1 on each axis: x 0 shows the left edge; y 0 shows the bottom and 1 the top.
  Vec2 normalizedPosition() const { return normalized_; }
  void SetNormalizedPosition(Vec2 p);  // applied before the next frame's events

 private:
  friend class engine::ui::UiSystem;
  Vec2 normalized_{0, 1};
  bool pending_ = false;
  Vec2 requested_;
  double bar_values_[2] = {-1, -1};  // the scroll bar values last written, to see user changes
};

// Entrances and exits of a page by trigger: "Setin" slides the page in from `offset` and fades
// it in; "Setout" slides it out to `offset` and fades it away. The page's rest position is its
// local position when the animator wakes. Both triggers are also operations by those names.
class PageAnimator : public Component {
 public:
  PageAnimator();
  double duration = 0.35;  // seconds
  Vec2 offset{0, -720};    // where the page is when out, from its rest position
  bool slide = true;
  bool fade = true;                    // fades the object's CanvasGroup (added when missing)
  TimeBase timeBase = TimeBase::Real;  // pages animate on while the game is paused
  Ease easeIn = Ease::EaseOutCubic, easeOut = Ease::EaseInCubic;
  bool deactivateWhenOut = false;

  enum class State { Shown, Entering, Leaving, Hidden };
  // "Setin" or "Setout"; any other name logs a warning and does nothing.
  void SetTrigger(std::string_view trigger);
  State state() const { return state_; }
  Vec2 restPosition() const { return rest_; }

  void Awake() override;
  void Update() override;

 private:
  void Begin(bool in);
  void Apply(double eased);
  State state_ = State::Shown;
  Vec2 rest_, from_pos_, to_pos_;
  double from_alpha_ = 1, to_alpha_ = 1, elapsed_ = 0;
  bool has_rest_ = false;
};

// Builders for interface content. They set the pivot equal to the anchor, so a widget pinned to
// the top-left corner at (20, -20) has its own top-left corner 20 units in from both edges.
namespace UI {
inline constexpr Vec2 kTopLeft{0, 1}, kTop{0.5, 1}, kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5}, kCenter{0.5, 0.5}, kRight{1, 0.5};
inline constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5, 0}, kBottomRight{1, 0};

Canvas* CreateCanvas(std::string name = "Canvas");
Widget* CreateWidget(std::string name, Transform* parent, Vec2 position, Vec2 size,
                     Vec2 anchor = kCenter);
Image* CreateImage(std::string name, Transform* parent, Vec2 position, Vec2 size,
                   Sprite sprite = {}, Color color = Color::White(), Vec2 anchor = kCenter);
Text* CreateText(std::string name, Transform* parent, Vec2 position, Vec2 size, std::string text,
                 int font_size = 24, TextAnchor alignment = TextAnchor::MiddleCenter,
                 Color color = Color::White(), Vec2 anchor = kCenter);
// A rounded button with a centred label (a child "Text" when `label` is not empty).
Button* CreateButton(std::string name, Transform* parent, Vec2 position, Vec2 size,
                     std::string label, Color color = Color::White(), Vec2 anchor = kCenter);
}  // namespace UI

}  // namespace ts
