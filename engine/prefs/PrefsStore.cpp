#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kKindNames[] = {"int", "float", "string"};
constexpr std::string_view kKindPhrases[] = {"an int", "a float", "a string"};

template <class T>
constexpr std::string_view KindPhrase() {
    if constexpr (std::is_same_v<T, int>) {
        return kKindPhrases[0];
    } else if constexpr (std::is_same_v<T, float>) {
        return kKindPhrases[1];
    } else {
        return kKindPhrases[2];
    }
}

// WITHOUT ROWID keeps the whole store in the primary-key tree: half the pages to write per
// commit, and a full scan at load reads every page there is, so damage anywhere is noticed.
// The CHECK stops a hand edit from adding a kind that would get the whole file moved aside; it
// is spelled with ORs because an IN list builds a temporary index for every row written.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (\n"
    "  key TEXT PRIMARY KEY NOT NULL,\n"
    "  kind TEXT NOT NULL CHECK (kind = 'int' OR kind = 'float' OR kind = 'string'),\n"
    "  value\n"
    ") WITHOUT ROWID";

// Rows per write statement. One statement per row spends more time stepping and resetting than
// writing; with rows in key order, a statement of many rows also walks the tree forward instead
// of seeking from the root for each one. Measured: 20,000 upserts in about 60% of the time of
// single-row statements; more than 32 rows gains nothing.
constexpr std::size_t kRowsPerStatement = 32;

std::string InsertSql(std::size_t rows, bool upsert) {
    std::string sql = "INSERT INTO prefs (key, kind, value) VALUES ";
    for (std::size_t i = 0; i < rows; ++i)
        sql += i == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
    if (upsert) sql += " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    return sql;
}

bool Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

// Waiting at start-up is cheap; waiting at the end of a frame stalls the game, and a commit that
// finds the file locked simply tries again next frame.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kCommitBusyTimeoutMs = 5;

// Skipped rows are listed one by one up to this many, then summed up in one line.
constexpr int kMaxRowWarnings = 5;

int Primary(int rc) {
    return rc & 0xff;
}

bool IsDamage(int rc) {
    return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB;
}

std::string_view ValueText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::string name = path.string();
    name += suffix;
    return name;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// SQLite refuses a file whose full path, with "-journal" added, is longer than its file-system
// layer allows, with only "unable to open database file" to say why. It counts the path with
// its links resolved.
bool FitsSqlitePath(const std::filesystem::path& path, std::string& reason) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs == nullptr) return true;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
    if (ec) full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    constexpr std::size_t kJournalSuffix = sizeof("-journal") - 1;
    const std::size_t limit = static_cast<std::size_t>(vfs->mxPathname) - kJournalSuffix;
    const std::size_t length = full.native().size();
    if (length <= limit) return true;
    reason = "its path is " + std::to_string(length) + " bytes long, and SQLite opens paths of at most " +
             std::to_string(limit) + " bytes; choose a data folder with a shorter path";
    return false;
}

bool CanWrite(const std::filesystem::path& path, std::string& why) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
    why = std::strerror(errno);
    return false;
}

// The file name as an SQLite URI that reads the file without locks or shared memory.
std::string ImmutableUri(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string name = std::filesystem::absolute(path, ec).string();
    std::string uri = "file:";
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// What SQLite's quick_check said of a file: sound, damaged (with why), or nothing for sure (it
// could not run, say the file was busy), in which case the caller checks on its own connection.
struct CheckVerdict {
    enum class Result { Sound, Damaged, Unknown };
    Result result = Result::Unknown;
    std::string reason;
};

// Reads the verdict of a stepped "PRAGMA quick_check" statement.
CheckVerdict ReadVerdict(sqlite3* db, sqlite3_stmt* check, int rc) {
    if (rc != SQLITE_ROW) {
        if (!IsDamage(rc)) return {CheckVerdict::Result::Unknown, sqlite3_errmsg(db)};
        return {CheckVerdict::Result::Damaged, sqlite3_errmsg(db)};
    }
    const std::string_view verdict = ColumnText(check, 0);
    if (verdict == "ok") return {CheckVerdict::Result::Sound, {}};
    std::string reason = "damaged pages: " + std::string(verdict);
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return {CheckVerdict::Result::Damaged, std::move(reason)};
}

// The quick_check also evaluates the table's CHECK on every row, which finds no damage: a row of
// unknown kind is the load's to skip and keep, and counted as damage it would get the whole file
// moved aside. Skipping it takes about a fifth off the check. `db` must not write until
// AllowUnknownKinds(db, false).
void AllowUnknownKinds(sqlite3* db, bool allow) {
    sqlite3_exec(db, allow ? "PRAGMA ignore_check_constraints=ON" : "PRAGMA ignore_check_constraints=OFF",
                 nullptr, nullptr, nullptr);
}

CheckVerdict QuickCheck(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) {
        sqlite3_finalize(check);
        return {CheckVerdict::Result::Unknown, sqlite3_errmsg(db)};
    }
    CheckVerdict verdict = ReadVerdict(db, check, sqlite3_step(check));
    sqlite3_finalize(check);
    return verdict;
}

