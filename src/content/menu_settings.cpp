// SPDX-License-Identifier: MIT
// The settings page: a row of three tabs under the title (sound, display, controls), each a
// panel of captioned rows whose buttons step through the choices. A tall or square window gets
// the rows in one narrow column, the actions one under another.
#include <string>
#include <vector>

#include "content/menu_scene.h"
#include "content/menu_ui.h"
#include "menu/settingspage.h"
#include "platform/playersettings.h"
#include "platform/ui.h"

namespace ts::content {

using namespace menuui;

namespace {

// A tab's panel: the whole page below the tabs.
Transform* Panel(Settingspage* p, Transform* page, const char* name) {
  GameObject* o = CreateObject(name, page);
  Widget* w = o->AddComponent<Widget>();
  w->Stretch();
  // The narrow column hangs from the top, however tall the window.
  w->SetTall({0, 0}, {kTallWidth, kTallHeight}, UI::kTop);
  p->Tabpanels.push_back(o);
  return &o->transform();
}

// The narrow column's captions start here, its buttons at kTallButtons.
constexpr double kTallLeft = -345, kTallButtons = -60;

// A row's caption, its text starting at `left`; in the narrow column at kTallLeft, `tall_y`.
void Caption(Transform* t, double left, double y, const char* text, double tall_y,
             double tall_width = 235) {
  Tall(Label("Caption", t, {left + 130, y}, {260, 50}, text, 24, UI::kCenter, kLabel,
             TextAnchor::MiddleLeft),
       {kTallLeft + tall_width / 2, tall_y}, {tall_width, 44});
}

// A button showing a value, its text returned; a click runs operation `op` of the page.
// In the narrow column it starts at kTallButtons, at `tall_y`, `tall_height` high.
Button* Choice(Settingspage* p, Transform* t, Vec2 pos, const char* op, Handle<Text>& text,
               double tall_y, double width = 300, double tall_height = 50) {
  Button* b =
      Click(op, t, pos, {width, 56}, "", kButton, UI::kCenter, [p, op] { p->CallOperation(op); });
  Tall(b, {kTallButtons + width / 2, tall_y}, {width, tall_height});
  text = Label("Value", &b->transform(), {0, 0}, {width - 10, 50}, "", 22, UI::kCenter);
  Tall(text.Get(), {0, 0}, {width - 10, tall_height - 4});
  return b;
}

// A volume row: - bar + and the per cent under the bar.
Button* Volume(Settingspage* p, Transform* t, double y, int row, const char* caption,
               double PlayerSettings::Values::*value, double tall_y) {
  constexpr double cx = 60, tall_cx = 75;
  Caption(t, -460, y, caption, tall_y);
  Button* down = Tall(Click("Volumedown", t, {cx - 170, y}, {50, 50}, "-", kGrey, UI::kCenter,
                            [p, row] { p->Groupvolumestep(row, -1); }),
                      {tall_cx - 160, tall_y}, {50, 50});
  Tall(Click("Volumeup", t, {cx + 170, y}, {50, 50}, "+", kGrey, UI::kCenter,
             [p, row] { p->Groupvolumestep(row, 1); }),
       {tall_cx + 165, tall_y}, {50, 50});
  GameObject* bar_o = CreateObject("Volumebar", t);
  auto* bw = bar_o->AddComponent<Widget>();
  bw->sizeDelta = {260, 22};
  bw->SetAnchoredPosition({cx, y});
  bw->SetTall({tall_cx, tall_y}, {240, 22}, UI::kCenter);
  bar_o->AddComponent<Image>()->color = kPanel;
  auto* bar = bar_o->AddComponent<ScrollBar>();
  bar->direction = ScrollDirection::LeftToRight;
  bar->numberOfSteps = 11;
  bar->SetSize(0.12);
  // The track fills up to the handle, so the level reads at a glance.
  Image* fill = UI::CreateImage("Fill", &bar_o->transform(), {0, 0}, {260, 22}, {},
                                Color(0.98f, 0.76f, 0.18f, 0.45f), UI::kLeft);
  Tall(fill, {0, 0}, {240, 22}, UI::kLeft);
  fill->fillMethod = ImageFill::Horizontal;
  fill->fillAmount = 0.06;
  fill->raycastTarget = false;
  Image* handle = UI::CreateImage("Handle", &bar_o->transform(), {0, 0}, {26, 22}, {}, kGold);
  bar->handleRect = handle->gameObject().GetComponent<Widget>();
  bar->onValueChanged.AddListener([p, row, h = Handle<Image>(fill)](double v) {
    if (Image* f = h.Get()) f->fillAmount = 0.06 + 0.88 * v;  // to the handle's middle
    p->Groupvolumechanged(row, v);
  });
  Text* text = Tall(
      Label("Volumetext", t, {cx + 290, y}, {110, 40}, "100 %", 22, UI::kCenter, Color::White()),
      {tall_cx + 245, tall_y}, {76, 40});
  p->Volumes.push_back({value, bar, text});
  return down;
}

void SoundTab(Settingspage* p, Transform* page) {
  Transform* t = Panel(p, page, "Soundtab");
  Caption(t, -460, 140, "SOUND", 270);
  // One button shows at a time: the one that changes the sound from what it is now.
  Button* on = Tall(Click("Soundon", t, {60, 140}, {300, 56}, "SOUND: OFF", kGrey, UI::kCenter,
                          [p] { p->Soundonfunc(); }),
                    {80, 270}, {300, 56});
  Button* off = Tall(Click("Soundoff", t, {60, 140}, {300, 56}, "SOUND: ON", kGreen, UI::kCenter,
                           [p] { p->Soundofffunc(); }),
                     {80, 270}, {300, 56});
  p->Soundon = &on->gameObject();
  p->Soundoff = &off->gameObject();
  p->Tabfocus.push_back(off);
  using V = PlayerSettings::Values;
  Volume(p, t, 60, 0, "MASTER VOLUME", &V::volume, 190);
  Volume(p, t, -16, 1, "MUSIC", &V::music, 120);
  Volume(p, t, -92, 2, "EFFECTS", &V::effects, 50);
  Volume(p, t, -168, 3, "INTERFACE", &V::interface, -20);
  p->Volumebar = p->Volumes[0].Bar;
  p->Volumetext = p->Volumes[0].Valuetext;
}

void DisplayTab(Settingspage* p, Transform* page) {
  Transform* t = Panel(p, page, "Displaytab");
  struct Row {
    const char* caption;
    const char* op;
    Handle<Text> Settingspage::*text;
  };
  const Row rows[] = {
      {"WINDOW", "Windowmodeclicked", &Settingspage::Windowtext},
      {"WINDOW SIZE", "Windowsizeclicked", &Settingspage::Sizetext},
      {"DISPLAY", "Displayclicked", &Settingspage::Displaytext},
      {"GRAPHICS", "Qualityclicked", &Settingspage::Qualitytext},
      {"INTERFACE SCALE", "Scaleclicked", &Settingspage::Scaletext},
      {"VSYNC", "Vsyncclicked", &Settingspage::Vsynctext},
      {"FRAME CAP", "Framecapclicked", &Settingspage::Framecaptext},
  };
  double y = 140, tall_y = 270;
  for (const Row& r : rows) {
    Caption(t, -460, y, r.caption, tall_y);
    Button* b = Choice(p, t, {60, y}, r.op, p->*r.text, tall_y, 300, 56);
    if (&r == rows) p->Tabfocus.push_back(b);
    y -= 64;
    tall_y -= 64;
  }
  Tall(Label("Sizenote", t, {0, -300}, {700, 30}, "the window size applies out of full screen",
             16, UI::kCenter, kLabel),
       {0, tall_y - 20}, {680, 30});
}

void ControlsTab(Settingspage* p, Transform* page) {
  Transform* t = Panel(p, page, "Controlstab");
  // The top line: steering source, pause when away, the touch buttons.
  // The top line: steering source, pause when away, the touch buttons (in the narrow column,
  // a row each).
  Caption(t, -610, 140, "STEERING", 290);
  p->Tabfocus.push_back(
      Choice(p, t, {-370, 140}, "Steeringclicked", p->Steeringtext, 290, 150, 40));
  Caption(t, -270, 140, "PAUSE WHEN AWAY", 244, 280);
  Choice(p, t, {40, 140}, "Autopauseclicked", p->Autopausetext, 244, 100, 40);
  Caption(t, 125, 140, "TOUCH", 198);
  Choice(p, t, {400, 140}, "Touchbuttonsclicked", p->Touchbuttonstext, 198, 300, 40);
  // The actions in two columns: name, key, gamepad button; in the narrow column, one list.
  const std::vector<std::string>& actions = PlayerSettings::Actions();
  const std::size_t per_column = (actions.size() + 1) / 2;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const double x = i < per_column ? -620 : 20;
    const double y = 78 - static_cast<double>(i % per_column) * 53;
    const double tall_y = 146 - static_cast<double>(i) * 40;
    const int n = static_cast<int>(i);
    Tall(Label("Action", t, {x + 90, y}, {180, 48}, actions[i], 20, UI::kCenter, kLabel,
               TextAnchor::MiddleLeft),
         {kTallLeft + 100, tall_y}, {200, 36});
    Button* key = Tall(Click("Remapkey", t, {x + 290, y}, {190, 48}, "", kGrey, UI::kCenter,
                             [p, n] { p->Remapkey(n); }),
                       {-20, tall_y}, {180, 36});
    Button* pad = Tall(Click("Remappad", t, {x + 495, y}, {200, 48}, "", kGrey, UI::kCenter,
                             [p, n] { p->Remappad(n); }),
                       {210, tall_y}, {250, 36});
    p->Bindingrows.push_back(
        {actions[i], Tall(Label("Key", &key->transform(), {0, 0}, {180, 44}, "", 18), {0, 0},
                          {170, 34}),
         Tall(Label("Pad", &pad->transform(), {0, 0}, {190, 44}, "", 18), {0, 0}, {240, 34})});
  }
  Tall(Click("Resetbindingsclicked", t, {-440, -300}, {340, 52}, "RESET KEYS AND PAD", kRed,
             UI::kCenter, [p] { p->Resetbindingsclicked(); }),
       {kTallLeft + 170, -430}, {340, 44});
  Text* warning = Tall(Label("Warningtext", t, {170, -300}, {760, 36}, "", 20, UI::kCenter, kGold),
                       {0, -480}, {700, 30});
  warning->gameObject().SetActive(false);
  p->Warningtext = warning;
}

}  // namespace

