// SPDX-License-Identifier: MIT
// Where a service's backend plugs in: the real one (SDL audio, SQLite, curl), a scripted fake
// in a test, or, while nothing is plugged, the service's null backend (no device, no network,
// nothing kept), so the service never has to ask whether it has one. A backend can be swapped
// while the game runs: a test plugs its fake into a running engine and takes it out again.
#pragma once

#include <memory>
#include <utility>

namespace ts::engine {

template <class Backend, class Null>
class BackendSlot {
 public:
  explicit BackendSlot(std::unique_ptr<Backend> backend = nullptr) { Plug(std::move(backend)); }

  // Plugs `backend` in (nullptr: the null backend again) and hands back the one it replaces,
  // or nullptr when that was the null backend.
  std::unique_ptr<Backend> Plug(std::unique_ptr<Backend> backend) {
    std::unique_ptr<Backend> replaced = plugged_ ? std::move(backend_) : nullptr;
    plugged_ = backend != nullptr;
    backend_ = plugged_ ? std::move(backend) : std::make_unique<Null>();
    return replaced;
  }
  // False while the null backend stands in.
  bool plugged() const { return plugged_; }

  Backend& operator*() const { return *backend_; }
  Backend* operator->() const { return backend_.get(); }

 private:
  std::unique_ptr<Backend> backend_;
  bool plugged_ = false;
};

}  // namespace ts::engine
