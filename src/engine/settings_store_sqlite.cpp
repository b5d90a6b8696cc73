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

#include "engine/settings_store.h"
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

std::set<std::string, std::less<>>& EitherKindKeys() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}

// Marks a file as one of this game's stores (the header's application id), so that another
// program's database is never taken for one.
constexpr int kApplicationId = 0x5453544d;

// What a fault of each file means for the player, in the log's words.
struct FileWords {
  const char* name;
  const char* in_memory;    // the run goes on in memory
  const char* fresh;        // a fresh file starts in place of an unreadable one
  const char* cannot_save;  // writes fail
};

FileWords Words(StoreFile what) {
  if (what == StoreFile::Services)
    return {"services file",
            "the services' notifications, sign-in, achievements and scores of this run are kept "
            "in memory only; progress is saved as usual",
            "the services' notifications, sign-in, achievements and scores start afresh; "
            "progress is not affected",
            "the services' notifications, sign-in, achievements and scores of this run cannot be "
            "saved; progress is saved as usual"};
  return {"stored settings", "progress of this run is kept in memory only",
          "a new game starts in a fresh store", "progress of this run cannot be saved"};
}

// A stored value as the log quotes it: a text's start, escaped, or what else the column holds.
std::string Quoted(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
      return fmt::format("{}", sqlite3_column_double(st, col));
    case SQLITE_BLOB:
      return fmt::format("{} bytes of binary data", sqlite3_column_bytes(st, col));
    case SQLITE_TEXT: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      const std::string_view text(t, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
      std::string out = "'";
      for (char c : text.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') out += '\\';
        if (u < 0x20 || u == 0x7f)
          out += fmt::format("\\x{:02x}", u);
        else
          out += c;
      }
      return out + (text.size() > 40 ? "'..." : "'");
    }
    default:
      return "nothing";
  }
}

class SqliteStore : public Store {
 public:
  ~SqliteStore() override { Close(); }

  // How opening went: only NotAStore lets the caller move the file aside.
  // Foreign: another program's database, never moved or written.
  enum class Opened { Ok, NotAStore, Foreign, Busy, Failed };
  struct OpenResult {
    Opened how = Opened::Ok;
    std::string why;  // empty for Ok
  };

