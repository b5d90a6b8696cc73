// SPDX-License-Identifier: MIT
#include "content/publisher_services.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "content/menu_ui.h"
#include "content/publisher_layer.h"
#include "content/service_tables.h"
#include "content/services_overlay.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "publisher/adschecksamplepage.h"
#include "publisher/prompts.h"
#include "publisher/publisherpanels.h"

namespace ts::content {

namespace {

using namespace menuui;

// Indexed by the service number used throughout the social panel: 0 Facebook, 1 YouTube, 2
// Twitter, 3 Instagram. The colours below, the button names, the coin rewards and the follow
// callback keep the same order, so a reordering has to touch all of them.
constexpr const char* kServiceLabels[] = {"Like us", "Subscribe", "Follow us", "Follow us"};
constexpr Color kServiceColours[] = {{0.23f, 0.35f, 0.6f, 1},
                                     {0.8f, 0.12f, 0.1f, 1},
                                     {0.05f, 0.42f, 0.7f, 1},
                                     {0.75f, 0.2f, 0.55f, 1}};

// The more-games page lists the promoted entries the configuration named, by their targets.
std::vector<MoreGamesEntry> MoreGames(const AdSettings* ads) {
  std::vector<MoreGamesEntry> out;
  if (!ads) return out;
  // The entry's identifier is whatever follows the first "id=", or the whole link when there is
  // none. For "details?id=org.example.sunrider" the three characters of "id=" are skipped and
  // "org.example.sunrider" is kept.
  for (std::size_t i = 0; i < ads->MgLinkToList.size(); ++i) {
    const std::string& link = ads->MgLinkToList[i];
    const std::size_t at = link.find("id=");
    const std::string id = at == std::string::npos ? link : link.substr(at + 3);
    // Named after the last part of its identifier ("org.example.sunrider": "Sunrider").
    std::string title = id.substr(id.rfind('.') == std::string::npos ? 0 : id.rfind('.') + 1);
    // An identifier that is empty or ends in a dot leaves no title, so the first character is
    // touched only when there is one. The cast to unsigned char is needed because toupper is
    // undefined for negative values. An untitled entry is numbered from one: index 2 becomes "Game
    // 3".
    if (!title.empty())
      title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    out.push_back({title.empty() ? fmt::format("Game {}", i + 1) : title, id});
  }
  return out;
}

// A fetched picture as a sprite: sprites keep their rows top first, textures bottom first.
Sprite SpriteOf(const Texture& t, std::string name) {
  // Bytes in one row, at four bytes per pixel.
  const auto row = static_cast<std::size_t>(t.width()) * 4;
  std::vector<std::uint8_t> rgba(t.pixels().size());
  // Row y lands in row height - 1 - y. With a height of 3, rows 0, 1 and 2 go to 2, 1 and 0; the
  // pixels within a row keep their order.
  for (int y = 0; y < t.height(); ++y)
    std::copy_n(
        t.pixels().begin() + static_cast<long>(row * static_cast<std::size_t>(y)), row,
        rgba.begin() + static_cast<long>(row * static_cast<std::size_t>(t.height() - 1 - y)));
  return Sprite::FromPixels(std::move(name), t.width(), t.height(), std::move(rgba));
}

}  // namespace

// Each service is looked up through its instance and made only when that is null, so a repeated
// call keeps the existing objects and their values. The plugging at the end runs on every call,
// which connects a new coordinator to kept services. The web view, the overlay and the promoted
// panel hold a pointer to the coordinator's Ads member, so the coordinator has to outlive their
// use of it.
PublisherServices BuildPublisherServices(AdManager& manager) {
  AdSettings* ads = &manager.Ads;
  const CoordinatorDefaults* d = manager.Defaults;
  // The coordinator's own category stands in when it has no defaults row.
  const GameCategory category = d ? d->Game_Category : manager.Game_Category;
  PublisherServices out{NotificationController::instance.Get(),
                        PlayServicesController::instance.Get(), WebViewController::instance.Get()};
  // May be null; the new services then keep the values they were constructed with.
  const PublisherSettings* s = Services();
  if (!out.notifications) {
    GameObject* o = CreateObject("NotificationController");
    DontDestroyOnLoad(o);
    out.notifications = o->AddComponent<NotificationController>();
    out.notifications->Game_Category = category;
    if (s) {
      // The three lists grow together, so one index describes the same reminder in each of them.
      for (const ReminderRow& r : s->reminders) {
        out.notifications->LocalNotifications.push_back(r.text);
        out.notifications->RewardTypeList.push_back(r.kind);
        out.notifications->RewardCoins.push_back(r.coins);
      }
      out.notifications->TotalNotivationsCount = s->TotalNotivationsCount;
      out.notifications->duration = s->duration;
      out.notifications->CategoryAppIds = s->pushAppIds;
    }
  }
  if (!out.playGames) {
    GameObject* o = CreateObject("PlayServicesController");
    DontDestroyOnLoad(o);
    out.playGames = o->AddComponent<PlayServicesController>();
    if (s) {
      out.playGames->UnlockAchievementsInLvls = s->UnlockAchievementsInLvls;
      out.playGames->AchievementIdSettings = s->achievements;
      out.playGames->LeaderboardId = s->leaderboard;
    }
  }
  if (!out.web) {
    GameObject* o = CreateObject("WebViewController");
    DontDestroyOnLoad(o);
    out.web = o->AddComponent<WebViewController>();
    out.web->Ads = ads;
    if (d) {
      out.web->ApplicationIdentifier = d->ApplicationIdentifier;
      out.web->StorePagePrefix = d->StoreLink;
    }
    // Switches to full screen a second after the first start, once.
    o->AddComponent<FullScreenController>();
  }
  // The callback captures the settings pointer and builds the list when it is called, so entries
  // the configuration adds later are included.
  ServicesOverlay* overlay = BuildServicesOverlay([ads] { return MoreGames(ads); });
  auto* panels = overlay->gameObject().GetComponent<PublisherPanels>();
  // The PublisherPanels component marks an overlay that already has its panels. Without this check
  // a second call would put another social and promoted panel on it.
  if (!panels) {
    panels = overlay->gameObject().AddComponent<PublisherPanels>();
    panels->Web = out.web;
    // The click callback can outlive the coordinator, so it holds a handle rather than the raw
    // pointer and ignores the click when the handle gives null.
    Handle<AdManager> coordinator(&manager);
    panels->Social = BuildSocialPanel(&overlay->transform(), [coordinator](int service, int coins) {
      AdManager* m = coordinator.Get();
      if (!m) return;
      if (service == 0) m->FBLike(coins);
      if (service == 1) m->YoutubeSubscribe(coins);
      if (service == 2) m->TwitterFollow(coins);
      if (service == 3) m->InstagramFollow(coins);
    });
    // Over the results page's lower right corner.
    panels->MoreGames = BuildPromotedPanel(&overlay->transform(), ads, {-24, 24}, UI::kBottomRight);
  }
  manager.playGames.Plug(out.playGames);
  manager.notifications.Plug(out.notifications);
  manager.panels.Plug(panels);
  // An opened notification's coins show the coins-added popup.
  out.notifications->CoinsAdded = [](int coins, RewardDescType desc, RewardType type) {
    // Looked up when the coins arrive rather than captured here, so the callbacks controller may
    // be made later or replaced. With none present no popup is shown.
    if (CallbacksController* c = CallbacksController::instance.Get())
      c->ShowCoinsAdded(coins, static_cast<int>(desc), static_cast<int>(type));
  };
  return out;
}

SocialBtnsController* BuildSocialPanel(Transform* parent,
                                       std::function<void(int service, int coins)> follow) {
  Image* panel = UI::CreateImage("SocialBtnsPanel", parent, {-24, -96}, {260, 84},
                                 Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopRight);
  // A narrow menu has the title across its top: the panel goes under it.
  Tall(panel, {0, -164}, {260, 84}, UI::kTop);
  // The panel is returned hidden, and nothing in this builder shows it.
  panel->gameObject().SetActive(false);
  auto* s = panel->gameObject().AddComponent<SocialBtnsController>();
  s->Follow = std::move(follow);
  const PublisherSettings* t = Services();
  // Without the tables all four rewards are zero.
  const std::array<int, 4> coins = t ? t->social : std::array<int, 4>{};
  s->FBRewardCoins = coins[0];
  s->YoutubeRewardCoins = coins[1];
  s->TwitterRewardCoins = coins[2];
  s->InstagramRewardCoins = coins[3];
  const char* names[] = {"FacebookBtn", "YoutubeBtn", "TwitterBtn", "InstagramBtn"};
  std::array<GameObject*, 4> buttons{};
  std::array<Text*, 4> texts{};
  for (int i = 0; i < 4; ++i) {
    // The callback copies both the controller pointer and the index. A reference to the loop
    // variable would dangle once the loop ends, while the copy lets each button keep its own
    // service number.
    Button* b = Click(names[i], &panel->transform(), {0, 0}, {244, 68}, "", kServiceColours[i],
                      UI::kCenter, [s, i] {
                        if (i == 0) s->FacebookBtnClick();
                        if (i == 1) s->YoutubeBtnClick();
                        if (i == 2) s->TwitterBtnClick();
                        if (i == 3) s->InstagramBtnClick();
                      });
    Label("Text", &b->transform(), {12, 0}, {130, 50}, kServiceLabels[i], 22, UI::kLeft,
          Color::White(), TextAnchor::MiddleLeft);
    UI::CreateImage("Coin", &b->transform(), {-78, 0}, {28, 28}, Sprite::Shape(SpriteShape::Circle),
                    kGold, UI::kRight);
    // Created empty; the controller receives these texts below, in service order.
    texts[static_cast<std::size_t>(i)] = Label("Coins", &b->transform(), {-10, 0}, {66, 50}, "", 22,
                                               UI::kRight, Color::White(), TextAnchor::MiddleRight);
    buttons[static_cast<std::size_t>(i)] = &b->gameObject();
  }
  // The arrays were filled in service order, so the indices here have to follow the names list
  // above.
  s->FacebookBtn = buttons[0];
  s->YoutubeBtn = buttons[1];
  s->TwitterBtn = buttons[2];
  s->InstagramBtn = buttons[3];
  s->FBCoinsTxt = texts[0];
  s->YoutubeCoinsTxt = texts[1];
  s->TwitterCoinsTxt = texts[2];
  s->InstagramCoinsTxt = texts[3];
  return s;
}

LCMoreGames* BuildPromotedPanel(Transform* parent, AdSettings* ads, Vec2 position, Vec2 anchor) {
  Image* panel = UI::CreateImage("LCMoreGames", parent, position, {300, 200},
                                 Sprite::Shape(SpriteShape::RoundedRect), kPanel, anchor);
  Label("Title", &panel->transform(), {0, -8}, {280, 30}, "MORE GAMES", 20, UI::kTop, kGold);
  panel->gameObject().SetActive(false);
  auto* m = panel->gameObject().AddComponent<LCMoreGames>();
  m->Ads = ads;
  std::vector<Image*> pictures;
  // All the buttons share one position and start hidden, so they lie on top of each other and only
  // one should be active at a time. The list index, the click argument and the picture index are
  // the same number, while the object names count from one: index 0 is "MG1".
  for (std::size_t i = 0; i < LCMoreGames::kButtons; ++i) {
    Button* b =
        Click(fmt::format("MG{}", i + 1).c_str(), &panel->transform(), {0, -18}, kPromotedPicture,
              "", Color::White(), UI::kCenter, [m, i] { m->MGBtnClick(static_cast<int>(i)); });
    b->gameObject().SetActive(false);
    m->MGList.push_back(&b->gameObject());
    pictures.push_back(b->gameObject().GetComponent<Image>());
  }
  // The callback owns a copy of the picture list, because the local vector is gone when a picture
  // arrives. An index past the last button or a null picture leaves the sprites as they are.
  m->SetPicture = [pictures](std::size_t i, const TexturePtr& picture) {
    if (i >= pictures.size() || !picture) return;
    pictures[i]->sprite = SpriteOf(*picture, fmt::format("promoted{}", i + 1));
  };
  // Covers settings that already name pictures when the panel is built. With null settings or an
  // empty list nothing is created here.
  if (ads && !ads->MgImgList.empty()) m->CreateMGList(static_cast<int>(ads->MgImgList.size()));
  return m;
}

void BuildAdsCheckScene() {
  // The adapter lives in the publisher layer; this page stays until its back button, so the
  // loader's own hand-over to the menu is already done.
  if (AdManager* m = BuildPublisherLayer()) m->IsMenuLoaded = true;
  Canvas* canvas = UI::CreateCanvas("AdsCheck UI");
  Transform* c = &canvas->transform();
  Image* bg =
      UI::CreateImage("Background", c, {0, 0}, {1280, 720}, {}, Color(0.08f, 0.09f, 0.13f, 1));
  bg->gameObject().GetComponent<Widget>()->Stretch();
  auto* page = canvas->gameObject().AddComponent<AdsCheckSamplePage>();
  Label("Title", c, {0, -30}, {900, 60}, "AD ADAPTER CHECK", 36, UI::kTop, kGold);
  const auto& ops = AdsCheckSamplePage::Operations();
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // Three columns, filled row by row; the integer division happens before the cast. Index 4
    // gives column 1 and row 1, so its button sits at x = 0 and y = 150 - 110 = 40.
    const double col = static_cast<double>(i % 3), row = static_cast<double>(i / 3);
    // Copied so that the click callback owns its operation name after the loop has moved on.
    const std::string op = ops[i];
    Button* b = Click(op.c_str(), c, {(col - 1) * 400, 150 - row * 110}, {380, 80}, op, kButton,
                      UI::kCenter, [page, op] { page->Run(op); });
    if (Text* t = b->gameObject().GetComponentInChildren<Text>()) t->fontSize = 18;
  }
  page->Status = Label("Status", c, {0, 130}, {1000, 40}, "", 22, UI::kBottom, kLabel);
  Click("BackBtn", c, {24, 24}, {180, 64}, "Back", kGrey, UI::kBottomLeft,
        [page] { page->BackClick(); });
}

}  // namespace ts::content
