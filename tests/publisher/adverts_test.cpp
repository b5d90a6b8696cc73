// SPDX-License-Identifier: MIT
// Interstitials and rewarded videos: the rotations, the spacing between interstitials, the
// stand-in networks' load rules, and the game suspended while an advert shows.
#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "publisher/coordinator_fixture.h"

namespace ts::testing {
namespace {

// A coordinator past its start, with the documents read and the networks' first loads done.
class AdvertTest : public CoordinatorTest {
 protected:
  AdvertTest() = default;
  explicit AdvertTest(const game::GameOptions& options) : CoordinatorTest(options) {}
  AdManager& Ready(AdViewer viewer = AdViewer::Watch) {
    content::SetAdViewer(viewer, false);
    AdManager& m = BuildGiftGiven();
    RunToMenu();
    ctx_.StepSeconds(1);
    return m;
  }
  // Shows an interstitial now and lets the stand-in viewer close it.
};

TEST(RotationTest, EachAdvanceStopsOnTheNextFilledSlotWithinThreeSteps) {
  struct Case {
    std::vector<int> list;
    int from;
    std::vector<int> positions;  // after each advance, with the check count reset between
  } cases[] = {
      {{1, 2, 3}, -1, {0, 1, 2, 0}},
      {{0, 0, 0, 2}, -1, {2, 3, 2}},  // three steps end on an empty slot; then slot 3
      {{2, 0, 3}, -1, {0, 2, 0}},
      // A position left outside a list the configuration shortened wraps to the start.
      {{1, 2}, 5, {0, 1}},
      {{0, 0}, 7, {0, 1}},
      {{}, 2, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.list));
    AdManager m;
    m.Ads.RotationAdsList = c.list;
    m.AdIndexAtRAdsList = c.from;
    for (int want : c.positions) {
      m.RotationAdCheckCount = 0;
      m.setNextInterstitialAdIndex();
      EXPECT_EQ(m.AdIndexAtRAdsList, want);
      EXPECT_LE(m.RotationAdCheckCount, 3);
    }
  }
  EXPECT_EQ(AdManager::Slot({1, 2}, 5), 0);
  EXPECT_EQ(AdManager::Slot({1, 2}, -1), 0);
}

TEST_F(AdvertTest, InterstitialsRotateOverTheNetworksOneTwoThree) {
  AdManager& m = Ready();
  m.Ads.AdDelay = 0;
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    m.RequestAd();
    ctx_.StepSeconds(1);  // every load takes half a second
    m.ShowAd();
    shown.push_back(AdController::instance->showingNetwork());
    ctx_.StepSeconds(defaults_.InterstitialCloseSeconds + 0.1);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(m.tally.interstitials, (std::array<int, 4>{0, 2, 1, 1}));
}

TEST_F(AdvertTest, AnEmptySlotCountsAsShownAndHoldsTheNextAdvertBack) {
  AdManager& m = Ready();
  m.Ads.RotationAdsList = {0, 0, 0, 2};
  m.SetInitialAdIndex();
  m.RequestRewardVideo();
  m.Ads.AdDelay = 0;
  m.ShowAd();  // the first advance ended on an empty slot: nothing shows
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(m.tally.interstitials[0], 1);
  // The request rule asks network 2 only when the list's second entry is filled, so its advert
  // here is one loaded earlier in the run.
  AdController::instance->RequestNetwork2Interstitial();
  ctx_.StepSeconds(1);
  m.ShowAd();
  EXPECT_EQ(AdController::instance->showingNetwork(), 2);
}

// A common document that stopped between its two rotation lists leaves the positions where they
// were, possibly past the end of a list it shortened.
TEST_F(AdvertTest, APositionLeftPastAShortenedListIsAnEmptySlotAndTheRotationWraps) {
  AdManager& m = Ready();
  m.Ads.AdDelay = 0;
  m.AdIndexAtRAdsList = 2;  // the third of 1, 2, 3
  m.Ads.RotationAdsList = {1};
  m.RequestAd();  // the current slot is not network 1's: nothing is asked for
  EXPECT_EQ(AdController::instance->interstitial(1), AdController::Slot::Empty);
  m.ShowAd();
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(m.tally.interstitials[0], 1);
  EXPECT_EQ(m.AdIndexAtRAdsList, 0);
  m.RequestAd();
  ctx_.StepSeconds(1);
  m.ShowAd();
  EXPECT_EQ(AdController::instance->showingNetwork(), 1);
}

TEST_F(AdvertTest, TwoResultsSixtySecondsApartShowOnlyTheFirstInterstitial) {
  AdManager& m = Ready();
  ASSERT_EQ(m.Ads.AdDelay, 90);
  ASSERT_EQ(m.Ads.AdInPages[3], 4);
  m.RunActions(PageType::InGame, 1, 0);
  ctx_.StepSeconds(1);
  m.RunActions(PageType::LC, 1, 120);
  ctx_.StepSeconds(m.Ads.LcAdDelay + 0.05);
  ASSERT_TRUE(AdController::instance->showing());
  const int first_position = m.AdIndexAtRAdsList;
  ctx_.StepSeconds(defaults_.InterstitialCloseSeconds + 0.1);
  const double first_at = m.Ads.LastAdShownTime;
  ctx_.StepSeconds(60 - (Time::time() - first_at));
  m.RunActions(PageType::LC, 2, 80);
  ctx_.StepSeconds(m.Ads.LcAdDelay + 0.05);
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(m.AdIndexAtRAdsList, first_position);  // advanced only once
  EXPECT_EQ(m.Ads.LastAdShownTime, first_at);
}

TEST_F(AdvertTest, ARequestInsideTheSpacingWaitsHalfOfWhatIsLeft) {
  AdManager& m = Ready();
  m.Ads.LastAdShownTime = static_cast<float>(Time::time());
  m.Ads.AdDelay = 40;
  m.RequestAd();
  EXPECT_TRUE(m.IsInvoking("RequestAdWithDelay"));
  ctx_.StepSeconds(19.9);
  EXPECT_EQ(AdController::instance->interstitial(1), AdController::Slot::Empty);
  ctx_.StepSeconds(0.2);
  EXPECT_EQ(AdController::instance->interstitial(1), AdController::Slot::Loading);
  // Network 2 waits for its own turn in the rotation.
  EXPECT_EQ(AdController::instance->interstitial(2), AdController::Slot::Empty);
}

TEST_F(AdvertTest, NetworkThreeShowsOnlyOnceTheRotationListsIt) {
  AdManager& m = Ready();
  EXPECT_EQ(AdController::instance->interstitial(3), AdController::Slot::Ready);  // loads alone
  EXPECT_FALSE(AdController::instance->IsEnableNetwork3Interstitial);
  AdController::instance->ShowNetwork3Interstitial();  // nothing else is ready
  EXPECT_FALSE(AdController::instance->showing());
  m.RequestAdWithDelay();
  EXPECT_TRUE(AdController::instance->IsEnableNetwork3Interstitial);
  AdController::instance->ShowNetwork3Interstitial();
  EXPECT_EQ(AdController::instance->showingNetwork(), 3);
}

// The game behind a rewarded video: no game time, physics, delayed calls or routines.
class Counter : public Component {
 public:
  int fixed = 0, calls = 0, rewarded = 0, refused = 0;
  Counter() {
    Bind("Tick", [this] { ++calls; });
  }
  void FixedUpdate() override { ++fixed; }
  void Result(bool r) { (r ? rewarded : refused)++; }
};

TEST_F(AdvertTest, AWatchedVideoPaysItsCallerAfterFifteenSecondsOfASuspendedGame) {
  AdManager& m = Ready(AdViewer::Watch);
  Counter* c = CreateObject("Page")->AddComponent<Counter>();
  c->Invoke("Tick", 1);
  ctx_.StepFrames(1);
  const double game_time = Time::time();
  const int steps = c->fixed;
  AudioListener::SetVolume(0.8);
  m.ShowRewardVideoWithCallback(LiveCallback(c, &Counter::Result));
  ASSERT_TRUE(AdController::instance->showingVideo());
  EXPECT_EQ(AudioListener::volume(), 0);  // silent behind the video
  ctx_.StepSeconds(14.9);
  EXPECT_TRUE(AdController::instance->showing());
  EXPECT_EQ(Time::time(), game_time);
  EXPECT_EQ(c->fixed, steps);
  EXPECT_EQ(c->calls, 0);
  EXPECT_EQ(c->rewarded, 0);
  ctx_.StepSeconds(0.2);
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(c->rewarded, 1);
  EXPECT_DOUBLE_EQ(AudioListener::volume(), 0.8);
  AudioListener::SetVolume(1);
  ctx_.StepSeconds(1.1);
  EXPECT_EQ(c->calls, 1);  // the game runs on where it stopped
  EXPECT_EQ(m.tally.videos_shown, 1);
  EXPECT_EQ(m.tally.videos_rewarded, 1);
}

TEST_F(AdvertTest, ASkippedVideoReportsFalseAfterItsSkipButtonShows) {
  AdManager& m = Ready(AdViewer::Skip);
  Counter* c = CreateObject("Page")->AddComponent<Counter>();
  m.ShowRewardVideoWithCallback(LiveCallback(c, &Counter::Result));
  ctx_.StepSeconds(defaults_.VideoSkipSeconds - 0.1);
  EXPECT_TRUE(AdController::instance->showing());
  ctx_.StepSeconds(0.2);
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(c->refused, 1);
  EXPECT_EQ(c->rewarded, 0);
  EXPECT_EQ(m.tally.videos_rewarded, 0);
}

TEST_F(AdvertTest, APlayerClosesAnInterstitialOnlyAfterItsCountdown) {
  AdManager& m = Ready(AdViewer::Player);
  m.RequestAd();
  ctx_.StepSeconds(1);
  m.ShowAd();
  AdController& ad = *AdController::instance;
  ASSERT_TRUE(ad.showing());
  ctx_.StepSeconds(2.9);
  EXPECT_FALSE(ad.screen.closeBtn->gameObject().activeSelf());
  ad.CloseClick();
  EXPECT_TRUE(ad.showing());
  ctx_.StepSeconds(0.2);
  EXPECT_TRUE(ad.screen.closeBtn->gameObject().activeSelf());
  ad.CloseClick();
  EXPECT_FALSE(ad.showing());
}

// The advert over a game whose widgets a player steers with the keyboard.
class AdvertOverTheGame : public AdvertTest {
 protected:
  AdvertOverTheGame() : AdvertTest(WithInterface()) {}
};

TEST_F(AdvertOverTheGame, TheAdvertTakesTheKeyboardFocusFromTheGameBehindIt) {
  engine::ui::UiSystem& screen = *ctx_.engine().GetSystem<engine::ui::UiSystem>();
  AdManager& m = Ready(AdViewer::Player);
  Canvas* canvas = UI::CreateCanvas("Game");
  Button* game = UI::CreateButton("Resume", &canvas->transform(), {0, 0}, {100, 50}, "Resume");
  ctx_.StepFrames(1);
  game->Select();
  ASSERT_EQ(screen.selected(), game);
  m.RequestAd();
  ctx_.StepSeconds(1);
  m.ShowAd();
  ASSERT_TRUE(AdController::instance->showing());
  EXPECT_NE(screen.selected(), game);
  ctx_.StepSeconds(defaults_.InterstitialCloseSeconds + 0.1);
  EXPECT_EQ(screen.selected(), AdController::instance->screen.closeBtn.Get());
}

TEST_F(AdvertTest, NoFilledNetworkMeansAToastAndACallbackLeftWaiting) {
  content::SetAdViewer(AdViewer::Watch, true);
  AdManager& m = BuildGiftGiven();
  RunToMenu();
  ctx_.StepSeconds(2);
  Counter* c = CreateObject("Page")->AddComponent<Counter>();
  m.ShowRewardVideoWithCallback(LiveCallback(c, &Counter::Result));
  EXPECT_FALSE(AdController::instance->showing());
  EXPECT_EQ(m.tally.toasts, (std::vector<std::string>{"Video not ready to display"}));
  ctx_.StepSeconds(20);
  EXPECT_EQ(c->rewarded + c->refused, 0);
  EXPECT_TRUE(static_cast<bool>(m.RewardSuccessEvent));
}

TEST_F(AdvertTest, AWaitingCallbackWhosePageIsGoneIsDroppedWithALogLine) {
  AdManager& m = Ready();
  Counter* c = CreateObject("Page")->AddComponent<Counter>();
  m.Ads.RotationVideoAdsList = {0};  // an empty slot: nothing shows and the callback waits
  m.SetInitialAdIndex();
  m.ShowRewardVideoWithCallback(LiveCallback(c, &Counter::Result));
  SceneManager::LoadScene(2);  // the page's scene goes
  ctx_.StepFrames(2);
  m.VideoWatchedSuccessfully(true);  // a late report
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "video result dropped"));
  EXPECT_FALSE(static_cast<bool>(m.RewardSuccessEvent));
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

