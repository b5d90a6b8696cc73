// SPDX-License-Identifier: MIT
// platform/store.h: PlayerPrefs over the running engine's settings store.
#include "platform/store.h"
#include "engine/engine.h"
#include "engine/settings_store.h"

namespace ts {

namespace PlayerPrefs {
bool HasKey(std::string_view key) {
  return engine::Engine::Get().store().HasKey(key);
}
// The fallback covers a key that holds text as well as an absent one, since nothing is converted:
// with "12" stored by SetString, GetInt(key, 5) returns 5.
int GetInt(std::string_view key, int fallback) {
  auto v = engine::Engine::Get().store().Read(key);
  if (v)
    if (const int* n = std::get_if<int>(&*v)) return *n;
  return fallback;
}
// The result of Write is dropped, so a caller that must know whether the value was kept needs
// Batch::Commit, which returns it.
void SetInt(std::string_view key, int value) {
  engine::Engine::Get().store().Write(key, value);
}
std::string GetString(std::string_view key, std::string_view fallback) {
  auto v = engine::Engine::Get().store().Read(key);
  if (v)
    if (const std::string* s = std::get_if<std::string>(&*v)) return *s;
  return std::string(fallback);
}
void SetString(std::string_view key, std::string_view value) {
  engine::Engine::Get().store().Write(key, std::string(value));
}
// Copies the key, so the caller's view may end before Commit; the store sees nothing until then.
Batch& Batch::SetInt(std::string_view key, int value) {
  writes_.emplace_back(std::string(key), value);
  return *this;
}
Batch& Batch::SetString(std::string_view key, std::string_view value) {
  writes_.emplace_back(std::string(key), std::string(value));
  return *this;
}
bool Batch::Commit() {
  std::vector<std::pair<std::string, engine::StoredValue>> writes;
  writes.reserve(writes_.size());
  // Queue order is kept, so for a key set to 1 and then 2 the later write comes last.
  for (auto& [key, value] : writes_) writes.emplace_back(key, value);
  // Emptied before the outcome is known: after a failed Commit the caller must queue the values
  // again.
  writes_.clear();
  return engine::Engine::Get().store().WriteAll(writes);
}
int FailedWrites() {
  return engine::Engine::Get().store().failedWrites();
}
std::string SaveProblem() {
  return engine::Engine::Get().store().problem();
}
void EitherKind(std::string_view key) {
  engine::AllowEitherKind(key);
}
std::string StoreNotice() {
  return engine::Engine::Get().store().notice();
}
}  // namespace PlayerPrefs

}  // namespace ts
