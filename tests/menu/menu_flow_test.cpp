// SPDX-License-Identifier: MIT
// The menu's pages: their timing, the flags each choice sets and clears, the page a race
// returns to, the mission locks and the head-to-head draw.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/ui/ui_system.h"
#include "menu_fixture.h"
#include "publisher/admanager.h"

namespace ts::testing {
namespace {

// Drives the menu scene through its pages' own methods or through key input, steps it in 0.02 s
// frames, then reads which pages are on screen and which class-level flags are set. Pages are
// reached through their static Obj, so a test calls Load before using one. A choice sets its flags
// during the call, but the next page takes half a second to open, so waits of 0.6 s check the new
// page and waits of 1.2 s or more also let the old one hide. The flags outlive a scene load, so
// tests that loop over choices set or reset them in each round.
class MenuFlow : public MenuTest {};

TEST_F(MenuFlow, TheFirstMenuOfTheProcessOpensTheMainMenuAndSteersByTilt) {
  // Starts from the opposite value, so the check after Load shows that the menu itself turned tilt
  // on.
  UIcontrol::IsTilt = false;
  Load();
  EXPECT_TRUE(Menupage::Isstarted);
  EXPECT_TRUE(UIcontrol::IsTilt);
  EXPECT_TRUE(Shown(Menupage::Obj.Get()));
  const Menupanel* hidden[] = {Modeselectionpage::Obj.Get(), Missionselectionpage::Obj.Get(),
                               Daynightmodeselection::Obj.Get(), Settingspage::Obj.Get(),
                               Upgradepage::Obj.Get()};
  for (const Menupanel* page : hidden) {
    // Shown returns false for a null page, so without this a page that was never built would pass
    // as hidden.
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Shown(page));
  }
  // Loading the menu also writes the first-run progress: fifteen characters, one per bike, with
  // only bike 0 unlocked.
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "100000000000000");
}

TEST_F(MenuFlow, TheNextPageOpensHalfASecondAfterThePressAndTheOldOneHidesAfterASecond) {
  Load();
  Menupage::Obj->ShowModesNow();
  EXPECT_TRUE(Shown(Menupage::Obj->Fadeobj));
  // The waits add up from the press: 0.48 s is one frame short of the half second, 0.52 s just
  // past it, 0.96 s just before the old page hides, and 1.00 s when it must be gone. Moving one of
  // them shifts all the later checks.
  Seconds(0.48);
  EXPECT_FALSE(Shown(Modeselectionpage::Obj.Get()));
  Seconds(0.04);
  EXPECT_TRUE(Shown(Modeselectionpage::Obj.Get()));
  Seconds(0.44);
  // Reads the object's own active flag, not the panel's Onscreen, because the object has to stay
  // active while the page slides out.
  EXPECT_TRUE(Menupage::Obj->gameObject().activeSelf());  // sliding out
  Seconds(0.04);
  EXPECT_FALSE(Menupage::Obj->gameObject().activeSelf());
}

