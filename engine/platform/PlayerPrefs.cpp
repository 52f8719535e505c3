/*
 * Keeps typed settings in two in-memory layers and mirrors them to a one-table SQLite file. Open
 * fills the saved layer from the file through Load; setters and deletes record their changes in
 * the pending layer, which lookups consult first. Save lets Commit write the pending layer in one
 * transaction and folds it into the saved layer once that has succeeded, so a refused write loses
 * nothing. With no file open, Save skips Commit and folds the changes in memory. A single Store
 * holds both layers behind one mutex: the public methods that touch it take the lock, and helpers
 * given a Store expect it to be held already.
 */
#include "engine/platform/PlayerPrefs.hpp"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// The type tags and the user_version are the file format: never renumber them.
enum class Kind : int { Int = 1, Float = 2, String = 3 };
// Must match the user_version literal in the CREATE script in Read; if the two differ, a freshly
// created file is rejected at the next Open.
constexpr int kSchemaVersion = 1;

// A null db means memory-only operation. The pending entries are always newer than
// pendingDeleteAll, because DeleteAll clears them when it raises the flag; Find, Commit and Save
// rely on that order.
struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::string path;
    std::map<std::string, Value> saved;                   // what the file holds
    std::map<std::string, std::optional<Value>> pending;  // nullopt marks a delete
    bool pendingDeleteAll = false;
    std::string lastError;  // why the last Open or Save failed

    // Closes the file at program exit without saving, so changes still pending at that point are
    // gone. Closing a null handle does nothing.
    ~Store() { sqlite3_close(db); }
};

Store& TheStore() {
    static Store store;
    return store;
}

// Owns one prepared statement. Finalizing it in the destructor matters beyond memory:
// sqlite3_close refuses to close a connection that still has statements, and a half-read query
// keeps its read lock.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK; }
    int Error() const { return rc_; }
    sqlite3_stmt* Get() const { return stmt_; }
    int Step() { return sqlite3_step(stmt_); }
    // SQLite refuses new bindings on a statement that has been stepped until it is reset, so this
    // comes before each reuse. Clearing the bindings keeps the previous row's values out of the
    // next one.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Only constant SQL goes through here; keys and values are always bound.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Looks up the newest state of a key: a pending change wins, then a pending delete-all hides
// everything saved. After DeleteAll and SetInt("a", 1), "a" is found and any other key gives null.
// The pointer refers into the maps, so use it only while the mutex is held.
const Value* Find(Store& s, const std::string& key) {
    if (auto it = s.pending.find(key); it != s.pending.end()) return it->second ? &*it->second : nullptr;
    if (s.pendingDeleteAll) return nullptr;
    auto it = s.saved.find(key);
    return it != s.saved.end() ? &it->second : nullptr;
}

// Unreadable files are moved aside and replaced; a file we merely cannot use right now (locked,
// read-only, missing folder) is left alone so nothing of the player's is thrown away.
enum class LoadResult { Ok, Unreadable, Failed };

// Decides whether Open may move the file away. The low byte of an SQLite result is its primary
// code, so extended variants of "corrupt" count too; any other error leaves the file where it is.
LoadResult Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? LoadResult::Unreadable
                                                                 : LoadResult::Failed;
}

