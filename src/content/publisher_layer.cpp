// SPDX-License-Identifier: MIT
#include "content/publisher_layer.h"

#include "content/publisher_services.h"

#include "content/publisher_data.h"
#include "content/menu_ui.h"
#include "content/publisher_tables.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "publisher/prompts.h"
#include "publisher/xmlreader.h"

namespace ts::content {

namespace {

// Builds the interface and components that stay alive over scene changes. BuildPublisherLayer
// makes one lasting canvas, puts the popup pages and the advert screen under it, then adds the
// components that drive them to the canvas's own object and wires them together: XMLReader points
// to AdManager and its Ads, and AdController gets the advert screen's widgets. A later call
// returns the live AdManager instead of building again. SetAdViewer only stores the two values
// below, which are read while the layer is built, so it has to run first.
AdViewer g_viewer = AdViewer::Player;
bool g_unfilled = false;

// The menu advert's picture, in reference units.
constexpr Vec2 kMenuAdPicture{900, 520};
using menuui::Tall;
// Pixels a reference unit on the largest window remote pictures are kept sharp for.
constexpr double kPictureScale = 2;
// Dims what lies behind a popup to background, so no edge of the popup seems to cut across it.
constexpr Color kDim{0, 0, 0, 0.75f};
// These share their names with the menuui colours but have their own values; only Tall is taken
// from there by name.
constexpr Color kPanel{0.12f, 0.14f, 0.2f, 0.97f};
constexpr Color kGold{1.0f, 0.78f, 0.2f, 1};
constexpr Color kGreen{0.2f, 0.65f, 0.3f, 1};
constexpr Color kGrey{0.35f, 0.37f, 0.42f, 1};
constexpr Color kInk{0.95f, 0.95f, 0.97f, 1};

// A popup page: a dim full-screen backdrop carrying the page, and its panel in the middle.
GameObject* Page(const char* name, Transform* parent, Vec2 panel_size, GameObject*& panel) {
  // Callers add their component to the backdrop returned here and put the contents on `panel`,
  // which also goes into the component's PopUp field. The zero size does not matter, because
  // Stretch ties the backdrop to its parent's edges.
  Image* dim = UI::CreateImage(name, parent, {0, 0}, {0, 0}, {}, kDim);
  dim->gameObject().GetComponent<Widget>()->Stretch();
  Image* p = UI::CreateImage("PopUp", &dim->transform(), {0, 0}, panel_size,
                             Sprite::Shape(SpriteShape::RoundedRect), kPanel);
  panel = &p->gameObject();
  return &dim->gameObject();
}

Text* Label(const char* name, Transform* parent, Vec2 pos, Vec2 size, std::string text, int font,
            Color color = kInk, bool bold = false) {
  Text* t = UI::CreateText(name, parent, pos, size, std::move(text), font, TextAnchor::MiddleCenter,
                           color);
  t->bold = bold;
  return t;
}

// A popup's close: the back key presses it too.
Button* CloseButton(Transform* parent, Vec2 pos) {
  // No click listener is added here: a caller either adds one or hands the button on as CloseBtn
  // or closeBtn. A new popup has to do one of the two, or its close button does nothing.
  Button* b = UI::CreateButton("CloseBtn", parent, pos, {56, 56}, "", kGrey);
  b->closesOnBack = true;
  UI::CreateImage("Cross", &b->transform(), {0, 0}, {28, 28}, Sprite::Shape(SpriteShape::Cross),
                  kInk)
      ->raycastTarget = false;
  return b;
}

void BuildWelcomeGift(Transform* root, const CoordinatorDefaults& d) {
  GameObject* panel = nullptr;
  GameObject* page = Page("WelcomeGiftPage", root, {620, 400}, panel);
  Transform* p = &panel->transform();
  Label("Title", p, {0, 140}, {560, 60}, "Welcome Gift", 40, kGold, true);
  UI::CreateImage("Coin", p, {0, 40}, {110, 110}, Sprite::Shape(SpriteShape::Circle), kGold);
  Label("Amount", p, {0, 40}, {110, 110}, std::to_string(d.WelcomeGiftReward), 26,
        {0.35f, 0.22f, 0.02f, 1}, true);
  Text* desc = Label("Desc", p, {0, -55}, {560, 70}, d.WelcomeGiftDesc, 22);
  Button* claim = UI::CreateButton("ClaimBtn", p, {0, -140}, {240, 70}, "Claim", kGreen);
  auto* g = page->AddComponent<WelcomeGiftPage>();
  g->PopUp = panel;
  g->ClaimBtn = claim;
  g->Desc = desc;
}

void BuildRatePage(Transform* root, const CoordinatorDefaults& d) {
  GameObject* panel = nullptr;
  GameObject* page = Page("RatePage", root, {680, 420}, panel);
  Transform* p = &panel->transform();
  Label("Title", p, {0, 150}, {600, 60}, "Rate Us", 40, kGold, true);
  Text* desc = Label("Desc", p, {0, 80}, {600, 70}, d.RateDesc, 22);
  desc->ellipsis = true;  // the remote configuration sets it
  auto* r = page->AddComponent<RatePage>();
  for (int i = 0; i < 5; ++i) {
    // The button is transparent; the two images on it are what the player sees. Star 1 sits at
    // -200 and star 5 at 200, with 16 between the 84 wide buttons.
    Button* star = UI::CreateButton("Star" + std::to_string(i + 1), p, {-200.0 + 100 * i, -10},
                                    {84, 84}, "", {0, 0, 0, 0});
    UI::CreateImage("Empty", &star->transform(), {0, 0}, {76, 76}, Sprite::Shape(SpriteShape::Star),
                    kGrey)
        ->raycastTarget = false;
    Image* fill = UI::CreateImage("Fill", &star->transform(), {0, 0}, {76, 76},
                                  Sprite::Shape(SpriteShape::Star), kGold);
    fill->raycastTarget = false;
    // Slots count from 0 but StarClick from 1: the third star is FillStars[2] and passes 3.
    r->FillStars[static_cast<std::size_t>(i)] = &fill->gameObject();
    // The listener holds a handle, not a pointer, so a click after the page is destroyed does
    // nothing.
    Handle<RatePage> h(r);
    star->onClick.AddListener([h, i] {
      if (RatePage* page = h.Get()) page->StarClick(i + 1);
    });
  }
  r->RateBtn = UI::CreateButton("RateBtn", p, {0, -140}, {240, 70}, "Rate", kGreen);
  // Closing without rating stores nothing: the prompt may come back another time.
  Button* close = CloseButton(p, {310, 180});
  close->onClick.AddListener([h = Handle<RatePage>(r)] {
    if (RatePage* page = h.Get()) page->Close();
  });
  // It shares its place with RateBtn, so the page must show one at a time. Neither gets a listener
  // here.
  r->ThankYouBtn = UI::CreateButton("ThankYouBtn", p, {0, -140}, {240, 70}, "Thank you", kGreen);
  r->PopUp = panel;
  r->Desc = desc;
}

void BuildSharePage(Transform* root, const CoordinatorDefaults& d) {
  GameObject* panel = nullptr;
  GameObject* page = Page("SharePage", root, {640, 380}, panel);
  Transform* p = &panel->transform();
  Label("Title", p, {0, 130}, {560, 60}, "Share", 40, kGold, true);
  Text* desc = Label("Desc", p, {0, 30}, {560, 90}, d.ShareDesc, 22);
  desc->ellipsis = true;  // the remote configuration sets it
  Button* share = UI::CreateButton("ShareBtn", p, {0, -110}, {240, 70}, "Share", kGreen);
  auto* s = page->AddComponent<SharePage>();
  Handle<SharePage> h(s);
  share->onClick.AddListener([h] {
    if (SharePage* page = h.Get()) page->ShareClick();
  });
  // The panel's corner is at (320, 190), so a centre 30 in from both edges keeps the 56 wide
  // button 2 inside it. RatePage and CoinsAddedPopUp follow the same rule.
  s->CloseBtn = CloseButton(p, {290, 160});
  s->PopUp = panel;
  s->Desc = desc;
}

void BuildMenuAdPage(Transform* root) {
  Image* dim = UI::CreateImage("MenuAdPage", root, {0, 0}, {0, 0}, {}, kDim);
  dim->gameObject().GetComponent<Widget>()->Stretch();
  // The picture is the advert: a tap on it follows its link.
  Button* tap =
      UI::CreateButton("MenuAdBtn", &dim->transform(), {0, 0}, kMenuAdPicture, "", {0, 0, 0, 0});
  tap->takesFocusOnOpen = false;  // Return follows the link only when the player chose it
  Image* img =
      UI::CreateImage("MenuAdImg", &tap->transform(), {0, 0}, kMenuAdPicture, {}, Color::White());
  // A picture of another shape is fitted inside 900 by 520 undistorted, while the button under it
  // keeps the full area.
  img->preserveAspect = true;
  img->raycastTarget = false;
  auto* m = dim->gameObject().AddComponent<MenuAdPage>();
  Handle<MenuAdPage> h(m);
  tap->onClick.AddListener([h] {
    if (MenuAdPage* page = h.Get()) page->MenuAdClick();
  });
  m->MenuAdImg = img;
  // The close belongs to the backdrop, not to the tap button, and its centre is 20 outside the
  // picture's corner at (450, 260).
  m->CloseBtn = CloseButton(&dim->transform(), {470, 280});
  // A narrow screen: the picture across its width, the close above its corner.
  Tall(tap, {0, 0}, {kMenuAdPicture.x * 0.7, kMenuAdPicture.y * 0.7});
  // Same 0.7 as the button, 630 by 364, so the tap area and the picture's frame stay together.
  Tall(img, {0, 0}, {kMenuAdPicture.x * 0.7, kMenuAdPicture.y * 0.7});
  Tall(m->CloseBtn.Get(), {320, 240}, {56, 56});
}

void BuildCoinsAdded(Transform* root) {
  GameObject* panel = nullptr;
  GameObject* page = Page("CoinsAddedPopUp", root, {620, 380}, panel);
  Transform* p = &panel->transform();
  Text* title = Label("Desc", p, {0, 130}, {560, 60}, "", 34, kGold, true);
  UI::CreateImage("Coin", p, {0, 40}, {90, 90}, Sprite::Shape(SpriteShape::Circle), kGold);
  Text* amount = Label("RewardDesc", p, {0, -40}, {560, 50}, "", 26);
  Button* more =
      UI::CreateButton("WatchVideoBtn", p, {0, -125}, {360, 66}, "Watch a video for more", kGreen);
  auto* c = page->AddComponent<CoinsAddedPopUp>();
  Handle<CoinsAddedPopUp> h(c);
  more->onClick.AddListener([h] {
    if (CoinsAddedPopUp* page = h.Get()) page->WatchVideoClick();
  });
  c->CloseBtn = CloseButton(p, {280, 160});
  c->PopUp = panel;
  c->Desc = title;
  c->RewardDesc = amount;
}

// Makes widgets only and returns them in a struct. BuildPublisherLayer passes it on to
// AdController, and nothing here decides what shows when.
AdScreenWidgets BuildAdScreen(Transform* root) {
  AdScreenWidgets w;
  Image* back = UI::CreateImage("AdScreen", root, {0, 0}, {0, 0}, {}, {0.1f, 0.1f, 0.2f, 1});
  back->gameObject().GetComponent<Widget>()->Stretch();
  Transform* t = &back->transform();
  w.root = &back->gameObject();
  w.backdrop = back;
  // A narrow screen gets the same advert in a column, its texts on more lines.
  w.badge = Tall(Label("Badge", t, {0, 300}, {900, 40}, "", 20, {1, 1, 1, 0.7f}), {0, 360},
                 {680, 40});
  w.title = Tall(Label("Title", t, {0, 150}, {1100, 100}, "", 60, kGold, true), {0, 200},
                 {700, 200});
  w.body = Tall(Label("Body", t, {0, 20}, {1000, 120}, "", 30), {0, 20}, {680, 140});
  w.countdown = Label("Countdown", t, {0, -120}, {600, 60}, "", 32, kInk, true);
  // The clip's own parts: its bar on a track, and a shape riding along it.
  Widget* clip = UI::CreateWidget("Clip", t, {0, -200}, {1000, 80});
  clip->SetTall({0, -200}, {680, 80}, UI::kCenter);
  w.clip = &clip->gameObject();
  Transform* ct = &clip->transform();
  Image* track = UI::CreateImage("Track", ct, {0, -20}, {0, 16}, {}, {1, 1, 1, 0.25f});
  // Anchors at 0 and 1 make the zero width mean the full width of the clip, 1000 or, in the tall
  // form, 680. The vertical anchor is left alone.
  track->gameObject().GetComponent<Widget>()->anchorMin.x = 0;
  track->gameObject().GetComponent<Widget>()->anchorMax.x = 1;
  track->raycastTarget = false;
  Image* bar = UI::CreateImage("Progress", ct, {0, -20}, {0, 16}, {}, kGold);
  bar->gameObject().GetComponent<Widget>()->anchorMin.x = 0;
  bar->gameObject().GetComponent<Widget>()->anchorMax.x = 1;
  bar->fillMethod = ImageFill::Horizontal;
  bar->fillAmount = 0;
  bar->raycastTarget = false;
  w.progress = bar;
  // It rides from the clip's left end (its anchor moves along as the clip plays).
  Image* rider = UI::CreateImage("Rider", ct, {0, 20}, {60, 60}, Sprite::Shape(SpriteShape::Bolt),
                                 kInk, {0, 0.5});
  // The pivot moves to the middle so the rider's centre, not its left edge, lies on the anchor: at
  // 0 it is centred on the clip's left end, at 1 on its right end.
  rider->gameObject().GetComponent<Widget>()->pivot = {0.5, 0.5};
  rider->raycastTarget = false;
  w.rider = rider;
  Selectable* focus = back->gameObject().AddComponent<Selectable>();
  focus->colors.highlighted = focus->colors.pressed = Color::White();  // the advert keeps its look
  w.focus = focus;
  w.closeBtn = Tall(CloseButton(t, {580, 300}), {320, 440}, {56, 56});
  w.skipBtn = Tall(UI::CreateButton("SkipBtn", t, {520, -300}, {180, 60}, "Skip", kGrey),
                   {260, -400}, {180, 60});
  w.skipBtn->closesOnBack = true;
  return w;
}

}  // namespace

// True because the layer is compiled in; it does not say that the table loaded or that a layer is
// alive. The main menu uses it to decide on its achievements, leaderboard and quit buttons.
bool PublisherLayerBuilt() {
  return true;
}

// Both values are copied into AdController while the layer is being built, so a call after that
// does not change the live one.
void SetAdViewer(AdViewer viewer, bool unfilled) {
  g_viewer = viewer;
  g_unfilled = unfilled;
}

AdManager* BuildPublisherLayer() {
  // Entering the loader scene again finds the surviving layer and does not build a second canvas.
  if (AdManager* live = AdManager::instance.Get()) return live;
  const CoordinatorDefaults* d = PublisherDefaults();
  if (!d) {
    Log::Error("------- the publisher layer is not built: its table did not load");
    return nullptr;
  }
  Canvas* canvas = UI::CreateCanvas("AdManager");
  canvas->sortingOrder = 900;  // over the scenes' interfaces, under the save notice
  menuui::FitTall(canvas);
  GameObject& root = canvas->gameObject();
  // The pages and components added below hang on this object, so marking the root keeps them all
  // across scene loads.
  DontDestroyOnLoad(&root);
  Transform* t = &root.transform();

  Image* loading = UI::CreateImage("Loading", t, {0, 0}, {0, 0}, {}, {0.05f, 0.05f, 0.08f, 1});
  loading->gameObject().GetComponent<Widget>()->Stretch();
  Label("LoadingText", &loading->transform(), {0, 0}, {600, 80}, "Loading...", 36, kInk, true);
  loading->gameObject().SetActive(false);

  BuildWelcomeGift(t, *d);
  BuildMenuAdPage(t);
  BuildRatePage(t, *d);
  BuildSharePage(t, *d);
  BuildCoinsAdded(t);
  const AdScreenWidgets screen = BuildAdScreen(t);

  Image* toast_back =
      UI::CreateImage("Toast", t, {0, 80}, {720, 64}, Sprite::Shape(SpriteShape::RoundedRect),
                      {0, 0, 0, 0.8f}, UI::kBottom);
  toast_back->raycastTarget = false;
  Text* toast = Label("ToastText", &toast_back->transform(), {0, 0}, {700, 60}, "", 22);
  auto* toasts = root.AddComponent<ToastView>();
  toasts->Panel = &toast_back->gameObject();
  toasts->Label = toast;

  auto* manager = root.AddComponent<AdManager>();
  manager->Defaults = d;
  manager->Loading = &loading->gameObject();
  // The base is read once, here, so SetPublisherBase has to come before the layer is built.
  manager->Ads.SetLocations(PublisherBase(), d->Game_Category);
  // Remote pictures are kept no larger than where they are shown, on a window of up to twice
  // the reference size.
  manager->Ads.MenuAdPictureWidth = static_cast<int>(kMenuAdPicture.x * kPictureScale);
  // 900 by 520 at scale 2 gives a limit of 1800 by 1040 pixels.
  manager->Ads.MenuAdPictureHeight = static_cast<int>(kMenuAdPicture.y * kPictureScale);
  manager->Ads.MgPictureWidth = static_cast<int>(kPromotedPicture.x * kPictureScale);
  manager->Ads.MgPictureHeight = static_cast<int>(kPromotedPicture.y * kPictureScale);
  auto* reader = root.AddComponent<XMLReader>();
  // This points into the manager component. Both components sit on the root object, so they go
  // together.
  reader->Ads = &manager->Ads;
  reader->Host = manager;
  reader->ApplicationIdentifier = d->ApplicationIdentifier;
  auto* ads = root.AddComponent<AdController>();
  ads->Defaults = d;
  ads->screen = screen;
  ads->viewer = g_viewer;
  ads->unfilled = g_unfilled;
  root.AddComponent<CallbacksController>();
  BuildPublisherServices(*manager);
  return manager;
}

}  // namespace ts::content
