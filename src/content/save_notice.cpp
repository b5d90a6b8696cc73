// SPDX-License-Identifier: MIT
#include "content/save_notice.h"

#include "content/menu_ui.h"
#include "menu/savenotice.h"
#include "platform/ui.h"

namespace ts::content {

namespace {
constexpr Color kWarning{0.55f, 0.12f, 0.08f, 0.92f};
constexpr Color kWarningText{1.0f, 0.93f, 0.85f, 1};
constexpr Color kToast{0.05f, 0.06f, 0.1f, 0.88f};
}  // namespace

Savenotice* BuildSaveNotice() {
  Canvas* canvas = UI::CreateCanvas("Savenotice");
  canvas->sortingOrder = 1000;  // over every scene's own interface
  menuui::FitTall(canvas);
  GameObject& root = canvas->gameObject();
  DontDestroyOnLoad(&root);
  // Between the race's pedals and its speed box, clear of the help card and the gauges.
  Image* panel = UI::CreateImage("Noticepanel", &root.transform(), {0, 24}, {560, 72},
                                 Sprite::Shape(SpriteShape::RoundedRect), kWarning, UI::kBottom);
  panel->raycastTarget = false;
  Text* text = UI::CreateText("Noticetext", &panel->transform(), {0, 0}, {536, 66}, "", 16,
                              TextAnchor::MiddleCenter, kWarningText);
  text->bold = true;
  panel->gameObject().SetActive(false);
  auto* notice = root.AddComponent<Savenotice>();
  notice->Noticepanel = &panel->gameObject();
  notice->Noticetext = text;
  return notice;
}

Screentoast* BuildScreenToast() {
  Canvas* canvas = UI::CreateCanvas("Screentoast");
  canvas->sortingOrder = 1001;
  menuui::FitTall(canvas);
  GameObject& root = canvas->gameObject();
  root.SetPresentationOnly(true);
  DontDestroyOnLoad(&root);
  // Low in the middle, above the save notice's strip, clear of the menu's buttons and titles.
  Image* panel = UI::CreateImage("Toastpanel", &root.transform(), {0, 100}, {620, 40},
                                 Sprite::Shape(SpriteShape::RoundedRect), kToast, UI::kBottom);
  panel->raycastTarget = false;
  UI::CreateText("Toasttext", &panel->transform(), {0, 0}, {600, 40}, "", 18,
                 TextAnchor::MiddleCenter, Color::White())
      ->raycastTarget = false;
  panel->gameObject().SetActive(false);
  auto* toast = root.AddComponent<Screentoast>();
  toast->Toastpanel = &panel->gameObject();
  toast->Toasttext = panel->gameObject().GetComponentInChildren<Text>(true);
  return toast;
}

}  // namespace ts::content