// Turns columns 1 (type tag) and 2 (value) into a Value, or nullopt when the tag is unknown or
// does not fit what is stored.
std::optional<Value> DecodeRow(sqlite3_stmt* row) {
    int type = sqlite3_column_int(row, 1);
    // Read before the value is fetched, since SQLite leaves the column type undefined after a
    // converting read. The table declares no type for this column, so SQLite keeps the storage
    // class that was bound.
    int storage = sqlite3_column_type(row, 2);
    switch (static_cast<Kind>(type)) {
        case Kind::Int: {
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            // An integer outside 32 bits is rejected rather than wrapped: 2147483648 would
            // otherwise come back as a negative number.
            if (storage != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return Value(std::in_place_type<int>, static_cast<int>(v));
        }
        case Kind::Float: {
            // SQLite stores NaN as NULL.
            if (storage == SQLITE_NULL) return Value(std::in_place_type<float>, NAN);
            double v = sqlite3_column_double(row, 2);
            // Infinities pass through, but a finite value such as 1e39 is rejected, because
            // converting a double beyond the float range is undefined.
            if (storage != SQLITE_FLOAT || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return std::nullopt;
            return Value(std::in_place_type<float>, static_cast<float>(v));
        }
        case Kind::String: {
            if (storage != SQLITE_TEXT) return std::nullopt;
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            // The explicit byte count keeps strings that contain NUL characters whole.
            return Value(std::in_place_type<std::string>, text, sqlite3_column_bytes(row, 2));
        }
    }
    return std::nullopt;
}

// Short enough for one log line: the integrity check lists every damaged page.
std::string FirstLines(std::string text) {
    // Finds the third newline and cuts there: "a\nb\nc\nd" gives positions 1, 3 and 5, leaving "a
    // b c". With fewer than three newlines the search ends at npos and the text is kept in full.
    size_t cut = 0;
    for (int line = 0; line < 3 && cut != std::string::npos; ++line)
        cut = text.find('\n', cut ? cut + 1 : 0);
    if (cut != std::string::npos) text.erase(cut);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// SQLite's message with the system's error beneath it: "disk I/O error" alone does not say a full
// disk or a file grown too large. Read it at once: the next call (a rollback) clears it.
// The code of the error ErrorOf described last (called under the store's mutex).
int g_lastErrorCode = SQLITE_OK;

std::string ErrorOf(sqlite3* db) {
    g_lastErrorCode = sqlite3_extended_errcode(db);
    std::string message = sqlite3_errmsg(db);
    if (const int system = sqlite3_system_errno(db); system != 0)
        message += std::string(" (") + std::strerror(system) + ")";
    return message;
}

// Below this much free space the store's disk is reported as the likely cause of a failure.
constexpr unsigned long long kLowDiskBytes = 1024 * 1024;

// Why SQLite refused, in words a player can act on: a lock held by another program, or a disk that
// is full, with its free space.
std::string Reason(int rc, const std::string& sqliteMessage, const std::string& path) {
    std::string reason = sqliteMessage;
    // The code may be an extended one, e.g. SQLITE_IOERR_WRITE is 778 = 10 + 3 * 256, and its low
    // byte gives SQLITE_IOERR (10).
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        reason = "another program holds the store locked (" + sqliteMessage + ")";
    struct statvfs disk {};
    const std::string folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
    if (::statvfs(folder.c_str(), &disk) == 0) {
        // Widened before multiplying so a large disk cannot overflow a 32-bit type. With 4096-byte
        // blocks, 255 free blocks make 1020 KB and count as low; 256 make exactly 1 MiB and do
        // not. If statvfs fails, the disk is simply not mentioned.
        const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
            free < kLowDiskBytes)
            reason += "; the disk holding " + folder + " has " + std::to_string(free / 1024) + " KB free";
    }
    return reason;
}

// Reads the whole store without writing to the file, so an unreadable one is moved aside untouched.
LoadResult Read(sqlite3* db, const std::string& path, std::map<std::string, Value>& out,
                std::string& problem) {
    // Captures the message and its code while they are still current, then sorts the failure by
    // the code it was given.
    auto fail = [&](int rc) {
        problem = ErrorOf(db);
        return Classify(rc);
    };
    {
        // The first read of the file: one that is not a database fails here.
        Statement check(db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(check.Error());
        if (int rc = check.Step(); rc != SQLITE_ROW) return fail(rc);
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            problem = "integrity check: " + FirstLines(verdict ? verdict : "no answer");
            return LoadResult::Unreadable;
        }
    }
    int version = 0, objects = 0;
    {
        // Both numbers come from one query, and the block finalizes it before the write
        // transaction below begins.
        Statement v(
            db,
            "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)");
        if (!v.Ok()) return fail(v.Error());
        if (int rc = v.Step(); rc != SQLITE_ROW) return fail(rc);
        version = sqlite3_column_int(v.Get(), 0);
        objects = sqlite3_column_int(v.Get(), 1);
    }
    // No version and no tables means a new or empty file, which gets its table here. A database
    // with tables but version 0 belongs to something else and falls through to the version check.
    if (version == 0 && objects == 0) {
        int rc = Exec(db,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                      "PRAGMA user_version = 1;"
                      "COMMIT;");
        if (rc != SQLITE_OK) {
            LoadResult result = fail(rc);
            // The script stops at its first error, possibly inside the transaction. If BEGIN
            // itself failed there is nothing to roll back, and that error is ignored.
            Exec(db, "ROLLBACK");
            return result;
        }
        return LoadResult::Ok;
    }
    if (version != kSchemaVersion) {
        problem = "not a preference store (schema version " + std::to_string(version) + ")";
        return LoadResult::Unreadable;
    }
    Statement rows(db, "SELECT key, type, value FROM prefs");
    // The version matched but the expected table or columns are not there, so this counts as
    // unreadable without going through Classify.
    if (!rows.Ok()) {
        problem = std::string("wrong schema: ") + sqlite3_errmsg(db);
        return LoadResult::Unreadable;
    }
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(rows.Get(), 0));
        std::optional<Value> value = DecodeRow(rows.Get());
        if (!key || !value) {
            Log::Warning("PlayerPrefs: ", path, ": skipping an unreadable entry \"", key ? key : "", "\"");
            // The row is skipped in memory only. It stays in the file until a save overwrites or
            // deletes it.
            continue;
        }
        out.insert_or_assign(std::string(key, sqlite3_column_bytes(rows.Get(), 0)), std::move(*value));
    }
    // The loop also ends on errors, so only SQLITE_DONE proves that every row was seen. After a
    // failure out may be partly filled, and Open clears it.
    return rc == SQLITE_DONE ? LoadResult::Ok : fail(rc);
}

