// SPDX-License-Identifier: MIT
// The keyboard and a gamepad with a popup over the menu: Return (a pad's A) and Tab reach the
// popup, never the page the popup covers, and the page has its focus back once the popup goes.
#include <gtest/gtest.h>

#include "content/race_statics.h"
#include "content/scenes.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_system.h"
#include "menu/menupage.h"
#include "menu/modeselectionpage.h"
#include "publisher/coordinator_fixture.h"

namespace ts::testing {
namespace {

class PopupKeysTest : public CoordinatorTest {
 protected:
  PopupKeysTest() {
    content::ResetAllStatics();
    engine::AddPhysicsSystem(ctx_.engine());
    ui_ = &engine::AddUiSystem(ctx_.engine());
    // The real menu, and the resources its garage draws on, over the fixture's bare one.
    content::RegisterAll();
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
  ASSERT_TRUE(Showing(ad));
  ASSERT_TRUE(Showing(Menupage::Obj.Get()));
  // The first menu asks to sign in over the advert: that dialog has the keys first.
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_EQ(ui_->selected()->gameObject().name(), "SignInBtn");
  while (ui_->selected()->gameObject().name() != "NotNowBtn") Tap(Key::Tab);
  Tap(Key::Return);
  ctx_.StepFrames(2);
  // The menu's PLAY had the focus before the popup came; the popup has it now.
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_TRUE(ui_->selected()->gameObject().transform().IsChildOf(ad->transform()));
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

}  // namespace
}  // namespace ts::testing
