// SPDX-License-Identifier: MIT
// A test that fails on an error line it did not declare. The fixture captures the log for the
// test's whole life (set-up, the test, and the game's teardown); a test that means to cause an
// error says so with ExpectError, and that error must then be logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_capture.h"

namespace ts::testing {

class LoggedTest : public ::testing::Test {
 protected:
  ~LoggedTest() override {
    for (const engine::LogCapture::Line& l : log_.lines)
      if (l.level == LogLevel::Error && !Declared(l.text))
        ADD_FAILURE() << "unexpected error line: " << l.text;
    for (const std::string& part : expected_)
      if (!log_.Contains(LogLevel::Error, part))
        ADD_FAILURE() << "the error this test expects was not logged: " << part;
  }

  // Declares an error line (any line containing `part`) that this test causes on purpose.
  void ExpectError(std::string part) { expected_.push_back(std::move(part)); }

  engine::LogCapture log_;

 private:
  bool Declared(const std::string& text) const {
    for (const std::string& part : expected_)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> expected_;
};

}  // namespace ts::testing
