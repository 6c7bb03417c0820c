// The preference store behind PlayerPrefs: typed values held in memory and written to an SQLite
// file in one transaction per commit, so a killed process never leaves half a frame on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/KeyTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// File layout, kept plain so the `sqlite3` tool can read it:
//   CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value) WITHOUT ROWID
// with kind 'int' (value an INTEGER), 'float' (a REAL holding the float widened to double, so it
// reads back bit for bit; NULL stands for NaN, which SQLite cannot store) or 'string' (TEXT).
// WAL journal, synchronous NORMAL: a killed process loses only what was not yet committed.
//
// Opening checks the file at the boundary. A file that is not a preference store (not an SQLite
// database, a `prefs` table of another shape or that cannot be read through, or a database
// holding other tables only) is renamed to `<name>.corrupt-<unix time>`, its -wal and -shm files
// to the same name plus "-wal" and "-shm" (so the sqlite3 tool still finds them), an "[ERROR]" is
// logged, and a fresh store is started. A writable store whose table reads in full but whose file
// is damaged elsewhere (SQLite's quick_check finds it, say in a page of an index the load never
// reads) is moved aside the same way; the fresh store gets every value that was read, committed
// at once, and the one "[ERROR]" says how many were kept. Found only later, such damage would
// make every commit until then look saved and then be moved aside with them. A row of unknown kind (none,
// 'bool', 'INT', ...) is skipped with a
// "[WARNING]" naming its key and left in the file as it is: only DeleteAll removes it. A row of a
// known kind whose value has the wrong type (an 'int' holding text, an int out of range, ...) is
// skipped with a "[WARNING]" and removed from the file at the next commit; a 'float' holding an
// INTEGER is read as that number. A file that cannot be written (a read-only file or folder) is
// read all the same, and the store then runs in memory with its values, logging one "[ERROR]"
// that progress will not be saved. When no file can be used at all (the folder cannot be
// written, another process holds it locked, a path longer than SQLite opens), the store keeps
// working in memory only and logs one "[ERROR]" that says why; it never moves aside a file it
// merely could not lock or write.
//
// Not thread-safe: the engine uses it from the main thread. Open runs the quick_check on a thread
// and connection of its own while it loads the rows, and waits for it before it returns.
class PrefsStore {
  public:
    enum class Kind { Int, Float, String };

    PrefsStore();
    // Commits and closes.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Commits and closes any open file, then loads `file`, creating it when missing. Always leaves
    // the store open: on a file that cannot be used it runs in memory (see isPersistent).
    void Open(std::filesystem::path file);
    // Commits pending changes, then closes the file and forgets every value.
    void Close();

    // Writes every change since the last successful commit in one transaction. Costs one branch
    // when nothing changed. On failure (disk full, file locked) logs one "[ERROR]" until a commit
    // succeeds again, and keeps the changes for the next attempt. Returns true when the file holds
    // every change (always true in memory-only mode and when closed).
    bool Commit();

    // Setting and deleting need an open store; on a closed one they are ignored with an "[ERROR]".
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A missing key, or a key holding another kind, gives `defaultValue`; the latter is reported
    // once per key with a "[WARNING]", since the game's next write replaces the stored value.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool isOpen() const { return open_; }
    // False while the store runs in memory only, and while it is closed.
    bool isPersistent() const { return db_ != nullptr; }
    // The file given to the last Open (kept in memory-only mode too); empty while closed.
    const std::filesystem::path& path() const { return path_; }
    // Number of keys held.
    std::size_t count() const { return count_; }
    // True while some change is not yet written.
    bool hasUncommittedChanges() const { return clearAll_ || !dirty_.empty(); }

