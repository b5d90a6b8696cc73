// SPDX-License-Identifier: MIT
// The social follow panel, the cross-promotion panel, the web-view bridge and the back key.
#include <gtest/gtest.h>

#include <climits>

#include "engine/web/web_system.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/webview.h"
#include "publisher/admanager.h"
#include "publisher/adschecksamplepage.h"
#include "publisher/panels.h"
#include "publisher/publisherpanels.h"
#include "publisher/services_fixture.h"
#include "publisher/webviewcontroller.h"

namespace ts::testing {
namespace {

class PanelsTest : public ServicesTest {
 protected:
  SocialBtnsController& Social() {
    GameObject* panel = CreateObject("SocialPanel");
    // Switched off before the component is added, so that Open runs when the test activates the
    // panel and not while the buttons are still missing.
    panel->SetActive(false);
    auto* s = panel->AddComponent<SocialBtnsController>();
    s->FacebookBtn = CreateObject("Facebook", &panel->transform());
    s->YoutubeBtn = CreateObject("Youtube", &panel->transform());
    s->TwitterBtn = CreateObject("Twitter", &panel->transform());
    s->InstagramBtn = CreateObject("Instagram", &panel->transform());
    s->FBRewardCoins = 100;
    // Marks the service as used at once, as a completed follow would. The panel relies on that
    // mark when it looks for the next service to offer.
    s->Follow = [this](int service, int coins) {
      followed_.push_back({service, coins});
      PlayerPrefs::SetString(SocialBtnsController::kUsedKeys[static_cast<std::size_t>(service)],
                             "true");
    };
    return *s;
  }
  // Only sets marks. A test that runs several cases must first reset all the keys itself.
  void Used(std::initializer_list<int> services) {
    for (int s : services)
      PlayerPrefs::SetString(SocialBtnsController::kUsedKeys[static_cast<std::size_t>(s)], "true");
  }
  // Adds to the lists in ads_ and does not replace them, so a second call in one test needs them
  // cleared first. The pictures are null, as only their number and the links matter here.
  LCMoreGames& MoreGames(int entries) {
    for (int i = 0; i < entries; ++i) {
      ads_.MgImgList.push_back(nullptr);
      ads_.MgLinkToList.push_back(fmt::format("https://games.example/{}", i));
    }
    GameObject* panel = CreateObject("MoreGamesPanel");
    auto* m = panel->AddComponent<LCMoreGames>();
    m->Ads = &ads_;
    // All the buttons are made whatever the number of entries, and before CreateMGList, which
    // works on them.
    for (std::size_t i = 0; i < LCMoreGames::kButtons; ++i)
      m->MGList.push_back(CreateObject(fmt::format("MG{}", i), &panel->transform()));
    m->CreateMGList(entries);
    return *m;
  }
  struct Menu {
    WebViewController* web;
    ExitPopUp* exit;
  };
  Menu MenuScene(bool online) {
    online_ = online;
    ads_.ExitLink = "https://publisher.example/exit.html";
    ads_.MgLink = "https://publisher.example/more.html";
    auto* web = CreateObject("WebViewController")->AddComponent<WebViewController>();
    web->Ads = &ads_;
    web->StorePagePrefix = "https://store.example/details?id=";
    auto* exit = CreateObject("ExitPopUp")->AddComponent<ExitPopUp>();
    exit->Ads = &ads_;
    exit->PopUp = CreateObject("QuitPopup");
    exit->PopUp->SetActive(false);
    // Read at each press, so the connection can change while the scene stands.
    exit->Reachable = [this] { return online_; };
    // Lets the new components start before a test presses anything.
    ctx_.StepFrames(1);
    return {web, exit};
  }

