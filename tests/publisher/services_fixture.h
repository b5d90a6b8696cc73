// SPDX-License-Identifier: MIT
// A headless game with the publisher stand-ins on a calendar clock the test moves. "A start" of
// the game is a fresh object on the same stored settings and services file, so a test can run
// several starts days apart without stepping through the days.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "common/logged_test.h"
#include "engine/services/date_clock.h"
#include "engine/services/playgames_standin.h"
#include "engine/services/push_standin.h"
#include "engine/services/services_file.h"
#include "engine/services/webview_standin.h"
#include "engine/testing/test_context.h"
#include "platform/date.h"

namespace ts::testing {

// 2026-03-02 10:00:00 universal time, a Monday.
inline constexpr Date::Seconds kMonday10{std::chrono::seconds{1772445600}};

inline Date::Seconds At(Date::Seconds base, double hours) {
  return base + std::chrono::seconds{static_cast<long long>(hours * 3600)};
}

class ServicesTest : public LoggedTest {
 protected:
  explicit ServicesTest(std::unique_ptr<engine::Store> store = nullptr)
      : ctx_(1, std::move(store)) {
    SetNow(kMonday10);
  }

  // From now on the calendar reads `t` (and runs on with run time).
  void SetNow(Date::Seconds t, std::chrono::minutes offset = std::chrono::minutes{0}) {
    const auto run = std::chrono::seconds{static_cast<long long>(ctx_.clock().real_time)};
    ctx_.engine().state<engine::DateClock>().Set(t - run, offset);
  }
  engine::PushStandIn& push() { return ctx_.engine().state<engine::PushStandIn>(); }
  engine::PlayGamesStandIn& games() { return ctx_.engine().state<engine::PlayGamesStandIn>(); }
  engine::WebViewStandIn& webview() { return ctx_.engine().state<engine::WebViewStandIn>(); }
  engine::ServicesFile& file() { return ctx_.engine().state<engine::ServicesFile>(); }

  engine::TestContext ctx_;
};

}  // namespace ts::testing
