// SPDX-License-Identifier: MIT
// The stored-settings store: a persistent key-value store of whole numbers and texts.
// Every write is durable when the call returns.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ts::PlayerPrefs {

bool HasKey(std::string_view key);
// Each key keeps one kind, so a write over a value of the other kind (written by another
// version or tool) keeps that value aside first. A key the game keeps as either kind by design
// is declared here, for its value to be replaced as usual.
void EitherKind(std::string_view key);
// A missing key, or one holding text, reads as `fallback`.
int GetInt(std::string_view key, int fallback = 0);
void SetInt(std::string_view key, int value);
// A missing key, or one holding a number, reads as `fallback`.
std::string GetString(std::string_view key, std::string_view fallback = "");
void SetString(std::string_view key, std::string_view value);

// Writes that reach the player's progress together, in the order given: a process killed
// part-way keeps all of them or none. Nothing is written before Commit.
class Batch {
 public:
  Batch& SetInt(std::string_view key, int value);
  Batch& SetString(std::string_view key, std::string_view value);
  // True once every write is kept; later reads see them all at once.
  bool Commit();

 private:
  std::vector<std::pair<std::string, std::variant<int, std::string>>> writes_;
};

// Writes of this run that did not reach the player's progress file (it is read-only, full,
// locked by another program, ...), and why progress is not being kept, in words for the
// player: empty while it is. Once set it stays set for the run, since what failed is lost.
int FailedWrites();
std::string SaveProblem();
// What the player should be told about the progress file although it saves, in their words
// ("PATH could not be read; it is kept beside it as NAME.unreadable-<time>"); empty when
// nothing.
std::string StoreNotice();

}  // namespace ts::PlayerPrefs
