// SPDX-License-Identifier: MIT
// SQLite-backed stored settings. One row per key; a write is its own transaction with
// synchronous=FULL, so it is on disk when Write() returns and a killed process loses nothing
// that was written before.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "engine/store.h"
#include "platform/log.h"

namespace ts::engine {
namespace {

namespace fs = std::filesystem;

std::function<void(const std::string&)>& WriteHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
void BeforeWrite(const std::string& path) {
  if (WriteHook()) WriteHook()(path);
}

class SqliteStore : public Store {
 public:
  ~SqliteStore() override { Close(); }

  // How opening went: only NotAStore lets the caller move the file aside.
  enum class Opened { Ok, NotAStore, Busy, Failed };
  struct OpenResult {
    Opened how = Opened::Ok;
    std::string why;  // empty for Ok
  };

  OpenResult Open(const std::string& path, int busy_wait_ms) {
    path_ = path;
    last_rc_ =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (last_rc_ != SQLITE_OK) return Fail();
    sqlite3_busy_timeout(db_, busy_wait_ms);
    // quick_check reads every page: a truncated or overwritten file is caught here, not later
    // in the middle of a race.
    std::string check;
    if (!Exec("PRAGMA quick_check", &check)) return Fail();
    if (check != "ok") {
      Close();
      return {Opened::NotAStore, "integrity check: " + check};
    }
    if (!Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, "
              "sval TEXT)"))
      return Fail();
    if (!Prepare("SELECT ival, sval FROM prefs WHERE key = ?1", &read_) ||
        !Prepare("INSERT INTO prefs (key, ival, sval) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                 &write_) ||
        !Prepare("DELETE FROM prefs WHERE key = ?1", &erase_) ||
        !Prepare("SELECT key, ival, sval FROM prefs ORDER BY key", &all_))
      return Fail();
    // SQLite quietly opens a file it may not write for reading only; say so now rather than
    // at the first coin.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      read_only_ = true;
      SetProblem(fmt::format("{} is read-only", path_));
      Log::Error("stored settings: {} is read-only; progress of this run cannot be saved", path_);
    }
    return {};
  }

  bool HasKey(std::string_view key) override { return Read(key).has_value(); }

  std::optional<StoredValue> Read(std::string_view key) override {
    if (!read_) return std::nullopt;
    sqlite3_reset(read_);
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<StoredValue> out;
    int rc = sqlite3_step(read_);
    if (rc == SQLITE_ROW) {
      out = RowValue(read_, 0);
    } else if (rc != SQLITE_DONE) {
      // The game reads a coin balance to write it back changed; from a default read in place
      // of the real value it would overwrite the player's coins. That key is not written again
      // this run.
      Log::Error(
          "stored settings: reading '{}' from {} failed: {}; it is not written again this "
          "run",
          key, path_, sqlite3_errmsg(db_));
      unread_.emplace(key);
      SetProblem(fmt::format("reading {} failed ({})", path_, sqlite3_errmsg(db_)));
    }
    sqlite3_reset(read_);
    return out;
  }

