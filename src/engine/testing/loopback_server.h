// SPDX-License-Identifier: MIT
// A cpp-httplib server on 127.0.0.1 for tests and benchmarks of the web service: routes are
// added before Start, which picks a free port and serves from a thread of its own. Handlers
// that hold a request should wait on `released()` so that the server stops at once.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace ts::engine {

class LoopbackServer {
 public:
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}
  // Serves https with the certificate and key in these PEM files.
  LoopbackServer(const std::string& cert_file, const std::string& key_file)
      : server_(std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str())),
        scheme_("https") {}
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }

  // False when no port could be bound (or the certificate did not load).
  bool Start() {
    if (!server_->is_valid()) return false;
    // One request per connection, so that stopping never waits out a kept-alive client.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket listens from bind on; wait for the accept loop too.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void Stop() {
    released_ = true;
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }

  std::string Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

  // Holds the calling handler for up to `seconds`, or until the server stops.
  void Hold(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!released_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bool released() const { return released_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_ = "http";
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> released_{false};
};

}  // namespace ts::engine
