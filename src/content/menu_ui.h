// SPDX-License-Identifier: MIT
// Widgets the menu pages are laid out with: one look for every page.
#pragma once

#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace ts::content::menuui {

inline constexpr Color kPanel{0.05f, 0.06f, 0.1f, 0.82f};
inline constexpr Color kButton{0.16f, 0.42f, 0.86f, 1};
inline constexpr Color kGreen{0.2f, 0.68f, 0.3f, 1};
inline constexpr Color kGold{0.98f, 0.76f, 0.18f, 1};
inline constexpr Color kGrey{0.36f, 0.38f, 0.44f, 1};
inline constexpr Color kRed{0.8f, 0.2f, 0.16f, 1};
inline constexpr Color kLabel{0.78f, 0.82f, 0.9f, 1};

// Tall and square windows get a column laid out for this reference size, where the wide
// 1280 x 720 layout would fit only small.
inline constexpr double kTallWidth = 760, kTallHeight = 1000;
inline void FitTall(Canvas* c) {
  c->tallWidth = kTallWidth;
  c->tallHeight = kTallHeight;
}

// Places what `c` sits on for the tall form: `pos` from `anchor` (also its pivot), `size`.
template <class C>
C* Tall(C* c, Vec2 pos, Vec2 size, Vec2 anchor = UI::kCenter) {
  if (c)
    if (Widget* w = c->gameObject().template GetComponent<Widget>()) w->SetTall(pos, size, anchor);
  return c;
}

// A full-screen page that slides in and out on "Setin" and "Setout".
GameObject* Page(const char* name, Transform* canvas, PageAnimator** anim);
Text* Label(const char* name, Transform* parent, Vec2 pos, Vec2 size, std::string text,
            int font = 26, Vec2 anchor = UI::kCenter, Color c = Color::White(),
            TextAnchor align = TextAnchor::MiddleCenter);
// A button whose click runs `fn`.
Button* Click(const char* name, Transform* parent, Vec2 pos, Vec2 size, std::string label, Color c,
              Vec2 anchor, std::function<void()> fn);
// A coin balance box in the top-right corner; returns its number.
Text* Coins(Transform* page);

}  // namespace ts::content::menuui