// Without a network nothing loads; when it comes back, the networks that load on their own try
// again after their wait, and the others only when asked.
TEST_F(CoordinatorTest, NetworksWithoutANetworkRetryOnlyWhenTheyLoadOnTheirOwn) {
  web_->SetNetworkMode(engine::NetworkMode::Off);
  BuildGiftGiven();
  ctx_.StepFrames(1);
  AdController& ad = *AdController::instance;
  ad.LoadNetwork1Interstitial();
  EXPECT_EQ(ad.interstitial(1), AdController::Slot::Empty);
  EXPECT_EQ(ad.interstitial(3), AdController::Slot::Empty);
  web_->SetNetworkMode(engine::NetworkMode::On);
  ctx_.StepSeconds(defaults_.networks[2].retrySeconds + 1);
  EXPECT_EQ(ad.interstitial(3), AdController::Slot::Ready);
  EXPECT_EQ(ad.video(1), AdController::Slot::Ready);
  EXPECT_EQ(ad.interstitial(1), AdController::Slot::Empty);  // waits to be asked
  EXPECT_EQ(ad.video(2), AdController::Slot::Empty);
  ad.LoadNetwork1Interstitial();
  ctx_.StepSeconds(1);
  EXPECT_EQ(ad.interstitial(1), AdController::Slot::Ready);
}

}  // namespace
}  // namespace ts::testing
