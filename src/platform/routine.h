// SPDX-License-Identifier: MIT
// Waiting routines: C++20 coroutines that run on a component and wait on game time.
//
//   Routine Crash() {
//     co_await WaitSeconds(2);   // game time: stops while paused, slows in slow motion
//     co_await NextFrame();
//     co_await Other();          // runs another routine to its end
//   }
//   StartCoroutine(Crash());
//
// A routine runs at once up to its first wait. It stops when its object is deactivated or
// destroyed, or by StopCoroutine / StopAllCoroutines.
#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace ts {

namespace detail {
struct RoutineSlot;  // scheduler bookkeeping of one started routine
}

class Routine {
 public:
  struct promise_type {
    detail::RoutineSlot* slot = nullptr;
    std::coroutine_handle<promise_type> continuation;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // Game logic throws nothing; an escaping exception is a programming error.
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine from another runs it as a sub-routine and resumes the caller at its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Wait `seconds` of game time, counted from the frame on which the wait starts; the routine
// resumes on the first frame at or after the end. Time scale 0 holds it.
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait `seconds` of real (unscaled) time: runs on while paused.
struct WaitRealSeconds {
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume on the next frame (also while paused).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started routine, for StopCoroutine. Zero is "none".
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace ts
