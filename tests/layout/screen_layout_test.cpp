// SPDX-License-Identifier: MIT
// Every page, popup and race state on the screens players use: a small 4:3 window, the two
// common wide ones, a square window and a phone-shaped upright one. On each, every text and
// button that shows lies on the screen and clear of every other, and no panel cuts across one;
// in the square window the smallest text still reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "engine/services/push_standin.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"
#include "hud/uicontrol.h"
#include "layout/screen_check.h"
#include "menu/daynightmodeselection.h"
#include "menu/menupage.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "menu/settingspage.h"
#include "menu/upgradepage.h"
#include "platform/date.h"
#include "platform/device.h"
#include "platform/playersettings.h"
#include "platform/time.h"
#include "race/camfollow.h"
#include "platform/playgames.h"
#include "platform/push.h"
#include "publisher/coordinator_fixture.h"
#include "publisher/prompts.h"
#include "publisher/webviewcontroller.h"
#include "race/gamecontrol.h"

namespace ts::testing {
namespace {

struct Screen {
  int w, h;
  double smallest_px;  // the least font size a text may show at, in screen pixels
};
// A 1000 x 1000 window is where the wide layout, fitted to its width, shrank labels to 9 px.
constexpr Screen kScreens[] = {
    {800, 600, 0}, {1280, 720, 0}, {1920, 1080, 0}, {1000, 1000, 14}, {720, 1280, 13}};

class ScreenLayout : public CoordinatorTest {
 protected:
  ScreenLayout() : CoordinatorTest(WithInterface()) {
    ui_ = ctx_.engine().GetSystem<engine::ui::UiSystem>();
    content::RegisterAll();  // the game's scenes over the fixture's bare ones
    SceneManager::Register(0, "Loader", [] { content::BuildPublisherLayer(); });
    content::SetRaceTraffic(false);
    content::SetRaceEnemies(false);
  }
  void SetUp() override { ASSERT_TRUE(ui_->fonts().Available()) << "the test reads text ink"; }