  AdSettings ads_;
  bool online_ = false;
  std::vector<std::pair<int, int>> followed_;
};

TEST_F(PanelsTest, SocialPanelOffersTheNextServiceNotYetUsed) {
  // The stored number is where the next search begins, one past the service last shown. It may be
  // 4, past the last service, and then wraps to 0. With Facebook used and 0 stored, the search
  // passes 0, shows 1 and stores 2. Numbers outside the range start again at 0.
  const struct {
    const char* what;
    std::initializer_list<int> used;
    int stored;
    int shown;         // -1: none
    int stored_after;  // "ScocialBtnType" afterwards
  } cases[] = {
      {"Facebook used, index 0", {0}, 0, 1, 2},
      {"all used", {0, 1, 2, 3}, 0, -1, 0},
      {"index 4, only Facebook unused", {1, 2, 3}, 4, 0, 1},
      {"index 3, Instagram unused: 3 becomes 4", {}, 3, 3, 4},
      {"a stored index far below 0", {}, -7, 0, 1},
      {"far below 0, only Instagram unused", {0, 1, 2}, -1000, 3, 4},
      {"the top of the stored range", {}, INT_MAX, 0, 1},
      {"the bottom of the stored range", {1}, INT_MIN, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the marks of the case before; the store outlives each panel.
    for (const char* k : SocialBtnsController::kUsedKeys) PlayerPrefs::SetString(k, "false");
    Used(c.used);
    // Has to be stored before the panel is activated, since opening it reads the number.
    PlayerPrefs::SetInt("ScocialBtnType", c.stored);
    SocialBtnsController& s = Social();
    s.gameObject().SetActive(true);  // opening the panel runs Open
    EXPECT_EQ(s.ShownService(), c.shown);
    EXPECT_EQ(s.IsFoundPossibility, c.shown >= 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ScocialBtnType"), c.stored_after);
    Destroy(&s.gameObject());
    ctx_.StepFrames(1);
  }
}

TEST_F(PanelsTest, PressingTheSocialButtonFollowsWithItsCoinsAndOffersTheNext) {
  SocialBtnsController& s = Social();
  s.gameObject().SetActive(true);
  ASSERT_EQ(s.ShownService(), 0);
  s.FacebookBtnClick();
  EXPECT_EQ(followed_, (std::vector<std::pair<int, int>>{{0, 100}}));
  // The press ends by offering the next service: Follow marked 0 as used, so 1 is shown.
  EXPECT_EQ(s.ShownService(), 1);
}

TEST_F(PanelsTest, ThreeGamesAfterIndexTwoShowGameZero) {
  // Unlike the social panel, this one stores the index last shown. The next is 2 + 1 = 3, which
  // wraps to 0 with three games.
  PlayerPrefs::SetInt("LastShownMGIndex", 2);
  LCMoreGames& m = MoreGames(3);
  m.Open();
  EXPECT_EQ(m.ShownIndex(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("LastShownMGIndex"), 0);
  m.Open();
  EXPECT_EQ(m.ShownIndex(), 1) << "each opening shows the next";
}

TEST_F(PanelsTest, AStoredIndexThePanelCouldNotHaveWrittenCountsAsNoneShownYet) {
  // With three games only 0 to 2 can have been stored, so 3 is the first value out of range.
  // INT_MAX must be caught before 1 is added, or the sum overflows.
  for (int stored : {-5, 3, 1000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(stored);
    // MoreGames appends, so without this the second round would have six entries and a stored 3
    // would be valid.
    ads_.MgImgList.clear();
    ads_.MgLinkToList.clear();
    PlayerPrefs::SetInt("LastShownMGIndex", stored);
    LCMoreGames& m = MoreGames(3);
    m.Open();
    EXPECT_EQ(m.ShownIndex(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("LastShownMGIndex"), 0);
    Destroy(&m.gameObject());
    ctx_.StepFrames(1);
  }
}

TEST_F(PanelsTest, NoPicturesNoPanelAndAnEntryWithoutATargetDoesNothing) {
  LCMoreGames& none = MoreGames(0);
  // Hidden first, so that the check below shows whether Open brought it up.
  none.gameObject().SetActive(false);
  none.Open();
  EXPECT_FALSE(none.gameObject().activeSelf());

  // Supplies the opener that records links, which the button presses below go through.
  ctx_.engine().AddSystem(std::make_unique<engine::WebSystem>(nullptr, nullptr));
  auto& sys = *ctx_.engine().GetSystem<engine::WebSystem>();
  LCMoreGames& m = MoreGames(2);
  // Button 1 loses its target, and 7 lies beyond the two entries. The press on 0 comes last and
  // proves that a valid one is still recorded.
  ads_.MgLinkToList[1].clear();
  m.MGBtnClick(1);
  m.MGBtnClick(7);
  m.MGBtnClick(0);
  auto& opened = static_cast<engine::RecordingOpener&>(sys.opener()).opened;
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/0"});
}

TEST_F(PanelsTest, BackOfflineTogglesTheQuitPopup) {
  Menu m = MenuScene(/*online=*/false);
  m.exit->BackPressed();
  EXPECT_TRUE(m.exit->PopUp->activeSelf());
  EXPECT_EQ(WebView::ShownPage(), WebView::Page::None);
  m.exit->BackPressed();
  EXPECT_FALSE(m.exit->PopUp->activeSelf());
}

TEST_F(PanelsTest, BackOnlineOpensTheExitPageAndASecondPressClosesIt) {
  Menu m = MenuScene(/*online=*/true);
  m.exit->BackPressed();
  EXPECT_EQ(WebView::ShownPage(), WebView::Page::Exit);
  EXPECT_EQ(WebView::PageLink(), "https://publisher.example/exit.html");
  EXPECT_FALSE(m.exit->PopUp->activeSelf());
  m.exit->BackPressed();
  EXPECT_EQ(WebView::ShownPage(), WebView::Page::None);
  EXPECT_FALSE(m.web->showExitView);
}

TEST_F(PanelsTest, BackOfflineWithANativePageOpenClosesThePage) {
  Menu m = MenuScene(/*online=*/false);
  // A page is open although the game is offline. Closing it comes before the quit popup, so one
  // press must not do both.
  m.web->ShowMoreGames();
  m.exit->BackPressed();
  EXPECT_EQ(WebView::ShownPage(), WebView::Page::None);
  EXPECT_FALSE(m.exit->PopUp->activeSelf());
}

TEST_F(PanelsTest, OnlineWithoutAnExitLinkTheQuitPopupOpens) {
  Menu m = MenuScene(/*online=*/true);
  // Cleared after the scene is built, which works because the popup reads the link through its
  // pointer at the time of the press.
  ads_.ExitLink.clear();
  m.exit->BackPressed();
  EXPECT_TRUE(m.exit->PopUp->activeSelf());
}

TEST_F(PanelsTest, ExitPageButtonsQuitOrStayAndEachPageClosesOnItsOwn) {
  Menu m = MenuScene(/*online=*/true);
  m.exit->BackPressed();
  // The button's message reaches the controller in the next frame, hence the step before each
  // check.
  WebView::Press("onNativeHideWebView");
  ctx_.StepFrames(1);
  EXPECT_FALSE(m.web->showExitView);
  m.web->ShowMoreGames();
  // The same message closes either page, so the controller has to clear the flag of the one that
  // is showing.
  WebView::Press("onNativeHideWebView");
  ctx_.StepFrames(1);
  EXPECT_FALSE(m.web->showWebView);
  // Checked before ExitApp is pressed, so that the quit request below can only come from that
  // button.
  EXPECT_FALSE(Device::quitRequested());
  m.exit->BackPressed();
  WebView::Press("ExitApp");
  ctx_.StepFrames(1);
  EXPECT_TRUE(Device::quitRequested());
}

TEST_F(PanelsTest, OpenLinkOpensTheStorePageOnlyForAnApplicationId) {
  ctx_.engine().AddSystem(std::make_unique<engine::WebSystem>(nullptr, nullptr));
  auto& opened =
      static_cast<engine::RecordingOpener&>(ctx_.engine().GetSystem<engine::WebSystem>()->opener())
          .opened;
  Menu m = MenuScene(/*online=*/true);
  // Only the first has the form of an application id, with letters, digits, dots and an
  // underscore. The others contain a colon, slash, space or semicolon, or nothing at all, and must
  // not reach the opener.
  for (const char* s : {"org.example.racer_2", "https://evil.example/", "a b", "", "x;rm"})
    m.web->OpenLink(s);
  EXPECT_EQ(opened,
            std::vector<std::string>{"https://store.example/details?id=org.example.racer_2"});
}

TEST_F(PanelsTest, TheFirstStartSwitchesToFullScreenOnceUnlessTheWindowModeWasChosen) {
  CreateObject("FullScreen")->AddComponent<FullScreenController>();
  ctx_.StepFrames(1);
  EXPECT_FALSE(Screen::fullScreen());
  // The switch comes after a delay: still windowed after one frame, full screen once another 1.1
  // seconds have gone.
  ctx_.StepSeconds(1.1);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(PlayerPrefs::GetInt("EnableFullScreen"), 1);

  // Puts the stored flag back as before the first switch, so that the second controller acts again
  // and only the chosen window mode differs.
  PlayerPrefs::SetInt("EnableFullScreen", 0);
  Screen::SetFullScreen(false);
  Device::SetWindowModeChosen(true);
  CreateObject("FullScreen")->AddComponent<FullScreenController>();
  ctx_.StepSeconds(1.1);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(PlayerPrefs::GetInt("EnableFullScreen"), 1) << "written either way";
}

TEST_F(PanelsTest, BackOnAnotherPageIsThatPagesButAnOpenPopupStillCloses) {
  Menu m = MenuScene(/*online=*/false);
  bool main_page = false;
  // Captures the flag by reference, so changing main_page moves the player between pages without
  // building the scene again.
  m.exit->OwnsBackKey = [&] { return main_page; };
  m.exit->BackPressed();
  EXPECT_FALSE(m.exit->PopUp->activeSelf()) << "the mode page goes back instead";
  main_page = true;
  m.exit->BackPressed();
  ASSERT_TRUE(m.exit->PopUp->activeSelf());
  // The popup is open while the page no longer owns the key. The press must still close it, so an
  // open popup is looked at before ownership.
  main_page = false;
  m.exit->BackPressed();
  EXPECT_FALSE(m.exit->PopUp->activeSelf());
}

TEST_F(PanelsTest, TheCoordinatorsDoorOpensThePanelsAndASceneLoadTakesThemAway) {
  SceneManager::Register(5, "Elsewhere", [] {});
  SocialBtnsController& s = Social();
  LCMoreGames& mg = MoreGames(2);
  mg.gameObject().SetActive(false);
  auto* door = CreateObject("Panels")->AddComponent<PublisherPanels>();
  // The door and both panels survive the scene load. Their pointers stay valid, and the panels
  // being hidden afterwards is the door's doing and not the result of being destroyed.
  DontDestroyOnLoad(&door->gameObject());
  DontDestroyOnLoad(&s.gameObject());
  DontDestroyOnLoad(&mg.gameObject());
  door->Social = &s;
  door->MoreGames = &mg;
  door->ShowSocialBtns();
  door->ShowLCMoreGames();
  EXPECT_EQ(s.ShownService(), 0);
  EXPECT_TRUE(mg.gameObject().activeSelf());
  EXPECT_TRUE(door->IsMGListCreated());
  SceneManager::LoadScene("Elsewhere");
  ctx_.StepFrames(2);
  EXPECT_FALSE(s.gameObject().activeSelf());
  EXPECT_FALSE(mg.gameObject().activeSelf());
}

TEST_F(PanelsTest, SharingOpensTheSharePageAndToastsShowTwoSecondsEachInTurn) {
  Menu m = MenuScene(/*online=*/true);
  auto* door = CreateObject("Panels")->AddComponent<PublisherPanels>();
  door->Web = m.web;
  door->ShareLink("https://throttlestorm.example/share");
  EXPECT_EQ(WebView::ShownPage(), WebView::Page::Share);
  EXPECT_EQ(WebView::PageLink(), "https://throttlestorm.example/share");
  door->ShareIT(static_cast<int>(ts::RewardDescType::Sharing));
  // ShareIT replaces the page opened by ShareLink; its link is the name of the reward type and not
  // an address.
  EXPECT_EQ(WebView::PageLink(), "Sharing");
  m.web->ShowToastMsg("one");
  m.web->ShowToastMsg("two");
  ctx_.StepSeconds(1);
  // Waiting toasts are listed too. "one" shows for seconds 0 to 2 and "two" for 2 to 4, so at 1
  // second both are there, at 2.5 only "two", and at 5 none.
  EXPECT_EQ(WebView::Toasts(), (std::vector<std::string>{"one", "two"}));
  ctx_.StepSeconds(1.5);
  EXPECT_EQ(WebView::Toasts(), std::vector<std::string>{"two"});
  ctx_.StepSeconds(2.5);
  EXPECT_TRUE(WebView::Toasts().empty());
}

TEST_F(PanelsTest, TheAdsCheckPageRunsOnlyAdapterOperationsAndItsBackOpensTheMenu) {
  bool menu = false;
  SceneManager::Register(1, "Menu", [&] { menu = true; });
  auto* page = CreateObject("AdsCheck")->AddComponent<AdsCheckSamplePage>();
  EXPECT_FALSE(page->Run("ShowNetwork1Interstitial")) << "no adapter in this game";
  EXPECT_FALSE(page->Run("DeleteEverything"));
  EXPECT_EQ(AdsCheckSamplePage::Operations().size(), 9u);
  // Returning to the menu is itself one of the listed operations, so it reports true. The scene it
  // loads runs within the next frames.
  EXPECT_TRUE(page->CallOperation("BackClick"));
  ctx_.StepFrames(2);
  EXPECT_TRUE(menu);
}

}  // namespace
}  // namespace ts::testing
