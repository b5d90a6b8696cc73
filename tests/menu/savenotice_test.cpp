// SPDX-License-Identifier: MIT
// The notice that progress is not being saved: over every scene, saying why, and never in the
// way of the buttons beneath it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/logged_test.h"
#include "common/scratch_dir.h"
#include "content/save_notice.h"
#include "engine/gfx/gfx_scene.h"
#include "engine/log_capture.h"
#include "engine/testing/scripted_store.h"
#include "engine/testing/test_context.h"
#include "engine/ui/ui_system.h"
#include "menu/savenotice.h"
#include "menu/upgradepage.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace ts {
namespace {

class SaveNotice : public testing::LoggedTest {
 protected:
  SaveNotice() {
    auto s = std::make_unique<engine::ScriptedStore>();
    store = s.get();
    ctx = std::make_unique<engine::TestContext>(1, std::move(s));
    engine::AddUiSystem(ctx->engine());
    // Two scenes, each with a button where the notice shows.
    for (int n : {0, 1})
      SceneManager::Register(n, n == 0 ? "First" : "Second", [this] {
        Canvas* c = UI::CreateCanvas();
        Button* b = UI::CreateButton("Under", &c->transform(), {0, 24}, {560, 72}, "GO",
                                     Color::White(), UI::kBottom);
        b->onClick.AddListener([this] { ++clicks; });
      });
    SceneManager::LoadScene("First");
    notice = content::BuildSaveNotice();
  }
  GameObject* Panel() { return notice->Noticepanel.Get(); }
  const std::string& Said() { return notice->Noticetext.Get()->text; }
  void Tap(Vec2 px) {
    engine::InputState& in = ctx->engine().input();
    in.pointer = px;
    in.pointer_down = in.pointer_held = true;
    ctx->StepFrames(1);
    in.pointer_up = true;
    in.pointer_held = false;
    ctx->StepFrames(1);
  }

  engine::ScriptedStore* store;
  std::unique_ptr<engine::TestContext> ctx;
  Savenotice* notice;
  int clicks = 0;
};

TEST_F(SaveNotice, HiddenWhileProgressIsSavedAndShownWithTheReasonOnceItIsNot) {
  Upgradepage::Addcash(100);
  ctx->StepFrames(3);
  EXPECT_FALSE(Panel()->activeSelf());
  store->FailWrites("the disk is full");
  Upgradepage::Addcash(250);  // the race's coins, lost
  ctx->StepFrames(1);
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_EQ(Said(), "Progress cannot be saved: the disk is full. 1 change was not saved.");
  Upgradepage::Deductcash(50);
  ctx->StepFrames(1);
  EXPECT_EQ(Said(), "Progress cannot be saved: the disk is full. 2 changes were not saved.");
  // Later writes that go through do not bring the lost coins back: the notice stays.
  store->Recover();
  Upgradepage::Addcash(5);
  ctx->StepFrames(1);
  EXPECT_TRUE(Panel()->activeSelf());
}

TEST(SaveNoticeAtStart, AStoreThatCannotBeUsedIsSaidBeforeAnyWrite) {
  engine::TestContext ctx(
      1, std::make_unique<engine::UnsavedStore>("/saves/progress.db",
                                                "/saves/progress.db is in use by another program"));
  Savenotice* notice = content::BuildSaveNotice();
  ctx.StepFrames(1);
  EXPECT_TRUE(notice->Noticepanel.Get()->activeSelf());
  EXPECT_EQ(notice->Noticetext.Get()->text,
            "Progress cannot be saved: /saves/progress.db is in use by another program.");
}

TEST(SaveNoticeAtStart, AnUnreadableProgressFileKeptAsideIsToldWithWhereTheOldFileIs) {
  testing::ScratchDir dir("ts-savenotice");
  const std::string path = (dir.path() / "progress.db").string();
  std::ofstream(path) << std::string(5000, 'x');
  engine::LogCapture log;
  engine::TestContext ctx(1, engine::OpenStore(path));
  Savenotice* notice = content::BuildSaveNotice();
  ctx.StepFrames(1);
  std::string aside;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("progress.db.unreadable-", 0) == 0)
      aside = e.path().filename().string();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(notice->Noticepanel.Get()->activeSelf());
  EXPECT_EQ(notice->Noticetext.Get()->text, "A new game has started: " + path +
                                                " could not be read; it is kept beside it as " +
                                                aside + ".");
  // The fresh store saves, and a problem, should one come, is what the notice says then.
  Upgradepage::Addcash(10);
  ctx.StepFrames(1);
  EXPECT_EQ(PlayerPrefs::FailedWrites(), 0);
  EXPECT_NE(notice->Noticetext.Get()->text.find("kept beside it"), std::string::npos);
}

TEST_F(SaveNotice, StaysOverTheNextSceneAndLetsThePointerThrough) {
  store->FailWrites("the disk is full");
  PlayerPrefs::SetInt("IsHelpShown", 1);
  SceneManager::LoadScene("Second");
  ctx->StepFrames(1);
  ASSERT_NE(notice->Noticepanel.Get(), nullptr) << "the notice outlives the scene";
  EXPECT_TRUE(Panel()->activeSelf());
  auto* ui = ctx->engine().GetSystem<engine::ui::UiSystem>();
  EXPECT_EQ(ui->Canvases().back(), notice->gameObject().GetComponent<Canvas>()) << "on top";
  Tap({640, 720 - 60});  // the middle of the notice, and of the button under it
  EXPECT_EQ(clicks, 1);
}

// The window's toast (a screenshot saved): shown for its seconds of real time, over the next
// scene too, and no part of the run's state hash, which a replay without a window must meet.
TEST_F(SaveNotice, TheScreenToastSaysItsMessageForAFewSecondsOutsideTheStateHash) {
  const std::uint64_t before = ctx->engine().StateHash();
  Screentoast* toast = content::BuildScreenToast();
  EXPECT_EQ(ctx->engine().StateHash(), before);
  ctx->engine().state<engine::GfxScene>().toast = "Screenshot saved: a.png";
  ctx->StepFrames(1);
  ASSERT_TRUE(toast->Toastpanel->activeSelf());
  EXPECT_EQ(toast->Toasttext->text, "Screenshot saved: a.png");
  EXPECT_EQ(ctx->engine().state<engine::GfxScene>().toast, "") << "taken once";
  SceneManager::LoadScene("Second");
  ctx->StepSeconds(Screentoast::kSeconds - 0.5);
  ASSERT_NE(toast->Toastpanel.Get(), nullptr) << "kept across the scene load";
  EXPECT_TRUE(toast->Toastpanel->activeSelf());
  ctx->StepSeconds(1);
  EXPECT_FALSE(toast->Toastpanel->activeSelf());
}

}  // namespace
}  // namespace ts