// The quick_check of a file on a connection of its own, run on another thread while the open
// reads the schema and the rows: it reads every page again, and run one after the other the two
// cost more than all the rest of an open. The open waits for its verdict before anything is
// written, exactly as when the check ran after the load.
class CheckBeside {
  public:
    // Empty when no thread can be had; the caller then checks on its own connection.
    static std::optional<CheckBeside> Start(const std::string& file) {
        if (sqlite3_threadsafe() == 0) return std::nullopt;
        std::optional<CheckBeside> check(std::in_place);
        try {
            check->thread_ = std::thread([state = check->state_.get(), file] { Run(*state, file); });
        } catch (const std::system_error&) {
            return std::nullopt;
        }
        return check;
    }
    CheckBeside() : state_(std::make_unique<State>()) {}
    CheckBeside(CheckBeside&&) = default;
    CheckBeside& operator=(CheckBeside&&) = delete;
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;
    // An open that ends without the verdict (the file is no store, say) stops the check: it may
    // be a big database of something else. The thread is joined all the same, as it reads the
    // file the open may move.
    ~CheckBeside() {
        if (!thread_.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(state_->mutex);
            state_->cancelled = true;
            if (state_->db != nullptr) sqlite3_interrupt(state_->db);
        }
        thread_.join();
    }

    CheckVerdict Wait() {
        if (thread_.joinable()) thread_.join();
        return std::move(state_->verdict);
    }

  private:
    struct State {
        std::mutex mutex;
        // The checking connection while the check runs, for the interrupt.
        sqlite3* db = nullptr;
        bool cancelled = false;
        CheckVerdict verdict;
    };

    static void Run(State& state, const std::string& file) {
        sqlite3* db = nullptr;
        // Not created: a file that vanished in the meantime is not checked.
        const int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            // It only reads: closing must never fold a write-ahead log into a file under suspicion.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
            AllowUnknownKinds(db, true);
            bool cancelled;
            {
                const std::lock_guard<std::mutex> lock(state.mutex);
                cancelled = state.cancelled;
                if (!cancelled) state.db = db;
            }
            if (!cancelled) {
                CheckVerdict verdict = QuickCheck(db);
                const std::lock_guard<std::mutex> lock(state.mutex);
                state.db = nullptr;
                state.verdict = std::move(verdict);
            }
        }
        sqlite3_close_v2(db);
    }

    // On the heap, so moving the handle does not move what the thread works with.
    std::unique_ptr<State> state_;
    std::thread thread_;
};

}  // namespace

void PrefsStore::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PrefsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    Close();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

PrefsStore::Access PrefsStore::WriteAccess(const std::filesystem::path& file, std::string& reason) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    std::string why;
    if (std::filesystem::is_regular_file(file, ec)) {
        if (!CanWrite(file, why)) {
            reason = "the file is read-only: " + why;
            return Access::ReadOnly;
        }
        // The write-ahead log and its index are made beside the file.
        if (!CanWrite(folder, why)) {
            reason = "its folder " + folder.string() + " is read-only: " + why;
            return Access::ReadOnly;
        }
        return Access::ReadWrite;
    }
    if (!Exists(file) && std::filesystem::is_directory(folder, ec) && !CanWrite(folder, why)) {
        reason = "its folder " + folder.string() + " cannot be written: " + why;
        return Access::Unusable;
    }
    // Anything else (a folder in the way, a missing folder) shows itself when SQLite opens it.
    return Access::ReadWrite;
}

void PrefsStore::Open(std::filesystem::path file) {
    Close();
    path_ = std::move(file);
    open_ = true;

    std::string reason;
    if (!FitsSqlitePath(path_, reason)) return ReportCannotOpen(reason);
    // Progress in a folder or file the game may not write is still the player's: it is read and
    // shown, and only saving is given up.
    switch (WriteAccess(path_, reason)) {
        case Access::ReadOnly:
            return OpenReadOnly(reason);
        case Access::Unusable:
            return ReportCannotOpen(reason);
        case Access::ReadWrite:
            break;
    }

    const OpenResult result = TryOpen(reason, Mode::ReadWrite);
    if (result == OpenResult::ReadOnly) {
        CloseDatabase();
        return OpenReadOnly(reason);
    }
    if (result == OpenResult::Damaged) return RestartWithReadableValues(reason);
    if (result == OpenResult::InvalidStore) {
        CloseDatabase();
        return StartFreshStore(reason);
    }
    if (result != OpenResult::Ok) {
        CloseDatabase();
        ReportCannotOpen(reason);
    }
}