LoadResult Load(sqlite3* db, const std::string& path, std::map<std::string, Value>& out,
                std::string& problem) {
    // Set before the first read so that every later step on this connection, including those in
    // Commit, waits for a lock instead of failing at once.
    sqlite3_busy_timeout(db, PlayerPrefs::kLockWaitMs);
    // Switching to WAL writes to the file, so it waits until Read has accepted the contents.
    if (LoadResult result = Read(db, path, out, problem); result != LoadResult::Ok) return result;
    Statement wal(db, "PRAGMA journal_mode = WAL");
    int rc = wal.Ok() ? wal.Step() : wal.Error();
    if (rc != SQLITE_ROW) {
        problem = ErrorOf(db);
        return LoadResult::Failed;
    }
    // Some file systems cannot share memory for WAL; the rollback journal is as safe, only slower.
    auto mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.Get(), 0));
    if (!mode || std::string_view(mode) != "wal")
        Log::Warning("PlayerPrefs: ", path, ": WAL mode unavailable, using journal mode ", mode ? mode : "?");
    // FULL: a commit also survives a power loss, and no mode ever applies half of one.
    if (Exec(db, "PRAGMA synchronous = FULL") != SQLITE_OK) {
        problem = ErrorOf(db);
        return LoadResult::Failed;
    }
    return LoadResult::Ok;
}

// Keeps the unreadable file (and its WAL) for inspection under a name the store never opens.
std::string MoveAside(const std::string& path) {
    // Expects the database to be closed already. Returns the new name, or an empty string if the
    // main file could not be renamed.
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::error_code ec;
    std::string target = path + ".corrupt-" + stamp;
    // A rename would replace an existing file, so a second failure within the same second gets
    // "-1", "-2" and so on.
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    // A stale WAL next to a fresh database would be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        // The suffix goes after the new name, so SQLite still finds the WAL when the kept copy is
        // opened. If the rename fails, the side file is removed instead.
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
    }
    return target;
}

