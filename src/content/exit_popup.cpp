// SPDX-License-Identifier: MIT
// The menu's quit popup, which the back key opens: built with or without the publisher layer.
#include "content/menu_ui.h"
#include "content/publisher_services.h"
#include "platform/ui.h"

namespace ts::content {

using namespace menuui;

ExitPopUp* BuildExitPopUp(AdSettings* ads) {
  // Over the menu's pages and the services' panels (the social button), under their dialogs.
  Canvas* own = UI::CreateCanvas("ExitPopUp UI");
  menuui::FitTall(own);
  own->sortingOrder = 60;
  Transform* canvas = &own->transform();
  GameObject* holder = CreateObject("ExitPopUp", canvas);
  auto* e = holder->AddComponent<ExitPopUp>();
  e->Ads = ads;
  Image* dim = UI::CreateImage("PopUp", canvas, {0, 0}, {1280, 720}, {}, Color(0, 0, 0, 0.75f));
  dim->gameObject().GetComponent<Widget>()->Stretch();
  Image* box =
      UI::CreateImage("Box", &dim->transform(), {0, 0}, {560, 300},
                      Sprite::Shape(SpriteShape::RoundedRect), Color(0.1f, 0.12f, 0.18f, 0.97f));
  Label("Title", &box->transform(), {0, -24}, {500, 50}, "QUIT GAME?", 34, UI::kTop, kGold);
  Label("Text", &box->transform(), {0, 16}, {500, 60}, "Do you really want to leave the road?", 24);
  e->YesBtn =
      &Click("YesBtn", &box->transform(), {-120, 36}, {200, 64}, "Yes", kRed, UI::kBottom, [e] {
         e->YesClick();
       })->gameObject();
  Button* no = Click("NoBtn", &box->transform(), {120, 36}, {200, 64}, "No", kGreen, UI::kBottom,
                     [e] { e->NoClick(); });
  no->closesOnBack = true;
  e->NoBtn = &no->gameObject();
  dim->gameObject().SetActive(false);
  e->PopUp = &dim->gameObject();
  return e;
}

}  // namespace ts::content