void PrefsStore::StartFreshStore(const std::string& why) {
    std::string movedTo;
    std::string reason;
    if (!MoveAside(movedTo, reason)) {
        Log::Error("[ERROR] The preference store " + path_.string() + " is not valid (" + why +
                   ") and cannot be moved aside (" + reason +
                   "); preferences are kept in memory only and will not be saved.");
        return;
    }
    Log::Error("[ERROR] The preference store " + path_.string() + " is not valid (" + why +
               "); it was moved to " + movedTo + " and a fresh store was started.");
    if (TryOpen(reason, Mode::ReadWrite) != OpenResult::Ok) {
        CloseDatabase();
        ReportCannotOpen(reason);
    }
}

void PrefsStore::ReportCannotOpen(const std::string& reason) const {
    Log::Error("[ERROR] Cannot open the preference store " + path_.string() + " (" + reason +
               "); preferences are kept in memory only and will not be saved.");
}

void PrefsStore::RestartWithReadableValues(const std::string& damage) {
    std::vector<std::pair<std::string, Value>> kept;
    kept.reserve(count_);
    values_.for_each([&kept](Map::Node& slot) {
        if (slot.second.present) kept.emplace_back(std::string(slot.key()), std::move(slot.second.value));
    });
    // Rows of an unknown kind cannot enter a fresh table (its CHECK refuses them); they stay in
    // the moved file.
    const std::size_t unknownRows = keptRows_;
    CloseDatabase();

    if (kept.empty()) {
        // Nothing was worth keeping: the same as a file that could not be read at all.
        return StartFreshStore(damage);
    }

    std::string movedTo;
    std::string reason;
    const bool moved = MoveAside(movedTo, reason);
    const OpenResult fresh = moved ? TryOpen(reason, Mode::ReadWrite) : OpenResult::Unusable;
    if (fresh != OpenResult::Ok) CloseDatabase();

    for (auto& [key, value] : kept) {
        auto& slot = Slot(key);
        slot.second.value = std::move(value);
        slot.second.present = true;
        ++count_;
        MarkDirty(slot);
    }
    const std::string values = std::to_string(kept.size()) + (kept.size() == 1 ? " value" : " values");
    const std::string left = unknownRows == 0 ? ""
                                              : " (" + std::to_string(unknownRows) +
                                                    " row(s) of unknown kind stay in the moved file)";
    if (!moved) {
        Log::Error("[ERROR] The preference store " + path_.string() + " is damaged (" + damage +
                   ") and cannot be moved aside (" + reason + "); the " + values +
                   " it still had are kept in memory only and will not be saved.");
    } else if (fresh != OpenResult::Ok) {
        Log::Error("[ERROR] The preference store " + path_.string() + " was damaged (" + damage +
                   ") and was moved to " + movedTo + ", but a fresh store cannot be opened (" + reason +
                   "); the " + values + " it still had are kept in memory only and will not be saved.");
    } else {
        Log::Error("[ERROR] The preference store " + path_.string() + " was damaged (" + damage +
                   "); it was moved to " + movedTo + " and a fresh store was started with the " + values +
                   " that could still be read" + left + ".");
    }
    // At once: should the game stop before its next commit, the next run would start from an
    // empty store with the player's progress only in the moved file.
    Commit();
}

void PrefsStore::OpenReadOnly(const std::string& why) {
    std::string reason;
    OpenResult result = TryOpen(reason, Mode::ReadOnly);
    if (result != OpenResult::Ok && result != OpenResult::InvalidStore) {
        // A write-ahead-log store needs its shared index, which a read-only folder cannot hold
        // when the last run removed it; read as a file nobody changes, it opens all the same.
        CloseDatabase();
        std::string immutableReason;
        result = TryOpen(immutableReason, Mode::Immutable);
        if (result == OpenResult::InvalidStore) reason = immutableReason;
    }
    if (result != OpenResult::Ok) {
        CloseDatabase();
        Log::Error("[ERROR] The preference store " + path_.string() + " cannot be written (" + why +
                   ") nor read (" + reason + "); preferences are kept in memory only and will not be saved.");
        return;
    }
    // From here on the store runs in memory, holding what the file had.
    ReleaseConnection();
    order_.clear();
    unranked_.clear();
    ForgetCommittedChanges();
    Log::Error("[ERROR] The preference store " + path_.string() + " cannot be written (" + why +
               "): the saved progress is loaded, but progress will not be saved.");
}

void PrefsStore::Close() {
    if (!open_) return;
    if (!Commit()) {
        Log::Error("[ERROR] Closing the preference store " + path_.string() + " with " +
                   std::to_string(dirty_.size()) + " change(s) that could not be written.");
    }
    CloseDatabase();
    path_.clear();
    open_ = false;
    commitErrorReported_ = false;
}

void PrefsStore::CloseDatabase() {
    ReleaseConnection();
    ForgetValues();
}

