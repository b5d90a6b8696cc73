// SPDX-License-Identifier: MIT
// The publisher layer as the loader scene builds it, in a headless game whose web service answers
// from a script (the bundled documents are read from data/publisher/), with a menu scene that is
// only its root, and stand-in networks whose every load fills after half a second.
#pragma once

#include <string>
#include <vector>

#include "common/built_game.h"
#include "content/design_tables.h"
#include "content/tables.h"
#include "content/publisher_data.h"
#include "content/publisher_layer.h"
#include "content/publisher_tables.h"
#include "engine/testing/scripted_web.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/time.h"
#include "publisher/adcontroller.h"
#include "publisher/admanager.h"
#include "publisher/prompts.h"
#include "web/web_fixture.h"

namespace ts::testing {

class CoordinatorTest : public LoggedTest {
 protected:
  // The layer alone, over a bare engine whose only system is the scripted web.
  CoordinatorTest() {
    web_ = AddScriptedWeb(ctx_.engine(), backend_);
    SetUp_();
  }
  // The layer over a whole game as sim builds it (`options`: headless, with the interface for
  // tests that press keys), its web service answering from the script all the same.
  explicit CoordinatorTest(const game::GameOptions& options)
      : ctx_(BuiltGame(1, 1.0 / 60.0, options)) {
    web_ = ctx_.engine().GetSystem<engine::WebSystem>();
    auto scripted = std::make_unique<engine::ScriptedWebBackend>();
    backend_ = scripted.get();
    web_->PlugBackend(std::move(scripted));
    web_->SetNetworkMode(engine::NetworkMode::On);
    SetUp_();
  }
  void SetUp_() {
    content::SetDataDir(TS_DATA_DIR);
    content::SetPublisherBase("");
    web_->SetLocalRoot(content::BundledPublisherDir());
    SceneManager::Register(0, "Loader", [] { content::BuildPublisherLayer(); });
    SceneManager::Register(1, "Menu", [] { CreateObject("Menu"); });
    SceneManager::Register(2, "Ingame", [] { CreateObject("Race"); });
    const CoordinatorDefaults* d = content::PublisherDefaults();
    EXPECT_NE(d, nullptr);
    if (d) defaults_ = *d;
    for (AdNetworkRow& n : defaults_.networks) {
      n.fillRate = 1;
      n.loadSecondsMin = n.loadSecondsMax = 0.5;
    }
  }
  ~CoordinatorTest() override { content::SetAdViewer(AdViewer::Player, false); }

  // Builds the loader scene; the layer's steps start with the next frame.
  AdManager& Build() {
    SceneManager::LoadScene(0);
    AdManager* m = AdManager::instance.Get();
    EXPECT_NE(m, nullptr);
    m->Defaults = &defaults_;
    AdController::instance->Defaults = &defaults_;
    return *m;
  }
  // A second start: the gift was given in an earlier run.
  AdManager& BuildGiftGiven() {
    PlayerPrefs::SetString("IsGotWelcomeGift", "true");
    return Build();
  }
  // Runs until the menu scene is in (at most `seconds`).
  void RunToMenu(double seconds = 10) {
    for (int i = 0; i < seconds * 60 && SceneManager::activeSceneNumber() != 1; ++i)
      ctx_.StepFrames(1);
    ASSERT_EQ(SceneManager::activeSceneNumber(), 1);
  }
  const std::vector<std::string>& opened() const {
    return static_cast<const engine::RecordingOpener&>(web_->opener()).opened;
  }
  static bool Showing(const Component* c) { return c && c->gameObject().activeInHierarchy(); }

  engine::TestContext ctx_;
  engine::WebSystem* web_ = nullptr;
  engine::ScriptedWebBackend* backend_ = nullptr;
  CoordinatorDefaults defaults_;
};

}  // namespace ts::testing
