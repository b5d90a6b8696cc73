// SPDX-License-Identifier: MIT
// The loader and the menu scene: a background, the five pages of the menu, the fade overlay, the
// loading screen and the menu music; the garage is built by menu_garage.cpp.
#include "content/menu_scene.h"

#include <fmt/format.h>

#include "content/build_util.h"
#include "content/game_scenes.h"
#include "content/menu_pictures.h"
#include "content/menu_ui.h"
#include "content/mission_titles.h"
#include "content/publisher_layer.h"
#include "content/publisher_services.h"
#include "menu/daynightmodeselection.h"
#include "menu/menupage.h"
#include "menu/menuwidgets.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "menu/qualitysettingsingame.h"
#include "menu/settingspage.h"
#include "menu/upgradepage.h"
#include "platform/audio.h"
#include "platform/playersettings.h"
#include "platform/scenes.h"
#include "platform/ui.h"
#include "publisher/webviewcontroller.h"

namespace ts::content {

namespace menuui {

// Builds the loader scene and the menu scene wholly from code. Each page function makes its root
// with this function, adds its own page component and stores in that component's fields the
// widgets it has to change later. Buttons that act on a page capture a plain pointer to its
// component and call it directly or by an operation name. BuildMenuScene creates Menupage first,
// because the garage, the loading screen, the fade object and the music source are handed to it.
// The quit popup comes after the pages and finds Menupage through its static handle when asked
// about the back key.
GameObject* Page(const char* name, Transform* canvas, PageAnimator** anim) {
  GameObject* page = CreateObject(name, canvas);
  page->AddComponent<Widget>()->Stretch();
  page->AddComponent<CanvasGroup>();
  auto* a = page->AddComponent<PageAnimator>();
  a->offset = {0, -140};
  a->duration = 0.4;
  if (anim) *anim = a;
  return page;
}

Text* Label(const char* name, Transform* parent, Vec2 pos, Vec2 size, std::string text, int font,
            Vec2 anchor, Color c, TextAnchor align) {
  Text* t = UI::CreateText(name, parent, pos, size, std::move(text), font, align, c, anchor);
  // Weight follows size: the 44, 48 and 64 titles and the 28 coin balance come out bold, the 24
  // subtitle and the 20 notes do not.
  t->bold = font >= 28;
  return t;
}

Button* Click(const char* name, Transform* parent, Vec2 pos, Vec2 size, std::string label, Color c,
              Vec2 anchor, std::function<void()> fn) {
  Button* b = UI::CreateButton(name, parent, pos, size, std::move(label), c, anchor);
  // At this point the button has only the children CreateButton gave it, so the search can't pick
  // up a text a caller adds later, such as a card's note.
  if (Text* t = b->gameObject().GetComponentInChildren<Text>()) {
    // The wide height decides the font, whatever size Tall sets afterwards: a 70 high menu button
    // gets 30, a 56 high BACK gets 24.
    t->fontSize = size.y >= 70 ? 30 : 24;
    t->bold = true;
  }
  b->onClick.AddListener(std::move(fn));
  return b;
}

Text* Coins(Transform* page) {
  Image* box = UI::CreateImage("Coinbox", page, {-24, -24}, {230, 56},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopRight);
  UI::CreateImage("Coin", &box->transform(), {14, 0}, {36, 36}, Sprite::Shape(SpriteShape::Circle),
                  kGold, UI::kLeft);
  // The coin covers 14 to 50 from the left edge. The number's box starts at 230 - 16 - 160 = 54,
  // so the two do not overlap, and right alignment makes longer balances grow leftwards.
  return Label("Availablecahtext", &box->transform(), {-16, 0}, {160, 50}, "0", 28, UI::kRight,
               kGold, TextAnchor::MiddleRight);
}

}  // namespace menuui

using namespace menuui;

namespace {

// A column of wide buttons down the middle of a page. On a narrow screen it rides higher, just
// under the social panel, leaving the room under it to the notification tray.
template <class Page>
Button* Column(Page* page, Transform* parent, int row, const char* label, const char* op,
               Color c = kButton) {
  // `op` is both the object's name and the operation called on a click. Only the pointer is
  // captured, so the text must outlive the button; the callers pass string literals. Row 0 sits at
  // 150 and row 4 at -186. The step of 84 leaves 14 between buttons 70 high, and the tall form
  // moves each row up by 53.
  return Tall(Click(op, parent, {0, 150 - row * 84.0}, {420, 70}, label, c, UI::kCenter,
                    [page, op] { page->CallOperation(op); }),
              {0, 203 - row * 84.0}, {420, 70});
}

// Where BACK leads depends on `op`, which goes to the page as text when clicked, so the compiler
// can't catch a name the page does not have.
Button* Back(Component* page, Transform* parent, const char* op) {
  return Click("Back", parent, {24, -24}, {150, 56}, "BACK", kGrey, UI::kTopLeft,
               [page, op] { page->CallOperation(op); });
}

void MainMenu(Menupage& menu, Transform* page) {
  Label("Title", page, {0, -40}, {900, 90}, "THROTTLESTORM", 64, UI::kTop, kGold);
  Label("Subtitle", page, {0, -112}, {900, 36}, "ride  \xc2\xb7  shoot  \xc2\xb7  survive", 24,
        UI::kTop, kLabel);
  GameObject* col = CreateObject("Buttons", page);
  col->AddComponent<Widget>()->Stretch();
  Transform* c = &col->transform();
  menu.Firstfocus = Column(&menu, c, 0, "PLAY", "ShowModesNow", kGreen);
  Column(&menu, c, 1, "CHALLENGES", "ShowChallengespage");
  Column(&menu, c, 2, "DAY & NIGHT", "ShowDayNightmodepage");
  Column(&menu, c, 3, "GARAGE", "ShowUpgradenow");
  Column(&menu, c, 4, "SETTINGS", "ShowSettingsnow", kGrey);
  // The play-games screens come with the publisher layer; a build without it has no buttons
  // that would do nothing.
  if (!PublisherLayerBuilt()) return;
  // A narrow screen keeps the three in one row at the foot, close either side of QUIT, so the
  // notification tray has the room above them.
  Tall(Click("Showachievements", page, {24, 24}, {230, 56}, "ACHIEVEMENTS", kGrey,
             UI::kBottomLeft, [m = &menu] { m->Showachievements(); }),
       {-242, 24}, {230, 56}, UI::kBottom);
  // Widths of 230 centred at -242, 0 and 242 leave gaps of 12, and the row spans 714 of the 760
  // reference width.
  Tall(Click("Showleaderboard", page, {-24, 24}, {230, 56}, "LEADERBOARD", kGrey,
             UI::kBottomRight, [m = &menu] { m->Showleaderboard(); }),
       {242, 24}, {230, 56}, UI::kBottom);
  // Quitting asks first, as the back key does on this page.
  Click("Quitbuttonclicked", page, {0, 24}, {230, 56}, "QUIT", kRed, UI::kBottom, [] {
    // The popup is built after this page, so it is looked up at the click rather than captured;
    // with none alive the click does nothing.
    if (ExitPopUp* exit = ExitPopUp::instance.Get()) exit->BackPressed();
  });
}

void ModePage(Transform* canvas) {
  PageAnimator* anim = nullptr;
  GameObject* page = Page("Modeselectionpage", canvas, &anim);
  auto* p = page->AddComponent<Modeselectionpage>();
  p->Setanim = anim;
  Transform* t = &page->transform();
  // On a narrow screen the titles go under the top row of BACK and the coins.
  Tall(Label("Title", t, {0, -40}, {800, 70}, "CHOOSE A MODE", 48, UI::kTop), {0, -100},
       {680, 70}, UI::kTop);
  p->Availablecahtext = Coins(t);
  Back(p, t, "ShowMenunow");
  // The three arrays run in step: entry i of each belongs to card i, so a new mode needs a place
  // in all three and a higher loop limit.
  const char* names[] = {"ENDLESS", "HEAD TO HEAD", "CHALLENGES"};
  const char* ops[] = {"EndLessClick", "Multiplayerbuttonclick", "ShowChallengeselection"};
  const char* notes[] = {"ride as far as you can", "race a rival to the flag",
                         "fifteen missions, one by one"};
  for (int i = 0; i < 3; ++i) {
    Button* b = Click(ops[i], t, {(i - 1) * 360.0, 10}, {320, 300}, names[i],
                      i == 0   ? kGreen
                      : i == 1 ? kRed
                               : kButton,
                      UI::kCenter, [p, op = ops[i]] { p->CallOperation(op); });
    Tall(b, {0, 170 - i * 210.0}, {560, 190});  // one above another
    // The note hangs from the card's bottom edge, so it stays inside both forms of the card, and
    // its ink is picked from the card's own colour.
    Label("Note", &b->transform(), {0, 30}, {300, 40}, notes[i], 20, UI::kBottom,
          InkOn(b->gameObject().GetComponent<Image>()->color));
    if (i == 0) p->Firstfocus = b;
  }
  Click("Showupgradenow", t, {0, 40}, {300, 60}, "GARAGE", kGrey, UI::kBottom,
        [p] { p->Showupgradenow(); });
}

void MissionPage(Transform* canvas) {
  PageAnimator* anim = nullptr;
  GameObject* page = Page("Missionselectionpage", canvas, &anim);
  auto* p = page->AddComponent<Missionselectionpage>();
  p->Setanim = anim;
  Transform* t = &page->transform();
  Tall(Label("Title", t, {0, -40}, {800, 70}, "CHALLENGES", 48, UI::kTop), {0, -100}, {680, 70},
       UI::kTop);
  p->Availablecahtext = Coins(t);
  Back(p, t, "ShowMenunow");
  // Five across, three down: the whole list fits every screen, so nothing scrolls; the page's
  // scroll bar keeps its value (how far the player has come) but is not shown.
  GameObject* grid = CreateObject("Missions", t);
  auto* gw = grid->AddComponent<Widget>();
  gw->sizeDelta = {1100, 470};
  gw->SetAnchoredPosition({0, -10});
  gw->SetTall({0, -30}, {700, 760}, UI::kCenter);  // three across, five down
  // The list can be empty or shorter than fifteen. Every cell is still built, with a blank title,
  // so the page's lists keep their length.
  const std::vector<std::string> titles = MissionTitles();
  for (int i = 0; i < 15; ++i) {
    // Whole-number division gives the row and the remainder the column. Index 7 has column 2 and
    // row 1, so it lands at (0, 0); in the tall grid it has column 1 and row 2, again (0, 0).
    const double x = (i % 5 - 2) * 215.0, y = 155 - (i / 5) * 155.0;
    Button* b = Click("Mission", &grid->transform(), {x, y}, {200, 140}, "", kPanel, UI::kCenter,
                      [p, i] { p->Challengeclicked(i); });
    Tall(b, {(i % 3 - 1) * 215.0, 290 - (i / 3) * 145.0}, {200, 130});
    if (i == 0) p->Firstfocus = b;
    Transform* bt = &b->transform();
    Label("Number", bt, {0, -8}, {190, 50}, std::to_string(i + 1), 40, UI::kTop, kGold);
    Text* title = Label(
        "Title", bt, {0, 10}, {190, 64},
        i < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(i)] : std::string(),
        18, UI::kBottom, Color::White());
    // Titles and padlocks are added in mission order, so entry i of either list belongs to the
    // cell whose click passes i.
    p->LvlTitles.emplace_back(&title->gameObject());
    Image* lock = UI::CreateImage("Lock", bt, {0, -16}, {52, 52},
                                  Sprite::Shape(SpriteShape::Padlock), kLabel, UI::kCenter);
    lock->raycastTarget = false;
    p->Totallocks.emplace_back(&lock->gameObject());
  }
  GameObject* bar_o = CreateObject("Scrollbar", t);
  auto* bw = bar_o->AddComponent<Widget>();
  bw->SetAnchor(UI::kRight);
  bw->pivot = UI::kRight;
  bw->sizeDelta = {18, 440};
  bw->SetAnchoredPosition({-30, -10});
  bar_o->AddComponent<Image>()->color = kPanel;
  auto* bar = bar_o->AddComponent<ScrollBar>();
  bar->interactable = false;
  Image* handle = UI::CreateImage("Handle", &bar_o->transform(), {0, 0}, {18, 40}, {}, kGold);
  bar->handleRect = handle->gameObject().GetComponent<Widget>();
  bar->direction = ScrollDirection::BottomToTop;
  p->_scrollrectref = bar;
  bar_o->SetActive(false);
  Click("Showmodenow", t, {0, 30}, {260, 56}, "MODES", kGrey, UI::kBottom,
        [p] { p->Showmodenow(); });
}

void DayNightPage(Transform* canvas) {
  PageAnimator* anim = nullptr;
  GameObject* page = Page("Daynightmodeselection", canvas, &anim);
  auto* p = page->AddComponent<Daynightmodeselection>();
  p->Setanim = anim;
  Transform* t = &page->transform();
  Tall(Label("Title", t, {0, -40}, {900, 70}, "DAY OR NIGHT, ONE WAY OR TWO", 44, UI::kTop),
       {0, -96}, {600, 120}, UI::kTop);  // on two lines
  Back(p, t, "Showmodespage");
  struct Choice {
    const char* name;
    const char* label;
    int status;
    bool two_way;
    // Points to the page field that receives this button's object, which lets one loop fill four
    // differently named fields.
    Handle<GameObject> Daynightmodeselection::*field;
    Color c;
  };
  const Choice choices[] = {
      {"Daymodeoneway", "DAY\nONE WAY", 0, false, &Daynightmodeselection::Daymodeoneway,
       Color(0.95f, 0.7f, 0.2f, 1)},
      {"Daymodetwoway", "DAY\nTWO WAY", 0, true, &Daynightmodeselection::Daymodetwoway,
       Color(0.9f, 0.5f, 0.15f, 1)},
      {"Nightmodeoneway", "NIGHT\nONE WAY", 1, false, &Daynightmodeselection::Nightmodeoneway,
       Color(0.25f, 0.3f, 0.7f, 1)},
      {"Nightmodetwoway", "NIGHT\nTWO WAY", 1, true, &Daynightmodeselection::Nightmodetwoway,
       Color(0.35f, 0.2f, 0.6f, 1)},
  };
  for (int i = 0; i < 4; ++i) {
    const Choice& ch = choices[i];
    // `ch` is captured by value because the table is gone once this function returns, before a
    // click can come.
    Button* b = Click(ch.name, t, {(i - 1.5) * 290.0, -10}, {260, 300}, ch.label, ch.c, UI::kCenter,
                      [p, ch] {
                        if (ch.two_way)
                          p->Twowayclicked(ch.status);
                        else
                          p->Onewayclicked(ch.status);
                      });
    // Index 3 gives x = (1 - 0.5) * 290 = 145 and y = 100 - 1 * 320 = -220, the bottom right
    // place.
    Tall(b, {(i % 2 - 0.5) * 290.0, 100 - (i / 2) * 320.0}, {260, 300});  // two by two
    (p->*ch.field) = &b->gameObject();
    if (i == 0) p->Firstfocus = b;
  }
}

void SettingsPage(Transform* canvas) {
  PageAnimator* anim = nullptr;
  GameObject* page = Page("Settingspage", canvas, &anim);
  auto* p = page->AddComponent<Settingspage>();
  p->Setanim = anim;
  Back(p, &page->transform(), "ShowMenunow");
  // The title, tabs and rows are made there, along with Tabfocus and Firstfocus.
  BuildSettingsPage(p, &page->transform());
}

void Loading(Menupage& menu, Transform* canvas) {
  GameObject* set = CreateObject("Loadingset", canvas);
  set->AddComponent<Widget>()->Stretch();
  set->AddComponent<Image>()->color = Color(0.02f, 0.02f, 0.04f, 1);
  Label("Text", &set->transform(), {0, 40}, {600, 60}, "LOADING...", 40);
  menu.Loadingset = set;
}

}  // namespace