void PrefsStore::ForgetValues() {
    values_.clear();
    order_.clear();
    unranked_.clear();
    dirty_.clear();
    clearAll_ = false;
    keptRows_ = 0;
    count_ = 0;
}

void PrefsStore::ReleaseConnection() {
    // Statements first: a connection with live statements does not really close.
    upsert_.reset();
    upsertMany_.reset();
    insert_.reset();
    insertMany_.reset();
    delete_.reset();
    deleteAll_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
}

PrefsStore::OpenResult PrefsStore::TryOpen(std::string& reason, Mode mode) {
    const bool existed = Exists(path_);
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path_.string();
    switch (mode) {
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = ImmutableUri(path_);
            break;
    }
    const int openRc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // A handle comes back even when opening fails, and must be closed all the same.
    db_.reset(raw);
    if (openRc != SQLITE_OK) {
        reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc);
        // An existing path that SQLite cannot open (a folder, a special file) is in the way of the
        // store; a missing one that cannot be created means the folder is unusable.
        return mode == Mode::ReadWrite && existed && Primary(openRc) == SQLITE_CANTOPEN
                   ? OpenResult::InvalidStore
                   : OpenResult::Unusable;
    }
    sqlite3* db = db_.get();
    // The file or its folder refused write access after all (some file systems and access lists
    // only say so when asked by SQLite).
    if (mode == Mode::ReadWrite && sqlite3_db_readonly(db, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::ReadOnly;
    }
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    // Until the file has proved to be ours, closing must not checkpoint a write-ahead log into
    // it or delete the log: a file that is moved aside keeps every byte it had.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only a read-write open checks; a file read but never written cannot lose commits. The
    // check starts at once, as it is the longer of the two.
    const bool checks = mode == Mode::ReadWrite && existed;
    std::optional<CheckBeside> check = checks ? CheckBeside::Start(path_.string()) : std::nullopt;

    const auto fail = [&](int rc) {
        reason = sqlite3_errmsg(db);
        return IsDamage(rc) ? OpenResult::InvalidStore : OpenResult::Unusable;
    };

    // What the file already holds: nothing (a new or empty file), our table, or something else.
    int objects = 0;
    std::string prefsType;
    {
        Statement query;
        if (!Prepare(query, "SELECT lower(name) = 'prefs', type FROM sqlite_schema", reason))
            return IsDamage(sqlite3_errcode(db)) ? OpenResult::InvalidStore : OpenResult::Unusable;
        int rc;
        while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
            ++objects;
            if (sqlite3_column_int(query.get(), 0) != 0) prefsType = ColumnText(query.get(), 1);
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    const bool needsTable = prefsType.empty();
    if (needsTable && objects > 0) {
        reason = "it is an SQLite database without a prefs table";
        return OpenResult::InvalidStore;
    }
    if (!needsTable && prefsType != "table") {
        reason = "prefs is a " + prefsType + ", not a table";
        return OpenResult::InvalidStore;
    }
    if (!needsTable) {
        Statement info;
        if (!Prepare(info, "SELECT name, type, pk FROM pragma_table_info('prefs')", reason))
            return fail(sqlite3_errcode(db));
        constexpr std::string_view expected[] = {"key", "kind", "value"};
        std::string columns;
        bool shapeOk = true;
        std::size_t index = 0;
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const std::string_view name = ColumnText(info.get(), 0);
            const std::string_view type = ColumnText(info.get(), 1);
            const bool primary = sqlite3_column_int(info.get(), 2) != 0;
            if (!columns.empty()) columns += ", ";
            columns += name;
            // An INTEGER key would be the row id and refuse every text key at the first commit.
            const bool keyOk = index != 0 || EqualsIgnoringCase(type, "text");
            if (index >= std::size(expected) || !EqualsIgnoringCase(name, expected[index]) ||
                primary != (index == 0) || !keyOk)
                shapeOk = false;
            ++index;
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (!shapeOk || index != std::size(expected)) {
            reason = "the prefs table has columns (" + columns +
                     ") instead of (key, kind, value) keyed by a text key";
            return OpenResult::InvalidStore;
        }
    }

    if (!needsTable) {
        OpenResult loaded = LoadRows(reason, false);
        if (loaded == OpenResult::InvalidStore && mode == Mode::ReadWrite) {
            // The load goes through the primary key, which in a table with row ids is an index of
            // its own; when only that is damaged, the table still holds every value.
            ForgetValues();
            std::string tableReason;
            loaded = LoadRows(tableReason, true);
            if (loaded != OpenResult::Ok) return OpenResult::InvalidStore;
            return OpenResult::Damaged;
        }
        if (loaded != OpenResult::Ok) return loaded;
    }
    if (mode != Mode::ReadWrite) return OpenResult::Ok;
    if (checks) {
        // Damage in a page the load did not read (or in a file without our table, which
        // the next statements write to) shows only when a commit or the next open reaches it,
        // and every commit until then would be lost with the file.
        CheckVerdict verdict = check ? check->Wait() : CheckVerdict{};
        if (verdict.result == CheckVerdict::Result::Unknown) {
            Statement serial;
            if (!Prepare(serial, "PRAGMA quick_check(1)", reason)) return fail(sqlite3_errcode(db));
            AllowUnknownKinds(db, true);
            verdict = ReadVerdict(db, serial.get(), sqlite3_step(serial.get()));
            AllowUnknownKinds(db, false);
        }
        switch (verdict.result) {
            case CheckVerdict::Result::Sound:
                break;
            case CheckVerdict::Result::Damaged:
                reason = std::move(verdict.reason);
                return OpenResult::Damaged;
            case CheckVerdict::Result::Unknown:
                reason = std::move(verdict.reason);
                return OpenResult::Unusable;
        }
    }

    // Only now that the file has proved to be ours is anything written to it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    {
        Statement journal;
        if (!Prepare(journal, "PRAGMA journal_mode=WAL", reason)) return fail(sqlite3_errcode(db));
        const int rc = sqlite3_step(journal.get());
        if (Primary(rc) == SQLITE_READONLY) {
            reason = sqlite3_errmsg(db);
            return OpenResult::ReadOnly;
        }
        if (rc != SQLITE_ROW) return fail(rc);
        const std::string_view mode = ColumnText(journal.get(), 0);
        if (mode != "wal") {
            Log::Warning("[WARNING] The preference store " + path_.string() +
                         " cannot use a write-ahead log; it uses journal mode " + std::string(mode) +
                         " instead.");
        }
    }
    if (const int rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return fail(rc);
    if (needsTable) {
        if (const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return fail(rc);
    }

    sqlite3_busy_timeout(db, kCommitBusyTimeoutMs);
    return OpenResult::Ok;
}

bool PrefsStore::PrepareWrites(std::string& reason) {
    if (rollback_) return true;
    // The last one stands for all: a preparation that failed part way is made again in full.
    return Prepare(upsert_, InsertSql(1, true).c_str(), reason) &&
           Prepare(upsertMany_, InsertSql(kRowsPerStatement, true).c_str(), reason) &&
           Prepare(insert_, InsertSql(1, false).c_str(), reason) &&
           Prepare(insertMany_, InsertSql(kRowsPerStatement, false).c_str(), reason) &&
           Prepare(delete_, "DELETE FROM prefs WHERE key = ?1", reason) &&
           Prepare(deleteAll_, "DELETE FROM prefs", reason) && Prepare(begin_, "BEGIN IMMEDIATE", reason) &&
           Prepare(commit_, "COMMIT", reason) && Prepare(rollback_, "ROLLBACK", reason);
}

PrefsStore::OpenResult PrefsStore::LoadRows(std::string& reason, bool throughTable) {
    sqlite3* db = db_.get();
    // Every way out leaves the loaded keys findable.
    struct Indexer {
        Map& values;
        ~Indexer() { values.IndexAppended(); }
    } indexer{values_};
    assert(values_.empty() && "loading into a store that holds keys");
    LoadState load;
    Statement rows;
    // In key order, which is free for our table and gives the commits their write order.
    if (!Prepare(rows,
                 throughTable ? "SELECT key, kind, value FROM prefs NOT INDEXED"
                              : "SELECT key, kind, value FROM prefs ORDER BY key COLLATE BINARY",
                 reason))
        return IsDamage(sqlite3_errcode(db)) ? OpenResult::InvalidStore : OpenResult::Unusable;
    sqlite3_stmt* row = rows.get();

    int skipped = 0;
    const auto warn = [&](std::string_view key, std::string_view why, std::string_view fate) {
        if (skipped < kMaxRowWarnings) {
            Log::Warning("[WARNING] The preference store " + path_.string() +
                         " has an unreadable row for key '" + std::string(key) + "' (" + std::string(why) +
                         "); it is " + std::string(fate) + ".");
        }
        ++skipped;
    };
    // Read before the text of a column: reading a BLOB as text converts it, and SQLite's type of
    // a converted column is undefined (in practice TEXT, which let a blob key or kind pass).
    int keyType = SQLITE_NULL;
    int kindType = SQLITE_NULL;
    const auto skip = [&](std::string_view key, std::string_view why) {
        warn(key, why, "ignored");
        // A tombstone: the key reads as missing, and the next commit removes the row.
        if (keyType == SQLITE_TEXT) MarkDirty(LoadedSlot(key, load));
    };

    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        // Each sqlite3_column_ call costs about as much again as stepping to the row; the row's
        // values are read directly instead. They are "unprotected", which makes no difference
        // on a connection opened without a mutex, as ours are.
        sqlite3_value* const keyValue = sqlite3_column_value(row, 0);
        sqlite3_value* const kindValue = sqlite3_column_value(row, 1);
        sqlite3_value* const storedValue = sqlite3_column_value(row, 2);
        keyType = sqlite3_value_type(keyValue);
        kindType = sqlite3_value_type(kindValue);
        const std::string_view key = ValueText(keyValue);
        if (keyType != SQLITE_TEXT) {
            skip(key, "the key is not text");
            continue;
        }
        const std::string_view kindName = ValueText(kindValue);
        int kind = 0;
        while (kind < 3 && kindName != kKindNames[kind])
            ++kind;
        if (kindType != SQLITE_TEXT || kind == 3) {
            // Perhaps written by a later version, perhaps by hand: either way it may be the
            // player's, so it stays in the file untouched, and only this key reads as missing.
            const std::string why = kindType == SQLITE_NULL
                                        ? std::string("it has no kind")
                                        : "the unknown kind '" + std::string(kindName) + "'";
            warn(key, why, "ignored and left in the file");
            ++keptRows_;
            continue;
        }

        const int type = sqlite3_value_type(storedValue);
        Value loaded;
        switch (static_cast<Kind>(kind)) {
            case Kind::Int: {
                const sqlite3_int64 number = sqlite3_value_int64(storedValue);
                if (type != SQLITE_INTEGER) {
                    skip(key, "an int that is not an integer");
                    continue;
                }
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                    skip(key, "an int out of range");
                    continue;
                }
                loaded = static_cast<int>(number);
                break;
            }
            case Kind::Float: {
                if (type == SQLITE_NULL) {
                    loaded = std::numeric_limits<float>::quiet_NaN();
                    break;
                }
                if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                    skip(key, "a float that is not a number");
                    continue;
                }
                const double number = sqlite3_value_double(storedValue);
                if (std::isfinite(number) && std::abs(number) > std::numeric_limits<float>::max()) {
                    skip(key, "a float out of range");
                    continue;
                }
                loaded = static_cast<float>(number);
                break;
            }
            case Kind::String:
                if (type != SQLITE_TEXT) {
                    skip(key, "a string that is not text");
                    continue;
                }
                loaded = Text{std::make_unique<std::string>(ValueText(storedValue))};
                break;
        }
        Entry& entry = LoadedSlot(key, load).second;
        entry.value = std::move(loaded);
        if (!entry.present) ++count_;
        entry.present = true;
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return IsDamage(rc) ? OpenResult::InvalidStore : OpenResult::Unusable;
    }
    if (skipped > kMaxRowWarnings) {
        Log::Warning("[WARNING] The preference store " + path_.string() + " had " + std::to_string(skipped) +
                     " unreadable rows in all; they are ignored.");
    }
    return OpenResult::Ok;
}

