// SPDX-License-Identifier: MIT
// The loader's start: the welcome gift on a first start, the menu at the first of the menu
// advert picture and the 8 s wait, and the menu advert popup once per process.
#include <gtest/gtest.h>

#include <climits>

#include "menu/upgradepage.h"
#include "publisher/coordinator_fixture.h"

namespace ts::testing {
namespace {

constexpr const char* kWebBase = "https://publisher.example/";

TEST_F(CoordinatorTest, AFirstStartOffersTheGiftAndOpensTheMenuOnlyOnItsClaim) {
  AdManager& m = Build();
  ctx_.StepFrames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 1);
  // Written when the gift is offered, before any claim.
  EXPECT_EQ(PlayerPrefs::GetString("IsGotWelcomeGift"), "true");
  ASSERT_TRUE(Showing(WelcomeGiftPage::instance.Get()));
  ctx_.StepSeconds(12);  // the picture arrived long ago; the gift still holds the menu back
  EXPECT_NE(SceneManager::activeSceneNumber(), 1);
  EXPECT_FALSE(m.IsMenuLoaded);

  WelcomeGiftPage::instance->claimBtnClick();
  WelcomeGiftPage::instance->claimBtnClick();  // the claim button is spent
  EXPECT_EQ(Upgradepage::CheckCash(), defaults_.WelcomeGiftReward);
  EXPECT_FALSE(Showing(CoinsAddedPopUp::instance.Get()));  // the gift pays without the popup
  RunToMenu(1);
  EXPECT_EQ(m.tally.prompts, (std::vector<std::string>{"WelcomeGiftPage"}));
}

TEST_F(CoordinatorTest, ALaterStartCountsItselfAndSkipsTheGift) {
  PlayerPrefs::SetInt("SessionCount", 4);
  AdManager& m = BuildGiftGiven();
  ctx_.StepFrames(1);
  EXPECT_EQ(m.SessionCount, 4);
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 5);
  EXPECT_FALSE(Showing(WelcomeGiftPage::instance.Get()));
}

TEST_F(CoordinatorTest, AStartCountOutsideItsRangeNeitherWrapsNorGoesNegative) {
  const struct {
    int stored, read, written;
  } cases[] = {{INT_MAX, INT_MAX, INT_MAX}, {-3, 0, 1}, {INT_MIN, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("SessionCount", c.stored);
    AdManager& m = BuildGiftGiven();
    ctx_.StepFrames(1);
    EXPECT_EQ(m.SessionCount, c.read);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), c.written);
    Destroy(&m.gameObject());
    ctx_.StepFrames(1);
  }
}

// The menu advert document from the web: its picture arrives after `frames` polls, or never.
class MenuWaitTest : public CoordinatorTest {
 protected:
  void Serve(int picture_frames) {
    content::SetPublisherBase(kWebBase);
    const std::string folder = std::string(kWebBase) + "ads2018/";
    backend_->Script(
        folder + "Racing.xml",
        {"<games><common mimg=\"menuad.png\" linkto=\"https://game.example/\"/></games>",
         200,
         {},
         1});
    if (picture_frames > 0)
      backend_->Script(folder + "menuad.png", {PngBytes(8, 4), 200, {}, picture_frames});
  }
  // Seconds of game time from the start until the menu scene is in.
  double TimeToMenu() {
    BuildGiftGiven();
    const double start = Time::time();
    RunToMenu(12);
    return Time::time() - start;
  }
};

TEST_F(MenuWaitTest, WithoutThePictureTheMenuOpensAfterEightSeconds) {
  Serve(0);
  const double t = TimeToMenu();
  EXPECT_NEAR(t, 8, 0.05);
  EXPECT_FALSE(AdManager::instance->Ads.menuAdImg);
}

TEST_F(MenuWaitTest, APictureArrivingFirstOpensTheMenuAtOnce) {
  Serve(120);  // two seconds of polls
  const double t = TimeToMenu();
  EXPECT_GT(t, 1.5);
  EXPECT_LT(t, 2.5);
  // The cancelled 8 s wait never loads the menu a second time.
  int loads = 0;
  SceneManager::AddSceneLoaded([&](const std::string&, int n) { loads += n == 1; });
  ctx_.StepSeconds(8);
  EXPECT_EQ(loads, 0);
}

TEST_F(CoordinatorTest, TheMenuAdvertPopsUpOnceAfterItsDelay) {
  AdManager& m = BuildGiftGiven();
  RunToMenu();
  ASSERT_TRUE(m.Ads.menuAdImg);
  MenuAdPage* page = MenuAdPage::instance.Get();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Showing(page));
  ctx_.StepSeconds(m.menuAdDelay + 0.05);
  EXPECT_TRUE(Showing(page));
  EXPECT_TRUE(static_cast<bool>(page->MenuAdImg->sprite));
  page->MenuAdClick();
  EXPECT_EQ(opened(), (std::vector<std::string>{m.Ads.MenuAdLinkTo}));
  EXPECT_FALSE(Showing(page));
  // Back to the menu later in the same process: no second popup.
  SceneManager::LoadScene(2);
  ctx_.StepFrames(2);
  SceneManager::LoadScene(1);
  ctx_.StepSeconds(3);
  EXPECT_FALSE(Showing(page));
  EXPECT_EQ(m.tally.prompts, (std::vector<std::string>{"MenuAdPage"}));
}

}  // namespace
}  // namespace ts::testing
