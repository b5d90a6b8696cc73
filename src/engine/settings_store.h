// SPDX-License-Identifier: MIT
// Stored settings behind PlayerPrefs: whole numbers and texts by key.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ts::engine {

using StoredValue = std::variant<int, std::string>;

class Store {
 public:
  virtual ~Store() = default;
  virtual bool HasKey(std::string_view key) = 0;
  virtual std::optional<StoredValue> Read(std::string_view key) = 0;
  // True once the value is durable. A write that is not counts in failedWrites().
  virtual bool Write(std::string_view key, const StoredValue& value) = 0;
  virtual bool Erase(std::string_view key) = 0;
  // Writes that land together: after a killed process either all of them are kept or none.
  // True once all are durable. This one writes them one by one, for stores with nothing to
  // lose between writes.
  virtual bool WriteAll(const std::vector<std::pair<std::string, StoredValue>>& writes);
  // Every key and value, ordered by key.
  virtual std::map<std::string, StoredValue> Entries() = 0;
  virtual std::string Describe() const = 0;

  // Writes of this run that were meant to be kept and were not. (Virtual for stores that
  // stand in front of another one.)
  virtual int failedWrites() const { return failed_writes_; }
  // Why progress is not being kept, in words for the player ("… is read-only"); empty while
  // every write is. Stays set for the rest of the run: a value that failed once is lost.
  virtual const std::string& problem() const { return problem_; }
  // What the player should know about the store although it saves (an unreadable file was
  // kept aside and a fresh one started: "PATH could not be read; it is kept beside it as
  // NAME"); empty when nothing. Stays set for the run.
  virtual const std::string& notice() const { return notice_; }
  void SetNotice(std::string text) { notice_ = std::move(text); }

 protected:
  void NoteFailedWrite(const std::string& why);
  void SetProblem(const std::string& why) { problem_ = why; }

 private:
  int failed_writes_ = 0;
  std::string problem_;
  std::string notice_;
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

// Stands in for a store file that cannot be used this run (locked by another program, or not
// a file at all): it starts empty, keeps what is written in memory for the rest of the run so
// the game plays on, and counts every write as failed, since none of them will be kept.
class UnsavedStore : public MemoryStore {
 public:
  UnsavedStore(std::string path, std::string why);
  bool Write(std::string_view key, const StoredValue& value) override;
  std::string Describe() const override { return "memory, standing in for " + path_; }

 private:
  std::string path_;
};

// `key` may hold a number or a text by design: a write of the other kind replaces its value
// without keeping the old one aside. For the whole process.
void AllowEitherKind(std::string_view key);

// Called just before a write reaches a store file (one key, or a batch as a whole), with the
// file's path: where a test stops the process, as a kill would, between any two writes.
void SetStoreWriteHook(std::function<void(const std::string& path)> hook);

// The default place of the stored settings: $XDG_DATA_HOME/throttlestorm/progress.db,
// or ~/.local/share/throttlestorm/progress.db.
std::string DefaultStorePath();

// How long opening, reading or writing waits for another program's lock on the file.
inline constexpr int kStoreBusyWaitMs = 2000;

// Which file a store is, so that its faults are told by what they touch: the player's
// progress, or the stand-in services' own file.
enum class StoreFile { Progress, Services };

// Why `path` can never hold a store, in one line, or empty: it exists and is not a regular
// file (a directory, a device, ...). Such a path is refused and left exactly as it is.
std::string RefusedStorePath(const std::string& path, StoreFile what = StoreFile::Progress);

// Opens (creating if needed) the SQLite store at `path`; our files are marked with this game's
// application id. Only a file that is not a database, or fails its integrity check, is moved
// aside (an error line names both paths; for progress the store's notice() says so to the
// player) and a fresh store started in its place. Another program's database is never moved
// or written. A file locked by another program is waited for up to `busy_wait_ms`; if it stays
// locked, is another program's, or cannot be opened for any other reason, or `path` is
// refused, the file stays where it is and an UnsavedStore saying why is returned, with an
// error line naming the file and what the run loses.
std::unique_ptr<Store> OpenStore(const std::string& path, int busy_wait_ms = kStoreBusyWaitMs,
                                 StoreFile what = StoreFile::Progress);

}  // namespace ts::engine
