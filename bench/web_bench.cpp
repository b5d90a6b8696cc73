// SPDX-License-Identifier: MIT
// Web scenario: a loopback server holds one request for 10 s, streams 50 MiB on another and
// serves the largest picture the caps allow on a third, while the game runs 60 frames a second;
// no frame may wait for the network or a decoder, and what the requests hold stays within the
// caps.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "bench/bench.h"
#include "engine/gfx/png_codec.h"
#include "engine/testing/loopback_server.h"
#include "engine/testing/test_context.h"
#include "engine/web/web_system.h"
#include "platform/web.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The second number in statm is the resident page count, so pages times page size gives MiB.
// Unlike a peak figure it can fall again, which is why the frame loop reads it every frame. If
// statm cannot be read, both counts stay 0 and so does the result.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The largest picture the caps allow: 2048 x 2048 pixels in under 2 MiB of PNG.
std::string LargestPicture() {
  constexpr int kSide = 2048;
  // Four bytes a pixel make 16 MiB raw, the size a decoder has to unpack.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
      // The casts keep the low byte, so the colours wrap into a repeating pattern: at x = 100, y =
      // 0 red is 700 mod 256 = 188.
      p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<std::uint8_t>(x ^ y);
      p[2] = static_cast<std::uint8_t>(y);
      p[3] = 255;
    }
  // The process id keeps two benches running at once from writing the same file. It exists only
  // until its bytes are read back.
  const std::string path = "/tmp/ts-bench-web-" + std::to_string(getpid()) + ".png";
  engine::WritePngFile(path, kSide, kSide, rgba.data(), rgba.size(), false);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::remove(path.c_str());
  return bytes;
}

Result WebNonblocking() {
  const std::string picture = LargestPicture();
  constexpr std::size_t kStream = 50u << 20;
  // Atomic because the server's handlers add to it while this function is still running frames.
  std::atomic<std::size_t> served{0};
  engine::LoopbackServer server;
  server.server().Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
    server.Hold(10);
    res.set_content("held", "text/plain");
  });
  server.server().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
    // Called again and again until done: 50 MiB in 64 KiB chunks takes 800 writes. A failed write
    // returns false and ends the response, and a released server ends it early.
    res.set_chunked_content_provider("image/png", [&](std::size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'z');
      if (served >= kStream || server.released()) {
        sink.done();
        return true;
      }
      if (!sink.write(chunk.data(), chunk.size())) return false;
      // Counted after the write succeeds, so the figure is what the server sent, not what the game
      // kept.
      served += chunk.size();
      return true;
    });
  });
  server.server().Get("/picture", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(picture, "image/png");
  });
  Result r;
  if (!server.Start()) {
    r.extra["error"] = "no loopback port";
    return r;
  }

  engine::TestContext ctx;
  auto sys = std::make_unique<engine::WebSystem>(engine::MakeCurlBackend(),
                                                 std::make_unique<engine::RecordingOpener>());
  // Taken before the engine gets ownership; moving the pointer leaves the object where it is.
  engine::WebSystem& web = *sys;
  web.SetNetworkMode(engine::NetworkMode::On);
  ctx.engine().AddSystem(std::move(sys));

  // The baseline comes after the picture and the engine are made, so the growth leaves them out.
  const double rss_before = ResidentMb();
  double rss_peak = rss_before;
  std::size_t buffered_peak = 0;
  WebRequestPtr held = Web::GetText(server.Url("/hold"));
  WebRequestPtr streamed = Web::GetTexture(server.Url("/stream"));
  WebRequestPtr largest = Web::GetTexture(server.Url("/picture"));
  const auto frame = std::chrono::microseconds(16667);
  const auto start = Clock::now();
  int over_20ms = 0;
  // Twelve seconds outlast the 10 s hold. The loop ends sooner once all three requests are done.
  while ((!held->isDone() || !streamed->isDone() || !largest->isDone()) &&
         Clock::now() - start < std::chrono::seconds(12)) {
    const auto t0 = Clock::now();
    ctx.engine().Frame(1.0 / 60.0);
    // The clock stops before the memory readings and the sleep, so neither counts as frame time.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.samples.push_back(ms);
    over_20ms += ms > 20;
    buffered_peak = std::max(buffered_peak, web.bufferedBytes());
    rss_peak = std::max(rss_peak, ResidentMb());
    // Sleeping until a point set from the frame's start absorbs the work done; a frame that
    // overran does not sleep.
    std::this_thread::sleep_until(t0 + frame);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  server.Stop();
  r.extra["frames_over_20ms"] = over_20ms;
  r.extra["seconds"] = wall;
  r.extra["held_error"] = held->error();
  r.extra["streamed_error"] = streamed->error();
  r.extra["streamed_served_mb"] = static_cast<double>(served.load()) / (1 << 20);
  r.extra["largest_picture_kib"] = static_cast<double>(picture.size()) / 1024;
  r.extra["largest_picture_decoded"] = largest->texture() != nullptr;
  r.extra["peak_buffered_kib"] = static_cast<double>(buffered_peak) / 1024;
  r.extra["picture_cap_kib"] = static_cast<double>(web.settings().picture_cap) / 1024;
  r.extra["rss_growth_mb"] = rss_peak - rss_before;
  return r;
}

}  // namespace

void RegisterWebScenarios() {
  Register({"web-nonblocking", "ms",
            "frame times while one loopback request is held 10 s and another streams 50 MiB",
            WebNonblocking});
}

}  // namespace ts::bench
