// SPDX-License-Identifier: MIT
// The rate and share prompts after race results, their payments through the coins-added popup,
// and another video from that popup.
#include <gtest/gtest.h>

#include "platform/webview.h"

#include "menu/upgradepage.h"
#include "publisher/coordinator_fixture.h"

namespace ts::testing {
namespace {

// Drives the coordinator, its prompt pages and the coins popup from a race result or a direct call
// through to the wallet, the stored flags and the opened links. Tests begin with Ready, which
// brings the game to a bare menu and sets the race lists; Result then plays a race's end and waits
// out the prompt delay. Popups take turns in one queue, so an open one holds back those that come
// after it. Rewards for rating, sharing and following are paid on a timer, so several tests look
// just before and just after the two-second mark.
class PromptTest : public CoordinatorTest {
 protected:
  // The order matters: the advert viewer is set before the game is built, four seconds at the menu
  // let the menu advert come up, and it is closed so that it holds no later popup back. Race 3 is
  // in both lists and race 5 only in the sharing one, which the tests lean on.
  AdManager& Ready() {
    content::SetAdViewer(AdViewer::Watch, false);
    AdManager& m = BuildGiftGiven();
    RunToMenu();
    ctx_.StepSeconds(4);
    if (MenuAdPage* p = MenuAdPage::instance.Get()) p->Close();
    m.Ads.AdInPages[3] = 0;  // no interstitial in the way of the prompts
    m.Ads.RatingPopInLevels = {3};
    m.Ads.SharingPopInLevels = {3, 5};
    return m;
  }
  // A race result for the `race`-th race of the process, and the prompt's delay.
  void Result(AdManager& m, int race) {
    m.RunActions(PageType::LC, race, 0);
    // The extra 0.05 s lands past the delay rather than on its edge, where rounding of frame times
    // could decide the result.
    ctx_.StepSeconds(m.PopUpDelayTime + 0.05);
  }
};

TEST_F(PromptTest, RatingWinsOverSharingUntilTheGameIsRated) {
  AdManager& m = Ready();
  Result(m, 3);
  EXPECT_TRUE(Showing(RatePage::instance.Get()));
  EXPECT_FALSE(Showing(SharePage::instance.Get()));
  // Two stars lead to the thank-you button, and that too stores the game as rated, so race 3 falls
  // to the share prompt the next time.
  RatePage::instance->StarClick(2);
  RatePage::instance->ThankYouClick();
  EXPECT_EQ(PlayerPrefs::GetString("IsRated"), "true");
  Result(m, 3);
  EXPECT_FALSE(Showing(RatePage::instance.Get()));
  EXPECT_TRUE(Showing(SharePage::instance.Get()));
  SharePage::instance->ShareClick();
  // Race 5 is listed for sharing alone, so the rating has no part in the silence here.
  Result(m, 5);
  EXPECT_FALSE(Showing(SharePage::instance.Get()));  // shared for good
  // MenuAdPage heads the tally because Ready let it show; the last result, which opened nothing,
  // adds no entry.
  EXPECT_EQ(m.tally.prompts, (std::vector<std::string>{"MenuAdPage", "RatePage", "SharePage"}));
}

TEST_F(PromptTest, NoPromptWithoutANetworkOrOnALevelNotListed) {
  AdManager& m = Ready();
  Result(m, 4);
  EXPECT_FALSE(Showing(RatePage::instance.Get()));
  web_->SetNetworkMode(engine::NetworkMode::Off);
  // Asked directly, the coordinator tells by its return value whether it took up a prompt; the
  // race result below then checks the same from the outside.
  EXPECT_FALSE(m.CheckAndDisplayPopUp(3));
  Result(m, 3);
  EXPECT_FALSE(Showing(RatePage::instance.Get()));
}

TEST_F(PromptTest, AnyTextButFalseInTheRatedFlagSuppressesThePrompt) {
  AdManager& m = Ready();
  // The flag is text and its case counts: False with a capital does not bring up the rate prompt,
  // so race 3, which is also listed for sharing, goes to the share page.
  PlayerPrefs::SetString("IsRated", "False");
  EXPECT_TRUE(m.CheckAndDisplayPopUp(3));  // not rated: the share prompt takes level 3
  ctx_.StepSeconds(m.PopUpDelayTime + 0.05);
  EXPECT_FALSE(Showing(RatePage::instance.Get()));
  EXPECT_TRUE(Showing(SharePage::instance.Get()));
}

TEST_F(PromptTest, StarsBelowFourLeadToThankYouAndFourOrMoreToRate) {
  Ready();
  RatePage& r = *RatePage::instance;
  r.Open();
  struct Case {
    int stars;
    bool rate;
  } cases[] = {{1, false}, {3, false}, {4, true}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    r.Open();
    r.StarClick(c.stars);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.FillStars[i]->activeSelf(), i < c.stars);
    // Exactly one of the two buttons shows, and the split falls between 3 and 4 stars.
    EXPECT_EQ(r.RateBtn->gameObject().activeSelf(), c.rate);
    EXPECT_EQ(r.ThankYouBtn->gameObject().activeSelf(), !c.rate);
  }
}

TEST_F(PromptTest, FiveStarsOpenTheStorePageAndPayThroughTheCoinsPopupTwoSecondsLater) {
  AdManager& m = Ready();
  m.Ads.RateCoins = 50;
  // Starting from 100 rather than nothing shows that the reward is added to the wallet: 100 + 50 =
  // 150.
  Upgradepage::Addcash(100);
  m.ShowRatePopUp();
  RatePage::instance->StarClick(5);
  RatePage::instance->RateClick();
  EXPECT_FALSE(Showing(RatePage::instance.Get()));
  EXPECT_EQ(opened(),
            (std::vector<std::string>{"https://store.example/details?id=org.throttlestorm.game"}));
  // 1.9 s is still short of the payment, and 0.2 s more makes 2.1 s, just past it.
  ctx_.StepSeconds(1.9);
  EXPECT_EQ(Upgradepage::CheckCash(), 100);
  ctx_.StepSeconds(0.2);
  EXPECT_EQ(Upgradepage::CheckCash(), 150);
  CoinsAddedPopUp& p = *CoinsAddedPopUp::instance;
  EXPECT_TRUE(Showing(&p));
  EXPECT_EQ(p.Desc->text, "Thank you for Rating!");
  EXPECT_EQ(p.RewardDesc->text, "Your reward 50 Coins");
}

TEST_F(PromptTest, RatingWorthNothingPaysNothingAndShowsNoPopup) {
  AdManager& m = Ready();
  m.Ads.RateCoins = 0;
  m.ShowRatePopUp();
  RatePage::instance->StarClick(4);
  RatePage::instance->RateClick();
  ctx_.StepSeconds(3);
  EXPECT_EQ(Upgradepage::CheckCash(), 0);
  EXPECT_FALSE(Showing(CoinsAddedPopUp::instance.Get()));
}

TEST_F(PromptTest, SharingPaysItsCoinsWithTheSharingTitle) {
  AdManager& m = Ready();
  m.Ads.ShareCoins = 20;
  m.ShowSharePopUp();
  SharePage::instance->ShareClick();
  EXPECT_EQ(PlayerPrefs::GetString("IsFBShared"), "true");
  ctx_.StepSeconds(2.05);
  // The coins are in the wallet while their popup is still queued, so the payment does not wait
  // for the popup.
  EXPECT_EQ(Upgradepage::CheckCash(), 20);
  // The popup waits its turn behind the share page, and opens once that closes.
  EXPECT_FALSE(CoinsAddedPopUp::instance->gameObject().activeSelf());
  WebView::Press("onNativeHideWebView");
  ctx_.StepFrames(3);
  EXPECT_TRUE(CoinsAddedPopUp::instance->gameObject().activeSelf());
  EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Sharing!");
}

// One popup at a time: prompts that come while another shows open in turn, in the order they
// came, each once the one before has closed.
TEST_F(PromptTest, PopupsThatComeTogetherOpenOneAtATimeInTurn) {
  AdManager& m = Ready();
  CoinsAddedPopUp& coins = *CoinsAddedPopUp::instance;
  // The coins popup comes first and opens at once; the rate and share calls after it only join the
  // queue.
  coins.Open(30, static_cast<int>(RewardDescType::WatchVideo));
  m.ShowRatePopUp();
  m.ShowSharePopUp();
  ctx_.StepFrames(3);
  auto showing = [](const Component* c) { return c->gameObject().activeSelf(); };
  EXPECT_TRUE(showing(&coins));
  EXPECT_FALSE(showing(RatePage::instance.Get()));
  EXPECT_FALSE(showing(SharePage::instance.Get()));
  coins.Close();
  ctx_.StepFrames(2);
  EXPECT_TRUE(showing(RatePage::instance.Get()));
  EXPECT_FALSE(showing(SharePage::instance.Get()));
  RatePage::instance->Close();
  ctx_.StepFrames(2);
  EXPECT_TRUE(showing(SharePage::instance.Get()));
  // The count covers popups that wait, not the one on screen, so it is zero while the share page
  // shows.
  EXPECT_EQ(m.queuedPopups(), 0u);
}

TEST_F(PromptTest, TheCoinsPopupTitleFollowsTheKindOfReward) {
  Ready();
  CoinsAddedPopUp& p = *CoinsAddedPopUp::instance;
  struct Case {
    RewardDescType kind;
    const char* title;
  } cases[] = {{RewardDescType::WatchVideo, "Thank you for Watching!"},
               {RewardDescType::Sharing, "Thank you for Sharing!"},
               {RewardDescType::Rating, "Thank you for Rating!"},
               {RewardDescType::Following, "Thank you for Following!"},
               {RewardDescType::Notification, ""},
               {RewardDescType::WelcomeGift, ""},  // unchanged from the one before
               {RewardDescType::Other, ""}};
  // The rows share one popup and run in order: the welcome gift leaves the title alone, so its row
  // depends on the notification row before it. The pair of calls after the loop shows the same
  // with a title that can be seen to stay.
  for (const Case& c : cases) {
    p.Open(7, static_cast<int>(c.kind));
    EXPECT_EQ(p.Desc->text, c.title);
    EXPECT_EQ(p.RewardDesc->text, "Your reward 7 Coins");
  }
  p.Open(7, static_cast<int>(RewardDescType::Sharing));
  p.Open(9, static_cast<int>(RewardDescType::WelcomeGift));
  EXPECT_EQ(p.Desc->text, "Thank you for Sharing!");
}

TEST_F(PromptTest, AnotherVideoFromTheCoinsPopupPaysWithoutANewPopupAndToastsTwice) {
  AdManager& m = Ready();
  CallbacksController::instance->AddCoins(30, static_cast<int>(RewardDescType::Sharing),
                                          static_cast<int>(RewardType::Coins));
  CoinsAddedPopUp& p = *CoinsAddedPopUp::instance;
  ASSERT_TRUE(Showing(&p));
  p.WatchVideoClick();
  ASSERT_TRUE(AdController::instance->showingVideo());
  ctx_.StepSeconds(defaults_.VideoSeconds + 0.1);
  const int more = m.RewardToWatchAnotherVideo;
  EXPECT_EQ(Upgradepage::CheckCash(), 30 + more);
  EXPECT_FALSE(Showing(&p));
  const std::string n = std::to_string(more);
  EXPECT_EQ(m.tally.toasts, (std::vector<std::string>{n + " coins added successfully",
                                                      n + " Coins added successfully"}));
}

TEST_F(PromptTest, ACoinVideoWithoutACallerPaysThroughTheRewardCallback) {
  AdManager& m = Ready();
  m.ShowRewardVideo(250, static_cast<int>(RewardType::Coins));
  ctx_.StepSeconds(defaults_.VideoSeconds + 0.1);
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
  EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Watching!");
  // This kind must leave the wallet at 250 rather than 500, since a payment here would come on top
  // of the race's own.
  m.ShowRewardVideo(250, static_cast<int>(RewardType::DoubleCoins));  // paid by the race itself
  ctx_.StepSeconds(defaults_.VideoSeconds + 0.1);
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
}

TEST_F(PromptTest, PopupsDropInAndTheirCloseButtonsGrowAfterTheirDelay) {
  Ready();
  SharePage& s = *SharePage::instance;
  s.Open();
  GameObject& panel = *s.PopUp.Get();
  GameObject& close = s.CloseBtn->gameObject();
  // Read before any frame has run, so Open itself must put the panel at its raised start and
  // shrink the close button to nothing.
  EXPECT_NEAR(panel.transform().localPosition().y, 1000, 1e-6);
  EXPECT_NEAR(close.transform().localScale().x, 0, 1e-6);
  ctx_.StepSeconds(0.2);
  EXPECT_LT(panel.transform().localPosition().y, 1000);  // on its way (a spring overshoots)
  ctx_.StepSeconds(0.25);
  EXPECT_NEAR(panel.transform().localPosition().y, 0, 1e-6);
  ctx_.StepSeconds(2.0);  // 2.45 s: still waiting
  EXPECT_NEAR(close.transform().localScale().x, 0, 1e-6);
  ctx_.StepSeconds(0.6);  // 3.05 s: grown in 0.5 s after the 2.5 s delay
  EXPECT_NEAR(close.transform().localScale().x, 1, 1e-6);
  EXPECT_NEAR(close.transform().localScale().y, 1, 1e-6);
}

TEST_F(PromptTest, FollowingAServiceOpensItsPageStoresItsKeyAndPaysTwoSecondsLater) {
  AdManager& m = Ready();
  struct Case {
    void (AdManager::*follow)(int);
    const char* key;
    std::string link;
  } cases[] = {{&AdManager::FBLike, "FacebookUsed", defaults_.FacebookLink},
               {&AdManager::YoutubeSubscribe, "YoutubeUsed", defaults_.YoutubeLink},
               {&AdManager::TwitterFollow, "TwitterUsed", defaults_.TwitterLink},
               {&AdManager::InstagramFollow, "InstagramUsed", defaults_.InstagramLink}};
  // Kept as a running total, since the wallet carries over from one service to the next: 40, 80,
  // 120, then 160.
  int paid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    (m.*c.follow)(40);
    EXPECT_EQ(opened().back(), c.link);
    EXPECT_EQ(PlayerPrefs::GetString(c.key), "true");
    ctx_.StepSeconds(1.9);
    EXPECT_EQ(Upgradepage::CheckCash(), paid);
    ctx_.StepSeconds(0.2);
    paid += 40;
    EXPECT_EQ(Upgradepage::CheckCash(), paid);
    EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Following!");
  }
  m.FBLike(0);  // following for nothing pays nothing
  ctx_.StepSeconds(3);
  EXPECT_EQ(Upgradepage::CheckCash(), paid);
}

}  // namespace
}  // namespace ts::testing
