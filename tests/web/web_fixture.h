// A headless game with the web service on the curl backend, the network switched on, a
// recording link opener and timeouts short enough for a test to watch one expire.
#pragma once

#include <chrono>
#include <thread>

#include "common/logged_test.h"
#include "engine/headless/loopback_server.h"
#include "engine/headless/test_context.h"
#include "engine/web/web_system.h"

namespace ts::testing {

class WebTest : public LoggedTest {
 protected:
  WebTest() {
    auto sys = std::make_unique<engine::WebSystem>(engine::MakeCurlBackend(),
                                                   std::make_unique<engine::RecordingOpener>());
    web_ = sys.get();
    web_->SetNetworkMode(engine::NetworkMode::On);
    web_->settings().connect_timeout = 1;
    web_->settings().total_timeout = 0.5;
    ctx_.engine().AddSystem(std::move(sys));
  }

  // Runs frames, in real time, until the request has ended (or `seconds` of real time passed).
  void Finish(const WebRequestPtr& r, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
      ctx_.StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const std::vector<std::string>& opened() const {
    return static_cast<const engine::RecordingOpener&>(web_->opener()).opened;
  }

  engine::TestContext ctx_;
  engine::WebSystem* web_ = nullptr;
  engine::LoopbackServer server_;
};

}  // namespace ts::testing
