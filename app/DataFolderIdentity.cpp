/*
 * Hashes a folder's SQLite preference store and its save file into one 64-bit digest, and formats
 * such a digest as text. The store's rows go into a digest of their own, whose result is folded
 * into the folder's; if the rows cannot be read, the file's raw bytes are used instead. A label is
 * hashed ahead of each part even when its file is missing, which keeps store and save content
 * apart. Changing a label, a tag or the order of these steps changes the identity of existing
 * folders.
 */
#include "app/DataFolderIdentity.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace app {

namespace {
constexpr const char* kStoreFile = "prefs.sqlite3";
constexpr const char* kSaveFile = "Save.s";

// 64-bit FNV-1a: the identity tells folders apart, it guards against no one.
class Digest {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // The bytes are read as unsigned, so values from 0x80 up are not sign-extended, and
            // the product wraps modulo 2^64.
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    // Length first, so that no two sequences of fields hash alike by running into each other.
    void Field(const void* data, size_t size) {
        // Widened to 64 bits so the prefix takes eight bytes whatever the size of size_t. Fields
        // "ab", "c" put in lengths 2 and 1, but "a", "bc" put in 1 and 2.
        const uint64_t n = size;
        Bytes(&n, sizeof n);
        Bytes(data, size);
    }
    void Field(const std::string& text) { Field(text.data(), text.size()); }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

bool ReadFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // An empty file succeeds with empty bytes; only a failed open or read returns false.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinishStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The store's rows into the digest; false when the file is no store that can be read.
bool DigestRows(const std::filesystem::path& file, Digest& digest) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite can hand back a handle even when opening fails, so it is owned before the result is
    // checked.
    std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK) return false;
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, kind, value FROM prefs ORDER BY key", -1, &rawStatement,
                           nullptr) != SQLITE_OK)
        return false;
    // Declared after `db` and therefore finalized first; sqlite3_close refuses to close a
    // connection that still has open statements.
    std::unique_ptr<sqlite3_stmt, FinishStatement> statement(rawStatement);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column) {
            const int type = sqlite3_column_type(statement.get(), column);
            const unsigned char tag = static_cast<unsigned char>(type);
            // The type goes in ahead of the value, so integer 1, float 1.0 and text "1" hash
            // differently. A NULL is its tag alone.
            digest.Bytes(&tag, 1);
            switch (type) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(statement.get(), column);
                    digest.Field(&v, sizeof v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(statement.get(), column);
                    digest.Field(&v, sizeof v);
                    break;
                }
                case SQLITE_NULL:
                    break;
                default: {
                    // Text and blobs both land here as raw bytes. The pointer may be null for an
                    // empty blob, which is harmless as its size is then 0.
                    const void* data = sqlite3_column_blob(statement.get(), column);
                    digest.Field(data, static_cast<size_t>(sqlite3_column_bytes(statement.get(), column)));
                    break;
                }
            }
        }
    }
    // Only SQLITE_DONE means all rows were seen. After an error midway the digest holds part of
    // the rows, and the caller discards it.
    return step == SQLITE_DONE;
}
}  // namespace

FolderIdentity IdentifyDataFolder(const std::filesystem::path& folder) {
    FolderIdentity identity;
    Digest digest;
    std::error_code ec;
    const std::filesystem::path store = folder / kStoreFile;
    digest.Field(std::string("store"));
    if (std::filesystem::exists(store, ec)) {
        // Kept separate so that a read failing halfway leaves nothing in the folder's digest.
        Digest rows;
        if (DigestRows(store, rows)) {
            // Each row feeds at least three tag bytes, so a value still equal to a new Digest's is
            // taken to mean no rows.
            const uint64_t v = rows.value();
            // A store without rows is what a fresh folder gets on its first frame.
            if (v != Digest().value()) digest.Field(&v, sizeof v);
        } else {
            std::string bytes;
            if (!ReadFile(store, bytes)) identity.error = "the preference store cannot be read";
            digest.Field(std::string("unreadable"));
            digest.Field(bytes);
        }
    }
    digest.Field(std::string("save"));
    const std::filesystem::path save = folder / kSaveFile;
    if (std::filesystem::exists(save, ec)) {
        std::string bytes;
        if (!ReadFile(save, bytes)) identity.error = "the save file cannot be read";
        // An empty save still adds its zero length, so it differs from a missing one.
        digest.Field(bytes);
    }
    identity.digest = digest.value();
    return identity;
}

std::string IdentityText(uint64_t digest) {
    // Sixteen digits and the terminator; 0xff is padded to 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace app
