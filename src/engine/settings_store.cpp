// SPDX-License-Identifier: MIT
#include "engine/settings_store.h"

#include <cstdlib>

#include <fmt/format.h>

namespace ts::engine {

// Holds settings in a map in memory and picks the default path for the store file. UnsavedStore
// writes through MemoryStore, so later reads see the value, yet it reports the write as failed.
// The batch write calls the virtual Write, so UnsavedStore counts each entry.
bool MemoryStore::HasKey(std::string_view key) {
  return values_.find(key) != values_.end();
}

std::optional<StoredValue> MemoryStore::Read(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Write(std::string_view key, const StoredValue& value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  return true;
}

bool MemoryStore::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

bool Store::WriteAll(const std::vector<std::pair<std::string, StoredValue>>& writes) {
  bool all = true;
  // Write stands before && so that it runs even after a failure: with true, false, true all three
  // are tried and the result is false.
  for (const auto& [key, value] : writes) all = Write(key, value) && all;
  return all;
}

void Store::NoteFailedWrite(const std::string& why) {
  ++failed_writes_;
  problem_ = why;
}

UnsavedStore::UnsavedStore(std::string path, std::string why) : path_(std::move(path)) {
  SetProblem(std::move(why));
}

bool UnsavedStore::Write(std::string_view key, const StoredValue& value) {
  MemoryStore::Write(key, value);
  // Passing the current problem back raises the count and keeps the constructor's reason.
  NoteFailedWrite(problem());
  return false;
}

std::string DefaultStorePath() {
  constexpr const char* kTail = "throttlestorm/progress.db";
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return fmt::format("{}/{}", xdg, kTail);
  if (const char* home = std::getenv("HOME"); home && *home)
    return fmt::format("{}/.local/share/{}", home, kTail);
  // With HOME unset or empty, the path is relative to the working directory.
  return fmt::format("./{}", kTail);
}

}  // namespace ts::engine