void BuildSettingsPage(Settingspage* p, Transform* page) {
  Label("Title", page, {0, -40}, {800, 70}, "SETTINGS", 48, UI::kTop);
  // A backdrop keeps the rows readable over the bright menu picture.
  Image* backdrop = UI::CreateImage("Backdrop", page, {0, -68}, {1270, 540},
                                    Sprite::Shape(SpriteShape::RoundedRect), kPanel);
  Tall(backdrop, {0, -170}, {710, 810}, UI::kTop);
  backdrop->raycastTarget = false;
  const char* tabs[][2] = {{"Soundtabbutton", "SOUND"},
                           {"Displaytabbutton", "DISPLAY"},
                           {"Controlstabbutton", "CONTROLS"}};
  for (int i = 0; i < 3; ++i) {
    Button* b = Tall(Click(tabs[i][0], page, {(i - 1) * 240.0, 222}, {220, 50}, tabs[i][1], kGrey,
                           UI::kCenter, [p, i] { p->Showtab(i); }),
                     {(i - 1) * 230.0, -131}, {210, 48}, UI::kTop);
    p->Tabbuttons.push_back(b->gameObject().GetComponent<Image>());
  }
  SoundTab(p, page);
  DisplayTab(p, page);
  ControlsTab(p, page);
  p->Firstfocus = p->Tabfocus[0];
}

}  // namespace ts::content