void BuildLoaderScene() {
  // The publisher layer starts here and lives on across every later scene: it offers the
  // welcome gift on a first start and opens the menu. Without its table the loader hands over
  // at once.
  Canvas* canvas = UI::CreateCanvas("Loader UI");
  FitTall(canvas);
  Image* bg = UI::CreateImage("Loadingoverlay", &canvas->transform(), {0, 0}, {1280, 720},
                              MenuBackground());
  bg->gameObject().GetComponent<Widget>()->Stretch();
  // A null result means no layer was built, and only then does Openmenu join the loader, so the
  // two do not both open the menu.
  if (!BuildPublisherLayer()) canvas->gameObject().AddComponent<Openmenu>();
}

void BuildMenuScene() {
  Canvas* canvas = UI::CreateCanvas("Menu UI");
  FitTall(canvas);
  Transform* c = &canvas->transform();
  Image* bg = UI::CreateImage("Bgimage", c, {0, 0}, {1280, 720}, MenuBackground());
  bg->gameObject().GetComponent<Widget>()->Stretch();
  bg->raycastTarget = false;

  PageAnimator* anim = nullptr;
  GameObject* main = Page("Menupage", c, &anim);
  auto* menu = main->AddComponent<Menupage>();
  menu->Setanim = anim;
  menu->Bgimage = bg;
  menu->Blurimg = MenuBackgroundBlurred();
  MainMenu(*menu, &main->transform());

  ModePage(c);
  MissionPage(c);
  DayNightPage(c);
  SettingsPage(c);
  BuildGarage(c, *menu);
  Loading(*menu, c);
  // The back key: the exit page online, the quit popup otherwise (the menu scene only; in a
  // race it pauses).
  AdManager* coordinator = AdManager::instance.Get();
  // Without the publisher layer there is no coordinator: the popup gets null and Reachable is left
  // unset.
  ExitPopUp* exit = BuildExitPopUp(coordinator ? &coordinator->Ads : nullptr);
  // The popup owns the back key only while the main page is active and at rest. While the page is
  // still sliding, or when it is inactive because another page is up, the answer is false; a page
  // without an animator counts as shown.
  exit->OwnsBackKey = [] {
    const Menupage* m = Menupage::Obj.Get();
    const PageAnimator* a = m ? m->Setanim.Get() : nullptr;
    return m && m->gameObject().activeInHierarchy() &&
           (!a || a->state() == PageAnimator::State::Shown);
  };
  if (coordinator) {
    // A handle rather than the plain pointer: if the coordinator is destroyed first, the check
    // answers false instead of calling into it.
    Handle<AdManager> h(coordinator);
    exit->Reachable = [h] { return h && h->isWifi_OR_Data_Availble(); };
  }

  GameObject* fade = CreateObject("Fadeobj", c);
  fade->AddComponent<Widget>()->Stretch();
  fade->AddComponent<Image>()->color = Color(0, 0, 0, 1);
  fade->GetComponent<Image>()->raycastTarget = false;
  auto* group = fade->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  fade->AddComponent<Fadeoverlay>();
  fade->SetActive(false);
  menu->Fadeobj = fade;

  CreateObject("QualitySettingsInGame")->AddComponent<QualitySettingsInGame>();
  canvas->gameObject().AddComponent<Menuframenote>();

  GameObject* music = CreateObject("AudiosourceMenu");
  auto* src = music->AddComponent<AudioSource>();
  // A looping clip at half volume on the music bus. It is only set up here; no call starts it, and
  // Menupage receives the source.
  src->SetClip(AudioClips::Get("music_results"));
  src->SetBus(AudioBus::Music);
  src->SetLoop(true);
  src->SetVolume(0.5);
  menu->AudiosourceMenu = src;
}

}  // namespace ts::content