TEST_F(MenuFlow, BackFromARaceReopensThePageTheRaceWasChosenOn) {
  struct Case {
    const char* name;
    // Points at the static flag itself, so one loop can set a different flag in each case; null
    // leaves them all clear.
    bool* flag;
    const char* page;
  } cases[] = {
      {"mission", &Menupage::IsFromChallengespage, "Missionselectionpage"},
      {"day and night", &Menupage::IsFromDayNightmodepage, "Daynightmodeselection"},
      {"head to head", &Menupage::IsMultiplayer, "Upgradepage"},
      {"endless", &Menupage::IsFromModeSelectionPage, "Modeselectionpage"},
      // A race begun from the garage with no page to go back to: the main menu, not an empty
      // background.
      {"none", nullptr, "Menupage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes first, or it would wipe the two flags set next. Isstarted marks this as a
    // later menu of the process, and the flag must be set before Load because the menu picks its
    // opening page as it starts.
    content::ResetAllStatics();
    Menupage::Isstarted = true;
    if (c.flag) *c.flag = true;
    Load();
    Seconds(1.2);
    const std::pair<const char*, const Menupanel*> pages[] = {
        {"Menupage", Menupage::Obj.Get()},
        {"Modeselectionpage", Modeselectionpage::Obj.Get()},
        {"Missionselectionpage", Missionselectionpage::Obj.Get()},
        {"Daynightmodeselection", Daynightmodeselection::Obj.Get()},
        {"Upgradepage", Upgradepage::Obj.Get()},
    };
    // All five pages are compared in each case, so a second page left open fails as surely as the
    // wrong one.
    for (const auto& [name, page] : pages)
      EXPECT_EQ(Shown(page), std::string(name) == c.page) << name;
  }
}

TEST_F(MenuFlow, OpeningTheModePageClearsTheModeAndReturnFlags) {
  Load();
  // Set after Load, so that they don't decide which page the menu opens on; true beforehand, each
  // must be actively cleared.
  for (bool* f : {&Menupage::Missionmode, &Menupage::IsMultiplayer, &Menupage::IsFromChallengespage,
                  &Menupage::IsFromDayNightmodepage, &Menupage::IsFromModeSelectionPage})
    *f = true;
  Menupage::Obj->ShowModesNow();
  Seconds(0.6);
  EXPECT_FALSE(Menupage::Missionmode);
  EXPECT_FALSE(Menupage::IsMultiplayer);
  EXPECT_FALSE(Menupage::IsFromChallengespage);
  EXPECT_FALSE(Menupage::IsFromDayNightmodepage);
  EXPECT_FALSE(Menupage::IsFromModeSelectionPage);
}

TEST_F(MenuFlow, EachModeChoiceClearsTheOtherModesFlags) {
  struct Case {
    const char* name;
    // A plain function pointer works because the lambdas capture nothing. Each looks up Obj when
    // called, so it finds the page built by that round's Load.
    void (*choose)();
    bool mission, multiplayer, from_missions, from_daynight, from_modes, night, two_way;
  } cases[] = {
      {"mission 0", [] { Missionselectionpage::Obj->Challengeclicked(0); }, true, false, true,
       false, false, false, false},
      {"night, one way", [] { Daynightmodeselection::Obj->Onewayclicked(1); }, false, false, false,
       true, false, true, false},
      {"day, two way", [] { Daynightmodeselection::Obj->Twowayclicked(0); }, false, false, false,
       true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content::ResetAllStatics();
    Load();
    // Everything an earlier choice could have left set.
    for (bool* f :
         {&Menupage::Missionmode, &Menupage::IsMultiplayer, &Menupage::IsFromChallengespage,
          &Menupage::IsFromDayNightmodepage, &Menupage::IsFromModeSelectionPage,
          &Menupage::Nightmode, &Menupage::Checkistwoway})
      *f = true;
    // No frame is stepped before the checks: the choice must have settled all seven flags by the
    // time it returns. For night, one way, only from_daynight and night stay true and the other
    // five drop to false.
    c.choose();
    EXPECT_EQ(Menupage::Missionmode, c.mission);
    EXPECT_EQ(Menupage::IsMultiplayer, c.multiplayer);
    EXPECT_EQ(Menupage::IsFromChallengespage, c.from_missions);
    EXPECT_EQ(Menupage::IsFromDayNightmodepage, c.from_daynight);
    EXPECT_EQ(Menupage::IsFromModeSelectionPage, c.from_modes);
    EXPECT_EQ(Menupage::Nightmode, c.night);
    EXPECT_EQ(Menupage::Checkistwoway, c.two_way);
    // The garage's back button then opens exactly one page.
    Seconds(0.6);
    ASSERT_TRUE(Shown(Upgradepage::Obj.Get()));
    Upgradepage::Obj->Backbuttonclicked();
    Seconds(0.6);
    // Adds the bools as 0 or 1. Two return flags left set, or none, could show up here as a count
    // other than 1.
    const int shown = Shown(Missionselectionpage::Obj.Get()) +
                      Shown(Daynightmodeselection::Obj.Get()) + Shown(Modeselectionpage::Obj.Get());
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(MenuFlow, AfterAMissionTheNightPageAndTheGarageStartANightRideNotTheMission) {
  Load();
  Missionselectionpage::Obj->Challengeclicked(0);
  ASSERT_TRUE(Menupage::Missionmode);
  Seconds(1.2);
  // Goes back by the main menu and so avoids the mode page, whose opening clears the mission flag.
  // That leaves the night choice responsible for Missionmode being false at the end.
  Upgradepage::Obj->ShowMenunow();
  Seconds(1.2);
  Menupage::Obj->ShowDayNightmodepage();
  Seconds(1.2);
  Daynightmodeselection::Obj->Onewayclicked(1);
  EXPECT_FALSE(Menupage::Missionmode);
  EXPECT_TRUE(Menupage::Nightmode);
}

TEST_F(MenuFlow, WithThreeMissionsUnlockedThreeTitlesShowAndTheFourthIsLocked) {
  // Writes the first-run values before the count is raised to 3. The initialisation doesn't
  // overwrite keys that exist, so the menu's own start leaves the 3 in place.
  Upgradepage::Initializedata();
  PlayerPrefs::SetInt("CarsTotalchallengesunlocked", 3);
  Load();
  Menupage::Obj->ShowChallengespage();
  Seconds(0.6);
  Missionselectionpage& list = *Missionselectionpage::Obj.Get();
  // Stops the test before the loop indexes a list of another length.
  ASSERT_EQ(list.Totallocks.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(Shown(list.LvlTitles[i]), i < 3) << i;
    EXPECT_EQ(Shown(list.Totallocks[i]), i >= 3) << i;
  }
  EXPECT_NEAR(list._scrollrectref->value(), 0.2, 1e-12);
  // Titles come from the mission table, in the race banner's words.
  EXPECT_EQ(list.LvlTitles[0]->GetComponent<Text>()->text, "Destroy 3 Enemies");
  EXPECT_EQ(list.LvlTitles[2]->GetComponent<Text>()->text, "Survive for 60 Seconds");
  // Indexes count from 0, so 3 is the fourth mission, the first locked one. It is pressed before
  // the unlocked one because Missionmode must still be false to show that the press was ignored;
  // the wait then proves no page change was started.
  list.Challengeclicked(3);
  EXPECT_FALSE(Menupage::Missionmode);
  Seconds(0.6);
  EXPECT_TRUE(Shown(&list));
  list.Challengeclicked(2);
  EXPECT_TRUE(Menupage::Missionmode);
  EXPECT_EQ(UIcontrol::Missionnumber, 2);
}

TEST_F(MenuFlow, TheHeadToHeadDrawIsNightInAbout59Of99AndTwoWayIn5Of9) {
  Load();
  // Divisible by both 99 and 9, which makes the expected counts whole: 9900 * 59 / 99 = 5900 and
  // 9900 * 5 / 9 = 5500. The fixture's fixed seed makes the draws repeatable, and no frame runs
  // between presses.
  constexpr int kPresses = 9900;
  int nights = 0, two_way = 0;
  for (int i = 0; i < kPresses; ++i) {
    Modeselectionpage::Obj->Multiplayerbuttonclick();
    nights += Menupage::Nightmode;
    two_way += Menupage::Checkistwoway;
  }
  // 5900 and 5500 expected; a few standard deviations (about 50) either side.
  EXPECT_NEAR(nights, 5900, 200);
  EXPECT_NEAR(two_way, 5500, 200);
  EXPECT_TRUE(Menupage::IsMultiplayer);
}

TEST_F(MenuFlow, MuteLastsAcrossScenesUntilSoundIsSwitchedOn) {
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  Settingspage::Obj->Soundofffunc();
  EXPECT_EQ(AudioListener::volume(), 0);
  SceneManager::LoadScene(content::kRaceSceneName);
  Step(2);
  EXPECT_EQ(AudioListener::volume(), 0);
  Load();
  Menupage::Obj->ShowSettingsnow();
  Seconds(0.6);
  // The two buttons share one place, and each is named for what pressing it does: while muted, the
  // one that turns sound on is shown.
  EXPECT_TRUE(Shown(Settingspage::Obj->Soundon));
  EXPECT_FALSE(Shown(Settingspage::Obj->Soundoff));
  Settingspage::Obj->Soundonfunc();
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("IsMute"));
}

// Passes only if both calls get by without a coordinator and log no unexpected error line, which
// the fixture would turn into a failure.
TEST_F(MenuFlow, ShowingTheLeaderboardWithoutTheCoordinatorDoesNothing) {
  Load();
  Menupage::Obj->Showleaderboard();
  Menupage::Obj->Showachievements();
  Step();
  EXPECT_TRUE(Shown(Menupage::Obj.Get()));
}

// Counts what the pages ask of the coordinator.
class FakeAdManager : public AdManager {
 public:
  // Holds the calls in the order made. Only RunActions, ShowLeaderBoards and ShowAchievements add
  // to it; the other overrides are empty, so a page calling one of them goes unnoticed here.
  std::vector<std::string> calls;
  void RunActions(PageType page, int level, int score) override {
    calls.push_back(fmt::format("RunActions {} {} {}", static_cast<int>(page), level, score));
  }
  void ShowRewardVideoWithCallback(RewardVideoCallback) override {}
  void ShowRewardVideo(int, int) override {}
  void ShowLeaderBoards() override { calls.push_back("ShowLeaderBoards"); }
  void ShowAchievements() override { calls.push_back("ShowAchievements"); }
  void SubmitScore(int) override {}
  void UnlockAchievements(int) override {}
  void ShowMoreGames() override {}
  void ShowToast(const std::string&) override {}
  void ShowSocialBtns() override {}
  void HideSocialBtns() override {}
  void ShowLCMoreGames() override {}
  void HideLCMoreGames() override {}
  void ShowRatePopUp() override {}
  void ShowSharePopUp() override {}
  void AddCoinsWithDelay(float, int, int) override {}
};

TEST_F(MenuFlow, ThePagesCallTheCoordinatorOnceItExists) {
  GameObject* keeper = CreateObject("AdManager");
  // Load replaces the scene, and the coordinator would go with the old one if it were not kept
  // across loads.
  DontDestroyOnLoad(keeper);
  auto* ads = keeper->AddComponent<FakeAdManager>();
  AdManager::instance = ads;
  Load();
  // Set after Load to a value that stands out: it is the level 4 in the second recorded call.
  UIcontrol::Missionnumber = 4;
  Menupage::Obj->ShowChallengespage();
  Seconds(0.6);
  Missionselectionpage::Obj->ShowUpgradepage();
  Seconds(0.6);
  Upgradepage::Obj->ShowMenunow();
  Seconds(0.6);
  Menupage::Obj->Showachievements();
  Menupage::Obj->Showleaderboard();
  // Compares the whole list, so a missing, repeated, extra or reordered call fails.
  EXPECT_EQ(ads->calls,
            (std::vector<std::string>{"RunActions 0 1 0", "RunActions 1 4 0", "RunActions 2 1 0",
                                      "ShowAchievements", "ShowLeaderBoards"}));
  // The instance is class-level, while the object it refers to belongs to this test's engine. The
  // checks above are all EXPECTs, so a failed one doesn't skip this line.
  AdManager::instance.Reset();
}

class MenuKeys : public MenuTest {
 protected:
  // Builds the game with its interface, which supplies the focus and key handling these tests
  // depend on.
  MenuKeys() : MenuTest(1, WithInterface()) {}
  // Takes two frames, one pressed and one released, so that taps in a row count as separate
  // presses.
  void Tap(Key k) {
    ctx_.engine().input().Press(k);
    Step();
    ctx_.engine().input().Release(k);
    Step();
  }
  // A tap of the down arrow as the input layer hands it on: the unsmoothed vertical axis.
  void Down() {
    ctx_.engine().input().nav_vertical = -1;
    Step();
    ctx_.engine().input().nav_vertical = 0;
    Step();
  }
};

TEST_F(MenuKeys, ReturnPressesTheFocusedButtonAndTheBackKeyLeavesThePage) {
  Load();
  Step();
  Tap(Key::Return);  // PLAY has the focus
  Seconds(0.6);
  ASSERT_TRUE(Shown(Modeselectionpage::Obj.Get()));
  // Brings the time since the press to 1.2 s, by which the main menu has hidden. Finding it on
  // screen later then means the back key reopened it.
  Seconds(0.6);
  ctx_.engine().input().back = true;  // the platform back key (Escape, a pad's Back)
  Step();
  Seconds(0.6);
  EXPECT_FALSE(Shown(Modeselectionpage::Obj.Get()));
  EXPECT_TRUE(Shown(Menupage::Obj.Get()));
}

// Each page of the main menu, opened with the arrow keys and Return as a keyboard player opens
// it: the page shows a focused control of its own once it is on screen, and still does after
// the main menu has hidden behind it (a second after the press).
TEST_F(MenuKeys, EveryPageOpenedWithTheKeysShowsItsFocus) {
  const struct {
    int downs;
    const char* button;
    // Called after each round's Load, since every load builds the pages anew and an earlier
    // pointer would be stale.
    std::function<const Menupanel*()> page;
  } cases[] = {
      {0, "ShowModesNow", [] { return Modeselectionpage::Obj.Get(); }},
      {1, "ShowChallengespage", [] { return Missionselectionpage::Obj.Get(); }},
      {2, "ShowDayNightmodepage", [] { return Daynightmodeselection::Obj.Get(); }},
      {3, "ShowUpgradenow", [] { return Upgradepage::Obj.Get(); }},
      {4, "ShowSettingsnow", [] { return Settingspage::Obj.Get(); }},
  };
  auto* ui = ctx_.engine().GetSystem<engine::ui::UiSystem>();
  ASSERT_NE(ui, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Load();
    Step();
    ASSERT_TRUE(Shown(Menupage::Obj.Get()));
    for (int i = 0; i < c.downs; ++i) Down();
    ASSERT_NE(ui->selected(), nullptr);
    // Checks the menu's button order before Return is pressed; for example, three downs from the
    // first button must land on ShowUpgradenow.
    ASSERT_EQ(ui->selected()->gameObject().name(), c.button);
    Tap(Key::Return);
    Seconds(1.5);
    const Menupanel* page = c.page();
    ASSERT_TRUE(Shown(page));
    const Selectable* focus = ui->selected();
    // Records the failure and moves on, where an ASSERT would end the test and leave the remaining
    // pages untried.
    if (!focus) {
      ADD_FAILURE() << "no control has the focus";
      continue;
    }
    EXPECT_TRUE(focus->gameObject().activeInHierarchy()) << focus->gameObject().name();
    EXPECT_TRUE(focus->IsInteractable()) << focus->gameObject().name();
    EXPECT_TRUE(focus->transform().IsChildOf(page->transform())) << focus->gameObject().name();
  }
}

// Presses the buttons that swap with another in one place with Return, as a keyboard player
// does: the focus follows to the button shown, so the next Return presses it.
class SwapKeys : public MenuKeys {
 protected:
  std::string Focus() {
    const Selectable* s = ui()->selected();
    return s ? s->gameObject().name() : "";
  }
  bool FocusShown() {
    const Selectable* s = ui()->selected();
    return s && s->gameObject().activeInHierarchy();
  }
  // Does nothing if the focus is already there, and gives up after 30 tabs so that a missing
  // button can't loop forever. The ASSERT leaves only this helper, so the calling test carries on
  // after a failure.
  void TabTo(const std::string& name) {
    for (int i = 0; i < 30 && Focus() != name; ++i) Tap(Key::Tab);
    ASSERT_EQ(Focus(), name);
  }
  engine::ui::UiSystem* ui() { return ctx_.engine().GetSystem<engine::ui::UiSystem>(); }
};

TEST_F(SwapKeys, TheBuyPopupAnsweredWithReturnLeavesTheFocusOnTheButtonShown) {
  const struct {
    const char* answer;
    bool bought;
    const char* focus;  // afterwards
  } cases[] = {
      {"Confirmpurchase", true, "Playbuttonclicked"},
      {"Cancelpurchase", false, "Purchasebikenow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Both values are put back each round, because the first case buys bike 1 and leaves it
    // selected.
    PlayerPrefs::SetString("Carsunlocked", "100000000000000");
    Upgradepage::Bikeindexvalue = 0;
    Load();
    Step();
    Menupage::Obj->ShowUpgradenow();
    Seconds(1.5);
    Upgradepage& page = *Upgradepage::Obj.Get();
    // Exactly the price, the smallest balance that can buy the bike. It is set once the page
    // exists because the price is read from it.
    PlayerPrefs::SetInt("CarsTotalcash", page.Bikescosts[1]);
    TabTo("Nextbuttonclicked");
    Tap(Key::Return);
    ASSERT_EQ(Upgradepage::Bikeindexvalue, 1);
    TabTo("Purchasebikenow");
    Tap(Key::Return);
    ASSERT_TRUE(Shown(page.Confirmpopup));
    TabTo(c.answer);
    Tap(Key::Return);
    EXPECT_FALSE(Shown(page.Confirmpopup));
    EXPECT_EQ(Upgradepage::Isunlocked(1), c.bought);
    EXPECT_EQ(Focus(), c.focus);
    EXPECT_TRUE(FocusShown());
  }
}

TEST_F(SwapKeys, TheSoundSwitchKeepsTheFocusEachTimeReturnFlipsIt) {
  Load();
  Step();
  Menupage::Obj->ShowSettingsnow();
  Seconds(1.5);
  const bool was_mute = Settingspage::IsMute;
  // Works from either starting state. With sound on, the focus goes Soundoff, Soundon, Soundoff
  // over the two presses. There is no tabbing in between, so the second press works only if the
  // focus moved to the button that was swapped in.
  TabTo(was_mute ? "Soundon" : "Soundoff");
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    Tap(Key::Return);
    const bool mute = press == 1 ? !was_mute : was_mute;
    EXPECT_EQ(Settingspage::IsMute, mute);
    EXPECT_EQ(Focus(), mute ? "Soundon" : "Soundoff");
    EXPECT_TRUE(FocusShown());
  }
}

}  // namespace
}  // namespace ts::testing