  void Seconds(double s) { ctx_.StepSeconds(s); }
  // Checks what shows now on every screen; `state` names it in the failures.
  void Check(const std::string& state) {
    ++states_;
    for (const Screen& s : kScreens) {
      const std::vector<ShownItem> shown = ShownItems(*ui_, s.w, s.h);
      // A state that shows nothing would pass for the wrong reason.
      EXPECT_GE(shown.size(), 1u) << state << " at " << s.w << "x" << s.h << " shows nothing";
      if (std::getenv("TS_LAYOUT_LIST"))
        for (const ShownItem& i : shown)
          std::printf("%s %dx%d: %s \"%s\" %.0f,%.0f-%.0f,%.0f %.1fpx\n", state.c_str(), s.w,
                      s.h, i.path.c_str(), i.text.c_str(), i.box.l, i.box.t, i.box.r, i.box.b,
                      i.px);
      for (const std::string& f : ScreenFaults(*ui_, s.w, s.h))
        ADD_FAILURE() << state << " at " << s.w << "x" << s.h << ": " << f;
      for (const ShownItem& i : shown)
        if (!i.text.empty() && i.px < s.smallest_px - 0.05)
          ADD_FAILURE() << state << " at " << s.w << "x" << s.h << ": '" << i.path << "' (\""
                        << i.text << "\") shows at " << i.px << " px";
    }
  }
  // The menu as a returning player meets it, with no popup over it.
  void Menu() {
    BuildGiftGiven();
    PlayerPrefs::SetInt("IsHelpShown", 1);
    RunToMenu();
    Seconds(1);
    if (check_sign_in_) Check("sign-in dialog over the menu");
    PlayGames::AnswerSignIn(false);
    Seconds(0.5);
    if (MenuAdPage* ad = MenuAdPage::instance.Get()) ad->gameObject().SetActive(false);
  }
  void Page(const std::string& state, const std::function<void()>& open) {
    open();
    Seconds(1.2);
    Check(state);
  }
  // A race of the given kind opened from the menu; runs `seconds` into it.
  void Race(bool mission, int number, bool versus, double seconds) {
    Menupage::Missionmode = mission;
    Menupage::IsMultiplayer = versus;
    UIcontrol::Missionnumber = number;
    SceneManager::LoadScene(content::kRaceSceneName);
    ctx_.StepFrames(1);
    Seconds(seconds);
  }
  UIcontrol& hud() { return *UIcontrol::Obj.Get(); }
  // Clicks the showing button whose path ends with `path`, as the mouse would.
  void Click(const std::string& path) {
    for (const ShownItem& i : ShownItems(*ui_, 1280, 720))
      if (i.path.size() >= path.size() &&
          i.path.compare(i.path.size() - path.size(), path.size(), path) == 0)
        if (Button* b = const_cast<GameObject*>(i.object)->GetComponent<Button>()) {
          b->onClick.Invoke();
          Seconds(1);
          return;
        }
    ADD_FAILURE() << "no button " << path << " shows";
  }
  // The rate and share prompts the results page may bring: each checked, then put away.
  void Prompts(const std::string& state) {
    for (GameObject* p : {RatePage::instance ? &RatePage::instance->gameObject() : nullptr,
                          SharePage::instance ? &SharePage::instance->gameObject() : nullptr,
                          CoinsAddedPopUp::instance ? &CoinsAddedPopUp::instance->gameObject()
                                                    : nullptr})
      if (p && p->activeInHierarchy()) {
        Check(state + ": " + p->name());
        p->SetActive(false);
      }
  }
  // Reminders of earlier starts waiting in the push tray, more than it shows rows for: the
  // longest texts the game sends, coin gifts among them.
  void FillTray() {
    engine::PushStandIn& push = ctx_.engine().state<engine::PushStandIn>();
    ASSERT_TRUE(push.started()) << "the menu starts the push service";
    const std::pair<const char*, int> reminders[] = {
        {"New riders took the highway. Show them who rules it!", 0},
        {"A gift of 200 coins is waiting in your garage.", 200},
        {"Come back for 500 coins and a clear road.", 500},
        {"Your bike is fuelled and waiting. Ride again!", 0}};
    for (const auto& [text, coins] : reminders) {
      nlohmann::json r = {{"contents", {{"en", text}}},
                          {"include_player_ids", {push.playerId()}},
                          {"send_after", Date::UniversalFull(Date::Now())}};
      if (coins > 0) r["data"] = {{"coins", std::to_string(coins)}};
      push.Post(r.dump(), nullptr);
    }
    Seconds(0.5);
    ASSERT_EQ(PushService::Tray().size(), std::size(reminders));
  }
  // An advert over the race: checked as a page of its own, then closed as the player would.
  void Advert(const std::string& state) {
    Transform* screen = nullptr;
    if (AdManager* m = AdManager::instance.Get()) screen = m->transform().Find("AdScreen");
    if (!screen || !screen->gameObject().activeInHierarchy()) return;
    Seconds(6);  // its close button comes after a few seconds
    Check(state);
    if (Transform* close = screen->Find("CloseBtn"))
      if (Button* b = close->gameObject().GetComponent<Button>()) b->onClick.Invoke();
    Seconds(0.5);
  }

