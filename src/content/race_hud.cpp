// SPDX-License-Identifier: MIT
#include "content/race_hud.h"

#include <functional>

#include <fmt/format.h>

#include "content/design_tables.h"
#include "content/menu_ui.h"
#include "content/race_pictures.h"
#include "hud/keyhints.h"
#include "hud/uicontrol.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "race/camfollow.h"
#include "race/scene_behaviours.h"

namespace ts::content {

namespace {

constexpr Color kPanel{0.06f, 0.07f, 0.1f, 0.82f};
constexpr Color kTrack{0.15f, 0.16f, 0.2f, 0.9f};
constexpr Color kBoost{0.35f, 0.75f, 1.0f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};
constexpr Color kLabel{0.75f, 0.78f, 0.85f, 1};
constexpr Color kRed{0.78f, 0.16f, 0.13f, 1};
constexpr Color kGreen{0.3f, 0.8f, 0.4f, 1};
constexpr Color kGrey{0.55f, 0.58f, 0.65f, 1};

using Handler = void (UIcontrol::*)();

// A button whose press and release call the interface's handlers.
// Where a button of the lower right corner goes in the tall form, at the same size.
void TallCorner(Component* c, Vec2 pos) {
  if (Widget* w = c ? c->gameObject().GetComponent<Widget>() : nullptr)
    w->SetTall(pos, w->sizeDelta, UI::kBottomRight);
}

// A button whose press and release call the interface's handlers.
Button* Hold(UIcontrol& ui, const char* name, Transform* parent, Vec2 pos, Vec2 size,
             const char* label, Color c, Vec2 anchor, Handler press, Handler release = nullptr) {
  // For controls that act while held: the handlers hang on press and release, not on the click.
  Button* b = UI::CreateButton(name, parent, pos, size, label, c, anchor);
  // The listeners keep this handle instead of the reference `ui`, so a press that comes when Get()
  // gives null does nothing.
  Handle<UIcontrol> h = &ui;
  if (press)
    b->onPress.AddListener([h, press] {
      if (UIcontrol* u = h.Get()) (u->*press)();
    });
  // A null handler adds no listener. The gas buttons use this: letting go of them calls nothing.
  if (release)
    b->onRelease.AddListener([h, release] {
      if (UIcontrol* u = h.Get()) (u->*release)();
    });
  return b;
}

// The counterpart of Hold for one-shot actions, with a single handler on the click.
Button* Click(UIcontrol& ui, const char* name, Transform* parent, Vec2 pos, Vec2 size,
              const char* label, Color c, Vec2 anchor, Handler click) {
  Button* b = UI::CreateButton(name, parent, pos, size, label, c, anchor);
  Handle<UIcontrol> h = &ui;
  b->onClick.AddListener([h, click] {
    if (UIcontrol* u = h.Get()) (u->*click)();
  });
  return b;
}

// Centred on its parent. Callers move it afterwards or stretch it over the screen, and they get
// the object because that is what they activate and hide.
GameObject* Panel(const char* name, Transform* parent, Vec2 size, Color c = kPanel) {
  Image* img = UI::CreateImage(name, parent, {0, 0}, size, Sprite::Shape(SpriteShape::RoundedRect),
                               c, UI::kCenter);
  return &img->gameObject();
}

// A group without a picture, stretched over its parent so that children anchor to the parent's
// edges and the whole set can be switched with one SetActive.
GameObject* Page(const char* name, Transform* parent) {
  GameObject* o = CreateObject(name, parent);
  o->AddComponent<Widget>()->Stretch();
  return o;
}

// Puts the arguments that seldom change last so they can have defaults; a plain call gives centred
// white text.
Text* Label(const char* name, Transform* parent, Vec2 pos, Vec2 size, const char* text, int font,
            Vec2 anchor = UI::kCenter, Color c = Color::White(),
            TextAnchor align = TextAnchor::MiddleCenter) {
  return UI::CreateText(name, parent, pos, size, text, font, align, c, anchor);
}

// The readouts a keyboard or pad player rides by, in one compact block in the top-left corner
// clear of the road: distance, coins and speed, the booster and health gauges, the gun.
void Readouts(UIcontrol& ui, Transform* root) {
  constexpr double kWidth = 380;
  Image* top = UI::CreateImage("Topbar", root, {16, -14}, {kWidth, 84},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopLeft);
  Transform* t = &top->transform();
  Label("DistanceLabel", t, {14, -8}, {120, 22}, "DISTANCE", 16, UI::kTopLeft, kLabel,
        TextAnchor::MiddleLeft);
  ui.Ingamedistancetravelled = Label("Distance", t, {14, -30}, {120, 44}, "0", 36, UI::kTopLeft,
                                     Color::White(), TextAnchor::MiddleLeft);
  UI::CreateImage("CoinIcon", t, {136, -35}, {30, 30}, Sprite::Shape(SpriteShape::Circle), kGold,
                  UI::kTopLeft);
  Label("CoinsLabel", t, {136, -8}, {110, 22}, "COINS", 16, UI::kTopLeft, kLabel,
        TextAnchor::MiddleLeft);
  ui.Ingamecollectedcoins =
      Label("Coins", t, {170, -30}, {96, 44}, "0", 36, UI::kTopLeft, kGold, TextAnchor::MiddleLeft);
  Label("SpeedLabel", t, {-14, -8}, {90, 22}, "SPEED", 16, UI::kTopRight, kLabel,
        TextAnchor::MiddleRight);
  ui.Bikespeedtext = Label("Speed", t, {-14, -30}, {90, 44}, "0", 36, UI::kTopRight, Color::White(),
                           TextAnchor::MiddleRight);

  // Booster and health side by side; each gauge fills from the left.
  Image* gauges = UI::CreateImage("Boosterpanel", root, {16, -104}, {kWidth, 36},
                                  Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopLeft);
  Transform* g = &gauges->transform();
  auto gauge = [&](const char* name, double x, Sprite icon, Color c, double turn = 0) {
    Image* i = UI::CreateImage("Icon", g, {x + 13, 0}, {26, 26}, icon, c, UI::kLeft);
    Widget* w = i->gameObject().GetComponent<Widget>();
    w->pivot = UI::kCenter;  // turned about its middle
    w->SetAnchoredPosition({x + 13, 0});
    i->transform().SetLocalEulerAngles({0, 0, turn});
    UI::CreateImage("Gaugetrack", g, {x + 32, 0}, {130, 16},
                    Sprite::Shape(SpriteShape::RoundedRect), kTrack, UI::kLeft);
    Image* fill = UI::CreateImage(name, g, {x + 32, 0}, {130, 16}, {}, c, UI::kLeft);
    fill->fillMethod = ImageFill::Horizontal;
    return fill;
  };
  ui.Boosterfillimg = gauge("Boosterfill", 8, Sprite::Shape(SpriteShape::Bolt), kBoost);
  ui.Boosterfillimg->fillAmount = 0;
  // A cross turned an eighth is the first-aid plus.
  ui.Healthfillimg = gauge("Healthfill", 186, Sprite::Shape(SpriteShape::Cross), kGreen, 45);
  ui.Healthfillimg->fillAmount = 1;

  // The gun: the arrow keys change it, and its name lights up when they do.
  Image* gun = UI::CreateImage("Weaponpanel", root, {16, -146}, {kWidth, 36},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopLeft);
  UI::CreateImage("Icon", &gun->transform(), {8, 0}, {26, 26},
                  Sprite::Shape(SpriteShape::Crosshair), kRed, UI::kLeft);
  Text* weapon = Label("Weaponname", &gun->transform(), {42, 0}, {330, 32}, "", 20, UI::kLeft,
                       Color::White(), TextAnchor::MiddleLeft);
  weapon->bold = true;
  ui.Weaponnametext = weapon;
}

// Both control sets, the switches between them, the fire buttons, pause and camera.
void Controls(UIcontrol& ui, Transform* root) {
  GameObject* controls = Page("Ingamecontrols", root);
  ui.Ingamecontrols = controls;
  // The buttons that drive the bike show only for touch (or when the settings pin them): on a
  // PC they would sit over the outer lanes and the bike.
  GameObject* touch = Page("Touchcontrols", &controls->transform());
  touch->SetActive(false);
  ui.Touchcontrols = touch;
  Transform* c = &touch->transform();

  GameObject* tilt = Page("Tiltcontrols", c);
  Hold(ui, "Brake", &tilt->transform(), {30, 30}, {170, 110}, "BRAKE", kGrey, UI::kBottomLeft,
       &UIcontrol::Deaccel, &UIcontrol::Disablebooster);
  Hold(ui, "Gas", &tilt->transform(), {214, 30}, {130, 110}, "GAS", kGreen, UI::kBottomLeft,
       &UIcontrol::Accelnow);
  TallCorner(Hold(ui, "Booster", &tilt->transform(), {-30, 230}, {150, 100}, "BOOST", kBoost,
                  UI::kBottomRight, &UIcontrol::BoosterClicked, &UIcontrol::Disablebooster),
             {-30, 30});
  tilt->SetActive(false);
  ui.Tiltcontrols = tilt;

  GameObject* arrows = Page("Arrowkeycontrols", c);
  Transform* a = &arrows->transform();
  Hold(ui, "Left", a, {30, 30}, {130, 130}, "<", kGrey, UI::kBottomLeft, &UIcontrol::Leftmove,
       &UIcontrol::Idlenow);
  Hold(ui, "Right", a, {176, 30}, {130, 130}, ">", kGrey, UI::kBottomLeft, &UIcontrol::Rightmove,
       &UIcontrol::Idlenow);
  Hold(ui, "Brake", a, {30, 176}, {130, 70}, "BRAKE", kGrey, UI::kBottomLeft, &UIcontrol::Deaccel,
       &UIcontrol::Disablebooster);
  Hold(ui, "Gas", a, {176, 176}, {130, 70}, "GAS", kGreen, UI::kBottomLeft, &UIcontrol::Accelnow);
  TallCorner(Hold(ui, "Booster", a, {-30, 230}, {150, 100}, "BOOST", kBoost, UI::kBottomRight,
                  &UIcontrol::BoosterClicked, &UIcontrol::Disablebooster),
             {-30, 30});
  arrows->SetActive(false);
  ui.Arrowkeycontrols = arrows;

  // A narrow screen stacks fire over boost in the corner, under the help card.
  ui.ShootBtnTilt = Hold(ui, "FireTilt", c, {-240, 230}, {150, 100}, "FIRE", kRed, UI::kBottomRight,
                         &UIcontrol::FireDown, &UIcontrol::FireUp);
  ui.ShootBtnArrows = Hold(ui, "FireArrows", c, {-240, 230}, {150, 100}, "FIRE", kRed,
                           UI::kBottomRight, &UIcontrol::FireDown, &UIcontrol::FireUp);
  TallCorner(ui.ShootBtnTilt.Get(), {-30, 146});
  TallCorner(ui.ShootBtnArrows.Get(), {-30, 146});
  ui.ShootBtnArrows->gameObject().SetActive(!UIcontrol::IsTilt);
  ui.ShootBtnTilt->gameObject().SetActive(UIcontrol::IsTilt);

  // Each set shows the switch to the other one.
  ui.Tiltcontrolbutton = Click(ui, "Usetilt", c, {-120, -16}, {150, 56}, "TILT", kGrey,
                               UI::kTopRight, &UIcontrol::Showarrowcontrol);
  ui.Arrowcontrolbutton = Click(ui, "Usearrows", c, {-120, -16}, {150, 56}, "ARROWS", kGrey,
                                UI::kTopRight, &UIcontrol::ShowTitlcontrol);
  ui.Tiltcontrolbutton->gameObject().SetActive(false);
  ui.Arrowcontrolbutton->gameObject().SetActive(false);

  // Pause and the views stay for the mouse, in the sky above the road; the keys and the pad
  // have their own for each, so the focus never lands on them.
  c = &controls->transform();
  Button* pause = Click(ui, "Pause", c, {-16, -16}, {90, 56}, "II", kGrey, UI::kTopRight,
                        &UIcontrol::Showpauseset);
  // A narrow screen has the readouts across to the pause button: the views go under it.
  Button* cam =
      UI::CreateButton("Camera", c, {-286, -16}, {150, 56}, "CAMERA", kGrey, UI::kTopRight);
  menuui::Tall(cam, {-16, -80}, {150, 56}, UI::kTopRight);
  cam->onClick.AddListener([] {
    if (Camfollow* f = Camfollow::Obj.Get()) f->Checkcamveiew();
  });
  Button* rider =
      UI::CreateButton("Riderview", c, {-452, -16}, {70, 56}, "1P", kGrey, UI::kTopRight);
  menuui::Tall(rider, {-182, -80}, {70, 56}, UI::kTopRight);
  rider->onClick.AddListener([] {
    if (Camfollow* f = Camfollow::Obj.Get()) f->Camview3();
  });
  for (Button* b : {pause, cam, rider}) b->navigable = false;
  // Under the pause button, right of the head-to-head bar and the mission row.
  Image* hint = UI::CreateImage("Camerahelp", c, {-16, -80}, {260, 44},
                                Sprite::Shape(SpriteShape::RoundedRect), kGold, UI::kTopRight);
  menuui::Tall(hint, {-16, -144}, {260, 44}, UI::kTopRight);
  ui.Camerahinttext = Label("Hinttext", &hint->transform(), {0, 0}, {250, 40},
                            Camerahinttext().c_str(), 18, UI::kCenter, Color::Black());
  hint->gameObject().SetActive(!PlayerPrefs::HasKey("Camhelp"));
  ui.Camerahelpobj = &hint->gameObject();
}

// Score pop-ups, exclamation, countdown and message line. The exclamation sits below the
// mission row and its banner (MissionWidgets), above the bike; the pop-ups stack beside it, so
// a big overtake shows both apart.
void Popups(UIcontrol& ui, Transform* root) {
  for (int i = 0; i < 4; ++i) {
    Text* t =
        Label("Scoretext", root, {270, 60 - i * 44.0}, {160, 44}, "+0", 38, UI::kCenter, kGold);
    t->bold = true;
    t->gameObject().AddComponent<Disableit>()->Timedelay = 1.2f;
    t->gameObject().SetActive(false);
    ui.Scoretexts.emplace_back(t);
  }
  GameObject* expert = CreateObject("Experttextobj", root);
  expert->AddComponent<Widget>()->sizeDelta = {600, 80};
  expert->transform().SetLocalPosition({0, 60, 0});
  ui.Experttext =
      Label("Experttext", &expert->transform(), {0, 0}, {600, 80}, "", 56, UI::kCenter, kBoost);
  ui.Experttext->bold = true;
  auto* pulse = expert->AddComponent<ScaleObj>();
  pulse->_xxTo = pulse->_yyTo = 1;
  expert->AddComponent<Disableit>()->Timedelay = 1.5f;
  expert->SetActive(false);
  ui.Experttextobj = expert;

  Image* count = UI::CreateImage("Countdownset", root, {0, 60}, {300, 170}, BlockText("3"),
                                 Color(1, 0.75f, 0.2f, 1), UI::kCenter);
  count->preserveAspect = true;
  // Shown at 1 s, it changes picture every second and hides itself 1.5 s after "GO".
  count->gameObject().AddComponent<Disableit>()->Timedelay = 4.5f;
  count->gameObject().SetActive(false);
  ui.Countdownset = &count->gameObject();
  ui.Countdownimg = count;
  ui.Count3 = BlockText("3");
  ui.Count2 = BlockText("2");
  ui.Count1 = BlockText("1");
  ui.Countgo = BlockText("GO");

  ui.Introtext = menuui::Tall(Label("Introtext", root, {0, -120}, {800, 40}, "", 26, UI::kTop),
                              {0, -330}, {700, 40}, UI::kTop);
  Image* glass = UI::CreateImage("Glasseffect", root, {0, 0}, {1280, 720}, CrackedGlass(),
                                 Color(1, 1, 1, 0.85f), UI::kCenter);
  glass->gameObject().GetComponent<Widget>()->Stretch();
  glass->raycastTarget = false;
  glass->gameObject().SetActive(false);
  ui.Glasseffectimage = glass;
}

// Help card, pause page, resume offer, results and loading screen.
void Pages(UIcontrol& ui, Transform* root) {
  // The card fits between the gas button and the fire button, below the top row, so it leaves
  // the controls and the booster gauge in sight on any screen; the camera hint, drawn before it,
  // waits behind it.
  GameObject* help = Panel("Help", root, {460, 560});
  help->transform().SetLocalPosition({0, -50, 0});
  // A narrow screen: above the fire and boost buttons stacked in the corner.
  help->GetComponent<Widget>()->SetTall({0, 30}, {460, 560}, UI::kCenter);
  Transform* h = &help->transform();
  Label("Title", h, {0, -16}, {420, 46}, "HOW TO RIDE", 32, UI::kTop)->bold = true;
  // The keys as bound when the card opens (UIcontrol::ShowHelp), pad buttons by their names.
  ui.Helpbodytext = Label("Body", h, {0, -64}, {440, 400}, Helpcardtext().c_str(), 18, UI::kTop,
                          kLabel, TextAnchor::UpperCenter);
  Button* ok =
      Click(ui, "Ok", h, {0, 22}, {200, 64}, "OK", kGreen, UI::kBottom, &UIcontrol::HelpOkClik);
  ok->closesOnBack = true;
  ui.Helpfocus = ok;
  help->SetActive(false);
  ui.HelpObj = help;

  GameObject* resume = Panel("Resumpageset", root, {520, 400});
  Transform* r = &resume->transform();
  Label("Title", r, {0, -20}, {480, 50}, "CONTINUE?", 40, UI::kTop)->bold = true;
  UI::CreateImage("Ringtrack", r, {0, -10}, {170, 170}, Sprite::Shape(SpriteShape::Ring, 128),
                  kTrack, UI::kCenter);
  Image* ring = UI::CreateImage("Resumeimage", r, {0, -10}, {170, 170},
                                Sprite::Shape(SpriteShape::Ring, 128), kGold, UI::kCenter);
  ring->fillMethod = ImageFill::Radial;
  ring->fillOrigin = 2;
  ui.Resumeimage = ring;
  ui.Resumefocus = Click(ui, "Watchvideo", r, {-125, 24}, {240, 70}, "WATCH VIDEO", kGreen,
                         UI::kBottom, &UIcontrol::watchvideobuttonclicked);
  Click(ui, "Declineresume", r, {125, 24}, {230, 70}, "NO THANKS", kGrey, UI::kBottom,
        &UIcontrol::Declineresumeclicked)
      ->closesOnBack = true;
  resume->SetActive(false);
  ui.Resumpageset = resume;

  // Over the resume offer: a player who pauses (or looks away) during it sees the pause.
  GameObject* pause = Page("Pauseset", root);
  Panel("Shade", &pause->transform(), {1280, 720}, Color(0, 0, 0, 0.75f))
      ->GetComponent<Widget>()
      ->Stretch();
  GameObject* pp = Panel("Pausepanel", &pause->transform(), {460, 320});
  Label("Title", &pp->transform(), {0, -24}, {400, 60}, "PAUSED", 44, UI::kTop)->bold = true;
  Button* go_on = Click(ui, "Continue", &pp->transform(), {0, -110}, {300, 70}, "CONTINUE", kGreen,
                        UI::kTop, &UIcontrol::Hidepauseset);
  go_on->closesOnBack = true;
  ui.Pausefocus = go_on;
  Click(ui, "Home", &pp->transform(), {0, -196}, {300, 70}, "END RACE", kRed, UI::kTop,
        &UIcontrol::Homeclicked);
  pause->SetActive(false);
  ui.Pauseset = pause;

  GameObject* results = Panel("Levelcompleteset", root, {640, 560});
  // A narrow screen: hung from the top, over the lowered mission row and its banner.
  results->GetComponent<Widget>()->SetTall({0, -200}, {640, 560}, UI::kTop);
  Transform* res = &results->transform();
  GameObject* won = Page("Multiplayertextobj", res);
  Label("Title", &won->transform(), {0, -20}, {600, 56}, "RACE OVER", 44, UI::kTop)->bold = true;
  ui.Multiplayertextobj = won;
  ui.Multiplayertext =
      Label("Multiplayertext", &won->transform(), {0, -76}, {600, 36}, "", 28, UI::kTop, kGold);
  ui.Multiplayertext->gameObject().SetActive(false);
  GameObject* lost = Page("YouLossObj", res);
  Label("Title", &lost->transform(), {0, -20}, {600, 56}, "MISSION FAILED", 44, UI::kTop, kRed)
      ->bold = true;
  lost->SetActive(false);
  ui.YouLossObj = lost;
  // One row for each addition to the balance, then the race's figures; the page stacks the rows
  // that apply to this race.
  struct Row {
    const char* name;
    const char* caption;
    Handle<Text>* value;
    Color c;
  };
  Handle<Text> distance_value, kills_value;
  const Row rows[] = {
      {"Coinsrow", "COINS RIDDEN", &ui.Collectedcoins, kGold},
      {"Missionrewardrow", "MISSION REWARD", &ui.Missionrewardtext, kGold},
      {"Multiplayerrewardrow", "HEAD-TO-HEAD REWARD", &ui.Multiplayerrewardtext, kGold},
      {"Distancerow", "DISTANCE", &ui.Travelleddistance, Color::White()},
      {"Killsrow", "ENEMIES DESTROYED", &ui.Overtakecounttext, Color::White()},
      {"Totalrow", "TOTAL COINS", &ui.Totalcoins, kGold},
  };
  for (const Row& row : rows) {
    GameObject* o = &UI::CreateWidget(row.name, res, {0, -130}, {560, 50}, UI::kTop)->gameObject();
    Label("Row", &o->transform(), {0, 0}, {360, 50}, row.caption, 26, UI::kLeft, kLabel,
          TextAnchor::MiddleLeft);
    *row.value = Label("Value", &o->transform(), {0, 0}, {190, 50}, "0", 34, UI::kRight, row.c,
                       TextAnchor::MiddleRight);
    ui.Resultrows.emplace_back(o);
  }
  // Wide enough for "NEXT CHALLENGE" on one line at its label's size.
  Button* next = Click(ui, "Next", res, {-157, 30}, {296, 72}, "TRY AGAIN", kGreen, UI::kBottom,
                       &UIcontrol::Nextbuttonclicked);
  ui.RetryRNextBtn = next->gameObject().GetComponentInChildren<Text>();
  ui.Resultsfocus = next;
  ui.RetryRNextBtn->fontSize = 26;
  Click(ui, "Morecoins", res, {157, 30}, {296, 72}, "VIDEO +1000", kGold, UI::kBottom,
        &UIcontrol::watchvideoRewardclicked);
  results->SetActive(false);
  ui.Levelcompleteset = results;

  GameObject* loading = Panel("Loadingset", root, {1280, 720}, Color(0.02f, 0.02f, 0.04f, 1));
  loading->GetComponent<Widget>()->Stretch();
  Label("Text", &loading->transform(), {0, 0}, {600, 60}, "LOADING...", 40);
  loading->SetActive(false);
  ui.Loadingset = loading;
}

// Mission and head-to-head widgets, hidden until a mission or the head-to-head race shows them.
// The counters share one row under the top bar: the main-target counter (or a survival timer
// in its place) in the middle, the basic counter right of it with the timer of a race against
// the clock on its left, at MissionTimerDummy.
void MissionWidgets(UIcontrol& ui, Transform* root) {
  constexpr double kRow = -126;
  // A narrow screen has the camera buttons and their hint on the right under the pause
  // button: the row, its banner and the head-to-head bar go down under them.
  constexpr double kTallDrop = -124;
  auto lower = [](Component* c) {
    if (Widget* w = c ? c->gameObject().GetComponent<Widget>() : nullptr)
      w->SetTall(w->anchoredPosition() + Vec2{0, kTallDrop}, w->sizeDelta, w->pivot);
  };
  // The objective under the row, so it never hides the counter it explains.
  GameObject* banner = &UI::CreateImage("Missionobj", root, {0, kRow - 62}, {640, 50},
                                        Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTop)
                            ->gameObject();
  ui.MissionText =
      Label("MissionText", &banner->transform(), {0, 0}, {620, 46}, "", 28, UI::kCenter, kGold);
  ui.MissionText->bold = true;
  lower(banner->GetComponent<Widget>());
  banner->SetActive(false);
  ui.Missionobj = banner;
  auto counter = [&](const char* name, double x, const char* text) {
    Image* o = UI::CreateImage(name, root, {x, kRow}, {180, 54},
                               Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTop);
    Text* t = Label("Text", &o->transform(), {22, 0}, {130, 50}, text, 32);
    t->bold = true;
    lower(o);
    o->gameObject().SetActive(false);
    return std::pair<GameObject*, Text*>{&o->gameObject(), t};
  };
  auto [timer, timer_text] = counter("Missiontimer", 0, "0:00");
  UI::CreateImage("Clock", &timer->transform(), {8, 0}, {36, 36}, Sprite::Shape(SpriteShape::Ring),
                  kBoost, UI::kLeft);
  ui.Missiontimerobj = timer;
  ui.Missiontimershowtext = timer_text;
  auto [basic, basic_text] = counter("MissionBasicEnemy", 95, "0/0");
  ui.MissionBasicEnemyObj = basic;
  ui.MissionBasicEnemyTxt = basic_text;
  auto [main_obj, main_text] = counter("MissionMainEnemy", 0, "0/0");
  ui.MissionMainEnemyObj = main_obj;
  ui.MissionMainEnemeyTxt = main_text;
  ui.MissionTimerDummy =
      &UI::CreateWidget("MissionTimerDummy", root, {-95, kRow}, {180, 54}, UI::kTop)->gameObject();
  lower(ui.MissionTimerDummy->GetComponent<Widget>());
  // Target icons at the counters' left; a main-target mission shows its kind's picture.
  ui.TargetBasicCar = UI::CreateImage("TargetBasicCar", &basic->transform(), {6, 0}, {44, 44},
                                      Sprite::Shape(SpriteShape::Crosshair), kRed, UI::kLeft);
  ui.TargetMainCar = UI::CreateImage("TargetMainCar", &main_obj->transform(), {4, 0}, {56, 28},
                                     Target(TargetPicture::Rider), kGold, UI::kLeft);
  ui.TargetMainCar->preserveAspect = true;
  // By EnemyIndexForUI: every index but 8, 9 and 10 pictures a rider.
  ui.TargetMainCars.assign(8, Target(TargetPicture::Rider));
  ui.TargetMainCars.push_back(Target(TargetPicture::PoliceCar));
  ui.TargetMainCars.push_back(Target(TargetPicture::PetrolTanker));
  ui.TargetMainCars.push_back(Target(TargetPicture::Helicopter));
  ui.Allmissions = Allmissions();

  // The head-to-head bar: 400 units of travel between its ends, above the banner, the player's
  // marker labelled above it and the rival's below, so the two labels never meet.
  Image* bar = UI::CreateImage("Multiplayerset", root, {0, kRow + 16}, {424, 18},
                               Sprite::Shape(SpriteShape::RoundedRect), kTrack, UI::kTop);
  lower(bar);
  UI::CreateImage("Finish", &bar->transform(), {12, 0}, {24, 34}, Sprite::Shape(SpriteShape::Rect),
                  Color::White(), UI::kRight);
  auto marker = [&](const char* name, Color c, const char* tag, bool above) {
    Image* icon = UI::CreateImage(name, &bar->transform(), {0, 0}, {24, 24},
                                  Sprite::Shape(SpriteShape::Circle), c, UI::kLeft);
    Text* t = Label("Tag", &icon->transform(), {0, above ? 22.0 : -22.0}, {90, 20}, tag, 15,
                    above ? UI::kTop : UI::kBottom, c);
    t->bold = true;
    return &icon->gameObject();
  };
  ui.Playericon = marker("Playericon", kGreen, "YOU", true);
  ui.AIplayericon = marker("AIplayericon", kRed, "RIVAL", false);
  bar->gameObject().SetActive(false);
  ui.Multiplayerset = &bar->gameObject();

  // The helicopter's marker, placed at the screen's edge by the interface while it is out of
  // sight: its picture in a ring, and an arrow beside it that points its way.
  Image* threat = UI::CreateImage("Threatmarker", root, {0, 0}, {76, 76},
                                  Sprite::Shape(SpriteShape::Circle), kPanel, UI::kCenter);
  threat->raycastTarget = false;
  Image* heli = UI::CreateImage("Picture", &threat->transform(), {0, 0}, {58, 34},
                                Target(TargetPicture::Helicopter), kRed, UI::kCenter);
  heli->preserveAspect = true;
  heli->raycastTarget = false;
  GameObject* arrow = CreateObject("Arrow", &threat->transform());
  arrow->AddComponent<Widget>()->sizeDelta = {76, 76};
  Image* tip = UI::CreateImage("Tip", &arrow->transform(), {0, 52}, {30, 26},
                               Sprite::Shape(SpriteShape::TriangleUp), kRed, UI::kCenter);
  tip->raycastTarget = false;
  threat->gameObject().SetActive(false);
  ui.Threatmarker = &threat->gameObject();
  ui.Threatarrow = arrow;
}

}  // namespace

void BuildRaceHud(UIcontrol& ui) {
  Transform* root = &ui.transform();
  Readouts(ui, root);
  Popups(ui, root);
  Controls(ui, root);
  MissionWidgets(ui, root);
  Pages(ui, root);
  auto* music = ui.gameObject().AddComponent<AudioSource>();
  music->SetBus(AudioBus::Music);  // goes on, quieter, through a pause
  ui.Playbgaudiosource = music;
  ui.Allclips = {AudioClips::Get("music_race"), AudioClips::Get("music_results")};
}

}  // namespace ts::content