  explicit SqliteStore(StoreFile what) : words_(Words(what)) {}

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
    int app_id = 0;
    if (!ExecInt("PRAGMA application_id", app_id)) return Fail();
    std::string foreign;
    if (!ForeignReason(app_id, foreign)) return Fail();
    if (!foreign.empty()) {
      Close();
      return {Opened::Foreign, foreign};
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
      Log::Error("{}: {} is read-only; {}", words_.name, path_, words_.cannot_save);
    } else if (app_id == 0) {
      // A new file, or one from before files were marked: ours from now on. Should this fail,
      // the file is only left unmarked, and is checked the same way next time.
      Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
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
      if (!out && warned_.emplace(key).second)
        Log::Warning(
            "{}: '{}' in {} holds {}, which is not a value the game can read; it reads as "
            "absent and is kept in the table set_aside when the key is next written",
            words_.name, key, path_, Quoted(read_, RawColumn(read_, 0)));
    } else if (rc != SQLITE_DONE) {
      // The game reads a coin balance to write it back changed; from a default read in place
      // of the real value it would overwrite the player's coins. That key is not written again
      // this run.
      Log::Error("{}: reading '{}' from {} failed: {}; it is not written again this run",
                 words_.name, key, path_, sqlite3_errmsg(db_));
      unread_.emplace(key);
      SetProblem(fmt::format("reading {} failed ({})", path_, sqlite3_errmsg(db_)));
    }
    sqlite3_reset(read_);
    return out;
  }

  bool Write(std::string_view key, const StoredValue& value) override {
    if (!write_) return false;
    if (unread_.count(key)) {
      Log::Error("{}: not writing '{}' to {}: its value could not be read this run", words_.name,
                 key, path_);
      NoteFailedWrite(problem());
      return false;
    }
    if (!in_batch_) BeforeWrite(path_);
    // A value the game cannot read, or one of the other kind, is copied aside before it is
    // overwritten, in the same transaction: what another version or tool wrote is never lost.
    const std::string old = Unreadable(key, value);
    const bool own_transaction = !old.empty() && !in_batch_;
    bool ok = !own_transaction || Exec("BEGIN IMMEDIATE");
    if (ok && !old.empty()) ok = SetAside(key);
    if (ok) ok = Upsert(key, value);
    if (own_transaction) {
      if (ok) ok = Exec("COMMIT");
      if (!ok) Exec("ROLLBACK");
    }
    if (!ok) {
      Log::Error("{}: writing '{}' to {} failed: {}", words_.name, key, path_, sqlite3_errmsg(db_));
      // A read-only file is the whole story; SQLite's words for it add nothing.
      NoteFailedWrite(read_only_
                          ? problem()
                          : fmt::format("writing to {} failed ({})", path_, sqlite3_errmsg(db_)));
      return false;
    }
    if (!old.empty() && warned_.emplace(key).second)
      Log::Warning(
          "{}: '{}' in {} held {}, which the game cannot read as its value; kept it in "
          "the table set_aside before writing the new one",
          words_.name, key, path_, old);
    return true;
  }

  // One transaction: a process killed before COMMIT leaves the file as it was before the batch.
  bool WriteAll(const std::vector<std::pair<std::string, StoredValue>>& writes) override {
    if (!write_) return false;
    BeforeWrite(path_);
    if (!Exec("BEGIN IMMEDIATE")) {
      Log::Error("{}: cannot begin a batch of {} writes in {}: {}", words_.name, writes.size(),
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
    Log::Error("{}: a batch of {} writes to {} was not kept: {}", words_.name, writes.size(), path_,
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

  // The column of a row (ival at `col`, sval after it) that holds what the row holds.
  static int RawColumn(sqlite3_stmt* st, int col) {
    return sqlite3_column_type(st, col) != SQLITE_NULL ? col : col + 1;
  }

  // The stored value of `key`, quoted, when writing `value` over it would lose something the
  // game cannot read (a value out of range or of no kind it knows, or one of the other kind);
  // empty when there is nothing to keep.
  std::string Unreadable(std::string_view key, const StoredValue& value) {
    sqlite3_reset(read_);
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string old;
    if (sqlite3_step(read_) == SQLITE_ROW) {
      const std::optional<StoredValue> now = RowValue(read_, 0);
      if (!now || (now->index() != value.index() && !EitherKindKeys().count(key)))
        old = Quoted(read_, RawColumn(read_, 0));
    }
    sqlite3_reset(read_);
    return old;
  }

  bool SetAside(std::string_view key) {
    if (!Exec("CREATE TABLE IF NOT EXISTS set_aside (key TEXT NOT NULL, ival, sval, "
              "set_aside_at INTEGER NOT NULL)"))
      return false;
    sqlite3_stmt* st = nullptr;
    if (!Prepare("INSERT INTO set_aside (key, ival, sval, set_aside_at) "
                 "SELECT key, ival, sval, ?2 FROM prefs WHERE key = ?1",
                 &st))
      return false;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, now);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }

  bool Upsert(std::string_view key, const StoredValue& value) {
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
    const int rc = sqlite3_step(write_);
    sqlite3_reset(write_);
    return rc == SQLITE_DONE;
  }

  // Why the open file is another program's database, or empty when it is one of ours: marked
  // as ours, or unmarked and holding nothing but our tables (a new file, or one from before
  // files were marked). False when the file could not be asked.
  bool ForeignReason(int app_id, std::string& why) {
    if (app_id == kApplicationId) return true;
    if (app_id != 0) {
      why = fmt::format("its application id is {:#x}, not this game's", app_id);
      return true;
    }
    sqlite3_stmt* st = nullptr;
    if (!Prepare("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE "
                 "'\\' ORDER BY name",
                 &st))
      return false;
    while ((last_rc_ = sqlite3_step(st)) == SQLITE_ROW) {
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (type == "table" && (name == "prefs" || name == "set_aside")) continue;
      if (why.empty()) why = fmt::format("it holds the {} '{}'", type, name);
    }
    sqlite3_finalize(st);
    if (last_rc_ != SQLITE_DONE) return false;
    if (!why.empty()) return true;
    // Our table name with other columns is not ours either.
    std::string columns;
    if (!Prepare("SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", &st))
      return false;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
      columns = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (!columns.empty() && columns != "key,ival,sval")
      why = fmt::format("its table 'prefs' has the columns {}", columns);
    return true;
  }

  bool ExecInt(const char* sql, int& out) {
    sqlite3_stmt* st = nullptr;
    if (!Prepare(sql, &st)) return false;
    last_rc_ = sqlite3_step(st);
    if (last_rc_ == SQLITE_ROW) out = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return last_rc_ == SQLITE_ROW || last_rc_ == SQLITE_DONE;
  }

  bool Exec(const std::string& sql, std::string* first_value = nullptr) {
    sqlite3_stmt* st = nullptr;
    if ((last_rc_ = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr)) != SQLITE_OK)
      return false;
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

  FileWords words_;
  std::string path_;
  sqlite3* db_ = nullptr;
  int last_rc_ = SQLITE_OK;  // of the last call while opening
  bool read_only_ = false;
  bool in_batch_ = false;                      // inside WriteAll: the batch as a whole is one write
  std::set<std::string, std::less<>> unread_;  // keys whose value could not be read
  std::set<std::string, std::less<>> warned_;  // keys whose unreadable value was logged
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

void AllowEitherKind(std::string_view key) {
  EitherKindKeys().emplace(key);
}

void SetStoreWriteHook(std::function<void(const std::string& path)> hook) {
  WriteHook() = std::move(hook);
}

std::string RefusedStorePath(const std::string& path, StoreFile what) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
  const char* kind = fs::is_directory(st) ? "a directory" : "a special file";
  return fmt::format("{} is {}, not a {} file; it is left as it is", path, kind,
                     what == StoreFile::Services ? "services" : "progress");
}

std::unique_ptr<Store> OpenStore(const std::string& path, int busy_wait_ms, StoreFile what) {
  const FileWords words = Words(what);
  if (std::string refused = RefusedStorePath(path, what); !refused.empty()) {
    Log::Error("{}: {}; {}", words.name, refused, words.in_memory);
    return std::make_unique<UnsavedStore>(path, refused);
  }
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) {
    fs::create_directories(p.parent_path(), ec);
    if (ec)
      Log::Error("{}: cannot create {}: {}", words.name, p.parent_path().string(), ec.message());
  }
  auto store = std::make_unique<SqliteStore>(what);
  auto opened = store->Open(path, busy_wait_ms);
  if (opened.how == SqliteStore::Opened::Ok) return store;

  if (opened.how == SqliteStore::Opened::NotAStore && fs::exists(p, ec)) {
    std::string aside = AsidePath(path);
    fs::rename(p, aside, ec);
    if (ec) {
      Log::Error(
          "{}: {} is not a readable store ({}) and could not be moved to {} ({}); the file is "
          "left untouched and {}",
          words.name, path, opened.why, aside, ec.message(), words.in_memory);
      return std::make_unique<UnsavedStore>(
          path, fmt::format("{} is damaged and could not be moved aside", path));
    }
    // A rollback journal beside a broken file belongs with it.
    if (fs::exists(path + "-journal", ec)) fs::rename(path + "-journal", aside + "-journal", ec);
    Log::Error("{}: {} is not a readable store ({}); moved it to {}: {}", words.name, path,
               opened.why, aside, words.fresh);
    store = std::make_unique<SqliteStore>(what);
    opened = store->Open(path, busy_wait_ms);
    if (opened.how == SqliteStore::Opened::Ok) {
      // The player is told, not only the log: the coins and bikes on screen are a new game's.
      if (what == StoreFile::Progress)
        store->SetNotice(fmt::format("{} could not be read; it is kept beside it as {}", path,
                                     fs::path(aside).filename().string()));
      return store;
    }
  }
  if (opened.how == SqliteStore::Opened::Foreign) {
    Log::Error("{}: {} is another program's database ({}); it is left as it is and {}", words.name,
               path, opened.why, words.in_memory);
    return std::make_unique<UnsavedStore>(path,
                                          fmt::format("{} is another program's database", path));
  }
  if (opened.how == SqliteStore::Opened::Busy) {
    Log::Error(
        "{}: {} is locked by another program ({}, still after {} ms); it is left as it is and "
        "this run starts from nothing: {}",
        words.name, path, opened.why, busy_wait_ms, words.in_memory);
    return std::make_unique<UnsavedStore>(path,
                                          fmt::format("{} is in use by another program", path));
  }
  Log::Error("{}: cannot open {} ({}); {}", words.name, path, opened.why, words.in_memory);
  return std::make_unique<UnsavedStore>(path, fmt::format("cannot open {} ({})", path, opened.why));
}

}  // namespace ts::engine