  private:
    // A string value, held out of line so that an entry stays small and a key's node fits in one
    // cache line; never null while it is a value.
    struct Text {
        std::unique_ptr<std::string> text;
    };
    // In the order of Kind.
    using Value = std::variant<int, float, Text>;
    struct Entry {
        Value value;
        // False for a deleted key waiting for the commit that removes its row.
        bool present = false;
        // True while the key sits in dirty_.
        bool dirty = false;
        // A read of another kind was reported; once per key is enough.
        mutable bool kindReported = false;
        // Position in order_; meaningless while the key waits in unranked_.
        std::uint32_t rank = 0;
    };
    using Map = KeyTable<Entry>;
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    // Damaged: our table, read in full into values_, in a file that is damaged all the same; the
    // connection is left open. Only a read-write open reports it.
    enum class OpenResult { Ok, InvalidStore, Unusable, ReadOnly, Damaged };
    // How a file is opened: for writing, for reading only, or (for a write-ahead-log file in a
    // read-only folder, where SQLite cannot make the log's index) as a file no one changes.
    enum class Mode { ReadWrite, ReadOnly, Immutable };
    enum class Access { ReadWrite, ReadOnly, Unusable };

    static Access WriteAccess(const std::filesystem::path& file, std::string& reason);
    OpenResult TryOpen(std::string& reason, Mode mode);
    // Loads what a file the game may not write holds, then runs in memory; `why` says why.
    void OpenReadOnly(const std::string& why);
    // Reads every row into values_. Through the primary key the rows come in key order, as
    // order_ needs; `throughTable` reads the table itself, in no order, for a file whose index is
    // damaged.
    OpenResult LoadRows(std::string& reason, bool throughTable);
    // After a Damaged open: moves the file aside and starts a fresh store holding what was read.
    void RestartWithReadableValues(const std::string& damage);
    // After an open that found no store in the file (`why`): moves the file aside and starts a
    // fresh, empty store; in memory only when either step fails.
    void StartFreshStore(const std::string& why);
    // The error of a store that runs in memory only because it cannot be opened (`reason`).
    void ReportCannotOpen(const std::string& reason) const;
    bool Prepare(Statement& statement, const char* sql, std::string& reason);
    // The write statements, made at the first commit: a level start that only reads pays for
    // none of them, and together they take about as long to prepare as a thousand rows to load.
    bool PrepareWrites(std::string& reason);
    bool WriteChanges(std::string& reason);
    // Writes the present entries of `slots`, in their order, many rows per statement.
    static bool WriteRows(const std::vector<Map::Node*>& slots, sqlite3_stmt* many, sqlite3_stmt* one);
    static void BindRow(sqlite3_stmt* statement, int firstParameter, const Map::Node& slot);
    void RankNewKeys();
    void Renumber();
    void ForgetCommittedChanges();
    // Closes the connection and forgets every value.
    void CloseDatabase();
    // Closes the connection only.
    void ReleaseConnection();
    // Forgets every value and change, keeping the connection.
    void ForgetValues();
    bool MoveAside(std::string& movedTo, std::string& reason) const;
    const Entry* Find(std::string_view key) const;
    // The key's value when it holds a T; otherwise null, with a warning when it holds another kind.
    template <class T>
    const T* Read(std::string_view key) const;
    // The key's node, created when missing.
    Map::Node& Slot(std::string_view key);
    // The same while loading, where rows arrive in key order; keys above every loaded one are
    // appended and indexed when the load ends.
    struct LoadState {
        const Map::Node* highest = nullptr;
    };
    Map::Node& LoadedSlot(std::string_view key, LoadState& load);
    void MarkDirty(Map::Node& slot);

    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement upsert_;
    Statement upsertMany_;
    Statement insert_;
    Statement insertMany_;
    Statement delete_;
    Statement deleteAll_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;

    std::filesystem::path path_;
    bool open_ = false;
    Map values_;
    // Keys changed or deleted since the last commit; the table's nodes never move, so these stay
    // valid until the commit erases deleted entries or DeleteAll clears the map.
    std::vector<Map::Node*> dirty_;
    // Every node in key order, the order commits write in (SQLite compares keys as bytes, as
    // std::string does). Keys added since the last commit wait in unranked_. Memory-only stores
    // keep both empty.
    std::vector<Map::Node*> order_;
    std::vector<Map::Node*> unranked_;
    // DeleteAll was called since the last commit: the commit empties the table first.
    bool clearAll_ = false;
    // Rows of an unknown kind left in the file as they were; only DeleteAll removes them.
    std::size_t keptRows_ = 0;
    bool commitErrorReported_ = false;
    std::size_t count_ = 0;
};

}  // namespace engine
