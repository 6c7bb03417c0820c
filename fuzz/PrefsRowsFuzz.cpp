// Loads a preference store whose `prefs` table, made by the store itself, holds arbitrary rows:
// keys, kinds and values of every SQLite type. The store must never crash, must hold no key
// that is not a row, must read every key it holds exactly as its row says, must load every
// well-formed row unless it moved the whole file aside, and must read the same again after its
// own commit.
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzScratchFolder.h"

namespace {

constexpr int kMaxRows = 32;

// Reads the input front to back; past its end every read gives zeros.
class Input {
  public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t Word() {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word = word << 8 | Byte();
        return word;
    }
    std::string Bytes() {
        const std::size_t length = Byte();
        std::string bytes;
        while (bytes.size() < length && !empty())
            bytes.push_back(static_cast<char>(Byte()));
        return bytes;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Binds one value of a type the input picks. The kind names get a type of their own: found by
// chance they would be rare, and most of the loader sits behind them.
void BindValue(sqlite3_stmt* statement, int parameter, Input& input) {
    static constexpr const char* kKinds[] = {"int", "float", "string"};
    switch (input.Byte() % 6) {
        case 0:
            sqlite3_bind_null(statement, parameter);
            break;
        case 1:
            sqlite3_bind_int64(statement, parameter, static_cast<sqlite3_int64>(input.Word()));
            break;
        case 2:
            sqlite3_bind_double(statement, parameter, std::bit_cast<double>(input.Word()));
            break;
        case 3: {
            const std::string text = input.Bytes();
            sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case 4: {
            const std::string blob = input.Bytes();
            sqlite3_bind_blob(statement, parameter, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_text(statement, parameter, kKinds[input.Byte() % 3], -1, SQLITE_STATIC);
            break;
    }
}

// A row as the table holds it after SQLite applied the columns' affinities; only rows with a
// text key can ever be a key of the store.
struct Row {
    std::string key;
    std::optional<std::string> kind;
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Fills the store's own table with the input's rows, then reads back what the table holds.
std::vector<Row> PlantRows(const std::filesystem::path& file, Input& input) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db) == SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                             &insert, nullptr) == SQLITE_OK);
    for (int i = 0; i < kMaxRows && !input.empty(); ++i) {
        for (int column = 1; column <= 3; ++column)
            BindValue(insert, column, input);
        // A NULL key breaks the primary key's NOT NULL; that row is simply not there.
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    std::vector<Row> rows;
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) == SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
        Row row;
        row.key = ColumnBytes(select, 0);
        if (sqlite3_column_type(select, 1) == SQLITE_TEXT) row.kind = ColumnBytes(select, 1);
        row.type = sqlite3_column_type(select, 2);
        row.integer = sqlite3_column_int64(select, 2);
        row.real = sqlite3_column_double(select, 2);
        row.text = ColumnBytes(select, 2);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    Check(sqlite3_close(db) == SQLITE_OK);
    return rows;
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The value the store must read for a key it holds; false when the row cannot be a value at all.
bool MatchesRow(const engine::PrefsStore& store, const Row& row) {
    static constexpr int kMissingInt = -1;
    static constexpr float kMissingFloat = -1.5f;
    if (row.kind == "int") {
        const bool inRange = row.integer >= INT32_MIN && row.integer <= INT32_MAX;
        const int read = store.GetInt(row.key, kMissingInt);
        // A default read back would look like a match; ask with a second default to tell them apart.
        return row.type == SQLITE_INTEGER && inRange && read == row.integer &&
               store.GetInt(row.key, kMissingInt + 1) == row.integer;
    }
    if (row.kind == "float") {
        if (row.type != SQLITE_NULL && row.type != SQLITE_FLOAT && row.type != SQLITE_INTEGER) return false;
        const float expected = row.type == SQLITE_NULL ? NAN : static_cast<float>(row.real);
        return SameFloat(store.GetFloat(row.key, kMissingFloat), expected) &&
               SameFloat(store.GetFloat(row.key, kMissingFloat + 1), expected);
    }
    if (row.kind == "string") {
        return row.type == SQLITE_TEXT && store.GetString(row.key, "\x01missing") == row.text &&
               store.GetString(row.key, "\x02missing") == row.text;
    }
    return false;
}

// Rows that any loader must accept: the exact kind names with values of their own type.
bool WellFormed(const Row& row) {
    if (row.kind == "int")
        return row.type == SQLITE_INTEGER && row.integer >= INT32_MIN && row.integer <= INT32_MAX;
    if (row.kind == "float")
        return row.type == SQLITE_NULL ||
               (row.type == SQLITE_FLOAT && static_cast<double>(static_cast<float>(row.real)) == row.real);
    if (row.kind == "string") return row.type == SQLITE_TEXT;
    return false;
}

// Checks the store against the table and returns how many of its rows it holds.
std::size_t CheckAgainstRows(const engine::PrefsStore& store, const std::vector<Row>& rows, bool movedAside) {
    std::size_t held = 0;
    for (const Row& row : rows) {
        if (!store.HasKey(row.key)) {
            Check(movedAside || !WellFormed(row));
            continue;
        }
        Check(!movedAside);
        Check(MatchesRow(store, row));
        ++held;
    }
    Check(store.count() == held);
    return held;
}

bool MovedAside(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

// The file of a store the store itself made and left empty, made once.
std::string emptyStore;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const fuzz::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "prefs.sqlite3";
    {
        engine::PrefsStore fresh;
        fresh.Open(file);
        Check(fresh.isPersistent());
    }
    emptyStore = fuzz::ReadFile(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "prefs.sqlite3";
    fuzz::WriteFile(file, reinterpret_cast<const uint8_t*>(emptyStore.data()), emptyStore.size());
    Input input(data, size);
    const std::vector<Row> rows = PlantRows(file, input);

    std::size_t held = 0;
    {
        engine::PrefsStore store;
        store.Open(file);
        Check(store.isOpen());
        const bool movedAside = MovedAside(folder.path());
        held = CheckAgainstRows(store, rows, movedAside);
        Check(store.Commit());
        if (movedAside) return 0;
    }
    engine::PrefsStore again;
    again.Open(file);
    Check(again.isPersistent());
    Check(CheckAgainstRows(again, rows, false) == held);
    return 0;
}
