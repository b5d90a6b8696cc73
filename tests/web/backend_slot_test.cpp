// SPDX-License-Identifier: MIT
// The web service's backend and opener plug in like every other service's: a stand-in while
// nothing is plugged, and a swap while the game runs.
#include <gtest/gtest.h>

#include "common/logged_test.h"
#include "engine/testing/scripted_web.h"
#include "engine/testing/test_context.h"
#include "platform/web.h"

namespace ts::testing {
namespace {

using WebBackendSlot = LoggedTest;

TEST_F(WebBackendSlot, TheStandInHasNoNetworkAndABackendCanBeSwappedWhileTheGameRuns) {
  engine::TestContext ctx;
  auto sys = std::make_unique<engine::WebSystem>(nullptr, nullptr);
  engine::WebSystem& web = *sys;
  web.SetNetworkMode(engine::NetworkMode::On);
  ctx.engine().AddSystem(std::move(sys));
  const std::string url = "https://publisher.example/doc.xml";

  WebRequestPtr before = Web::GetText(url);
  ctx.StepFrames(1);
  EXPECT_EQ(before->error(), "no web backend");

  auto scripted = std::make_unique<engine::ScriptedWebBackend>();
  engine::ScriptedWebBackend* raw = scripted.get();
  raw->Script(url, {"<games/>", 200, {}, 3});
  EXPECT_EQ(web.PlugBackend(std::move(scripted)), nullptr);  // the stand-in is not handed back
  WebRequestPtr cut = Web::GetText(url);
  ctx.StepFrames(1);
  EXPECT_FALSE(cut->isDone());
  std::unique_ptr<engine::WebBackend> taken = web.PlugBackend(nullptr);
  EXPECT_EQ(taken.get(), raw);
  EXPECT_EQ(cut->error(), "web backend replaced");

  web.PlugBackend(std::move(taken));
  WebRequestPtr after = Web::GetText(url);
  ctx.StepFrames(3);
  ASSERT_TRUE(after->ok()) << after->error();
  EXPECT_EQ(after->text(), "<games/>");
  EXPECT_EQ(raw->fetched(), (std::vector<std::string>{url, url}));

  EXPECT_TRUE(Web::OpenURL("https://throttlestorm.example/"));
  EXPECT_EQ(static_cast<engine::RecordingOpener&>(web.opener()).opened,
            (std::vector<std::string>{"https://throttlestorm.example/"}));
}

}  // namespace
}  // namespace ts::testing
