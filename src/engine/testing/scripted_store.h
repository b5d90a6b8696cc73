// SPDX-License-Identifier: MIT
// The store's scripted fake: kept in memory, and its writes start failing when a test says so,
// the way a full disk or a file turned read-only would in the middle of a run.
#pragma once

#include <string>
#include <utility>

#include "engine/settings_store.h"

namespace ts::engine {

class ScriptedStore : public MemoryStore {
 public:
  // Every write from now on fails with `why` (in words for the player) until Recover().
  void FailWrites(std::string why) { failing_ = std::move(why); }
  void Recover() { failing_.clear(); }

  bool Write(std::string_view key, const StoredValue& value) override {
    if (failing_.empty()) return MemoryStore::Write(key, value);
    NoteFailedWrite(failing_);
    return false;
  }
  std::string Describe() const override { return "scripted"; }

 private:
  std::string failing_;
};

}  // namespace ts::engine