// Resets the store to empty and memory-only, dropping pending changes. The caller holds the mutex.
void CloseStore(Store& s) {
    sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
    s.saved.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.lastError.clear();
}

// Writes the pending changes in one transaction and needs an open db. It leaves pending untouched
// either way: Save folds it in after a success, and after a failure it is there to retry.
bool Commit(Store& s) {
    sqlite3* db = s.db;
    // IMMEDIATE takes the write lock up front, so a lock held elsewhere shows up here, before any
    // change is made.
    int rc = Exec(db, "BEGIN IMMEDIATE");
    bool ok = rc == SQLITE_OK;
    std::string error = ok ? "" : ErrorOf(db);
    int failed = rc;
    bool inTransaction = ok;
    // Runs before the entries below because those were made after the delete-all; the other order
    // would erase them.
    if (ok && s.pendingDeleteAll) ok = Exec(db, "DELETE FROM prefs") == SQLITE_OK;
    if (ok) {
        Statement put(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
        Statement del(db, "DELETE FROM prefs WHERE key = ?1");
        ok = put.Ok() && del.Ok();
        // Each key occurs once in the map with its latest change, so the order of the entries does
        // not matter. The first failure ends the loop.
        for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
            const auto& [key, value] = *it;
            Statement& st = value ? put : del;
            st.Reset();
            sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value) {
                sqlite3_stmt* p = st.Get();
                std::visit(
                    [p](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, int>) {
                            sqlite3_bind_int(p, 2, static_cast<int>(Kind::Int));
                            sqlite3_bind_int(p, 3, v);
                        } else if constexpr (std::is_same_v<T, float>) {
                            // REAL keeps the exact binary value: no text form, no locale.
                            sqlite3_bind_int(p, 2, static_cast<int>(Kind::Float));
                            // Widening a float to double is exact, so narrowing it again in
                            // DecodeRow returns the same number.
                            sqlite3_bind_double(p, 3, v);
                        } else {
                            sqlite3_bind_int(p, 2, static_cast<int>(Kind::String));
                            sqlite3_bind_text(p, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                        }
                    },
                    *value);
            }
            const int step = st.Step();
            ok = step == SQLITE_DONE;
            if (!ok) {
                failed = step;
                error = ErrorOf(db);
            }
        }
    }
    if (ok) {
        failed = Exec(db, "COMMIT");
        ok = failed == SQLITE_OK;
        if (!ok) error = ErrorOf(db);
    }
    if (!ok) {
        // A failed delete-all or prepare has recorded neither message nor code, so both are
        // fetched here, before the rollback replaces them.
        if (error.empty()) error = ErrorOf(db);
        if (failed == SQLITE_OK) failed = sqlite3_errcode(db);
        // A failed statement or a busy COMMIT can leave the transaction open, and the next save's
        // BEGIN would then be refused.
        if (inTransaction) Exec(db, "ROLLBACK");
        s.lastError = Reason(failed, error, s.path);
        Log::Error("PlayerPrefs: saving to ", s.path, " failed after waiting ", PlayerPrefs::kLockWaitMs,
                   " ms: ", s.lastError, "; ", s.pending.size() + (s.pendingDeleteAll ? 1 : 0),
                   " unsaved changes kept in memory for the next save");
    }
    return ok;
}

// T must be exactly one of the types in Value. A missing key and a key of another type both give
// the default; the result is copied out while the lock is held.
template <class T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    const T* typed = v ? std::get_if<T>(v) : nullptr;
    return typed ? *typed : defaultValue;
}

