#include "engine/store.h"

#include <cstdlib>

#include <fmt/format.h>

namespace ts::engine {

bool MemoryStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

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

std::string DefaultStorePath() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fmt::format("{}/.local/share", home);
  } else {
    base = ".";
  }
  return fmt::format("{}/throttlestorm/progress.db", base);
}

}  // namespace ts::engine
