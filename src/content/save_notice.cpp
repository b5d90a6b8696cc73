// SPDX-License-Identifier: MIT
#include "content/save_notice.h"

#include "menu/savenotice.h"
#include "platform/ui.h"

namespace ts::content {

namespace {
constexpr Color kWarning{0.55f, 0.12f, 0.08f, 0.92f};
constexpr Color kWarningText{1.0f, 0.93f, 0.85f, 1};
}  // namespace

Savenotice* BuildSaveNotice() {
  Canvas* canvas = UI::CreateCanvas("Savenotice");
  canvas->sortingOrder = 1000;  // over every scene's own interface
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

}  // namespace ts::content
