// SPDX-License-Identifier: MIT
#include "content/services_overlay.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/game_scenes.h"
#include "content/menu_ui.h"
#include "content/service_tables.h"
#include "platform/date.h"
#include "platform/playgames.h"
#include "platform/push.h"
#include "platform/scenes.h"
#include "platform/web.h"
#include "platform/webview.h"

namespace ts::content {

// Shows the state of the push, play-games and web-view services and passes button presses back to
// them. BuildServicesOverlay makes two canvases that outlive scene loads, one for the tray and a
// higher one for dialogs, pages and the toast, and stores their panels in the ServicesOverlay
// component. Each frame Sync reads the services and shows, hides or refills the panels. The button
// callbacks call the services and leave the panels alone, so a press becomes visible at the next
// Sync. Sync checks only the tray for null, so the other panels must be set before it first runs.
Handle<ServicesOverlay> ServicesOverlay::instance;

namespace {

using namespace menuui;

// The tray has this many row buttons, built once; with five notifications waiting, the first three
// are shown.
constexpr std::size_t kTrayRows = 3;
// The tray's height for `rows` rows: its title, then the rows. The tall form packs them a little
// closer, as it stands in the gap between the menu's buttons and the row at its foot.
double TrayHeight(std::size_t rows) {
  // The 64 per row must match the row spacing used in BuildServicesOverlay: three rows give 64 +
  // 192 = 256.
  return 64 + 64.0 * static_cast<double>(rows);
}
// Pairs with the tall rows' spacing of 58: three rows give 54 + 174 = 228.
double TallTrayHeight(std::size_t rows) {
  return 54 + 58.0 * static_cast<double>(rows);
}

// "02 Mar 2026 10:00" in local time.
std::string Day(Date::Seconds t) {
  // Cuts by fixed ISO positions: ten characters of date, then five of time after the "T", so the
  // sample gives "2026-03-02 10:00".
  const std::string iso = Date::LocalIso(t);  // 2026-03-02T10:00:00+01:00
  return fmt::format("{} {}", iso.substr(0, 10), iso.substr(11, 5));
}

// Returns the dimmed backdrop, not the box, so switching that one object shows or hides the whole
// dialog. It starts hidden until Sync finds its service asking for it.
GameObject* Dialog(const char* name, Transform* canvas, Vec2 size, const char* title) {
  Image* dim = UI::CreateImage(name, canvas, {0, 0}, {1280, 720}, {}, Color(0, 0, 0, 0.75f));
  dim->gameObject().GetComponent<Widget>()->Stretch();
  Image* box =
      UI::CreateImage("Box", &dim->transform(), {0, 0}, size,
                      Sprite::Shape(SpriteShape::RoundedRect), Color(0.1f, 0.12f, 0.18f, 0.97f));
  Label("Title", &box->transform(), {0, -20}, {size.x - 40, 50}, title, 30, UI::kTop, kGold);
  dim->gameObject().SetActive(false);
  return &dim->gameObject();
}

// Relies on Dialog adding the box as the backdrop's first child; anything created under the
// backdrop before it would be returned instead.
Transform* BoxOf(GameObject* dialog) {
  return dialog->transform().GetChild(0);
}

}  // namespace

void ServicesOverlay::Sync() {
  // The tray: on the menu, while it holds something.
  if (Tray) {
    // The tray is read only once the push service has started; before that an empty list keeps the
    // panel hidden.
    const std::vector<PushNotification> tray =
        PushService::IsStarted() ? PushService::Tray() : std::vector<PushNotification>{};
    // An empty TrayScene lifts the restriction and lets the tray show in any scene.
    const bool here = TrayScene.empty() || SceneManager::activeSceneName() == TrayScene;
    Tray->SetActive(here && !tray.empty());
    if (Widget* w = Tray->GetComponent<Widget>()) {
      // Capped at the rows that exist, so the panel shrinks to its content but does not grow past
      // its last button.
      const std::size_t rows = std::min(tray.size(), TrayTexts.size());
      w->sizeDelta.y = TrayHeight(rows);
      // The tall layout keeps its own size, so it has to be resized along with the normal one.
      if (w->tall) w->tall->sizeDelta.y = TallTrayHeight(rows);
    }
    for (std::size_t i = 0; i < TrayTexts.size(); ++i) {
      const bool row = i < tray.size();
      // Row i stands for tray entry i, the same index its button passes to OpenFromTray, so the
      // two must not be ordered differently.
      TrayButtons[i]->SetActive(row);
      if (!row) continue;
      auto coins = tray[i].additionalData.find("coins");
      TrayTexts[i]->text = coins == tray[i].additionalData.end()
                               ? tray[i].body
                               : fmt::format("{}  (+{} coins)", tray[i].body, coins->second);
    }
  }
  // The service reports a single screen value, so at most one of these three panels is active at a
  // time.
  const PlayGames::Screen screen = PlayGames::ShownScreen();
  SignIn->SetActive(screen == PlayGames::Screen::SignIn);
  Achievements->SetActive(screen == PlayGames::Screen::Achievements);
  Leaderboard->SetActive(screen == PlayGames::Screen::Leaderboard);
  if (screen == PlayGames::Screen::Achievements) {
    // Names and states go to two separate labels. Each achievement adds one line to both, which is
    // what keeps them level with each other.
    std::string names, states;
    const auto all = PlayGames::Achievements();
    for (std::size_t i = 0; i < all.size(); ++i) {
      names +=
          i < AchievementNames.size() ? AchievementNames[i] : fmt::format("Achievement {}", i + 1);
      names += "\n";
      states += (all[i].unlocked ? Day(*all[i].unlocked) : std::string("locked")) + "\n";
    }
    // The joined text is remembered so that the labels are written only when something changed,
    // although this runs every frame.
    if (names + states != shown_achievements_) {
      AchievementsText->text = names;
      AchievementsStates->text = states;
      shown_achievements_ = names + states;
    }
  }
  if (screen == PlayGames::Screen::Leaderboard) {
    std::string board;
    if (const PublisherSettings* s = Services()) board = s->leaderboard;
    const auto top = PlayGames::TopScores(board, 10);
    std::string text = top.empty() ? "No distances yet.\n" : "";
    for (std::size_t i = 0; i < top.size(); ++i)
      text += fmt::format("{:>2}.  {:>8} m   {}\n", i + 1, top[i].score, Day(top[i].when));
    // Takes the first entry as the best, so this depends on TopScores listing the highest score
    // first.
    text += top.empty() ? "" : fmt::format("\nYour best: {} m", top[0].score);
    // Assigns right to left: the remembered copy first, then the label.
    if (text != shown_scores_) LeaderboardText->text = shown_scores_ = text;
  }
  const WebView::Page page = WebView::ShownPage();
  ExitPage->SetActive(page == WebView::Page::Exit);
  // Must come before the SetActive below. While the page is still inactive this is its opening
  // frame, so the buttons are built once per opening rather than every frame.
  if (page == WebView::Page::MoreGames && !MoreGamesPage->activeSelf()) ShowMoreGames();
  MoreGamesPage->SetActive(page == WebView::Page::MoreGames);
  SharePage->SetActive(page == WebView::Page::Share);
  if (page == WebView::Page::Share) ShareText->text = WebView::PageLink();
  const std::vector<std::string> toasts = WebView::Toasts();
  Toast->SetActive(!toasts.empty());
  // Only the front message is shown; later ones wait until the service drops it from the list.
  if (!toasts.empty()) ToastText->text = toasts.front();
}

void ServicesOverlay::ShowMoreGames() {
  // Buttons from the last opening are removed first, or the new ones would pile up on top of them.
  for (GameObject* b : more_games_) Destroy(b);
  more_games_.clear();
  const std::vector<MoreGamesEntry> entries =
      MoreGamesEntries ? MoreGamesEntries() : std::vector<MoreGamesEntry>{};
  // Five buttons fit the 520-high box: the last sits at -90 - 66 * 4 = -354 and is 56 high.
  for (std::size_t i = 0; i < entries.size() && i < 5; ++i) {
    // A copy for the callback to capture, as `entries` is gone when this function returns but the
    // button lives on.
    const std::string id = entries[i].applicationId;
    Button* b = Click(fmt::format("Game{}", i + 1).c_str(), BoxOf(MoreGamesPage),
                      {0, -90 - 66.0 * static_cast<double>(i)}, {640, 56}, entries[i].title,
                      kButton, UI::kTop, [id] { WebView::Press("OpenLink", id); });
    more_games_.push_back(&b->gameObject());
  }
}

// When an overlay already exists it is returned as it is, and the `moreGames` passed in is
// dropped.
ServicesOverlay* BuildServicesOverlay(std::function<std::vector<MoreGamesEntry>()> moreGames) {
  if (ServicesOverlay* o = ServicesOverlay::instance.Get()) return o;
  Canvas* canvas = UI::CreateCanvas("Services UI");
  canvas->sortingOrder = 50;
  menuui::FitTall(canvas);
  DontDestroyOnLoad(&canvas->gameObject());
  Transform* c = &canvas->transform();
  // The services' own dialogs and pages stand over everything of the game's, its popups too.
  Canvas* top = UI::CreateCanvas("Services dialogs");
  // Still below the save notice (1000) and the screen toast (1001), which stay readable over an
  // open dialog.
  top->sortingOrder = 950;
  menuui::FitTall(top);
  DontDestroyOnLoad(&top->gameObject());
  Transform* d = &top->transform();
  auto* o = canvas->gameObject().AddComponent<ServicesOverlay>();
  o->TrayScene = kMenuSceneName;
  if (const PublisherSettings* s = Services())
    o->AchievementNames.assign(s->achievementNames.begin(), s->achievementNames.end());

  // The tray, pinned top-left of the menu beside its buttons; a narrow screen has no room
  // beside them, so there it spans the width under them, growing up from over the row of
  // QUIT and the play-games buttons.
  Image* tray =
      Tall(UI::CreateImage("Tray", c, {20, -170}, {390, TrayHeight(kTrayRows)},
                           Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kTopLeft),
           {0, 92}, {600, TallTrayHeight(kTrayRows)}, UI::kBottom);
  Tall(Label("Title", &tray->transform(), {16, -12}, {360, 36}, "Notifications", 24,
             UI::kTopLeft, kGold, TextAnchor::MiddleLeft),
       {16, -8}, {568, 36}, UI::kTopLeft);
  for (std::size_t i = 0; i < kTrayRows; ++i) {
    const double row_y = static_cast<double>(i);
    Button* row = Tall(Click(fmt::format("Notification{}", i + 1).c_str(), &tray->transform(),
                             {0, -56 - 64 * row_y}, {366, 56}, "", kButton, UI::kTop,
                             [i] { PushService::OpenFromTray(i); }),
                       {0, -48 - 58 * row_y}, {576, 52}, UI::kTop);
    o->TrayButtons.push_back(&row->gameObject());
    Text* text =
        Tall(Label("Text", &row->transform(), {0, 0}, {350, 50}, "", 18), {0, 0}, {560, 48});
    text->ellipsis = true;  // the reminders' words come from the table, of any length
    o->TrayTexts.push_back(text);
  }
  tray->gameObject().SetActive(false);
  o->Tray = &tray->gameObject();

  o->SignIn = Dialog("SignInDialog", d, {560, 300}, "Play Games");
  Label("Text", BoxOf(o->SignIn), {0, 20}, {500, 80},
        "Sign in to keep your achievements and distances?", 24);
  Click("SignInBtn", BoxOf(o->SignIn), {-120, 40}, {200, 64}, "Sign in", kGreen, UI::kBottom,
        [] { PlayGames::AnswerSignIn(true); });
  // The back key is tied to this button, so backing out of the dialog answers no instead of
  // leaving the question open.
  Click("NotNowBtn", BoxOf(o->SignIn), {120, 40}, {200, 64}, "Not now", kGrey, UI::kBottom,
        [] { PlayGames::AnswerSignIn(false); })
      ->closesOnBack = true;

  o->Achievements = Dialog("AchievementsScreen", d, {760, 560}, "Achievements");
  o->AchievementsText = Label("Names", BoxOf(o->Achievements), {-150, 10}, {400, 400}, "", 22,
                              UI::kCenter, Color::White(), TextAnchor::UpperLeft);
  o->AchievementsStates = Label("States", BoxOf(o->Achievements), {175, 10}, {350, 400}, "", 22,
                                UI::kCenter, kLabel, TextAnchor::UpperRight);
  o->Leaderboard = Dialog("LeaderboardScreen", d, {760, 560}, "Longest rides");
  o->LeaderboardText = Label("Text", BoxOf(o->Leaderboard), {0, 10}, {700, 400}, "", 22,
                             UI::kCenter, Color::White(), TextAnchor::UpperLeft);
  for (GameObject* screen : {o->Achievements, o->Leaderboard})
    Click("CloseBtn", BoxOf(screen), {0, 24}, {200, 60}, "Close", kGrey, UI::kBottom,
          [] { PlayGames::CloseScreen(); })
        ->closesOnBack = true;

  o->ExitPage = Dialog("ExitPage", d, {600, 320}, "Leaving already?");
  Label("Text", BoxOf(o->ExitPage), {0, 20}, {540, 80}, "The road will be waiting for you.", 24);
  // A Return meant for the menu must not quit: the page opens with "Keep riding" focused.
  Click("QuitBtn", BoxOf(o->ExitPage), {-130, 40}, {220, 64}, "Quit", kRed, UI::kBottom,
        [] { WebView::Press("ExitApp"); })
      ->takesFocusOnOpen = false;
  Click("StayBtn", BoxOf(o->ExitPage), {130, 40}, {220, 64}, "Keep riding", kGreen, UI::kBottom,
        [] { WebView::Press("onNativeHideWebView"); });

  o->MoreGamesPage = Dialog("MoreGamesPage", d, {760, 520}, "More games");
  // Stored, not called: ShowMoreGames asks it on each opening, and an empty function simply gives
  // a page without entries.
  o->MoreGamesEntries = std::move(moreGames);

  o->SharePage = Dialog("SharePage", d, {700, 320}, "Share");
  o->ShareText = Label("Link", BoxOf(o->SharePage), {0, 20}, {640, 80}, "", 22);
  o->ShareText->ellipsis = true;  // the link comes from the remote configuration
  Click("CopyBtn", BoxOf(o->SharePage), {-130, 40}, {220, 64}, "Copy link", kButton, UI::kBottom,
        [] { WebView::CallStatic("ShowToastMessage", {"Link copied"}); });
  // The link is fetched at the press, so it follows the configuration as it stands then.
  Click("OpenBtn", BoxOf(o->SharePage), {130, 40}, {220, 64}, "Open", kGreen, UI::kBottom,
        [] { Web::OpenURL(WebView::PageLink()); });

  // Every page has its own close, so the more-games page opened from a race's pause page
  // closes without the menu's back key.
  for (GameObject* page : {o->ExitPage, o->MoreGamesPage, o->SharePage})
    Click("CloseBtn", BoxOf(page), {-16, -16}, {56, 56}, "X", kGrey, UI::kTopRight,
          [] { WebView::Press("onNativeHideWebView"); })
        ->closesOnBack = true;

  Image* toast =
      UI::CreateImage("Toast", d, {0, 40}, {640, 56}, Sprite::Shape(SpriteShape::RoundedRect),
                      Color(0, 0, 0, 0.8f), UI::kBottom);
  o->ToastText = Label("Text", &toast->transform(), {0, 0}, {620, 50}, "", 22);
  toast->gameObject().SetActive(false);
  o->Toast = &toast->gameObject();
  // Brings the panels in line with the services at once, without waiting for the first Update.
  o->Sync();
  return o;
}

}  // namespace ts::content
