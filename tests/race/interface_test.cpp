// SPDX-License-Identifier: MIT
// The race interface: countdown and help card, control sets, score pop-ups, pause, the resume
// offer running out, the night look and the desktop keys.
#include "race_fixture.h"

#include <fmt/format.h>

#include "engine/ui/layout.h"
#include "enemies/helicoptercontroller.h"
#include "platform/playersettings.h"
#include "platform/render.h"

namespace ts::testing {
namespace {

// Tests of the start-up begin with Load(), which leaves the countdown still to run; those about
// riding begin with Ride(), after which the controls are already up.
class Interface : public RaceTest {
 protected:
  // An empty handle counts as hidden, so a false result does not prove that the object exists.
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
  bool Shown(const Handle<Button>& b) { return b && b->gameObject().activeSelf(); }
  // A full tap takes two frames, one with the key down and one after its release. The parameter is
  // spelled ts::Key because this method hides the enum's plain name; Key::C still finds the enum,
  // since only types and namespaces are looked up before "::".
  void Key(ts::Key k) {
    ctx_.engine().input().Press(k);
    Step(1);
    ctx_.engine().input().Release(k);
    Step(1);
  }
};

TEST_F(Interface, TheCountdownShowsFourPicturesThenStartsTheRace) {
  Load();
  EXPECT_EQ(UIcontrol::Nooftimesintogame, 1);
  EXPECT_FALSE(Shown(ui().Countdownset));
  EXPECT_FALSE(Shown(ui().Ingamecontrols));
  const Sprite* expect[] = {&ui().Count3, &ui().Count2, &ui().Count1, &ui().Countgo};
  for (int i = 0; i < 4; ++i) {
    // The extra 0.05 s puts each check just past a whole second: 1.05, 2.05, 3.05 and 4.05 s, then
    // 5.05 s for the start itself.
    Seconds(i == 0 ? 1.05 : 1.0);
    EXPECT_TRUE(Shown(ui().Countdownset)) << i;
    EXPECT_TRUE(ui().Countdownimg->sprite == *expect[i]) << i;
    EXPECT_TRUE(Gamecontrol::Intronow);
  }
  Seconds(1.0);
  EXPECT_TRUE(Shown(ui().Ingamecontrols));
  EXPECT_FALSE(Gamecontrol::Intronow);
  EXPECT_FALSE(Shown(ui().HelpObj));
  Seconds(1.0);
  EXPECT_FALSE(Shown(ui().Countdownset));  // it hides itself after "GO"
}

TEST_F(Interface, TheFirstRaceWaitsOnTheHelpCard) {
  Load(/*help_seen=*/false);
  // With the help already seen the race would be running by now, as the countdown test finds at
  // 5.05 s. Here the intro holds, and the card is still to come, by 5.7 s.
  Seconds(5.2);
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_FALSE(Shown(ui().HelpObj));
  // The flag is stored before the card appears, not when OK is pressed.
  EXPECT_EQ(PlayerPrefs::GetInt("IsHelpShown"), 1);
  Seconds(0.5);
  EXPECT_TRUE(Shown(ui().HelpObj));
  Seconds(10);
  EXPECT_TRUE(Gamecontrol::Intronow);  // no start without OK
  // No frame runs between the click and the checks, so OK itself must both close the card and end
  // the intro.
  ui().HelpOkClik();
  EXPECT_FALSE(Shown(ui().HelpObj));
  EXPECT_FALSE(Gamecontrol::Intronow);
}

// On the first race the help card waits for OK over a live interface: it must leave the
// buttons, the booster gauge and the camera hint in sight, whatever the screen's shape, and the
// hint is drawn behind it.
TEST_F(Interface, TheHelpCardLeavesTheControlsGaugeAndHintInSight) {
  Load(/*help_seen=*/false);
  Seconds(5.8);
  // A touch player: the driving buttons show too.
  ctx_.engine().input().finger_down = true;
  Step(1);
  ASSERT_TRUE(Shown(ui().HelpObj));
  ASSERT_TRUE(Shown(ui().Camerahelpobj));
  Canvas* canvas = ui().HelpObj->GetComponentInParent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  const GameObject* gauge = &ui().Boosterfillimg->transform().parent()->gameObject();
  for (bool tilt : {true, false}) {
    if (tilt)
      ui().Showarrowcontrol();
    else
      ui().ShowTitlcontrol();
    for (auto [w, h] :
         {std::pair{1280, 720}, {1920, 1080}, {800, 450}, {800, 600}, {1024, 768}, {2560, 1080}}) {
      const engine::ui::CanvasLayout l = engine::ui::LayoutCanvas(*canvas, w, h);
      auto box = [&](const GameObject* o) {
        const engine::ui::Node* n = l.Find(o);
        EXPECT_NE(n, nullptr) << o->name();
        const auto c = n->Corners();
        return engine::ui::Rect::FromPoints(c.data(), 4);
      };
      const engine::ui::Rect card = box(ui().HelpObj.Get());
      std::vector<const GameObject*> keep_clear = {gauge, ui().Camerahelpobj.Get()};
      for (const engine::ui::Node& n : l.nodes)
        if (n.object && n.object->activeInHierarchy() && n.object->GetComponent<Button>() &&
            !n.object->transform().IsChildOf(ui().HelpObj->transform()))
          keep_clear.push_back(n.object);
      ASSERT_GT(keep_clear.size(), 6u);
      for (const GameObject* o : keep_clear) {
        const engine::ui::Rect r = box(o).Intersect(card);
        EXPECT_TRUE(r.w <= 0 || r.h <= 0)
            << o->name() << " under the card at " << w << "x" << h << (tilt ? " tilt" : " arrows");
      }
      EXPECT_LT(l.IndexOf(ui().Camerahelpobj.Get()), l.IndexOf(ui().HelpObj.Get()));
    }
  }
}

TEST_F(Interface, PausingStopsTheCountdownAndTheRace) {
  Load();
  // At 2.5 s the second picture is up. The ten paused seconds must not count: the 2.7 s after
  // resuming bring the countdown to 5.2 s, just past the start.
  Seconds(2.5);
  ui().Showpauseset();
  EXPECT_TRUE(Shown(ui().Pauseset));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  Seconds(10);
  EXPECT_TRUE(Gamecontrol::Intronow);
  EXPECT_TRUE(ui().Countdownimg->sprite == ui().Count2);
  ui().Hidepauseset();
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
  Seconds(2.7);
  EXPECT_FALSE(Gamecontrol::Intronow);
  const double z = BikePos().z;
  ui().Showpauseset();
  Seconds(2);
  // Exact equality is meant: a paused bike may not creep at all. Half a second after resuming it
  // must have gained over 10 units.
  EXPECT_DOUBLE_EQ(BikePos().z, z);
  ui().Hidepauseset();
  Seconds(0.5);
  EXPECT_GT(BikePos().z, z + 10);
}

TEST_F(Interface, SteeringStartsInTiltAndTheSwitchesSwapTheSets) {
  Ride();
  EXPECT_TRUE(UIcontrol::IsTilt);
  EXPECT_TRUE(Shown(ui().Tiltcontrols));
  EXPECT_FALSE(Shown(ui().Arrowkeycontrols));
  // The button on show is the one for the other set, so it swaps places with its twin at each
  // switch.
  EXPECT_TRUE(Shown(ui().Arrowcontrolbutton));
  EXPECT_FALSE(Shown(ui().Tiltcontrolbutton));
  EXPECT_TRUE(Shown(ui().ShootBtnTilt));
  EXPECT_FALSE(Shown(ui().ShootBtnArrows));
  ui().ShowTitlcontrol();
  EXPECT_FALSE(UIcontrol::IsTilt);
  EXPECT_FALSE(Shown(ui().Tiltcontrols));
  EXPECT_TRUE(Shown(ui().Arrowkeycontrols));
  EXPECT_TRUE(Shown(ui().Tiltcontrolbutton));
  EXPECT_FALSE(Shown(ui().Arrowcontrolbutton));
  EXPECT_TRUE(Shown(ui().ShootBtnArrows));
  EXPECT_FALSE(Shown(ui().ShootBtnTilt));
  ui().Showarrowcontrol();
  EXPECT_TRUE(UIcontrol::IsTilt);
  EXPECT_TRUE(Shown(ui().Tiltcontrols));
  EXPECT_TRUE(Shown(ui().ShootBtnTilt));
}

// A PC player rides by keys or pad with nothing over the road; the first touch brings the
// driving buttons, a key or pad press takes them away again, and the settings can pin them.
TEST_F(Interface, TheDrivingButtonsShowOnlyWhileThePlayerDrivesByTouch) {
  Ride();
  GameObject* pause = &ui().Ingamecontrols->transform().Find("Pause")->gameObject();
  auto touch = [&] { return ui().Touchcontrols->activeInHierarchy(); };
  EXPECT_FALSE(touch());
  EXPECT_FALSE(ui().ShootBtnTilt->gameObject().activeInHierarchy());
  EXPECT_TRUE(pause->activeInHierarchy()) << "pause and the views stay for the mouse";
  engine::InputState& in = ctx_.engine().input();
  in.finger_down = true;
  Step(1);
  EXPECT_TRUE(touch());
  EXPECT_TRUE(ui().ShootBtnTilt->gameObject().activeInHierarchy());
  Key(ts::Key::W);
  EXPECT_FALSE(touch());
  in.finger_down = true;
  Step(1);
  ASSERT_TRUE(touch());
  in.jump = in.jump_down = true;  // a pad's A
  Step(1);
  in.jump = false;
  EXPECT_FALSE(touch());
  // Pinned by the settings, they stay whatever is pressed.
  PlayerSettings::Values v = PlayerSettings::Get();
  v.touch_buttons = true;
  PlayerSettings::Set(v);
  Key(ts::Key::S);
  EXPECT_TRUE(touch());
}

// A helicopter out of the chase camera's picture gets a marker at the screen's edge, pointing
// its way; well inside the picture it needs none.
TEST_F(Interface, AHelicopterOutOfSightIsMarkedAtTheScreensEdge) {
  Ride();
  GameObject* heli = CreateObject("PoliceHelicopter");
  heli->AddComponent<HelicopterController>()->SetEnabled(false);  // held where the test puts it
  GameManager::Instance->AIList.emplace_back(heli);
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vec3 ahead = BikePos() + Vec3{0, 2, 40};
  heli->transform().SetPosition(ahead);
  Step(1);
  ASSERT_GT(cam->WorldToViewportPoint(ahead).z, 0);
  EXPECT_FALSE(ui().Threatmarker->activeSelf()) << "in sight";
  // High up and off to the right: the marker sits on the right, below the top rows.
  heli->transform().SetPosition(BikePos() + Vec3{60, 40, 30});
  Step(1);
  ASSERT_TRUE(ui().Threatmarker->activeSelf());
  const Widget* w = ui().Threatmarker->GetComponent<Widget>();
  EXPECT_GT(w->anchorMin.x, 0.9);
  EXPECT_LE(w->anchorMin.y, 0.7);
  const double turn = ui().Threatarrow->transform().localEulerAngles().z;
  EXPECT_TRUE(turn > 270 || turn < 90) << "points up and right, not down: " << turn;
  // Shot down, it needs no marker.
  heli->GetComponent<HelicopterController>()->IsCrashed = true;
  Step(1);
  EXPECT_FALSE(ui().Threatmarker->activeSelf());
}

// The marker follows a helicopter carried under a listed rider's object, and none that no
// listed rider carries.
TEST_F(Interface, TheMarkerFindsAHelicopterUnderAListedRiderOnly) {
  Ride();
  GameObject* stray = CreateObject("StrayHelicopter");
  stray->AddComponent<HelicopterController>()->SetEnabled(false);
  stray->transform().SetPosition(BikePos() + Vec3{60, 40, 30});
  GameObject* rider = CreateObject("Carrier");
  GameManager::Instance->AIList.emplace_back(rider);
  Step(1);
  EXPECT_FALSE(ui().Threatmarker->activeSelf()) << "the stray helicopter is nobody's";
  GameObject* carried = CreateObject("CarriedHelicopter");
  carried->transform().SetParent(&CreateObject("Hold")->transform());
  carried->transform().parent()->SetParent(&rider->transform());
  carried->AddComponent<HelicopterController>()->SetEnabled(false);
  carried->transform().SetPosition(BikePos() + Vec3{-60, 40, 30});
  Step(1);
  ASSERT_TRUE(ui().Threatmarker->activeSelf());
  EXPECT_LT(ui().Threatmarker->GetComponent<Widget>()->anchorMin.x, 0.1) << "on the left";
  Destroy(carried);
  Step(1);
  EXPECT_FALSE(ui().Threatmarker->activeSelf()) << "a destroyed helicopter is not looked for";
}

// At night the player's rider stands out from the dark road: a lighter suit than the enemies'
// dark one, lit a little from within.
TEST_F(Interface, ThePlayersRiderReadsAgainstTheNightRoad) {
  Menupage::Nightmode = true;
  Load();
  Transform* rider = bike().transform().Find("Rider");
  if (!rider)
    for (MeshRenderer* r : bike().gameObject().GetComponentsInChildren<MeshRenderer>(true))
      if (r->gameObject().name() == "Rider") rider = &r->transform();
  ASSERT_NE(rider, nullptr);
  const Material& suit = *rider->gameObject().GetComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_GT(RelativeLuminance(suit.color), 0.1);
  EXPECT_GT(RelativeLuminance(suit.emission), 0.01);
  Menupage::Nightmode = false;
}

// The readouts a keyboard player rides by: the real health and the gun by name.
TEST_F(Interface, TheReadoutsShowHealthAndTheGun) {
  Ride();
  EXPECT_DOUBLE_EQ(ui().Healthfillimg->fillAmount, 1);
  bike().DecreasePlayerHealth(30);
  Step(1);
  EXPECT_NEAR(ui().Healthfillimg->fillAmount, 0.7, 1e-6);
  EXPECT_EQ(ui().Weaponnametext->text, "Vulcan");
  EXPECT_TRUE(ui().Weaponnametext->gameObject().activeInHierarchy());
}

TEST_F(Interface, TheArrowChoiceCarriesIntoTheNextRace) {
  Ride();
  ui().ShowTitlcontrol();
  // The race is left through its results page and the menu, so the choice has to outlive the
  // interface that made it.
  ui().Nextbuttonclicked();
  NextRaceThroughMenu();
  Step(1);
  EXPECT_FALSE(UIcontrol::IsTilt);
  EXPECT_TRUE(Shown(ui().Arrowkeycontrols));
  EXPECT_FALSE(Shown(ui().Tiltcontrols));
}

TEST_F(Interface, ScorePopUpsAndExclamations) {
  Ride();
  for (int score = 3; score <= 9; ++score) {
    // Hiding every text frees the first one again, so each score is expected in Scoretexts[0]. The
    // exclamation is hidden too, or the one from 7 would still be up at 8.
    for (auto& t : ui().Scoretexts) t->gameObject().SetActive(false);
    ui().Experttextobj->SetActive(false);
    ui().ShowScoretext(score);
    EXPECT_TRUE(ui().Scoretexts[0]->gameObject().activeSelf());
    EXPECT_EQ(ui().Scoretexts[0]->text, fmt::format("+{}", score));
    EXPECT_EQ(Shown(ui().Experttextobj), score >= 7) << score;
    if (score >= 7) {
      const auto& all = ui().Exclamatorytexts;
      EXPECT_NE(std::find(all.begin(), all.end(), ui().Experttext->text), all.end());
    }
  }
}

TEST_F(Interface, WithEveryPopUpBusyABigScoreStillExclaims) {
  Ride();
  // One call per text with no frame in between, so none has time to hide and all are busy when the
  // 8 arrives.
  for (std::size_t i = 0; i < ui().Scoretexts.size(); ++i) ui().ShowScoretext(3);
  std::vector<std::string> before;
  for (auto& t : ui().Scoretexts) before.push_back(t->text);
  ui().ShowScoretext(8);
  // The big score finds no free text and must not overwrite a "+3"; only the exclamation shows it.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ui().Scoretexts[i]->text, before[i]);
  EXPECT_TRUE(Shown(ui().Experttextobj));
  Seconds(2);
  for (auto& t : ui().Scoretexts) EXPECT_FALSE(t->gameObject().activeSelf());  // they hide
  EXPECT_FALSE(Shown(ui().Experttextobj));
}

TEST_F(Interface, TheResumeOfferRunsOutIntoTheResults) {
  Ride();
  Gamecontrol::Collectedcoins = 12;
  bike().DecreasePlayerHealth(100);
  Seconds(4.05);
  ASSERT_TRUE(Shown(ui().Resumpageset));
  // Cleared so that the check at the end proves the offer's running out sets it.
  ui().Challengefailed = false;
  // The offer lasts 5 s, so about half the ring is left here. The paused 3 s do not count; 2.4 s
  // more make about 4.95 s, still open, and the last 0.2 s pass the end.
  Seconds(2.5);
  EXPECT_NEAR(ui().Resumeimage->fillAmount, 0.5, 0.02);
  ui().Showpauseset();  // the ring waits while paused
  Seconds(3);
  EXPECT_NEAR(ui().Resumeimage->fillAmount, 0.5, 0.02);
  ui().Hidepauseset();
  Seconds(2.4);
  EXPECT_TRUE(Shown(ui().Resumpageset));
  Seconds(0.2);
  EXPECT_FALSE(Shown(ui().Resumpageset));
  EXPECT_TRUE(Shown(ui().Levelcompleteset));
  EXPECT_TRUE(ui().Challengefailed);
  EXPECT_EQ(Upgradepage::CheckCash(), 12);
}

TEST_F(Interface, TheNightLook) {
  // Must be set before Load(), since the look is checked straight after it with no further frames.
  Menupage::Nightmode = true;
  Load();
  EXPECT_EQ(RenderSettings::ambientLight(), ui().Nightcolor);
  EXPECT_EQ(RenderSettings::fogColor(), ui().Nightfogcolor);
  EXPECT_EQ(RenderSettings::skybox(), ui().Nightskybox);
  EXPECT_EQ(ui().Directionlightref->color, ui().Directionlightcolor);
  EXPECT_TRUE(bike().Sportlightobj->gameObject().activeSelf());
}

TEST_F(Interface, TheDayLookKeepsTheHeadlightOff) {
  Load();
  EXPECT_NE(RenderSettings::ambientLight(), ui().Nightcolor);
  EXPECT_FALSE(bike().Sportlightobj->gameObject().activeSelf());
}

TEST_F(Interface, MusicPlaysQuietlyInTheRace) {
  Load();
  AudioSource* music = ui().Playbgaudiosource.Get();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  EXPECT_DOUBLE_EQ(music->volume(), 0.25);
  EXPECT_EQ(music->clip()->name(), "music_race");
}

TEST_F(Interface, DesktopKeysDriveTheSameHandlers) {
  Ride();
  // Pressed and released by hand rather than through Key(), because the lean has to be checked
  // while the key is still down.
  ctx_.engine().input().Press(Key::A);
  Step(1);
  EXPECT_TRUE(Gamecontrol::Leftlean);
  ctx_.engine().input().Release(Key::A);
  Step(1);
  EXPECT_FALSE(Gamecontrol::Leftlean);
  // No key is held at this point: the bike accelerates by itself.
  EXPECT_TRUE(Gamecontrol::Accel);
  ctx_.engine().input().Press(Key::S);
  Step(1);
  EXPECT_TRUE(Gamecontrol::Deaccel);
  ctx_.engine().input().Release(Key::S);
  Step(1);
  EXPECT_FALSE(Gamecontrol::Deaccel);
  ctx_.engine().input().Press(Key::LeftShift);
  Step(1);
  EXPECT_TRUE(Gamecontrol::Boosterclicked);
  ctx_.engine().input().Release(Key::LeftShift);
  Step(1);
  Key(Key::C);
  EXPECT_EQ(cam().Camviewvalue, 2);
  Key(Key::P);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  // Keys must still be handled with the time scale at 0, or the pause could not be left from the
  // keyboard.
  Key(Key::Escape);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
}

// V is the rider's own view and back: to the chase view the player left, not always the first.
TEST_F(Interface, TheRiderViewKeyTogglesBackToTheChaseViewItLeft) {
  Ride();
  ASSERT_EQ(cam().Camviewvalue, 1);
  Key(Key::V);
  EXPECT_EQ(cam().Camviewvalue, 3);
  Key(Key::V);
  EXPECT_EQ(cam().Camviewvalue, 1);
  EXPECT_EQ(cam().transform().parent(), nullptr) << "still riding on the bike's anchor";
  Key(Key::C);
  ASSERT_EQ(cam().Camviewvalue, 2);
  Key(Key::V);
  EXPECT_EQ(cam().Camviewvalue, 3);
  Key(Key::V);
  EXPECT_EQ(cam().Camviewvalue, 2);
}

// The help card and the camera hint name the keys as the player has them bound, pad buttons by
// the pad's own names, and say what the keys do (no tilting on a desktop).
TEST_F(Interface, TheHelpCardAndHintsNameTheKeysAsBound) {
  Load(/*help_seen=*/false);
  Seconds(5.8);
  ASSERT_TRUE(Shown(ui().HelpObj));
  ASSERT_TRUE(ui().Helpbodytext);
  const std::string card = ui().Helpbodytext->text;
  EXPECT_NE(card.find("Fire: Space  (A)"), std::string::npos) << card;
  EXPECT_NE(card.find("Shift"), std::string::npos) << card;
  EXPECT_NE(card.find("Weapon: Left / Right"), std::string::npos) << card;
  EXPECT_NE(card.find("Rider view: V"), std::string::npos) << card;
  EXPECT_NE(card.find("Drift: Q / E"), std::string::npos) << card;
  EXPECT_EQ(card.find("Tilt"), std::string::npos) << card;
  EXPECT_EQ(card.find("LeftShift"), std::string::npos) << "key names as their caps read";
  EXPECT_EQ(ui().Camerahinttext->text, "Try another view (C / Y)");
  PlayerSettings::BindKey("Fire", Key::J);
  PlayerSettings::BindKey("Camera", Key::K);
  ui().HelpOkClik();
  ui().ShowHelp();
  EXPECT_NE(ui().Helpbodytext->text.find("Fire: J  (A)"), std::string::npos)
      << ui().Helpbodytext->text;
  EXPECT_NE(ui().Helpbodytext->text.find("Camera: K  (Y)"), std::string::npos)
      << ui().Helpbodytext->text;
}

TEST_F(Interface, LookingAwayPausesTheRaceUnlessTheSettingIsOff) {
  Ride();
  ctx_.engine().input().away = true;  // the window lost the focus, or the pad in use went
  Step(1);
  EXPECT_TRUE(Shown(ui().Pauseset));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
  // Looking away again leaves the pause as it is.
  ctx_.engine().input().away = true;
  Step(1);
  EXPECT_TRUE(Shown(ui().Pauseset));
  ui().Hidepauseset();
  PlayerSettings::Values v = PlayerSettings::Get();
  v.autopause = false;
  PlayerSettings::Set(v);
  ctx_.engine().input().away = true;
  Step(1);
  EXPECT_FALSE(Shown(ui().Pauseset));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

class MissingBike : public RaceTest {
 protected:
  bool Shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(MissingBike, ARaceWithoutItsBikeTemplateRunsWithoutOne) {
  // The template's number is the index plus one, so 40 asks for NewCar41.
  Upgradepage::Bikeindexvalue = 40;  // no "NewCars/NewCar41"
  // Both messages are announced before Load(), which is what provokes them.
  ExpectError("no resource named 'NewCars/NewCar41'");
  ExpectError("no bike template NewCars/NewCar41");
  Load();
  EXPECT_FALSE(Gamecontrol::Obj.IsLive());
  // Long enough for the countdown, about 5 s, to finish and bring up the controls without a bike.
  Seconds(6);
  EXPECT_TRUE(Shown(UIcontrol::Obj->Ingamecontrols));
  UIcontrol::Obj->Homeclicked();
  EXPECT_TRUE(Shown(UIcontrol::Obj->Levelcompleteset));
}

}  // namespace
}  // namespace ts::testing
