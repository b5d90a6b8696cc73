// SPDX-License-Identifier: MIT
#include "engine/services/services_file.h"

#include "platform/log.h"

namespace ts::engine {

// Keeps texts and JSON in one key-value store, JSON being dumped to text on writing and parsed on
// reading. Values go to memory until Open replaces the store. What was written before that is not
// carried over.
void ServicesFile::Open(const std::string& progress_path, int busy_wait_ms) {
  store_ = OpenStore(PathFor(progress_path), busy_wait_ms, StoreFile::Services);
}

std::string ServicesFile::Text(std::string_view key) {
  auto v = store_->Read(key);
  if (!v) return {};
  if (const auto* s = std::get_if<std::string>(&*v)) return *s;
  return {};
}

void ServicesFile::SetText(std::string_view key, std::string_view value) {
  store_->Write(key, std::string(value));
}

nlohmann::json ServicesFile::Json(std::string_view key, nlohmann::json fallback) {
  const std::string text = Text(key);
  if (text.empty()) return fallback;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // The fallback's type is the type expected: with an array as fallback, a stored object is
  // refused although it parses.
  if (j.is_discarded() || j.type() != fallback.type()) {
    Log::Error("services file {}: '{}' is not readable; starting it afresh", store_->Describe(),
               key);
    return fallback;
  }
  return j;
}

void ServicesFile::SetJson(std::string_view key, const nlohmann::json& value) {
  SetText(key, value.dump());
}

}  // namespace ts::engine
