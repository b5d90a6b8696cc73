// SPDX-License-Identifier: MIT
// Ending a race and starting the next, driven as a player does: pointer presses and releases
// reach the buttons through the interface system at the start of a frame, and that frame's
// physics steps and the scene change at its end follow as they do in a window.
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "race_fixture.h"

namespace ts::testing {
namespace {

class RaceEnd : public RaceTest {
 protected:
  RaceEnd()
      : RaceTest(0.02, WithInterface()),
        screen_(*ctx_.engine().GetSystem<engine::ui::UiSystem>()) {
    in().window_width = 1280;
    in().window_height = 720;
  }

  engine::InputState& in() { return ctx_.engine().input(); }
  bool Shown(const Handle<GameObject>& o) { return o && o->activeInHierarchy(); }

  // A widget under one of the interface's pages, by its path there.
  GameObject& Part(const Handle<GameObject>& page, const char* path) {
    Transform* t = page->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Where the interface system puts a widget's centre on the screen this frame; only what is
  // shown is laid out.
  Vec2 At(const GameObject& o) {
    for (const engine::ui::CanvasLayout& l : screen_.Layout(in().window_width, in().window_height))
      if (const engine::ui::Node* n = l.Find(&o)) {
        const auto c = n->Corners();
        return l.CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
      }
    ADD_FAILURE() << "'" << o.name() << "' is not on the screen";
    return {-1, -1};
  }
  // Each is one frame with the event, as a window delivers it.
  void PointerDown(const GameObject& o) {
    in().pointer = At(o);
    in().pointer_down = in().pointer_held = true;
    Step();
  }
  void PointerUp() {
    in().pointer_up = true;
    in().pointer_held = false;
    Step();
  }
  void Tap(const GameObject& o) {
    PointerDown(o);
    PointerUp();
  }
  void KeyTap(ts::Key k) {
    in().Press(k);
    Step();
    in().Release(k);
    Step();
  }
  GameObject& PauseButton() { return Part(ui().Ingamecontrols, "Pause"); }
  GameObject& HomeButton() { return Part(ui().Pauseset, "Pausepanel/Home"); }
  GameObject& NextButton() { return Part(ui().Levelcompleteset, "Next"); }
  void PauseThenHome() {
    Tap(PauseButton());
    ASSERT_TRUE(Shown(ui().Pauseset));
    Tap(HomeButton());
    ASSERT_TRUE(Shown(ui().Levelcompleteset));
  }

  engine::ui::UiSystem& screen_;
};

TEST_F(RaceEnd, TheNextRaceStartsWithNoCoinsAndNoDistance) {
  Ride();
  Seconds(2);
  Gamecontrol::Collectedcoins = 9;
  PauseThenHome();
  ASSERT_GT(Gamecontrol::Travelleddistance, 10);
  // The click lands at the start of a frame that still runs its physics step; the old race's
  // scene goes only at the frame's end.
  Tap(NextButton());
  EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
  EXPECT_FLOAT_EQ(Gamecontrol::Travelleddistance, 0);
  NextRaceThroughMenu();
  EXPECT_FALSE(Gamecontrol::Gamestopnow);
  Seconds(2);  // into the next countdown
  EXPECT_EQ(UIcontrol::Nooftimesintogame, 2);
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_FLOAT_EQ(Gamecontrol::Travelleddistance, 0);
  EXPECT_EQ(ui().Ingamedistancetravelled->text, "0");
  EXPECT_FALSE(Shown(ui().Levelcompleteset));
  Seconds(3.5);  // riding again, from its own start line
  EXPECT_FALSE(Gamecontrol::Intronow);
  EXPECT_GT(Gamecontrol::Travelleddistance, 0);
  EXPECT_LT(Gamecontrol::Travelleddistance, 10);
  EXPECT_EQ(Upgradepage::CheckCash(), 9);
}

// Home during the countdown, whether or not this is the installation's first race: the countdown
// ends with the race, so no controls, help card or engine sound come over the results.
TEST_F(RaceEnd, HomeDuringTheCountdownEndsTheCountdown) {
  for (bool help_seen : {true, false}) {
    SCOPED_TRACE(help_seen ? "a later race" : "the first race");
    PlayerPrefs::SetInt("IsHelpShown", 0);
    Load(help_seen);
    Seconds(2.5);    // the countdown shows 2
    KeyTap(Key::P);  // the race buttons are not up yet: the key (or a phone's back) pauses
    ASSERT_TRUE(Shown(ui().Pauseset));
    Tap(HomeButton());
    ASSERT_TRUE(Shown(ui().Levelcompleteset));
    Seconds(6);
    EXPECT_TRUE(Shown(ui().Levelcompleteset));
    EXPECT_FALSE(Shown(ui().Ingamecontrols));
    EXPECT_FALSE(Shown(ui().HelpObj));
    EXPECT_TRUE(Gamecontrol::Intronow);  // Startnow never ran
    EXPECT_FALSE(bike().Bikesound->isPlaying());
    // The help card was never shown, so the next race still shows it.
    EXPECT_EQ(PlayerPrefs::GetInt("IsHelpShown", 0), help_seen ? 1 : 0);
  }
}

TEST_F(RaceEnd, AResumeWaitingWhenTheResultsShowNeverRuns) {
  Ride();
  bike().DecreasePlayerHealth(100);
  Seconds(4.5);  // crashed, stopped, and the resume offer is up with the race buttons
  ASSERT_TRUE(Shown(ui().Resumpageset));
  ui().OnResumeVideo(true);  // the video was watched: the bike resumes 5 s from now
  Seconds(1);
  PauseThenHome();
  const Vec3 at = BikePos();
  Seconds(7);
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_TRUE(bike().IsCrashed);
  EXPECT_NEAR((BikePos() - at).Length(), 0, 1e-9);
  EXPECT_TRUE(Shown(ui().Levelcompleteset));
  EXPECT_FALSE(Shown(ui().Ingamecontrols));
  EXPECT_FALSE(bike().Bikesound->isPlaying());
  // A video that finishes only now resumes nothing either.
  ui().OnResumeVideo(true);
  Seconds(6);
  EXPECT_TRUE(Gamecontrol::Gamestopnow);
  EXPECT_FALSE(Shown(ui().Resumpageset));
}

// The offer need not be sat out: Escape (a pad's Back) or NO THANKS ends it at once, as its
// ring running out would, and nothing behind it (the pause page) answers the key.
TEST_F(RaceEnd, TheBackKeyOrNoThanksEndsTheResumeOfferAtOnce) {
  for (bool by_key : {true, false}) {
    SCOPED_TRACE(by_key ? "Escape" : "NO THANKS");
    Ride();
    bike().DecreasePlayerHealth(100);
    Seconds(4.5);
    ASSERT_TRUE(Shown(ui().Resumpageset));
    if (by_key)
      KeyTap(Key::Escape);
    else
      Tap(Part(ui().Resumpageset, "Declineresume"));
    EXPECT_FALSE(Shown(ui().Resumpageset));
    EXPECT_TRUE(Shown(ui().Levelcompleteset));
    EXPECT_FALSE(Shown(ui().Pauseset));
    EXPECT_EQ(ui().outcome(), Raceoutcome::Lost);
    EXPECT_EQ(ui().results_pay_outs, 1);
    Seconds(6);  // the ring's end, had it run, changes nothing now
    EXPECT_EQ(ui().results_pay_outs, 1);
    EXPECT_FALSE(Shown(ui().Pauseset));
  }
}

TEST_F(RaceEnd, AnOfferStillToComeWhenTheResultsShowIsNotMade) {
  Ride();
  bike().DecreasePlayerHealth(100);
  Seconds(2.5);  // stopped; the offer comes 2 s later
  ASSERT_TRUE(Gamecontrol::Gamestopnow);
  ui().Showresultspage();  // as a mission's end reaching the results in between would
  Seconds(3);
  EXPECT_FALSE(Shown(ui().Resumpageset));
  EXPECT_TRUE(Shown(ui().Levelcompleteset));
}

// TRY AGAIN on a lost mission is that mission again, loaded behind the loading screen as the
// garage's play button loads a race, never the menu on the way.
TEST_F(RaceEnd, TryAgainOnALostMissionLoadsTheSameMissionAgain) {
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = 2;
  Ride();
  Seconds(1.5);
  const int kind = ui().Missiontype;
  PauseThenHome();
  ASSERT_EQ(ui().RetryRNextBtn->text, "TRY AGAIN");
  const UIcontrol* before = &ui();
  Tap(NextButton());
  EXPECT_TRUE(Shown(before->Loadingset));
  bool menu_seen = false;
  for (int i = 0; i < 300 && UIcontrol::Obj.Get() == before; ++i) {
    Step();
    menu_seen = menu_seen || SceneManager::activeSceneName() == content::kMenuSceneName;
  }
  ASSERT_NE(UIcontrol::Obj.Get(), before) << "the race did not load again";
  EXPECT_FALSE(menu_seen);
  EXPECT_EQ(SceneManager::activeSceneName(), content::kRaceSceneName);
  EXPECT_EQ(UIcontrol::Missionnumber, 2);
  Seconds(5.1 + 1.5);
  EXPECT_FALSE(Gamecontrol::Intronow);
  EXPECT_EQ(ui().Missiontype, kind) << "the same mission's objective";
  EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
}

// Arrow steering stays chosen for the next race, but not the steering it was doing: a fresh
// race with no input rides straight down the middle.
TEST_F(RaceEnd, ArrowSteeringLeavesNoSteerForTheNextRace) {
  Ride();
  in().finger_down = true;  // the first touch shows the driving buttons
  Step();
  Tap(Part(ui().Ingamecontrols, "Touchcontrols/Usearrows"));
  ASSERT_FALSE(UIcontrol::IsTilt);
  PointerDown(Part(ui().Arrowkeycontrols, "Left"));  // held
  Step(200);
  ASSERT_LT(Gamecontrol::Steerinput, -0.9);
  KeyTap(Key::P);
  Tap(HomeButton());  // the new press lets go of the arrow
  Tap(NextButton());
  NextRaceThroughMenu();
  EXPECT_FALSE(UIcontrol::IsTilt);
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, 0);
  Seconds(5.1 + 3);
  ASSERT_FALSE(Gamecontrol::Intronow);
  EXPECT_NEAR(BikePos().x, 0, 1e-9);
  EXPECT_FLOAT_EQ(Gamecontrol::Steerinput, 0);
}

}  // namespace
}  // namespace ts::testing
