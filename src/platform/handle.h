// SPDX-License-Identifier: MIT
// Weak handles to scene objects and components.
// A handle reads as live until its target is destroyed; after that (including a static handle
// left over from an earlier scene) it reads as not live and yields nullptr.
#pragma once

#include <memory>

namespace ts {

// Base of everything a handle can point at. The token dies when the owner is destroyed,
// which is earlier than the memory is released (destruction is finished at the end of the frame).
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  bool IsAlive() const { return token_ != nullptr; }
  std::weak_ptr<char> Token() const { return token_; }

 protected:
  void EndLife() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p) {
    if (p) token_ = p->Token();
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

  bool IsLive() const { return ptr_ != nullptr && !token_.expired(); }
  explicit operator bool() const { return IsLive(); }
  T* Get() const { return IsLive() ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

// Is `p` a live object? Accepts raw pointers read from handles or fields.
template <class T>
bool IsLive(const Handle<T>& h) {
  return h.IsLive();
}

}  // namespace ts
