// SPDX-License-Identifier: MIT
// Component lifecycle order, activation, finding components, messages and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"

namespace ts {
namespace {

// Records the steps the world runs on components and compares them with exact expected sequences.
// Recorder writes "object.step" entries through this pointer, which the fixture aims at its own
// log for the length of one test. A frame of 0.02 s holds one physics step, which makes the
// sequences predictable. The same fixture then covers activation, searches up and down the tree,
// messages, handles to destroyed objects and placement under parents.
std::vector<std::string>* g_log = nullptr;

// Records every lifecycle step with its object's name.
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int value = 0;

 private:
  void Note(const char* step) {
    // Reads the object's name at each step, so the object must still be intact while OnDestroy
    // runs.
    if (g_log) g_log->push_back(gameObject().name() + "." + step);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_log = &log; }
  // This body runs before the members are destroyed, and log goes before ctx because it is
  // declared after it. Clearing the pointer first keeps any step run while the world comes down
  // from writing to a dead vector.
  ~LifecycleTest() override { g_log = nullptr; }
  engine::TestContext ctx{1, nullptr, 0.02};  // one physics step per frame
  std::vector<std::string> log;
};

TEST_F(LifecycleTest, StepsRunInOrderOverAnObjectsLife) {
  GameObject* a = CreateObject("a");
  a->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent, before any frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  log.clear();
  ctx.StepFrames(2);
  // Start waits for the first frame and comes ahead of that frame's physics step; the second frame
  // has no Start.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                                           "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  log.clear();
  Destroy(a);
  // Both steps run inside Destroy itself, and the frame that follows adds nothing more.
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  log.clear();
  ctx.StepFrames(1);
  EXPECT_TRUE(log.empty());
}

// Each kind overrides one step only; the world stops calling the steps a kind leaves as they
// are, and must go on calling the one it overrides, also through a kind derived from it.
class OnlyFixed : public Component {
 public:
  // Unlike Recorder this does not check for null, so these three kinds need the fixture's log to
  // be in place.
  void FixedUpdate() override { g_log->push_back("fixed"); }
};
class OnlyUpdate : public Component {
 public:
  void Update() override { g_log->push_back("update"); }
};
class OnlyLate : public Component {
 public:
  void LateUpdate() override { g_log->push_back("late"); }
};
// Overrides nothing itself, so a check that looked only at the most derived class would wrongly
// leave it out.
class LateFromBase : public OnlyLate {};

TEST_F(LifecycleTest, AStepAKindOverridesRunsEveryFrameBesideKindsThatLeaveIt) {
  GameObject* a = CreateObject("a");
  // A plain component overrides no step and must add nothing to the log.
  a->AddComponent<Component>();
  a->AddComponent<OnlyLate>();
  a->AddComponent<OnlyUpdate>();
  a->AddComponent<LateFromBase>();
  a->AddComponent<OnlyFixed>();
  log.clear();
  // Entries are grouped by step, not by the order of adding: OnlyLate was added before OnlyUpdate
  // and OnlyFixed but reports after both. "late" appears twice, once for OnlyLate and once for
  // LateFromBase.
  const std::vector<std::string> frame{"fixed", "update", "late", "late"};
  for (int i = 0; i < 3; ++i) {
    ctx.StepFrames(1);
    EXPECT_EQ(log, frame) << "frame " << i;
    log.clear();
  }
}

TEST_F(LifecycleTest, BuildHoldsAwakeUntilFieldsAreSet) {
  // A resource builder sets fields after adding a component; Awake must see them.
  int seen = -1;
  class Reader : public Component {
   public:
    explicit Reader(int* out) : out_(out) {}
    // Copies the field out at the moment of waking; run inside AddComponent, it would copy 0.
    void Awake() override { *out_ = value; }
    int value = 0;
    int* out_;
  };
  ctx.engine().RegisterResource("Thing", [&] {
    GameObject* o = CreateObject("thing");
    // The assignment happens after AddComponent has returned, so Awake has to be held until the
    // builder is done for seen to become 42.
    o->AddComponent<Reader>(&seen)->value = 42;
    return o;
  });
  GameObject* made = Instantiate("Thing", {1, 2, 3}, Quat::Identity());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(made->transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(LifecycleTest, UnknownResourceLogsAnErrorAndYieldsNothing) {
  engine::LogCapture capture;
  EXPECT_EQ(Instantiate("NewCars/NewCar99"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "NewCars/NewCar99"));
}

TEST_F(LifecycleTest, StartRunsOnceEvenAcrossDeactivation) {
  GameObject* a = CreateObject("a");
  a->AddComponent<Recorder>();
  a->SetActive(false);  // before its first frame: no Start yet
  ctx.StepFrames(1);
  // Awake and OnEnable already ran on adding; only Start is held back, because the object was
  // inactive for the whole frame.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Start"), 0);
  a->SetActive(true);
  ctx.StepFrames(3);
  // Off and on again between two frames still runs OnDisable and OnEnable, but must not bring a
  // second Start.
  a->SetActive(false);
  a->SetActive(true);
  ctx.StepFrames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Awake"), 1);
  // One enable on adding and one for each of the two reactivations; the two disables match the two
  // SetActive(false) calls.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnEnable"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnDisable"), 2);
}

TEST_F(LifecycleTest, ActivityFollowsTheHierarchy) {
  GameObject* root = CreateObject("root");
  GameObject* child = CreateObject("child", &root->transform());
  GameObject* grandchild = CreateObject("grandchild", &child->transform());
  grandchild->AddComponent<Recorder>();
  child->SetActive(false);
  // Two levels are switched off so that turning the root back on is not enough: an object is
  // active only if it and all its ancestors are.
  root->SetActive(false);
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->activeSelf());
  root->SetActive(true);
  EXPECT_FALSE(grandchild->activeInHierarchy()) << "child is still inactive itself";
  child->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  // Moving under an inactive parent deactivates; moving out reactivates.
  GameObject* off = CreateObject("off");
  off->SetActive(false);
  // Drops the entries from the switching above, so that the log shows the effect of the two moves
  // alone.
  log.clear();
  grandchild->transform().SetParent(&off->transform());
  EXPECT_FALSE(grandchild->activeInHierarchy());
  grandchild->transform().SetParent(nullptr);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  // Changing parents gives one disable and one enable, with no second Awake.
  EXPECT_EQ(log, (std::vector<std::string>{"grandchild.OnDisable", "grandchild.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsItsStepsButStaysFindable) {
  GameObject* a = CreateObject("a");
  auto* r = a->AddComponent<Recorder>();
  ctx.StepFrames(1);
  r->SetEnabled(false);
  // Cleared after SetEnabled, so only what the next two frames run is looked at.
  log.clear();
  ctx.StepFrames(2);
  EXPECT_TRUE(log.empty());
  // Disabling a component does not hide it from GetComponent; below, an inactive object is left
  // out of a search by default.
  EXPECT_EQ(a->GetComponent<Recorder>(), r);
}

TEST_F(LifecycleTest, FindsComponentsOnChildrenAndParents) {
  GameObject* root = CreateObject("root");
  GameObject* mid = CreateObject("mid", &root->transform());
  GameObject* leaf = CreateObject("leaf", &mid->transform());
  auto* on_leaf = leaf->AddComponent<Recorder>();
  auto* on_root = root->AddComponent<Recorder>();
  // The leaf's component was added first, so the result depends on the place in the tree and not
  // on the order of adding.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), on_root) << "self comes first";
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), on_leaf);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), on_leaf);
  // mid has no Recorder, so the search climbs to the root; the line above shows that it starts at
  // the object itself.
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), on_root);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
  leaf->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
  // The argument makes the search include inactive objects, which it otherwise passes over.
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), on_leaf);
  // The path is relative to the root and leaves out the root's own name; a part that does not
  // match gives null.
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
  EXPECT_EQ(root->transform().Find("mid/nope"), nullptr);
}