  bool Write(std::string_view key, const StoredValue& value) override {
    if (!write_) return false;
    if (unread_.count(key)) {
      Log::Error("stored settings: not writing '{}' to {}: its value could not be read this run",
                 key, path_);
      NoteFailedWrite(problem());
      return false;
    }
    if (!in_batch_) BeforeWrite(path_);
    sqlite3_reset(write_);
    sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* n = std::get_if<int>(&value)) {
      sqlite3_bind_int64(write_, 2, *n);
      sqlite3_bind_null(write_, 3);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_null(write_, 2);
      sqlite3_bind_text(write_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(write_);
    sqlite3_reset(write_);
    if (rc != SQLITE_DONE) {
      Log::Error("stored settings: writing '{}' to {} failed: {}", key, path_, sqlite3_errmsg(db_));
      // A read-only file is the whole story; SQLite's words for it add nothing.
      NoteFailedWrite(read_only_
                          ? problem()
                          : fmt::format("writing to {} failed ({})", path_, sqlite3_errmsg(db_)));
      return false;
    }
    return true;
  }

  // One transaction: a process killed before COMMIT leaves the file as it was before the batch.
  bool WriteAll(const std::vector<std::pair<std::string, StoredValue>>& writes) override {
    if (!write_) return false;
    BeforeWrite(path_);
    if (!Exec("BEGIN IMMEDIATE")) {
      Log::Error("stored settings: cannot begin a batch of {} writes in {}: {}", writes.size(),
                 path_, sqlite3_errmsg(db_));
      for (std::size_t i = 0; i < writes.size(); ++i)
        NoteFailedWrite(fmt::format("writing to {} failed ({})", path_, sqlite3_errmsg(db_)));
      return false;
    }
    std::size_t kept = 0;
    in_batch_ = true;
    for (const auto& [key, value] : writes) kept += Write(key, value) ? 1 : 0;
    in_batch_ = false;
    if (kept == writes.size() && Exec("COMMIT")) return true;
    // The rollback loses the writes that had gone in as well; each counts as lost.
    Log::Error("stored settings: a batch of {} writes to {} was not kept: {}", writes.size(), path_,
               sqlite3_errmsg(db_));
    const std::string why = fmt::format("writing to {} failed ({})", path_, sqlite3_errmsg(db_));
    for (std::size_t i = 0; i < kept; ++i) NoteFailedWrite(why);
    Exec("ROLLBACK");
    return false;
  }

  bool Erase(std::string_view key) override {
    if (!erase_) return false;
    BeforeWrite(path_);
    sqlite3_reset(erase_);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(erase_);
    sqlite3_reset(erase_);
    return rc == SQLITE_DONE && sqlite3_changes(db_) > 0;
  }

  std::map<std::string, StoredValue> Entries() override {
    std::map<std::string, StoredValue> out;
    if (!all_) return out;
    sqlite3_reset(all_);
    while (sqlite3_step(all_) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
      auto v = RowValue(all_, 1);
      if (k && v) out.emplace(k, *v);
    }
    sqlite3_reset(all_);
    return out;
  }

  std::string Describe() const override { return path_; }

 private:
  // A row holds a number in ival or a text in sval. Anything else (written by another tool)
  // reads as absent for its kind rather than as a made-up value.
  static std::optional<StoredValue> RowValue(sqlite3_stmt* st, int col) {
    if (sqlite3_column_type(st, col) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, col);
      if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
      return StoredValue{static_cast<int>(v)};
    }
    if (sqlite3_column_type(st, col + 1) == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col + 1));
      return StoredValue{
          std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, col + 1)))};
    }
    return std::nullopt;
  }

  bool Exec(const char* sql, std::string* first_value = nullptr) {
    sqlite3_stmt* st = nullptr;
    if ((last_rc_ = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr)) != SQLITE_OK) return false;
    while ((last_rc_ = sqlite3_step(st)) == SQLITE_ROW) {
      if (first_value && first_value->empty()) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        *first_value = t ? t : "";
      }
    }
    sqlite3_finalize(st);
    return last_rc_ == SQLITE_DONE;
  }

  bool Prepare(const char* sql, sqlite3_stmt** st) {
    return (last_rc_ = sqlite3_prepare_v2(db_, sql, -1, st, nullptr)) == SQLITE_OK;
  }

  // Sorts the last error: a file that is not a database may be moved aside, a locked one
  // never.
  OpenResult Fail() {
    OpenResult r{Opened::Failed, db_ ? sqlite3_errmsg(db_) : "cannot open"};
    switch (db_ ? last_rc_ & 0xff : SQLITE_CANTOPEN) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
        r.how = Opened::NotAStore;
        break;
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        r.how = Opened::Busy;
        break;
      default:
        break;
    }
    Close();
    return r;
  }

  void Close() {
    for (sqlite3_stmt** st : {&read_, &write_, &erase_, &all_}) {
      if (*st) sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  int last_rc_ = SQLITE_OK;  // of the last call while opening
  bool read_only_ = false;
  bool in_batch_ = false;  // inside WriteAll: the batch as a whole is one write
  std::set<std::string, std::less<>> unread_;  // keys whose value could not be read
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

std::string AsidePath(const std::string& path) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  std::string base = path + ".unreadable-" + std::to_string(secs);
  std::string candidate = base;
  std::error_code ec;
  for (int i = 1; fs::exists(candidate, ec); ++i) candidate = base + "-" + std::to_string(i);
  return candidate;
}

}  // namespace

void SetStoreWriteHook(std::function<void(const std::string& path)> hook) {
  WriteHook() = std::move(hook);
}

std::string RefusedStorePath(const std::string& path) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
  const char* what = fs::is_directory(st) ? "a directory" : "a special file";
  return fmt::format("{} is {}, not a progress file; it is left as it is", path, what);
}

std::unique_ptr<Store> OpenStore(const std::string& path, int busy_wait_ms) {
  if (std::string refused = RefusedStorePath(path); !refused.empty()) {
    Log::Error("stored settings: {}; progress of this run is kept in memory only", refused);
    return std::make_unique<UnsavedStore>(path, refused);
  }
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) {
    fs::create_directories(p.parent_path(), ec);
    if (ec)
      Log::Error("stored settings: cannot create {}: {}", p.parent_path().string(), ec.message());
  }
  auto store = std::make_unique<SqliteStore>();
  auto opened = store->Open(path, busy_wait_ms);
  if (opened.how == SqliteStore::Opened::Ok) return store;

  if (opened.how == SqliteStore::Opened::NotAStore && fs::exists(p, ec)) {
    std::string aside = AsidePath(path);
    fs::rename(p, aside, ec);
    if (ec) {
      Log::Error(
          "stored settings: {} is not a readable store ({}) and could not be moved to {} ({}); "
          "progress of this run is kept in memory only and the file is left untouched",
          path, opened.why, aside, ec.message());
      return std::make_unique<UnsavedStore>(
          path, fmt::format("{} is damaged and could not be moved aside", path));
    }
    // A rollback journal beside a broken file belongs with it.
    if (fs::exists(path + "-journal", ec)) fs::rename(path + "-journal", aside + "-journal", ec);
    Log::Error(
        "stored settings: {} is not a readable store ({}); moved it to {} and started a fresh "
        "store",
        path, opened.why, aside);
    store = std::make_unique<SqliteStore>();
    opened = store->Open(path, busy_wait_ms);
    if (opened.how == SqliteStore::Opened::Ok) return store;
  }
  if (opened.how == SqliteStore::Opened::Busy) {
    Log::Error(
        "stored settings: {} is locked by another program ({}, still after {} ms); it is left "
        "as it is and this run starts from nothing, kept in memory only",
        path, opened.why, busy_wait_ms);
    return std::make_unique<UnsavedStore>(path,
                                          fmt::format("{} is in use by another program", path));
  }
  Log::Error("stored settings: cannot open {} ({}); progress of this run is kept in memory only",
             path, opened.why);
  return std::make_unique<UnsavedStore>(path, fmt::format("cannot open {} ({})", path, opened.why));
}

}  // namespace ts::engine
