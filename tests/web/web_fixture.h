// SPDX-License-Identifier: MIT
// A headless game with the web service on the curl backend, the network switched on, a
// recording link opener and timeouts short enough for a test to watch one expire.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/logged_test.h"
#include "engine/gfx/png_codec.h"
#include "engine/testing/loopback_server.h"
#include "engine/testing/scripted_web.h"
#include "engine/testing/test_context.h"
#include "engine/web/web_system.h"

namespace ts::testing {

// The bytes of a PNG picture of `w` x `h` pixels.
inline std::string PngBytes(int w, int h) {
  // ctest runs tests as processes side by side: a path shared between them would let one
  // remove or rewrite the picture while another reads it.
  static int made = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("ts_web_picture_" + std::to_string(::getpid()) + "_" + std::to_string(++made) +
                     "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
  EXPECT_TRUE(engine::WritePngFile(path.string(), w, h, rgba.data(), rgba.size(), false));
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return s;
}

// Adds to `engine` a web service answering from a script (returned in `backend`), with the
// network on, a recording link opener and every answer decoded on the frame it ends.
inline engine::WebSystem* AddScriptedWeb(engine::Engine& engine,
                                         engine::ScriptedWebBackend*& backend) {
  auto scripted = std::make_unique<engine::ScriptedWebBackend>();
  backend = scripted.get();
  auto sys = std::make_unique<engine::WebSystem>(std::move(scripted),
                                                 std::make_unique<engine::RecordingOpener>());
  engine::WebSystem* web = sys.get();
  web->SetNetworkMode(engine::NetworkMode::On);
  web->settings().background_decode = false;
  engine.AddSystem(std::move(sys));
  return web;
}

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