// Answers a message by name; a sibling component without the handler is skipped.
class Spawnable : public Component {
 public:
  // Handlers are bound by name in the constructor, so they are in place as soon as the component
  // exists.
  Spawnable() {
    Bind("OnSpawned", [this] { ++spawned; });
    Bind("OnDespawned", [this] { ++despawned; });
  }
  int spawned = 0, despawned = 0;
};

TEST_F(LifecycleTest, BroadcastReachesObjectAndChildrenSkippingThoseWithoutHandler) {
  GameObject* shot = CreateObject("shot");
  GameObject* trail = CreateObject("trail", &shot->transform());
  GameObject* spark = CreateObject("spark", &trail->transform());
  auto* s1 = shot->AddComponent<Spawnable>();
  shot->AddComponent<Recorder>();  // no handler: skipped silently
  auto* s2 = spark->AddComponent<Spawnable>();
  GameObject* other = CreateObject("other");
  auto* s3 = other->AddComponent<Spawnable>();
  engine::LogCapture capture;
  shot->BroadcastMessage("OnSpawned");
  EXPECT_EQ(s1->spawned, 1);
  // spark is two levels down and its parent trail has no handler, so the broadcast must go on
  // through objects that do not answer.
  EXPECT_EQ(s2->spawned, 1);
  EXPECT_EQ(s3->spawned, 0);
  // A missing handler must not log anything, or each broadcast over a mixed tree would fill the
  // log.
  EXPECT_TRUE(capture.lines.empty());
  shot->SendMessage("OnDespawned");
  EXPECT_EQ(s1->despawned, 1);
  EXPECT_EQ(s2->despawned, 0) << "SendMessage stays on the object";
}

