// SPDX-License-Identifier: MIT
// Scene loads: what goes, what stays, and when listeners hear of it.
#include <gtest/gtest.h>

#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace ts {
namespace {

// A race object that stores itself in a class-level handle, as the game's single-instance
// objects do, next to a plain static counter.
class Racething : public Component {
 public:
  // A handle and not a pointer, so that it reads not live once a load has removed the object.
  static Handle<Racething> Obj;
  // Counts Start calls, not Awake, so it rises only once a frame has run after a load.
  static int Startedraces;
  void Awake() override { Obj = this; }
  void Start() override { ++Startedraces; }
};
Handle<Racething> Racething::Obj;
int Racething::Startedraces = 0;

class ScenesTest : public ::testing::Test {
 protected:
  ScenesTest() {
    // Statics outlast a single test, so each test begins by putting them back.
    Racething::Obj.Reset();
    Racething::Startedraces = 0;
    // A scene is a number, a name and a builder that creates its objects; tests load it by either
    // the number or the name.
    SceneManager::Register(1, "Menu", [] { CreateObject("menuroot"); });
    SceneManager::Register(2, "Ingame", [] {
      GameObject* root = CreateObject("race");
      CreateObject("bike", &root->transform())->AddComponent<Racething>();
    });
  }
  engine::TestContext ctx;
};

TEST_F(ScenesTest, TheTimeSinceALoadStartsAtEachLoad) {
  ctx.StepSeconds(2);
  SceneManager::LoadScene("Ingame");  // during no frame: at once, at the clock's 2 s
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0, 1e-9);
  ctx.StepSeconds(1.5);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.5, 1e-6);
  // The overall clock runs on through the load, 2 + 1.5 = 3.5 s, while the time since the load
  // starts again from 0.
  EXPECT_NEAR(Time::time(), 3.5, 1e-6);
  SceneManager::LoadScene("Menu");
  ctx.StepSeconds(0.5);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5, 1e-6);
}

TEST_F(ScenesTest, LoadingReplacesObjectsButKeepsStaticsAndKeptObjects) {
  GameObject* keeper = CreateObject("AdManager");
  DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("Ingame");
  // Start needs a frame after the load, which is why the count below is 1 by then.
  ctx.StepFrames(2);
  ASSERT_TRUE(Racething::Obj.IsLive());
  // A second handle to the first race's object, separate from the class-level one that the next
  // race's Awake fills again.
  Handle<Racething> old = Racething::Obj;
  EXPECT_EQ(SceneManager::activeSceneName(), "Ingame");
  EXPECT_EQ(Racething::Startedraces, 1);

  SceneManager::LoadScene(1);  // during no frame: at once
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_FALSE(Racething::Obj.IsLive()) << "a handle left from the earlier scene reads not live";
  EXPECT_FALSE(old.IsLive());
  EXPECT_EQ(Racething::Startedraces, 1) << "class-level values are untouched by loads";
  EXPECT_EQ(FindObject("race"), nullptr);
  EXPECT_NE(FindObject("menuroot"), nullptr);
  EXPECT_TRUE(Handle<GameObject>(keeper).IsLive());

  SceneManager::LoadScene("Ingame");
  ctx.StepFrames(1);
  EXPECT_TRUE(Racething::Obj.IsLive());
  // The 1 kept from the first race plus one Start in the new one.
  EXPECT_EQ(Racething::Startedraces, 2);
  EXPECT_TRUE(Handle<GameObject>(keeper).IsLive());
}

TEST_F(ScenesTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
  class Leaver : public Component {
   public:
    void Update() override {
      // The load has to wait for the end of the frame: swapping scenes here would destroy this
      // component while its Update still writes to its fields.
      if (!asked) SceneManager::LoadScene("Menu");
      asked = true;
      still_here_after_request = FindObject("race") != nullptr;
    }
    bool asked = false;
    bool still_here_after_request = false;
  };
  SceneManager::LoadScene("Ingame");
  // The scene was loaded outside a frame, so its objects can be found straight away.
  Leaver* l = FindObject("race")->AddComponent<Leaver>();
  ctx.StepFrames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  (void)l;  // destroyed with the race scene
}

TEST_F(ScenesTest, BackgroundLoadReportsProgressThenNotifies) {
  std::vector<std::string> heard;
  bool race_existed_when_heard = false;
  SceneManager::AddSceneLoaded([&](const std::string& name, int number) {
    heard.push_back(name + "#" + std::to_string(number));
    // Read inside the callback, so it shows that the new objects were already awake when the
    // listener was told.
    race_existed_when_heard = Racething::Obj.IsLive();
  });
  auto load = SceneManager::LoadSceneAsync("Ingame");
  ASSERT_NE(load, nullptr);
  // Below any possible progress, so the first comparison passes; after that the value may stand
  // still but not fall.
  double last = -1;
  int frames = 0;
  // The frame limit ends the loop if the load never completes, and the check below then fails
  // instead of hanging.
  while (!load->isDone() && frames < 100) {
    EXPECT_GE(load->progress(), last);
    last = load->progress();
    ctx.StepFrames(1);
    ++frames;
  }
  EXPECT_TRUE(load->isDone());
  EXPECT_GT(frames, 1) << "a background load takes more than one frame";
  EXPECT_DOUBLE_EQ(load->progress(), 1.0);
  // One notice for the load, carrying both name and number.
  EXPECT_EQ(heard, (std::vector<std::string>{"Ingame#2"}));
  EXPECT_TRUE(race_existed_when_heard);
  EXPECT_EQ(Racething::Startedraces, 0) << "listeners run before the new objects' Start";
}

