// Stored settings behind PlayerPrefs: whole numbers and texts by key.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ts::engine {

using StoredValue = std::variant<int, std::string>;

class Store {
 public:
  virtual ~Store() = default;
  virtual bool HasKey(std::string_view key) = 0;
  virtual std::optional<StoredValue> Read(std::string_view key) = 0;
  // True once the value is durable.
  virtual bool Write(std::string_view key, const StoredValue& value) = 0;
  virtual bool Erase(std::string_view key) = 0;
  // Every key and value, ordered by key.
  virtual std::map<std::string, StoredValue> Entries() = 0;
  virtual std::string Describe() const = 0;
};

// Kept in memory only: tests and runs that must not touch the player's progress.
class MemoryStore : public Store {
 public:
  bool HasKey(std::string_view key) override;
  std::optional<StoredValue> Read(std::string_view key) override;
  bool Write(std::string_view key, const StoredValue& value) override;
  bool Erase(std::string_view key) override;
  std::map<std::string, StoredValue> Entries() override { return {values_.begin(), values_.end()}; }
  std::string Describe() const override { return "memory"; }

 private:
  std::map<std::string, StoredValue, std::less<>> values_;
};

// The default place of the stored settings: $XDG_DATA_HOME/throttlestorm/progress.db,
// or ~/.local/share/throttlestorm/progress.db.
std::string DefaultStorePath();

// Opens (creating if needed) the SQLite store at `path`. A file that is not a readable store
// is moved aside, with an error line naming both paths, and a fresh store is started there.
// Falls back to memory, with an error line, only when even that is impossible.
std::unique_ptr<Store> OpenStore(const std::string& path);

}  // namespace ts::engine
