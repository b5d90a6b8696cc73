// SPDX-License-Identifier: MIT
// The log guard of the race and traffic fixtures: an error line fails the test unless the test
// declared it, and a declared error that never comes fails it too.
#include <gtest/gtest-spi.h>

#include "common/logged_test.h"
#include "platform/log.h"

namespace ts::testing {
namespace {

// A fixture of its own, made and ended inside the check, so its verdict can be watched.
struct Guarded : LoggedTest {
  void TestBody() override {}
  using LoggedTest::ExpectError;
};

TEST(LoggedTest, AnErrorLineNobodyExpectedFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        Guarded t;
        Log::Error("traffic: 'Prefabs/Vehicle4' has no traffic vehicle");
      },
      "unexpected error line: traffic: 'Prefabs/Vehicle4'");
}

TEST(LoggedTest, ADeclaredErrorPassesAndWarningsNeverFail) {
  Guarded t;
  t.ExpectError("no bike template");
  Log::Error("------- Createplayer: no bike template NewCars/NewCar41");
  Log::Warning("------- Gamecontrol: no voice line 9");
}

TEST(LoggedTest, ADeclaredErrorThatNeverComesFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        Guarded t;
        t.ExpectError("no bike template");
      },
      "the error this test expects was not logged: no bike template");
}

}  // namespace
}  // namespace ts::testing