TEST_F(LifecycleTest, HandlesReadNotLiveOnceDestroyed) {
  GameObject* a = CreateObject("a");
  GameObject* child = CreateObject("child", &a->transform());
  auto* r = child->AddComponent<Recorder>();
  // One handle each for the destroyed object, its child and the child's component, since
  // destroying the top must end all three.
  Handle<GameObject> ha(a), hc(child);
  Handle<Recorder> hr(r);
  EXPECT_TRUE(ha && hc && hr);
  Destroy(a);
  // Dead at once, before the memory is released at the end of the frame.
  EXPECT_FALSE(ha.IsLive());
  EXPECT_FALSE(hc.IsLive());
  EXPECT_FALSE(hr.IsLive());
  EXPECT_EQ(hr.Get(), nullptr);
  ctx.StepFrames(1);
  // The memory has been released by now, so the handle has to answer without relying on the object
  // it pointed to.
  EXPECT_FALSE(hr.IsLive());
  // Destroying a single component leaves its object alive.
  GameObject* b = CreateObject("b");
  auto* rb = b->AddComponent<Recorder>();
  Handle<Recorder> hrb(rb);
  Destroy(rb);
  EXPECT_FALSE(hrb.IsLive());
  EXPECT_EQ(b->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Handle<GameObject>(b).IsLive());
}

TEST_F(LifecycleTest, DestroyDuringAnUpdateIsSafeForThoseThatFollow) {
  // The first component destroys the second's object during Update; the second must not run.
  class Killer : public Component {
   public:
    void Update() override {
      if (victim) Destroy(victim);
      // Cleared at once, because the object is gone after this frame and a second Destroy would
      // use a dangling pointer.
      victim = nullptr;
    }
    GameObject* victim = nullptr;
  };
  GameObject* a = CreateObject("a");
  GameObject* b = CreateObject("b");
  auto* killer = a->AddComponent<Killer>();
  b->AddComponent<Recorder>();
  // Gets b's Start and first Update out of the way while there is no victim yet.
  ctx.StepFrames(1);
  // Now a frame in which the kill happens mid-phase, before b's turn.
  killer->victim = b;
  log.clear();
  // The first frame holds the kill, the second shows that b does not come back; OnDestroy must be
  // counted once over both.
  ctx.StepFrames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b.Update"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b.OnDestroy"), 1);
}

TEST_F(LifecycleTest, WorldPlacementComposesThroughParents) {
  GameObject* p = CreateObject("p");
  // The far z checks precision: neighbouring doubles near a million are about 1e-10 apart, which
  // the 1e-9 tolerance below needs, while floats are 1/16 apart.
  p->transform().SetPosition({10, 0, 1000000});
  p->transform().SetEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = CreateObject("c", &p->transform());
  c->transform().SetLocalPosition({0, 0, 1});  // one unit ahead of the parent, scaled by 2
  Vec3 w = c->transform().position();
  // (0, 0, 1) scaled by 2 is (0, 0, 2); the right turn makes it (2, 0, 0), and the parent's x of
  // 10 gives 12.
  EXPECT_NEAR(w.x, 12, 1e-9);
  EXPECT_NEAR(w.z, 1000000, 1e-9);
  // With true the world placement is kept, so the scale of 2 that came from the parent moves into
  // the child's own local scale.
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 12, 1e-9);
  EXPECT_NEAR(c->transform().localScale().x, 2, 1e-12);
  c->transform().SetParent(&p->transform(), true);
  // The way back undoes it: 12 - 10 = 2 along x, turned back on to z and divided by 2, is 1.
  EXPECT_NEAR(c->transform().localPosition().z, 1, 1e-9);
}

}  // namespace
}  // namespace ts