// Replaces any earlier pending change to the key, including a delete. Nothing reaches the file
// until Save.
template <class T>
void Set(const std::string& key, const T& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.pending.insert_or_assign(key, Value(std::in_place_type<T>, value));
}

}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Happens before the new path is tried, so the previous store and its pending changes are gone
    // even if this Open fails.
    CloseStore(s);
    // The second pass runs only after an unreadable file has been moved aside, and then creates a
    // fresh one. A second failure of any kind ends the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        std::string problem;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        LoadResult result = LoadResult::Failed;
        int code = rc;
        if (rc == SQLITE_OK) {
            // Load can fail without calling ErrorOf, so a code left from an earlier error must not
            // be taken for this one.
            g_lastErrorCode = SQLITE_OK;
            result = Load(db, path, s.saved, problem);
            code = g_lastErrorCode;
        } else {
            // SQLite normally hands back a connection even when opening fails; it is null only if
            // it could not be allocated.
            problem = db ? ErrorOf(db) : sqlite3_errstr(rc);
        }
        if (result == LoadResult::Failed) problem = Reason(code, problem, path);
        if (result == LoadResult::Ok) {
            // The Store owns the connection from here on, and CloseStore or its destructor closes
            // it.
            s.db = db;
            s.path = path;
            return true;
        }
        // Needed after a failed open as well, and it must come before MoveAside renames the file.
        sqlite3_close(db);
        s.saved.clear();
        s.lastError = problem;
        if (result == LoadResult::Failed || attempt > 0) break;
        std::string aside = MoveAside(path);
        if (aside.empty()) {
            // SQLITE_OK brings in no lock or disk error, so Reason adds a note only when free
            // space is low.
            Log::Error("PlayerPrefs: ", path, " cannot be read (", Reason(SQLITE_OK, problem, path),
                       ") nor moved aside; keeping preferences in memory only");
            return false;
        }
        Log::Warning("PlayerPrefs: ", path, " cannot be read (", problem, "); moved it to ", aside,
                     " and started with defaults");
    }
    Log::Error("PlayerPrefs: cannot use ", path, " (", s.lastError, "); keeping preferences in memory only");
    return false;
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseStore(s);
}

size_t PlayerPrefs::UnsavedChanges() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // A delete-all counts as one change and a key counts once however often it was set: DeleteAll
    // followed by setting two keys gives 3.
    return s.pending.size() + (s.pendingDeleteAll ? 1 : 0);
}

std::string PlayerPrefs::LastError() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.lastError;
}

bool PlayerPrefs::IsOpen() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Set<int>(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Set<float>(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set<std::string>(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return Find(s, key) != nullptr;
}

PlayerPrefs::Type PlayerPrefs::TypeOf(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    if (!v) return Type::None;
    if (std::holds_alternative<int>(*v)) return Type::Int;
    if (std::holds_alternative<float>(*v)) return Type::Float;
    return Type::String;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Recorded even if the key does not exist; the SQL delete then matches no row and still
    // succeeds.
    s.pending.insert_or_assign(key, std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Earlier changes are overruled by the delete, and dropping them lets later ones simply apply
    // on top of the flag.
    s.pending.clear();
    s.pendingDeleteAll = true;
}

namespace {
// Created on first use, so a hook can be installed even while other static objects are still being
// initialized.
std::function<void()>& SavedHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PlayerPrefs::SetOnSaved(std::function<void()> hook) {
    SavedHook() = std::move(hook);
}

bool PlayerPrefs::Save() {
    bool wroteFile = false;
    {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        // With nothing pending, no transaction is started and the hook is not called.
        if (s.pending.empty() && !s.pendingDeleteAll) return true;
        // On failure this returns before either layer changes, so the getters still see the
        // pending values.
        if (s.db && !Commit(s)) return false;
        wroteFile = s.db != nullptr;
        s.lastError.clear();
        // Repeats in memory the order Commit used: the delete-all first, then the newer entries.
        // The values can be moved out because pending is cleared right after.
        if (s.pendingDeleteAll) s.saved.clear();
        for (auto& [key, value] : s.pending) {
            if (value)
                s.saved.insert_or_assign(key, std::move(*value));
            else
                s.saved.erase(key);
        }
        s.pending.clear();
        s.pendingDeleteAll = false;
    }
    // Runs after the lock is released, so the hook may call PlayerPrefs itself; the mutex is not
    // recursive and would deadlock otherwise. A memory-only save does not trigger it.
    if (wroteFile && SavedHook()) SavedHook()();
    return true;
}

}  // namespace engine