// A scene in three steps: one ahead of the swap per frame, one at the swap.
class StepsTest : public ScenesTest {
 protected:
  // The base constructor has already registered a one-builder "Ingame" under number 2; registering
  // the same number and name here puts the steps in its place.
  StepsTest() {
    std::vector<SceneStep> steps;
    // The flag true keeps this step for the swap in a background load, although it is listed
    // first. The steps marked false are built ahead.
    steps.push_back({[this] { order.push_back("look"); }, true});
    steps.push_back({[this] {
                       order.push_back("road");
                       CreateObject("road");
                     },
                     false});
    steps.push_back({[this] {
                       order.push_back("bike");
                       CreateObject("bike")->AddComponent<Racething>();
                       // These searches run from inside a step, where both the scene on screen and
                       // the staged objects can be found.
                       menu_there_at_bike = FindObject("menuroot") != nullptr;
                       road_found_at_bike = FindObject("road") != nullptr;
                     },
                     false});
    SceneManager::RegisterSteps(2, "Ingame", std::move(steps));
  }
  std::vector<std::string> order;
  bool menu_there_at_bike = false, road_found_at_bike = false;
};

TEST_F(StepsTest, AForegroundLoadRunsEveryStepInOrder) {
  SceneManager::LoadScene("Ingame");
  // A foreground load keeps the listed order and the flag makes no difference.
  EXPECT_EQ(order, (std::vector<std::string>{"look", "road", "bike"}));
  ctx.StepFrames(1);
  EXPECT_EQ(Racething::Startedraces, 1);
}

TEST_F(StepsTest, ABackgroundLoadBuildsAStepAFrameOutOfSightOfTheSceneOnScreen) {
  SceneManager::LoadScene("Menu");
  auto load = SceneManager::LoadSceneAsync("Ingame");
  ctx.StepFrames(1);
  // One frame runs one step, and "look" is passed over because it waits for the swap.
  EXPECT_EQ(order, (std::vector<std::string>{"road"}));
  // The same search that finds the road inside a step finds nothing outside one until the swap.
  EXPECT_EQ(FindObject("road"), nullptr) << "the menu does not see the staged scene";
  ctx.StepFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"road", "bike"}));
  EXPECT_TRUE(menu_there_at_bike);
  EXPECT_TRUE(road_found_at_bike) << "a step sees what the earlier steps made";
  // Awake would set Obj, so a handle that is still empty shows that waking is put off until the
  // swap.
  EXPECT_FALSE(Racething::Obj.IsLive()) << "nothing staged is woken";
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_NE(FindObject("menuroot"), nullptr);
  EXPECT_LT(load->progress(), 1.0);
  int frames = 0;
  while (!load->isDone() && frames++ < 20) ctx.StepFrames(1);
  ASSERT_TRUE(load->isDone());
  // "look" comes last here, against its place in the list, because it ran at the swap.
  EXPECT_EQ(order, (std::vector<std::string>{"road", "bike", "look"}));
  EXPECT_EQ(FindObject("menuroot"), nullptr);
  EXPECT_NE(FindObject("road"), nullptr);
  EXPECT_TRUE(Racething::Obj.IsLive());
  ctx.StepFrames(1);
  EXPECT_EQ(Racething::Startedraces, 1);
  // The staged objects belong to the race now: the next load takes them away.
  SceneManager::LoadScene("Menu");
  EXPECT_EQ(FindObject("road"), nullptr);
}

TEST_F(StepsTest, AForegroundLoadDuringABackgroundOneDiscardsWhatWasStaged) {
  SceneManager::LoadScene("Menu");
  auto load = SceneManager::LoadSceneAsync("Ingame");
  // Two frames stage both the road and the bike but do not reach the swap, so there is something
  // to discard.
  ctx.StepFrames(2);
  SceneManager::LoadScene("Menu");
  ctx.StepFrames(1);
  int frames = 0;
  while (!load->isDone() && frames++ < 20) ctx.StepFrames(1);
  // The background load is not cancelled by the foreground one; it starts over and still
  // completes.
  ASSERT_TRUE(load->isDone());
  int roads = 0;
  // Goes through all the world's objects, because FindObject gives a single match and would not
  // show a second road left from the discarded staging.
  for (GameObject* o : ctx.world().Objects()) roads += o->name() == "road";
  EXPECT_EQ(roads, 1) << "staged again from the start, once";
}

TEST_F(ScenesTest, UnknownSceneChangesNothing) {
  // Gives the failed loads an active scene that they must leave alone.
  SceneManager::LoadScene("Menu");
  engine::LogCapture capture;
  // An unknown name gives false and an error naming it; an unknown number in a background load
  // gives null.
  EXPECT_FALSE(SceneManager::LoadScene("Garage"));
  EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Garage"));
}

}  // namespace
}  // namespace ts