PrefsStore::Map::Node& PrefsStore::LoadedSlot(std::string_view key, LoadState& load) {
    Map::Node* node;
    if (load.highest == nullptr || key > load.highest->key()) {
        // Above every key loaded so far, so new; through the primary key every row is.
        node = values_.Append(key);
        load.highest = node;
    } else {
        // Only a table read in no order (or a damaged one) gets here.
        values_.IndexAppended();
        const auto [found, inserted] = values_.try_emplace(key);
        if (!inserted) return *found;
        node = found;
    }
    node->second.rank = static_cast<std::uint32_t>(order_.size());
    order_.push_back(node);
    return *node;
}

bool PrefsStore::Prepare(Statement& statement, const char* sql, std::string& reason) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_.get());
        return false;
    }
    return true;
}

bool PrefsStore::MoveAside(std::string& movedTo, std::string& reason) const {
    const std::string stamp = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::filesystem::path target;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) {
            reason = "no free name to move it to";
            return false;
        }
        target = WithSuffix(path_, attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt));
        if (!Exists(target) && !Exists(WithSuffix(target, "-wal")) && !Exists(WithSuffix(target, "-shm")))
            break;
    }
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    movedTo = target.string();
    // The moved file keeps its companions under the names SQLite looks for, so the sqlite3 tool
    // can still inspect it. A write-ahead log left behind would be replayed into the fresh store,
    // so one that cannot be moved must at least be deleted.
    for (const std::string_view suffix : {std::string_view("-wal"), std::string_view("-shm")}) {
        const std::filesystem::path companion = WithSuffix(path_, suffix);
        if (!Exists(companion)) continue;
        std::filesystem::rename(companion, WithSuffix(target, suffix), ec);
        if (!ec) continue;
        std::filesystem::remove(companion, ec);
        if (ec) {
            reason = "cannot move or delete " + companion.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Committing

bool PrefsStore::Commit() {
    if (dirty_.empty() && !clearAll_) return true;
    if (!db_) {
        // Memory only: there is nowhere to write, and holding the lists would only grow them.
        unranked_.clear();
        ForgetCommittedChanges();
        return true;
    }
    RankNewKeys();
    std::string reason;
    if (!WriteChanges(reason)) {
        if (!commitErrorReported_) {
            Log::Error("[ERROR] Cannot write the preference store " + path_.string() + " (" + reason +
                       "); the changes are kept and written at the next commit.");
            commitErrorReported_ = true;
        }
        return false;
    }
    commitErrorReported_ = false;
    if (clearAll_) keptRows_ = 0;
    ForgetCommittedChanges();
    return true;
}

bool PrefsStore::WriteChanges(std::string& reason) {
    sqlite3* db = db_.get();
    if (!PrepareWrites(reason)) return false;
    const auto abandon = [&] {
        reason = sqlite3_errmsg(db);
        // A statement that failed inside the transaction leaves it open, holding the write lock.
        if (sqlite3_get_autocommit(db) == 0) Run(rollback_.get());
        return false;
    };

    // Every node is in order_ once the new keys are ranked; the two shortcuts below rely on it.
    const bool ranked = order_.size() == values_.size();
    assert(ranked && "a key is missing from the write order");
    // Emptying the table and appending every key in order costs about half as much per row as
    // updating rows in place, because each append lands past the last key and needs no search.
    // It pays once most keys changed (the mine rewriting every block) or after DeleteAll.
    // Rows the store cannot read are not in order_, so only DeleteAll may empty the table.
    const bool rewrite = ranked && (clearAll_ || (keptRows_ == 0 && dirty_.size() * 3 >= order_.size() * 2));

    if (!Run(begin_.get())) return abandon();
    if ((rewrite || clearAll_) && !Run(deleteAll_.get())) return abandon();
    if (rewrite) {
        if (!WriteRows(order_, insertMany_.get(), insert_.get())) return abandon();
    } else {
        // Writes go in key order, the table's order, so they sweep the tree once. Sorting
        // strings would cost as much as the writes, so the order comes from the ranks: picked
        // out of order_ when much has changed, sorted by rank when little has.
        if (ranked && dirty_.size() * 8 >= order_.size()) {
            dirty_.clear();
            for (Map::Node* slot : order_) {
                if (slot->second.dirty) dirty_.push_back(slot);
            }
        } else {
            std::sort(dirty_.begin(), dirty_.end(),
                      [](const Map::Node* a, const Map::Node* b) { return a->second.rank < b->second.rank; });
        }
        sqlite3_stmt* erase = delete_.get();
        for (const Map::Node* slot : dirty_) {
            if (slot->second.present) continue;
            const std::string_view key = slot->key();
            sqlite3_bind_text64(erase, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (!Run(erase)) return abandon();
        }
        if (!WriteRows(dirty_, upsertMany_.get(), upsert_.get())) return abandon();
    }
    if (!Run(commit_.get())) return abandon();
    return true;
}

bool PrefsStore::WriteRows(const std::vector<Map::Node*>& slots, sqlite3_stmt* many, sqlite3_stmt* one) {
    std::array<const Map::Node*, kRowsPerStatement> batch{};
    std::size_t pending = 0;
    for (const Map::Node* slot : slots) {
        if (!slot->second.present) continue;
        batch[pending++] = slot;
        if (pending < batch.size()) continue;
        for (std::size_t i = 0; i < pending; ++i)
            BindRow(many, static_cast<int>(i) * 3 + 1, *batch[i]);
        if (!Run(many)) return false;
        pending = 0;
    }
    for (std::size_t i = 0; i < pending; ++i) {
        BindRow(one, 1, *batch[i]);
        if (!Run(one)) return false;
    }
    return true;
}

void PrefsStore::BindRow(sqlite3_stmt* statement, int firstParameter, const Map::Node& slot) {
    const std::string_view key = slot.key();
    const Entry& entry = slot.second;
    sqlite3_bind_text64(statement, firstParameter, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const std::string_view kindName = kKindNames[entry.value.index()];
    sqlite3_bind_text(statement, firstParameter + 1, kindName.data(), static_cast<int>(kindName.size()),
                      SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&entry.value)) {
        sqlite3_bind_int(statement, firstParameter + 2, *i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        // SQLite turns NaN into NULL, which loading reads back as NaN.
        sqlite3_bind_double(statement, firstParameter + 2, static_cast<double>(*f));
    } else {
        const std::string& text = *std::get<Text>(entry.value).text;
        sqlite3_bind_text64(statement, firstParameter + 2, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
}

void PrefsStore::RankNewKeys() {
    if (unranked_.empty()) return;
    const auto byKey = [](const Map::Node* a, const Map::Node* b) { return a->key() < b->key(); };
    std::sort(unranked_.begin(), unranked_.end(), byKey);
    // A few keys go in by binary search; many are merged in one pass.
    if (unranked_.size() <= 32) {
        for (Map::Node* slot : unranked_)
            order_.insert(std::upper_bound(order_.begin(), order_.end(), slot, byKey), slot);
    } else {
        std::vector<Map::Node*> merged;
        merged.reserve(order_.size() + unranked_.size());
        std::merge(order_.begin(), order_.end(), unranked_.begin(), unranked_.end(),
                   std::back_inserter(merged), byKey);
        order_.swap(merged);
    }
    unranked_.clear();
    Renumber();
}

void PrefsStore::Renumber() {
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i]->second.rank = static_cast<std::uint32_t>(i);
}

void PrefsStore::ForgetCommittedChanges() {
    bool erased = false;
    for (Map::Node* slot : dirty_) {
        slot->second.dirty = false;
        erased = erased || !slot->second.present;
    }
    if (erased) {
        // Out of the ordered list first: it must not keep pointers to erased nodes.
        std::erase_if(order_, [](const Map::Node* slot) { return !slot->second.present; });
        Renumber();
        for (Map::Node* slot : dirty_) {
            if (!slot->second.present) values_.erase(slot);
        }
        values_.CompactKeys();
    }
    dirty_.clear();
    clearAll_ = false;
}

// ---------------------------------------------------------------------------------------------
// Values

const PrefsStore::Entry* PrefsStore::Find(std::string_view key) const {
    static_assert(sizeof(Map::Node) == 64, "a lookup should read its bucket and one cache line");
    const Map::Node* slot = values_.find(key);
    if (slot == nullptr || !slot->second.present) return nullptr;
    return &slot->second;
}

PrefsStore::Map::Node& PrefsStore::Slot(std::string_view key) {
    auto [slot, inserted] = values_.try_emplace(key);
    if (inserted) unranked_.push_back(slot);
    return *slot;
}

void PrefsStore::MarkDirty(Map::Node& slot) {
    if (slot.second.dirty) return;
    slot.second.dirty = true;
    dirty_.push_back(&slot);
}

namespace {
void ReportClosed(std::string_view operation, std::string_view key) {
    Log::Error("[ERROR] PrefsStore::" + std::string(operation) + " of key '" + std::string(key) +
               "' ignored: the store is not open.");
}
}  // namespace

void PrefsStore::SetInt(std::string_view key, int value) {
    if (!open_) return ReportClosed("SetInt", key);
    auto& slot = Slot(key);
    Entry& entry = slot.second;
    if (entry.present) {
        if (const int* old = std::get_if<int>(&entry.value); old != nullptr && *old == value) return;
    } else {
        entry.present = true;
        ++count_;
    }
    entry.value = value;
    MarkDirty(slot);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (!open_) return ReportClosed("SetFloat", key);
    auto& slot = Slot(key);
    Entry& entry = slot.second;
    if (entry.present) {
        // Compared bit for bit: -0 differs from 0, and a NaN equals itself.
        const float* old = std::get_if<float>(&entry.value);
        if (old != nullptr && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value))
            return;
    } else {
        entry.present = true;
        ++count_;
    }
    entry.value = value;
    MarkDirty(slot);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!open_) return ReportClosed("SetString", key);
    auto& slot = Slot(key);
    Entry& entry = slot.second;
    Text* old = std::get_if<Text>(&entry.value);
    if (entry.present) {
        if (old != nullptr && *old->text == value) return;
    } else {
        entry.present = true;
        ++count_;
    }
    if (old != nullptr) {
        old->text->assign(value);
    } else {
        entry.value.emplace<Text>(Text{std::make_unique<std::string>(value)});
    }
    MarkDirty(slot);
}

template <class T>
const T* PrefsStore::Read(std::string_view key) const {
    const Entry* entry = Find(key);
    if (entry == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, std::string>) {
        if (const Text* value = std::get_if<Text>(&entry->value)) return value->text.get();
    } else {
        if (const T* value = std::get_if<T>(&entry->value)) return value;
    }
    // The default stands in, and whatever the game sets next replaces the stored value: money
    // saved as a float would quietly restart from nothing, so it is said once per key.
    if (!entry->kindReported) {
        entry->kindReported = true;
        Log::Warning("[WARNING] The preference '" + std::string(key) + "' holds " +
                     std::string(kKindPhrases[entry->value.index()]) + ", not " +
                     std::string(KindPhrase<T>()) + "; it reads as the default.");
    }
    return nullptr;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Read<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Read<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Read<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (!open_) return ReportClosed("DeleteKey", key);
    Map::Node* slot = values_.find(key);
    if (slot == nullptr || !slot->second.present) return;
    slot->second.present = false;
    // Releases a long string now rather than at the commit.
    slot->second.value = 0;
    --count_;
    MarkDirty(*slot);
}

void PrefsStore::DeleteAll() {
    if (!open_) return ReportClosed("DeleteAll", "*");
    values_.clear();
    order_.clear();
    unranked_.clear();
    dirty_.clear();
    count_ = 0;
    clearAll_ = true;
}

}  // namespace engine
