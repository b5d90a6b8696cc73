// SPDX-License-Identifier: MIT
// The keyboard and a gamepad with a popup over the menu: Return (a pad's A) and Tab reach the
// popup, never the page the popup covers, and the page has its focus back once the popup goes.
#include <gtest/gtest.h>

#include <functional>

#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "engine/ui/ui_system.h"
#include "menu/menupage.h"
#include "menu/modeselectionpage.h"
#include "platform/playgames.h"
#include "platform/webview.h"
#include "publisher/coordinator_fixture.h"
#include "publisher/webviewcontroller.h"

namespace ts::testing {
namespace {

class PopupKeysTest : public CoordinatorTest {
 protected:
  // The real menu, and the resources its garage draws on, over the fixture's bare one.
  PopupKeysTest() : CoordinatorTest(WithInterface()) {
    ui_ = ctx_.engine().GetSystem<engine::ui::UiSystem>();
    content::RegisterAll();  // the game's scenes over the fixture's bare ones
    SceneManager::Register(0, "Loader", [] { content::BuildPublisherLayer(); });
  }
  void Tap(Key k) {
    ctx_.engine().input().Press(k);
    ctx_.StepFrames(1);
    ctx_.engine().input().Release(k);
    ctx_.StepFrames(1);
  }
  engine::ui::UiSystem* ui_ = nullptr;
};

TEST_F(PopupKeysTest, ReturnUnderTheMenuAdvertPressesThePopupNotThePageBehindIt) {
  AdManager& m = BuildGiftGiven();
  RunToMenu();
  ctx_.StepSeconds(m.menuAdDelay + 0.5);
  MenuAdPage* ad = MenuAdPage::instance.Get();
  ASSERT_TRUE(Showing(Menupage::Obj.Get()));
  // The first menu asks to sign in; the advert waits its turn behind that dialog.
  EXPECT_FALSE(Showing(ad));
  EXPECT_EQ(m.queuedPopups(), 1u);
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_EQ(ui_->selected()->gameObject().name(), "SignInBtn");
  while (ui_->selected()->gameObject().name() != "NotNowBtn") Tap(Key::Tab);
  Tap(Key::Return);
  ctx_.StepFrames(3);
  ASSERT_TRUE(Showing(ad)) << "the advert's turn came";
  // The menu's PLAY had the focus before the popup came; the popup has it now.
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_TRUE(ui_->selected()->gameObject().transform().IsChildOf(ad->transform()));
  EXPECT_NE(ui_->selected()->gameObject().name(), "MenuAdBtn")
      << "Return meant for the page would follow the advert's link";
  // Tab goes round the popup's own buttons only.
  for (int i = 0; i < 4; ++i) {
    Tap(Key::Tab);
    ASSERT_NE(ui_->selected(), nullptr);
    EXPECT_TRUE(ui_->selected()->gameObject().transform().IsChildOf(ad->transform()))
        << ui_->selected()->gameObject().name();
  }
  // Return with the close button focused closes the popup; the menu stays where it was.
  while (ui_->selected() != ad->CloseBtn.Get()) Tap(Key::Tab);
  Tap(Key::Return);
  ctx_.StepSeconds(0.6);
  EXPECT_FALSE(Showing(ad));
  EXPECT_TRUE(Showing(Menupage::Obj.Get()));
  EXPECT_FALSE(Showing(Modeselectionpage::Obj.Get()));
  EXPECT_TRUE(opened().empty());
  // The page behind takes the keys again.
  Tap(Key::Tab);
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_FALSE(ui_->selected()->gameObject().transform().IsChildOf(ad->transform()));
}

TEST_F(PopupKeysTest, TheWelcomeGiftTakesReturnAsItOpens) {
  Build();
  ctx_.StepSeconds(1);
  WelcomeGiftPage* gift = WelcomeGiftPage::instance.Get();
  ASSERT_TRUE(Showing(gift));
  Tap(Key::Return);
  ctx_.StepSeconds(1);
  EXPECT_FALSE(Showing(gift));
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash"), 1000);
}

// Escape (a pad's Back) closes the top-most popup, one at a time, and never reaches the page
// behind while one shows: the quit question comes only once the menu is bare.
TEST_F(PopupKeysTest, EscapeClosesTheTopMostPopupFirstAndReachesTheMenuOnlyWhenItIsBare) {
  AdManager& m = BuildGiftGiven();
  RunToMenu();
  ctx_.StepSeconds(m.menuAdDelay + 0.5);
  MenuAdPage* ad = MenuAdPage::instance.Get();
  ExitPopUp* exit = ExitPopUp::instance.Get();
  ASSERT_NE(exit, nullptr);
  ASSERT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
  auto quitting = [&] {
    return exit->isNativeExtiOpened || WebView::ShownPage() == WebView::Page::Exit;
  };
  Tap(Key::Escape);
  ctx_.StepFrames(2);
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::None) << "the dialog on top goes first";
  ctx_.StepFrames(2);
  EXPECT_TRUE(Showing(ad)) << "the advert that waited behind it";
  EXPECT_FALSE(quitting());
  // The advert's close has not grown in yet; Escape closes it all the same.
  Tap(Key::Escape);
  ctx_.StepFrames(2);
  EXPECT_FALSE(Showing(ad));
  EXPECT_FALSE(quitting());
  EXPECT_TRUE(opened().empty()) << "no advert link followed";
  Tap(Key::Escape);
  ctx_.StepFrames(2);
  EXPECT_TRUE(quitting()) << "a bare menu asks whether to leave";
  Tap(Key::Escape);
  ctx_.StepFrames(2);
  EXPECT_FALSE(quitting()) << "and Escape takes the question back";
}

// Each popup the coordinator opens over the menu closes on Escape; the rate prompt closes
// without storing a rating, so it may come back.
TEST_F(PopupKeysTest, EveryPromptClosesOnEscapeAndTheRatePromptStoresNothing) {
  BuildGiftGiven();
  RunToMenu();
  ctx_.StepFrames(2);
  if (PlayGames::ShownScreen() == PlayGames::Screen::SignIn) PlayGames::AnswerSignIn(false);
  ctx_.StepSeconds(2);
  ASSERT_TRUE(Showing(MenuAdPage::instance.Get()));
  MenuAdPage::instance->Close();
  ctx_.StepFrames(2);
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<const Component*()> page;
  } cases[] = {
      {"rate", [] { RatePage::instance->Open(); }, [] { return RatePage::instance.Get(); }},
      {"share", [] { SharePage::instance->Open(); }, [] { return SharePage::instance.Get(); }},
      {"coins added",
       [] { CoinsAddedPopUp::instance->Open(50, static_cast<int>(RewardDescType::WatchVideo)); },
       [] { return CoinsAddedPopUp::instance.Get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ctx_.StepFrames(2);
    ASSERT_TRUE(Showing(c.page()));
    Tap(Key::Escape);
    ctx_.StepFrames(2);
    EXPECT_FALSE(Showing(c.page()));
    EXPECT_FALSE(ExitPopUp::instance->isNativeExtiOpened);
    EXPECT_NE(WebView::ShownPage(), WebView::Page::Exit);
  }
  EXPECT_FALSE(PlayerPrefs::HasKey("IsRated"));
  EXPECT_FALSE(PlayerPrefs::HasKey("IsFBShared"));
  EXPECT_TRUE(opened().empty());
}

}  // namespace
}  // namespace ts::testing