  engine::ui::UiSystem* ui_ = nullptr;
  int states_ = 0;
  bool check_sign_in_ = false;
};

TEST_F(ScreenLayout, EveryMenuPageAndPopupReadsCleanly) {
  check_sign_in_ = true;
  Menu();
  Check("main menu");
  FillTray();
  Check("main menu with notifications");
  ctx_.engine().state<engine::PushStandIn>().ClearTray();
  Seconds(0.2);
  Menupage& menu = *Menupage::Obj.Get();
  Page("exit page", [&] { Click("Menupage/Quitbuttonclicked"); });
  Click("ExitPage/Box/StayBtn");
  Page("achievements", [&] { menu.Showachievements(); });
  Click("SignInBtn");
  Page("achievements, signed in", [&] { menu.Showachievements(); });
  Click("AchievementsScreen/Box/CloseBtn");
  Page("leaderboard", [&] { menu.Showleaderboard(); });
  Click("LeaderboardScreen/Box/CloseBtn");
  Page("mode page", [&] { menu.ShowModesNow(); });
  Page("challenges page", [&] { Modeselectionpage::Obj->ShowChallengeselection(); });
  Page("garage from the challenges", [&] { Missionselectionpage::Obj->Challengeclicked(0); });
  Page("garage, a locked bike", [&] { Upgradepage::Obj->Nextbuttonclicked(); });
  Page("garage, too few coins", [&] { Upgradepage::Obj->Askpurchase(); });
  Page("garage, asked before buying", [&] {
    Upgradepage::Addcash(100000);
    Upgradepage::Obj->Askpurchase();
  });
  Page("garage, bought", [&] { Upgradepage::Obj->Confirmpurchase(); });
  Page("main menu again", [&] { Upgradepage::Obj->ShowMenunow(); });
  Page("day and night", [&] { menu.ShowDayNightmodepage(); });
  Page("main menu from day and night", [&] { Daynightmodeselection::Obj->Showmodespage(); });
  Page("main menu", [&] { Modeselectionpage::Obj->ShowMenunow(); });
  Page("settings", [&] { menu.ShowSettingsnow(); });
  Page("settings, display", [&] { Click("Settingspage/Displaytabbutton"); });
  Page("settings, controls", [&] { Click("Settingspage/Controlstabbutton"); });
  Page("main menu", [&] { Settingspage::Obj->ShowMenunow(); });
  Page("head-to-head profile", [&] {
    menu.ShowModesNow();
    Seconds(1.2);
    Modeselectionpage::Obj->Multiplayerbuttonclick();
  });
  Page("rate popup", [&] { RatePage::instance->Open(); });
  RatePage::instance->gameObject().SetActive(false);
  Page("share popup", [&] { SharePage::instance->Open(); });
  SharePage::instance->gameObject().SetActive(false);
  Page("welcome gift", [&] { WelcomeGiftPage::instance->Open(); });
  WelcomeGiftPage::instance->gameObject().SetActive(false);
  Page("coins added", [&] { CoinsAddedPopUp::instance->Open(500, 0); });
  CoinsAddedPopUp::instance->gameObject().SetActive(false);
  Page("menu advert", [&] { MenuAdPage::instance->Open(); });
  MenuAdPage::instance->gameObject().SetActive(false);
  Page("head-to-head loading", [&] {
    PlayerPrefs::SetString(Upgradepage::Username, "Rider");
    Upgradepage::Obj->Playbuttonclicked();
  });
  EXPECT_GT(states_, 15);
}

TEST_F(ScreenLayout, EveryRaceStateReadsCleanly) {
  Menu();
  Upgradepage::Addcash(300);
  PlayerPrefs::SetInt("IsHelpShown", 0);
  Race(false, 0, false, 1.5);
  Check("endless countdown");
  Seconds(4.5);
  Check("endless help card, keys");
  ctx_.engine().input().finger_down = true;
  Seconds(0.1);
  Check("endless help card, touch");
  hud().HelpOkClik();
  Seconds(1);
  Check("endless riding, touch, tilt");
  hud().ShowTitlcontrol();
  Seconds(0.1);
  Check("endless riding, touch, arrows");
  hud().ShowScoretext(9);
  hud().ShowScoretext(3);
  hud().ShowWeaponName("Heavy plasma beam");
  Seconds(0.1);
  Check("endless overtakes");
  ctx_.engine().input().Press(Key::W);
  Seconds(0.1);
  ctx_.engine().input().Release(Key::W);
  Check("endless riding, keys");
  hud().Showpauseset();
  Seconds(0.5);
  Check("pause page");
  hud().Hidepauseset();
  Gamecontrol::Obj->DecreasePlayerHealth(100);
  Seconds(2.5);
  Check("crashed");
  Seconds(2);
  Check("resume offer");
  hud().Showpauseset();
  Seconds(0.5);
  Check("pause over the resume offer");
  hud().Hidepauseset();
  Seconds(5.5);
  Check("results, endless");

  for (int mission : {0, 2, 4, 8}) {
    hud().Nextbuttonclicked();
    Seconds(0.5);
    Race(true, mission, false, 1);
    Advert("advert before mission " + std::to_string(mission + 1));
    Seconds(7);
    Prompts("prompt in mission " + std::to_string(mission + 1));
    Check("mission " + std::to_string(mission + 1) + " riding");
    hud().ShowmissionFinished();
    Seconds(1.6);
    Check("mission " + std::to_string(mission + 1) + " completed");
    Seconds(3);
    Check("mission " + std::to_string(mission + 1) + " results");
    Prompts("prompt after mission " + std::to_string(mission + 1));
  }
  hud().Nextbuttonclicked();
  Seconds(0.5);
  Race(false, 0, true, 1);
  Advert("advert before the head-to-head race");
  Seconds(7);
  Prompts("prompt in the head-to-head race");
  Check("head-to-head riding");
  hud().Playerpostion = 1;
  hud().Challengefailed = false;
  hud().ShowmultiplayerLevelfinished();
  Seconds(1);
  Check("head-to-head won");
}

// A keyboard or pad player meets the resume offer with its focus showing: WATCH VIDEO wears
// the ring the moment the offer opens, the arrows move it to NO THANKS and Return presses
// that, ending the offer into the results.
TEST_F(ScreenLayout, TheResumeOfferOpensWithItsFocusShowing) {
  Menu();
  Race(false, 0, false, 5.5);
  ASSERT_FALSE(Gamecontrol::Intronow);
  Gamecontrol::Obj->DecreasePlayerHealth(100);
  Seconds(4.1);
  ASSERT_TRUE(hud().Resumpageset->activeSelf());
  Selectable* focus = ui_->selected();
  ASSERT_NE(focus, nullptr) << "no focus ring on the offer";
  EXPECT_EQ(focus->gameObject().name(), "Watchvideo");
  engine::InputState& in = ctx_.engine().input();
  in.nav_horizontal = 1;  // a push to the right (arrow key, stick or D-pad)
  ctx_.StepFrames(1);
  in.nav_horizontal = 0;
  ctx_.StepFrames(1);
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_EQ(ui_->selected()->gameObject().name(), "Declineresume");
  in.Press(Key::Return);
  ctx_.StepFrames(1);
  in.Release(Key::Return);
  ctx_.StepFrames(2);
  EXPECT_FALSE(hud().Resumpageset->activeSelf());
  EXPECT_TRUE(hud().Levelcompleteset->activeSelf());
}

// A player who looks away from the window while the resume offer runs finds it waiting: the
// pause page comes over it with CONTINUE focused, the ring stands still, and Return takes them
// back to the offer with its focus where it was.
TEST_F(ScreenLayout, LookingAwayDuringTheResumeOfferPausesItsRing) {
  Menu();
  Race(false, 0, false, 5.5);
  Gamecontrol::Obj->DecreasePlayerHealth(100);
  Seconds(4.1);
  ASSERT_TRUE(hud().Resumpageset->activeSelf());
  engine::InputState& in = ctx_.engine().input();
  in.away = true;  // another window took the focus
  ctx_.StepFrames(2);
  ASSERT_TRUE(hud().Pauseset->activeSelf()) << "the offer ran on behind the player's back";
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  const double ring = hud().Resumeimage->fillAmount;
  Seconds(8);
  EXPECT_TRUE(hud().Resumpageset->activeSelf());
  EXPECT_DOUBLE_EQ(hud().Resumeimage->fillAmount, ring);
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_EQ(ui_->selected()->gameObject().name(), "Continue");
  in.Press(Key::Return);
  ctx_.StepFrames(1);
  in.Release(Key::Return);
  ctx_.StepFrames(2);
  EXPECT_FALSE(hud().Pauseset->activeSelf());
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(hud().Resumpageset->activeSelf());
  ASSERT_NE(ui_->selected(), nullptr);
  EXPECT_EQ(ui_->selected()->gameObject().name(), "Watchvideo");
}

// A pad player has no Tab: the help card and the results page must come with their focus, or
// their buttons are out of reach. The results page gives it a second after it opens, so the
// fire button still held from the race's last moments does not skip the figures.
TEST_F(ScreenLayout, TheHelpCardAndTheResultsComeWithTheirFocus) {
  Menu();
  PlayerPrefs::SetInt("IsHelpShown", 0);
  Race(false, 0, false, 5.8);
  ASSERT_TRUE(hud().HelpObj->activeSelf());
  ASSERT_NE(ui_->selected(), nullptr) << "no focus on the help card";
  EXPECT_EQ(ui_->selected()->gameObject().name(), "Ok");
  engine::InputState& in = ctx_.engine().input();
  auto pad_a = [&] {
    in.accept_down = in.accept = true;  // a pad's A
    ctx_.StepFrames(1);
    in.accept = false;
    ctx_.StepFrames(1);
  };
  pad_a();
  EXPECT_FALSE(hud().HelpObj->activeSelf());
  EXPECT_FALSE(Gamecontrol::Intronow);
  Gamecontrol::Obj->DecreasePlayerHealth(100);
  Seconds(9.7);  // the crash, the resume offer running out
  ASSERT_TRUE(hud().Levelcompleteset->activeSelf());
  ui_->SetSelected(nullptr);
  pad_a();  // straight away: the figures stay
  EXPECT_TRUE(hud().Levelcompleteset->activeSelf());
  Seconds(1);
  Advert("advert over the results");  // it takes the focus while it shows, then gives it back
  ASSERT_NE(ui_->selected(), nullptr) << "no focus on the results";
  EXPECT_EQ(ui_->selected()->gameObject().name(), "Next");
  pad_a();
  ctx_.StepFrames(2);
  EXPECT_NE(SceneManager::activeSceneName(), content::kRaceSceneName) << "NEXT was not pressed";
}

// A rider holds the gas key (W, the up arrow's axis too) or steers while the help card or the
// resume offer waits: the card keeps its focus, so Return presses the card's button alone and
// the view stays; the pause and view buttons in the sky are the mouse's (their keys are P, C
// and V), and neither Tab nor a held key ever puts the focus on them, where fire would press
// them mid-race.
TEST_F(ScreenLayout, KeysHeldToRideLeaveTheFocusOnTheCard) {
  const struct {
    const char* card;
    const char* focus;
    double nav_horizontal, nav_vertical;
  } cases[] = {
      {"help card", "Ok", 0, 1},
      {"help card", "Ok", 1, 0},
      {"resume offer", "Watchvideo", 0, 1},
      {"resume offer", "Watchvideo", 0, -1},
  };
  Menu();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.card) + " " + std::to_string(c.nav_horizontal) + " " +
                 std::to_string(c.nav_vertical));
    const bool help = std::string(c.card) == "help card";
    PlayerPrefs::SetInt("IsHelpShown", help ? 0 : 1);
    Race(false, 0, false, 5.8);
    if (!help) {
      Gamecontrol::Obj->DecreasePlayerHealth(100);
      Seconds(4.1);
      ASSERT_TRUE(hud().Resumpageset->activeSelf());
    } else {
      ASSERT_TRUE(hud().HelpObj->activeSelf());
    }
    const int view = Camfollow::Obj->Camviewvalue;
    engine::InputState& in = ctx_.engine().input();
    in.nav_horizontal = c.nav_horizontal;
    in.nav_vertical = c.nav_vertical;
    ctx_.StepFrames(40);  // long enough for the held push to repeat
    in.nav_horizontal = in.nav_vertical = 0;
    ctx_.StepFrames(1);
    ASSERT_NE(ui_->selected(), nullptr);
    EXPECT_EQ(ui_->selected()->gameObject().name(), c.focus);
    if (!help) continue;
    in.Press(Key::Return);
    ctx_.StepFrames(1);
    in.Release(Key::Return);
    ctx_.StepFrames(2);
    EXPECT_FALSE(hud().HelpObj->activeSelf());
    EXPECT_EQ(Camfollow::Obj->Camviewvalue, view) << "Return pressed a view button too";
    for (int i = 0; i < 4; ++i) {
      in.Press(Key::Tab);
      ctx_.StepFrames(1);
      in.Release(Key::Tab);
      ctx_.StepFrames(1);
      const Selectable* s = ui_->selected();
      const std::string name = s ? s->gameObject().name() : "";
      EXPECT_TRUE(name != "Pause" && name != "Camera" && name != "Riderview") << name;
    }
  }
}

// The main menu's QUIT, as a mouse player meets it: it asks first, and its Quit ends the game.
TEST_F(ScreenLayout, TheMainMenusQuitButtonAsksThenEndsTheGame) {
  Menu();
  Click("Menupage/Quitbuttonclicked");
  EXPECT_FALSE(Device::quitRequested()) << "it asks first";
  Click("ExitPage/Box/StayBtn");
  EXPECT_FALSE(Device::quitRequested());
  EXPECT_TRUE(Menupage::Obj->gameObject().activeInHierarchy());
  Click("Menupage/Quitbuttonclicked");
  Click("ExitPage/Box/QuitBtn");
  EXPECT_TRUE(Device::quitRequested());
}

}  // namespace
}  // namespace ts::testing
