/*
 * Checks PrefsStore from two sides: through its own getters, setters and commits, and through
 * separate raw SQLite connections that inspect, lock or damage the same file. Changes stay in
 * memory until Commit, Close or opening another file writes them as one unit, and closing and
 * reopening plays the part of the next run. Tables of broken files separate those that are moved
 * aside and replaced by an empty store from those whose values are carried over into a fresh one.
 * Where a file cannot be written, the store must go on in memory. The captured log is part of the
 * contract throughout: one error per incident, not one per frame.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::LogCapture;
using engine::PrefsStore;
using prefs_test::FilesStartingWith;
using prefs_test::RawDb;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;
using namespace std::string_literals;

namespace {

// Opens a new store on a file of its own for each test. Members are destroyed in reverse order, so
// `store` closes while its folder still exists; declaring it before `folder` would make the last
// commit run against a deleted path.
class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { store.Open(file); }

    // Close (which commits) and open the same file again, as the next run of the game would.
    void Reopen() {
        store.Close();
        store.Open(file);
    }

    TempFolder folder;
    std::filesystem::path file = folder.path() / "prefs.sqlite3";
    PrefsStore store;
};

// Appends to the file name instead of adding a path component: "prefs.sqlite3" with "-wal" gives
// "prefs.sqlite3-wal", where operator/ would name an entry inside the file.
std::filesystem::path WithName(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// Lets floats be compared by representation. With ==, 0.0f equals -0.0f although their bits are
// 0x00000000 and 0x80000000, so a lost sign would pass unnoticed.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values and their kinds

TEST_F(PrefsStoreTest, ValuesOfEachKindComeBackAfterReopen) {
    store.SetInt("coins", 1250);
    store.SetInt("lowest", std::numeric_limits<int>::min());
    store.SetInt("highest", std::numeric_limits<int>::max());
    store.SetFloat("volume", 0.75f);
    store.SetString("name", "Digger");
    store.SetString("greeting", "采石场 \xF0\x9F\x98\x80");
    // The s suffix keeps all three characters; as a plain C string the value would end after "a"
    // and the test would not cover embedded nuls.
    store.SetString("with nul", "a\0b"s);
    store.SetString("empty", "");
    store.SetString("long", std::string(100000, 'x'));
    EXPECT_TRUE(store.isPersistent());

    Reopen();

    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.count(), 9u);
    EXPECT_EQ(store.GetInt("coins"), 1250);
    EXPECT_EQ(store.GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetString("name"), "Digger");
    EXPECT_EQ(store.GetString("greeting"), "采石场 \xF0\x9F\x98\x80");
    EXPECT_EQ(store.GetString("with nul"), "a\0b"s);
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the stored value on purpose of the check: an empty string that was
    // lost, or taken for a missing key, would come back as "default".
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("long"), std::string(100000, 'x'));
}

TEST_F(PrefsStoreTest, FloatsReadBackBitIdentical) {
    // Covers both zeros, a subnormal, the extremes and the infinities, which a detour through
    // decimal text could easily change. 16777217 is 2^24 + 1, which a float cannot hold, so that
    // literal is already rounded to 16777216 before it is stored.
    const std::vector<float> values = {
        0.1f,
        1e-30f,
        -0.0f,
        0.0f,
        1.0f / 3.0f,
        -123456.789f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        16777217.0f,
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        store.SetFloat("f" + std::to_string(i), values[i]);
    // Kept out of the list because any NaN is accepted after reloading, not one bit pattern. It is
    // a special case in the file too: SQLite has no NaN among its reals and turns one into NULL.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    Reopen();

    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        // 42 is not among the values, so a key that went missing fails here instead of matching
        // its own default.
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 42.0f)), Bits(values[i]));
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
}

TEST_F(PrefsStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", -7), -7);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
}

TEST_F(PrefsStoreTest, ReadingAnotherKindGivesTheDefault) {
    store.SetInt("an int", 5);
    store.SetFloat("a float", 5.5f);
    store.SetString("a string", "5");

    // The same checks run on the values as set and then as loaded, so the kind has to be kept in
    // the file and not only in memory. There is no conversion in either state, not even from the
    // string "5" to the int 5.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopening" : "in memory");
        if (reopened) Reopen();
        EXPECT_EQ(store.GetFloat("an int", -1.0f), -1.0f);
        EXPECT_EQ(store.GetString("an int", "d"), "d");
        EXPECT_EQ(store.GetInt("a float", -1), -1);
        EXPECT_EQ(store.GetString("a float", "d"), "d");
        EXPECT_EQ(store.GetInt("a string", -1), -1);
        EXPECT_EQ(store.GetFloat("a string", -1.0f), -1.0f);
        // Still there, with their own kind.
        EXPECT_EQ(store.GetInt("an int", -1), 5);
        EXPECT_EQ(store.GetFloat("a float", -1.0f), 5.5f);
        EXPECT_EQ(store.GetString("a string", "d"), "5");
    }
}

TEST_F(PrefsStoreTest, SettingAnotherKindReplacesTheValue) {
    store.SetInt("level", 3);
    ASSERT_TRUE(store.Commit());
    // The int is already in the file at this point, so the next commit has to change the row's
    // kind along with its value. Updating the value alone would bring back a float labelled as an
    // int.
    store.SetFloat("level", 3.5f);
    Reopen();
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_EQ(store.GetFloat("level"), 3.5f);
    EXPECT_EQ(store.count(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Has, delete, delete all

TEST_F(PrefsStoreTest, DeleteKeySurvivesReopen) {
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Commit());

    store.DeleteKey("b");
    store.DeleteKey("never set");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("b", -1), -1);
    EXPECT_EQ(store.count(), 2u);

    Reopen();
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_EQ(store.count(), 2u);
    // Asked of the file itself, because a row that was merely hidden while loading would pass the
    // checks above.
    EXPECT_EQ(RawDb(file).Query("SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"a"}, {"c"}}));
}

TEST_F(PrefsStoreTest, ChangesWithinOneFrameEndInTheLastOne) {
    store.SetInt("stored then deleted", 1);
    store.SetInt("deleted then set", 1);
    ASSERT_TRUE(store.Commit());

    // From here to Reopen everything belongs to one frame, and the last operation on a key
    // decides. Of the four keys two survive: "deleted then set" as the string "back", no longer
    // the committed int, and "changed twice" as 2.
    store.DeleteKey("stored then deleted");
    store.DeleteKey("deleted then set");
    store.SetString("deleted then set", "back");
    store.SetInt("new then deleted", 9);
    store.DeleteKey("new then deleted");
    store.SetInt("changed twice", 1);
    store.SetInt("changed twice", 2);

    Reopen();
    EXPECT_FALSE(store.HasKey("stored then deleted"));
    EXPECT_EQ(store.GetString("deleted then set"), "back");
    EXPECT_FALSE(store.HasKey("new then deleted"));
    EXPECT_EQ(store.GetInt("changed twice"), 2);
    EXPECT_EQ(store.count(), 2u);
}

TEST_F(PrefsStoreTest, DeleteAllSurvivesReopen) {
    for (int i = 0; i < 50; ++i)
        store.SetInt("block/" + std::to_string(i), i);
    ASSERT_TRUE(store.Commit());

    store.DeleteAll();
    EXPECT_EQ(store.count(), 0u);
    EXPECT_FALSE(store.HasKey("block/3"));
    // Set in the same frame as the DeleteAll. A commit that wrote the new values first and emptied
    // the table afterwards would lose this one, so the order of the two has to be kept.
    store.SetFloat("after", 1.5f);

    Reopen();
    EXPECT_EQ(store.count(), 1u);
    EXPECT_FALSE(store.HasKey("block/3"));
    EXPECT_EQ(store.GetFloat("after"), 1.5f);
}

// ---------------------------------------------------------------------------------------------
// Keys are data

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlRoundTrip) {
    const std::vector<std::string> keys = {
        "a'); DROP TABLE prefs;--",
        "' OR '1'='1",
        "it's",
        "\"double\" quoted",
        "semi;colon;",
        "%_wild*cards?",
        "back\\slash",
        "line\nbreak",
        "",
        "nul\0inside"s,
        "键/块 1",
        std::string(5000, 'k'),
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        store.SetString(keys[i], "value " + std::to_string(i));
    ASSERT_TRUE(store.Commit());
    // Removes the even indices, 6 of the 12 keys, including the empty one at index 8. If a key
    // were pasted into the SQL or treated as a pattern, its delete could hit other rows, and the
    // count or the check of the odd keys would fail.
    for (std::size_t i = 0; i < keys.size(); i += 2)
        store.DeleteKey(keys[i]);

    Reopen();
    EXPECT_EQ(store.count(), keys.size() / 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        EXPECT_EQ(store.HasKey(keys[i]), i % 2 == 1);
        if (i % 2 == 1) {
            EXPECT_EQ(store.GetString(keys[i]), "value " + std::to_string(i));
        }
    }
    EXPECT_EQ(RawDb(file).Query("SELECT count(*) FROM prefs")[0][0], std::to_string(keys.size() / 2));
}

// ---------------------------------------------------------------------------------------------
// Commits

TEST_F(PrefsStoreTest, OnlyRealChangesAreLeftToCommit) {
    EXPECT_FALSE(store.hasUncommittedChanges());
    store.SetInt("i", 1);
    store.SetFloat("f", 0.0f);
    store.SetString("s", "x");
    EXPECT_TRUE(store.hasUncommittedChanges());
    ASSERT_TRUE(store.Commit());
    EXPECT_FALSE(store.hasUncommittedChanges());

    // Setting a key to the value and kind it already has, or deleting one that is not there,
    // leaves nothing to commit. Game code may therefore repeat its sets in each frame without
    // causing writes.
    store.SetInt("i", 1);
    store.SetFloat("f", 0.0f);
    store.SetString("s", "x");
    store.DeleteKey("missing");
    EXPECT_FALSE(store.hasUncommittedChanges());

    // -0 is another float than 0; it must be written.
    store.SetFloat("f", -0.0f);
    EXPECT_TRUE(store.hasUncommittedChanges());
    ASSERT_TRUE(store.Commit());
    // "i" holds the int 1. The number is the same but the kind is not, so comparing numbers alone
    // would miss this change.
    store.SetFloat("i", 1.0f);
    EXPECT_TRUE(store.hasUncommittedChanges());
}

TEST_F(PrefsStoreTest, NothingReachesTheFileBeforeTheCommit) {
    store.SetInt("coins", 10);
    ASSERT_TRUE(store.Commit());
    store.SetInt("coins", 20);
    store.SetInt("gems", 1);

    // A second connection sees committed data alone, so it shows the moment when values reach the
    // file. It can read while the store stays open and writes, and its queries after the commit
    // see the new state.
    RawDb reader(file);
    EXPECT_EQ(reader.Query("SELECT value FROM prefs WHERE key = 'coins'")[0][0], "10");
    EXPECT_TRUE(reader.Query("SELECT value FROM prefs WHERE key = 'gems'").empty());
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(reader.Query("SELECT value FROM prefs WHERE key = 'coins'")[0][0], "20");
    EXPECT_EQ(reader.Query("SELECT value FROM prefs WHERE key = 'gems'")[0][0], "1");
}

TEST_F(PrefsStoreTest, FailedCommitKeepsTheChangesAndReportsOnce) {
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Commit());

    LogCapture log;
    auto locker = std::make_unique<RawDb>(file);
    // BEGIN IMMEDIATE takes SQLite's write lock, so the store's commits fail while this connection
    // holds it. The connection sits in a unique_ptr so that it can be dropped before the final
    // Reopen.
    ASSERT_EQ(locker->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("coins", 2);
    store.SetString("name", "Rocky");
    // Overrides the two sets before it. What has to outlive the failed commits is therefore
    // "delete everything, then name = Pebble", in that order; the earlier "Rocky" and coins = 2
    // must not return.
    store.DeleteAll();
    store.SetString("name", "Pebble");
    // Five failed frames in a row count as one incident: the changes stay pending for the next try
    // and the log gets a single error.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(store.Commit());
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(store.hasUncommittedChanges());

    locker->Exec("ROLLBACK");
    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(store.hasUncommittedChanges());

    // A later failure is a new incident and is reported again.
    ASSERT_EQ(locker->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("coins", 3);
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(log.Count("[ERROR]"), 2);
    // Closing the connection rolls back its open transaction and frees the lock. Without this the
    // commit inside Reopen would fail as well and coins = 3 would be lost.
    locker.reset();

    Reopen();
    EXPECT_EQ(store.GetInt("coins", -1), 3);
    EXPECT_EQ(store.GetString("name"), "Pebble");
    EXPECT_EQ(store.count(), 2u);
}

TEST_F(PrefsStoreTest, AWriteFailingMidCommitLeavesNoHalfFrame) {
    for (int i = 0; i < 100; ++i)
        store.SetInt("block/" + std::to_string(i), 1);
    ASSERT_TRUE(store.Commit());
    // Stands in for a disk that fills up halfway through the frame's writes.
    RawDb tool(file);
    // RAISE(ABORT) undoes the statement it stops, not the transaction around it. Rows written by
    // earlier statements of the same commit would still be pending, so the store has to roll back
    // by itself to leave the old frame whole.
    ASSERT_EQ(tool.Exec("CREATE TRIGGER full BEFORE INSERT ON prefs WHEN NEW.key = 'block/70' "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
              SQLITE_OK);

    LogCapture log;
    for (int i = 0; i < 100; ++i)
        store.SetInt("block/" + std::to_string(i), 2);
    EXPECT_FALSE(store.Commit());
    EXPECT_TRUE(log.Contains("disk full"));
    // All 100 rows still hold the old value 1, including those whose turn came before block/70.
    EXPECT_EQ(tool.Query("SELECT count(*) FROM prefs WHERE value = 1")[0][0], "100");

    // The store let go of the file: the tool can change it, and the next commit goes through.
    ASSERT_EQ(tool.Exec("DROP TRIGGER full"), SQLITE_OK);
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(tool.Query("SELECT count(*) FROM prefs WHERE value = 2")[0][0], "100");
}

TEST_F(PrefsStoreTest, ClosingWithChangesThatCannotBeWrittenSaysSo) {
    RawDb locker(file);
    ASSERT_EQ(locker.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("coins", 2);
    LogCapture log;
    // Close has no later frame to wait for: it tries once, reports how many changes are lost and
    // closes anyway. One key was set, hence the 1 in the message.
    store.Close();
    EXPECT_TRUE(log.Contains("1 change(s) that could not be written"));
    EXPECT_FALSE(store.isOpen());
}

TEST_F(PrefsStoreTest, OpeningAnotherFileCommitsTheFirst) {
    store.SetInt("first", 1);
    const std::filesystem::path other = folder.path() / "other.sqlite3";
    // No Commit or Close comes before this, so Open itself has to write the first file's changes
    // before it lets go of it. Going back to `file` below checks the same in the other direction
    // and shows that no values leak between the two.
    store.Open(other);
    EXPECT_EQ(store.path(), other);
    EXPECT_FALSE(store.HasKey("first"));
    store.SetInt("second", 2);
    store.Open(file);
    EXPECT_EQ(store.GetInt("first"), 1);
    EXPECT_FALSE(store.HasKey("second"));
}

TEST_F(PrefsStoreTest, AClosedStoreRefusesChanges) {
    store.Close();
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.path().empty());
    LogCapture log;
    // A refused change is reported and not queued. That is why Commit returns true at the end: a
    // closed store has nothing waiting to be written.
    store.SetInt("lost", 1);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_FALSE(store.HasKey("lost"));
    EXPECT_TRUE(store.Commit());
}

TEST_F(PrefsStoreTest, RandomEditsMatchAPlainMapAcrossCommitsAndReopens) {
    using Value = std::variant<int, float, std::string>;
    // Receives the same edits as the store and serves as the expected state. Its variant records
    // the kind as well as the value, as the store must.
    std::map<std::string, Value> model;
    // A fixed seed makes a failing step come back on the next run. Limiting the keys to 400 makes
    // sets and deletes hit existing keys often, where purely random names would nearly always be
    // new.
    std::mt19937 rng(20240611);
    const auto key = [&] { return "k/" + std::to_string(rng() % 400); };

    // An ASSERT that fails in here returns from the lambda and not from the test, so the loop
    // below carries on with its next step.
    const auto expectSame = [&](const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(store.count(), model.size());
        for (const auto& [k, v] : model) {
            ASSERT_TRUE(store.HasKey(k)) << k;
            // Each default differs from the expected value, so a kind mix-up shows.
            if (const int* i = std::get_if<int>(&v)) {
                EXPECT_EQ(store.GetInt(k, ~*i), *i) << k;
            } else if (const float* f = std::get_if<float>(&v)) {
                // The stored floats run from 0 to 3 in halves, so this default is negative and
                // cannot match: 1.5 gives -2.5. It would coincide for -0.5, so the default needs
                // another look if negative values are ever added.
                EXPECT_EQ(Bits(store.GetFloat(k, -*f - 1.0f)), Bits(*f)) << k;
            } else {
                EXPECT_EQ(store.GetString(k, "?"), std::get<std::string>(v)) << k;
            }
        }
    };

    for (int step = 1; step <= 12000; ++step) {
        // Splits 1000 outcomes into 300 int sets, 250 float sets, 150 string sets, 250 deletes, 10
        // bursts, 2 DeleteAll calls and 38 commits. A commit thus comes about every 26 steps and
        // gathers a mix of edits.
        const unsigned op = rng() % 1000;
        if (op < 300) {
            const std::string k = key();
            // Just five possible values, so a set often repeats what is already stored and takes
            // the path where nothing changes.
            const int v = static_cast<int>(rng() % 5);
            store.SetInt(k, v);
            model[k] = v;
        } else if (op < 550) {
            const std::string k = key();
            const float v = static_cast<float>(rng() % 7) * 0.5f;
            store.SetFloat(k, v);
            model[k] = v;
        } else if (op < 700) {
            const std::string k = key();
            std::string v(rng() % 40, static_cast<char>('a' + rng() % 26));
            store.SetString(k, v);
            model[k] = std::move(v);
        } else if (op < 950) {
            const std::string k = key();
            store.DeleteKey(k);
            model.erase(k);
        } else if (op < 960) {
            // A burst of new keys, more than fit in one by one.
            for (int i = 0; i < 80; ++i) {
                // Random numbers may repeat within a burst. Store and model then both keep the
                // later value, so their counts still agree.
                const std::string k = "burst/" + std::to_string(step) + "/" + std::to_string(rng() % 1000);
                store.SetInt(k, i);
                model[k] = i;
            }
        } else if (op < 962) {
            store.DeleteAll();
            model.clear();
        } else {
            ASSERT_TRUE(store.Commit());
        }
        // Happens at steps 3000, 6000, 9000 and 12000, whatever is pending at that moment, so
        // Close also gets to write frames that no Commit has seen.
        if (step % 3000 == 0) {
            Reopen();
            expectSame("after reopening at step " + std::to_string(step));
        }
    }
    expectSame("at the end");
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(RawDb(file).Query("SELECT count(*) FROM prefs")[0][0], std::to_string(model.size()));
}

TEST_F(PrefsStoreTest, ALockedStoreIsLeftAloneAndRunsInMemory) {
    store.SetInt("coins", 50);
    store.Close();
    // A store in rollback-journal mode under an exclusive lock cannot even be read, as when
    // another copy of the game is writing it.
    {
        RawDb db(file);
        ASSERT_EQ(db.Query("PRAGMA journal_mode=DELETE")[0][0], "delete");
    }
    RawDb locker(file);
    // The update stays uncommitted and is rolled back later. Finding 50 at the end shows that the
    // store neither took over the half-done value nor replaced the file.
    ASSERT_EQ(locker.Exec("BEGIN EXCLUSIVE; UPDATE prefs SET value = 51"), SQLITE_OK);

    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    // A lock is no sign of damage. Moving the file aside here would take the saves away from the
    // program that is writing them.
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());
    store.Close();

    locker.Exec("ROLLBACK");
    store.Open(file);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.GetInt("coins"), 50);
}

// ---------------------------------------------------------------------------------------------
// The file as a tool sees it

TEST_F(PrefsStoreTest, FileIsReadableWithTheDocumentedSchema) {
    store.SetInt("coins", 42);
    store.SetFloat("volume", 0.5f);
    store.SetString("name", "Digger");
    ASSERT_TRUE(store.Commit());

    RawDb db(file);
    // Tools depend on this layout, so it is checked column by column. typeof shows SQLite's
    // storage class: a float saved as text would print the same 0.5 but give "text" here.
    EXPECT_EQ(db.Query("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{
                  {"coins", "int", "integer", "42"},
                  {"name", "string", "text", "Digger"},
                  {"volume", "float", "real", "0.5"},
              }));
    EXPECT_EQ(db.Query("PRAGMA journal_mode")[0][0], "wal");
    const auto columns = db.Query("SELECT name, type, pk FROM pragma_table_info('prefs')");
    ASSERT_EQ(columns.size(), 3u);
    // The last field is the column's position within the primary key, counted from 1, so "1" means
    // that `key` leads it.
    EXPECT_EQ(columns[0], (std::vector<std::string>{"key", "TEXT", "1"}));
    EXPECT_EQ(columns[1][0], "kind");
    EXPECT_EQ(columns[2][0], "value");
}

TEST_F(PrefsStoreTest, AStoreMadeByHandIsAccepted) {
    store.Close();
    std::filesystem::remove(file);
    {
        RawDb db(file);
        // `value` has no declared type, so SQLite stores literals as written and the 2 for 'speed'
        // stays an integer. The store has to accept it as the float 2.0, since people will leave
        // out the decimal point.
        ASSERT_EQ(db.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                          "INSERT INTO prefs VALUES ('coins', 'int', 7), ('speed', 'float', 2),"
                          " ('name', 'string', 'Hand');"),
                  SQLITE_OK);
    }
    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetFloat("speed"), 2.0f);
    EXPECT_EQ(store.GetString("name"), "Hand");
    store.SetInt("coins", 8);
    Reopen();
    EXPECT_EQ(store.GetInt("coins"), 8);
}

// ---------------------------------------------------------------------------------------------
// Damaged and unusable files

namespace {

// One way to spoil a store, after which the old content is given up. A plain function pointer is
// enough because the lambdas in the table capture nothing.
struct DamageCase {
    const char* name;
    // Puts the damaged store at `file`.
    void (*make)(const std::filesystem::path& file);
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of its two pointers.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

// Throws instead of using ASSERT, since it is called from lambdas and helpers where a failed
// ASSERT would merely return and let the test run on a wrong file. The connection is closed on
// return, before the caller reads or alters the bytes.
void MakeDatabase(const std::filesystem::path& file, const char* sql) {
    RawDb db(file);
    if (db.Exec(sql) != SQLITE_OK) throw std::runtime_error(std::string("cannot set up: ") + sql);
}

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

// Keys of every kind, shaped like the game's. The floats are halves, which print exactly.
Values ManyValues(int count) {
    Values values;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The index picks the kind: 0 gives Mine/Block_0/Health = 0.5, 1 gives Upgrade_1_Level = 7
        // - 5000 = -4993, and 2 gives Tutorial_2_Step = "step 2". A count of 3000 therefore holds
        // 1000 values of each kind.
        switch (i % 3) {
            case 0:
                values["Mine/Block_" + n + "/Health"] = static_cast<float>(i) + 0.5f;
                break;
            case 1:
                values["Upgrade_" + n + "_Level"] = i * 7 - 5000;
                break;
            default:
                values["Tutorial_" + n + "_Step"] = "step " + n;
                break;
        }
    }
    return values;
}

// Builds one row for an INSERT, such as ('Upgrade_1_Level', 'int', -4993). Quotes are not escaped,
// so it suits keys and strings without them, as ManyValues makes. std::to_string prints six
// decimals, which is exact for halves but would round other floats.
std::string RowSql(const std::string& key, const Value& value) {
    std::string sql = "('" + key + "', ";
    if (const int* i = std::get_if<int>(&value)) return sql + "'int', " + std::to_string(*i) + ")";
    if (const float* f = std::get_if<float>(&value)) return sql + "'float', " + std::to_string(*f) + ")";
    return sql + "'string', '" + std::get<std::string>(value) + "')";
}

// The layout README documents, as made with the sqlite3 tool: a table with row ids, whose
// primary key is an index of its own.
void MakeHandMadeStore(const std::filesystem::path& file, const Values& values) {
    // A single transaction around the inserts; otherwise each of the thousands of rows would be
    // committed to disk on its own.
    std::string sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value); BEGIN;";
    for (const auto& [key, value] : values)
        sql += "INSERT INTO prefs VALUES " + RowSql(key, value) + ";";
    MakeDatabase(file, (sql + "COMMIT;").c_str());
}

// Looks up the page where a table or index starts. The pattern has to match exactly one entry;
// with none or several it throws, so that a case cannot garble the wrong page and still appear to
// pass.
std::size_t RootPage(const std::filesystem::path& file, const std::string& namePattern) {
    const auto rows =
        RawDb(file).Query("SELECT rootpage FROM sqlite_schema WHERE name LIKE '" + namePattern + "'");
    if (rows.size() != 1) throw std::runtime_error("no single b-tree named like " + namePattern);
    return std::stoul(rows[0][0]);
}

// SQLite stores its integers with the high byte first: 00 00 01 02 gives 258. The cast to unsigned
// char prevents sign extension, which would turn a byte 0x80 into 0xFFFFFF80 and overwrite the
// higher bits. The caller has to make sure that four bytes exist from `at` on.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A leaf of the table's tree: the right-most child of its root, which must be an interior page.
std::size_t TableLeafPage(const std::filesystem::path& file) {
    const std::string root = prefs_test::SqlitePage(file, RootPage(file, "prefs"));
    // The first byte of a b-tree page gives its type, and only interior pages hold the right-most
    // child's number in the four bytes at offset 8. On a leaf those bytes mean something else,
    // hence the check.
    constexpr char kInteriorTable = 0x05;
    if (root[0] != kInteriorTable) throw std::runtime_error("the table fits in one page");
    return BigEndian32(root, 8);
}

// Cases in which no value can be kept: files that are no database, databases of the wrong shape,
// and tables that cannot be read to the end. The names become part of the test names, so they have
// to be unique and made of letters, digits or underscores.
const DamageCase kDamageCases[] = {
    {"RandomBytes",
     [](const std::filesystem::path& file) {
         std::string bytes;
         // Looks random but is the same in every run: the first byte is 13, the second (7919 + 13)
         // % 251 = 151. The start therefore cannot match the text that opens an SQLite file.
         for (int i = 0; i < 4096; ++i)
             bytes += static_cast<char>((i * 7919 + 13) % 251);
         WriteBytes(file, bytes);
     }},
    {"TextFile", [](const std::filesystem::path& file) { WriteBytes(file, "coins=12\nname=Digger\n"); }},
    {"TruncatedDatabase",
     [](const std::filesystem::path& file) {
         {
             RawDb db(file);
             // Rollback-journal mode puts the rows into the main file itself. In WAL mode they
             // could still sit in the log, and halving the main file might cut off nothing that
             // matters.
             db.Exec(
                 "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value)");
             for (int i = 0; i < 300; ++i)
                 db.Exec("INSERT INTO prefs VALUES ('key " + std::to_string(i) + "', 'string', '" +
                         std::string(200, 'v') + "')");
         }
         const std::string bytes = ReadBytes(file);
         // The header in the first half survives and still describes the full length, so the file
         // passes as a database at first sight although pages it refers to are gone.
         WriteBytes(file, bytes.substr(0, bytes.size() / 2));
     }},
    {"DatabaseWithoutPrefsTable",
     [](const std::filesystem::path& file) {
         MakeDatabase(file, "CREATE TABLE scores (player TEXT, points INT)");
     }},
    {"PrefsTableOfAnotherShape",
     [](const std::filesystem::path& file) {
         MakeDatabase(file, "CREATE TABLE prefs (name TEXT, data BLOB)");
     }},
    {"PrefsTableWithoutPrimaryKey",
     [](const std::filesystem::path& file) {
         // Columns and types look right, but without a primary key the same key could stand in two
         // rows, and there would be no telling which value counts.
         MakeDatabase(file, "CREATE TABLE prefs (key TEXT, kind TEXT, value)");
     }},
    {"PrefsKeyedByRowId",
     [](const std::filesystem::path& file) {
         // An INTEGER PRIMARY KEY is SQLite's row id and takes nothing but integers, so the text
         // keys of the game could not be inserted.
         MakeDatabase(file, "CREATE TABLE prefs (key INTEGER PRIMARY KEY, kind TEXT, value)");
     }},
    {"PrefsIsAView",
     [](const std::filesystem::path& file) {
         // Reads like a proper table and even yields a valid row, but a view cannot be written to.
         // Testing the column names alone would let it through.
         MakeDatabase(file, "CREATE VIEW prefs AS SELECT 'a' AS key, 'int' AS kind, 1 AS value");
     }},
    {"FolderInTheWay", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    // No table yet, so nothing is loaded; only a check before the first write keeps the file
    // as it was (turning on the write-ahead log rewrites its header).
    {"EmptySchemaPageWithABrokenFreeBlock",
     [](const std::filesystem::path& file) {
         MakeDatabase(file, "PRAGMA user_version = 7");
         std::string bytes = ReadBytes(file);
         // The page's first free block, after the 100-byte file header, points into zeros.
         bytes[101] = '\x0f';
         bytes[102] = '\xf8';
         WriteBytes(file, bytes);
     }},
    // Values are kept only from a table that can be read in full, so these stay unreadable.
    {"TableRootPageGarbled",
     [](const std::filesystem::path& file) {
         MakeHandMadeStore(file, ManyValues(3000));
         prefs_test::GarblePage(file, RootPage(file, "prefs"));
     }},
    {"OneTableLeafGarbled",
     [](const std::filesystem::path& file) {
         MakeHandMadeStore(file, ManyValues(3000));
         prefs_test::GarblePage(file, TableLeafPage(file));
     }},
};

// Unlike PrefsStoreTest it opens nothing in advance, because the damage has to be in place before
// a store sees the file for the first time.
class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
  protected:
    TempFolder folder;
    std::filesystem::path file = folder.path() / "prefs.sqlite3";
};

}  // namespace

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(file);
    // The folder case has no bytes to read. It leaves `original` empty, which skips the comparison
    // of contents below.
    const std::string original = std::filesystem::is_regular_file(file) ? ReadBytes(file) : "";

    PrefsStore store;
    LogCapture log;
    store.Open(file);

    EXPECT_EQ(log.Count("[ERROR]"), 1);
    ASSERT_FALSE(log.entries().empty());
    // rfind with position 0 is a test for a prefix, so the last entry has to be the error.
    // Anything logged after it would fail here, while the count above does not look at order.
    EXPECT_EQ(log.entries().back().message.rfind("[ERROR]", 0), 0u);
    EXPECT_TRUE(log.Contains(file.string()));
    const auto moved = FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-");
    // Exactly one name also means that no -wal or -shm file was moved along or left under the new
    // name.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(log.Contains(moved[0]));
    if (!original.empty()) {
        EXPECT_EQ(ReadBytes(folder.path() / moved[0]), original);
    }

    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.count(), 0u);
    store.SetInt("coins", 5);
    store.Close();

    log.Clear();
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(store.GetInt("coins"), 5);
    // Still one after the second open: the replacement counts as healthy and is not moved aside in
    // its turn.
    EXPECT_EQ(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PrefsStore, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Damage that leaves the table itself readable. In contrast to DamageCase, `make` returns what it
// stored, since here the values have to come through.
struct SalvageCase {
    const char* name;
    // Puts a store at `file` that reads in full but is damaged elsewhere; returns its values.
    Values (*make)(const std::filesystem::path& file);
};

void PrintTo(const SalvageCase& damage, std::ostream* out) {
    *out << damage.name;
}

const SalvageCase kSalvageCases[] = {
    {"PrimaryKeyIndexRootGarbled",
     [](const std::filesystem::path& file) {
         const Values values = ManyValues(3000);
         MakeHandMadeStore(file, values);
         // This index is the one SQLite creates for a text primary key, with a number at the end
         // of its name that the % matches. The rows live in the table's own tree, so a scan still
         // finds them all while lookups by key run into the garbled page.
         prefs_test::GarblePage(file, RootPage(file, "sqlite_autoindex_prefs%"));
         return values;
     }},
    {"FreeListOfTheGamesOwnStoreGarbled",
     [](const std::filesystem::path& file) {
         Values values = ManyValues(3000);
         {
             PrefsStore store;
             store.Open(file);
             for (const auto& [key, value] : values) {
                 if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
                 if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
                 if (const auto* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
             }
             // The full set has to be in the file first. Deleting before this commit would cancel
             // out in memory, and no page would ever be filled and then emptied.
             if (!store.Commit()) throw std::runtime_error("cannot set up the store");
             // Emptied pages go to the free list, which no load reads.
             for (auto it = values.begin(); it != values.end();) {
                 if (std::holds_alternative<int>(it->second)) {
                     ++it;
                     continue;
                 }
                 // Comes before the erase, which destroys the key it refers to. The ints stay, so
                 // 1000 of the 3000 values are left.
                 store.DeleteKey(it->first);
                 it = values.erase(it);
             }
         }
         // Closing the last connection normally folds the log into the main file and removes it.
         // With a log still there, the header read next could be out of date and the garbled page
         // the wrong one.
         if (std::filesystem::exists(file.string() + "-wal")) throw std::runtime_error("log left behind");
         // Offset 32 of the file header holds the number of the first free-list page, or 0 when
         // the list is empty.
         const std::uint32_t firstTrunk = BigEndian32(prefs_test::ReadBytes(file), 32);
         if (firstTrunk == 0) throw std::runtime_error("no free pages");
         prefs_test::GarblePage(file, firstTrunk);
         return values;
     }},
};

// The stores moved aside, without the -wal and -shm files that go with them.
std::vector<std::string> MovedStores(const std::filesystem::path& folder) {
    std::vector<std::string> names = FilesStartingWith(folder, "prefs.sqlite3.corrupt-");
    std::erase_if(names,
                  [](const std::string& name) { return name.ends_with("-wal") || name.ends_with("-shm"); });
    return names;
}

class DamagedButReadableStoreTest : public ::testing::TestWithParam<SalvageCase> {
  protected:
    // Compares the store with `expected` by count and then key by key. Each default differs from
    // the wanted value, so a missing key or a wrong kind cannot pass. Three mismatches at most are
    // named, to keep thousands of them from flooding the output; the final check still reports the
    // total.
    void ExpectValues(const PrefsStore& store) {
        EXPECT_EQ(store.count(), expected.size());
        int wrong = 0;
        for (const auto& [key, value] : expected) {
            bool same = false;
            if (const int* i = std::get_if<int>(&value)) same = store.GetInt(key, *i + 1) == *i;
            if (const float* f = std::get_if<float>(&value))
                same = Bits(store.GetFloat(key, *f + 1)) == Bits(*f);
            if (const auto* text = std::get_if<std::string>(&value))
                same = store.GetString(key, "?") == *text;
            if (!same && ++wrong <= 3) ADD_FAILURE() << "wrong or missing value for " << key;
        }
        EXPECT_EQ(wrong, 0);
    }

    TempFolder folder;
    std::filesystem::path file = folder.path() / "prefs.sqlite3";
    Values expected;
};

}  // namespace

TEST_P(DamagedButReadableStoreTest, KeepsEveryValueInAFreshStoreAndMovesTheFileAside) {
    expected = GetParam().make(file);
    ASSERT_GT(expected.size(), 500u);
    // Makes sure that the damage is real as far as SQLite is concerned. If the garbled page went
    // unnoticed, the checks below would say nothing about rescuing values.
    ASSERT_NE(RawDb(file).Query("PRAGMA quick_check")[0][0], "ok");
    const std::string original = ReadBytes(file);

    PrefsStore store;
    LogCapture log;
    store.Open(file);

    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains("damaged"));
    // The message has to give the number of values kept: 3000 for the garbled index and 1000 for
    // the garbled free list.
    EXPECT_TRUE(log.Contains(std::to_string(expected.size()) + " values"));
    const auto moved = MovedStores(folder.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(log.Contains(moved[0]));
    EXPECT_EQ(ReadBytes(folder.path() / moved[0]), original);

    EXPECT_TRUE(store.isPersistent());
    ExpectValues(store);
    // Committed at once: the fresh file holds them before the game's first frame ends.
    EXPECT_FALSE(store.hasUncommittedChanges());
    {
        RawDb fresh(file);
        EXPECT_EQ(fresh.Query("PRAGMA quick_check")[0][0], "ok");
        EXPECT_EQ(fresh.Query("SELECT count(*) FROM prefs")[0][0], std::to_string(expected.size()));
    }

    store.SetInt("after", 1);
    store.Close();
    log.Clear();
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(store.GetInt("after"), 1);
    expected["after"] = 1;
    // Compares everything again from the file, with the new key included, to show that the rescued
    // values outlast a second run and that the fresh store accepts changes like any other.
    ExpectValues(store);
    EXPECT_EQ(MovedStores(folder.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PrefsStore, DamagedButReadableStoreTest, ::testing::ValuesIn(kSalvageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStoreDamage, CompanionFilesMoveAsideWithTheStore) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    // Filler without an SQLite header, so the store has to treat the main file as damaged,
    // whatever the two companions contain.
    WriteBytes(file, std::string(2048, '\x5a'));
    WriteBytes(folder.path() / "prefs.sqlite3-wal", "stale log");
    WriteBytes(folder.path() / "prefs.sqlite3-shm", "stale index");

    PrefsStore store;
    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 1);

    const auto moved = FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-");
    // The store and its two companions. The checks below take moved[0] for the plain name, which
    // holds as long as the names come sorted: it is a prefix of the other two.
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(ReadBytes(folder.path() / (moved[0] + "-wal")), "stale log");
    // The -shm file is only SQLite's shared index, rebuilt by whoever opens the log; it has to
    // move along but its bytes carry nothing.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / (moved[0] + "-shm")));
    // A -wal file may well exist again, since the fresh store is open and writes one of its own.
    // What must not happen is that the old log stays beside a database it does not belong to.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "prefs.sqlite3-wal") &&
                 ReadBytes(folder.path() / "prefs.sqlite3-wal") == "stale log");
    EXPECT_TRUE(store.isPersistent());
}

TEST(PrefsStoreDamage, RowsOfTheWrongTypeAreSkippedWithAWarning) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    // The column without a declared type keeps each value as written. Three rows are good and
    // seven are not: among them 4.5 is no integer, 99999999999 exceeds the largest int,
    // 2147483647, and 1e300 is far beyond the range of a float.
    MakeDatabase(file,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                 "INSERT INTO prefs VALUES ('good int', 'int', 4), ('good float', 'float', 0.25),"
                 " ('good string', 'string', 'ok'), ('text int', 'int', 'four'),"
                 " ('real int', 'int', 4.5), ('huge int', 'int', 99999999999),"
                 " ('text float', 'float', 'x'), ('huge float', 'float', 1e300),"
                 " ('number string', 'string', 12), ('blob string', 'string', x'00ff')");

    PrefsStore store;
    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(log.Count("[WARNING]"), 6);  // five named, then one summary
    // Rows are read in key order, so the first bad key is named.
    EXPECT_TRUE(log.Contains("'blob string'"));
    EXPECT_TRUE(log.Contains("7 unreadable rows"));
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());

    EXPECT_EQ(store.count(), 3u);
    EXPECT_EQ(store.GetInt("good int"), 4);
    EXPECT_EQ(store.GetFloat("good float"), 0.25f);
    EXPECT_EQ(store.GetString("good string"), "ok");
    for (const char* bad :
         {"text int", "real int", "huge int", "text float", "huge float", "number string", "blob string"}) {
        EXPECT_FALSE(store.HasKey(bad)) << bad;
    }

    // The unreadable rows are cleared out by the next commit, so the warning does not come back.
    ASSERT_TRUE(store.Commit());
    // The test itself changed nothing, so loading has to queue the removal by itself: 10 rows less
    // the 7 unreadable ones leave 3.
    EXPECT_EQ(RawDb(file).Query("SELECT count(*) FROM prefs")[0][0], "3");
    store.Close();
    log.Clear();
    store.Open(file);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
    EXPECT_EQ(store.count(), 3u);
}

// Draws the line between two sorts of unreadable rows. A known kind with an unfitting value is
// cleared out by the next commit, as the test above shows; a kind the store does not know stays in
// the file, unseen by the getters and count(), until DeleteAll.
TEST(PrefsStoreDamage, ARowOfUnknownKindIsSkippedAndTheRestKept) {
    struct Case {
        const char* name;
        // Pasted into the INSERT as it stands, so text kinds bring their own quotes and NULL or a
        // blob can be given as well.
        const char* kind;  // as SQL
    };
    const Case cases[] = {
        {"a kind of another program", "'bool'"},
        {"a kind in capitals", "'INT'"},
        {"no kind", "NULL"},
        {"a number for a kind", "3"},
        {"an empty kind", "''"},
        {"a kind's name as a blob", "x'696e74'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.path() / "prefs.sqlite3";
        // The s suffix applies to the whole run of joined literals and makes it a std::string, so
        // that + can append c.kind. The temporary lives until the call returns, which keeps the
        // c_str() pointer valid.
        MakeDatabase(file, ("CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                            "INSERT INTO prefs VALUES ('coins', 'int', 1250), ('depth', 'float', 2.5),"
                            " ('name', 'string', 'Digger'), ('sound', "s +
                            c.kind + ", 1), ('stone', 'int', 40)")
                               .c_str());
        // typeof(kind) is part of the comparison so that a blob rewritten as text with the same
        // bytes would be noticed.
        const std::string badRow = "SELECT kind, typeof(kind), value FROM prefs WHERE key = 'sound'";
        const auto original = RawDb(file).Query(badRow);

        PrefsStore store;
        LogCapture log;
        store.Open(file);
        EXPECT_EQ(log.Count("[ERROR]"), 0);
        EXPECT_EQ(log.Count("[WARNING]"), 1);
        EXPECT_TRUE(log.Contains("'sound'"));
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());
        // Four values are loaded although the table has five rows; the skipped one shows up in
        // neither count() nor HasKey.
        EXPECT_EQ(store.count(), 4u);
        EXPECT_EQ(store.GetInt("coins"), 1250);
        EXPECT_EQ(store.GetFloat("depth"), 2.5f);
        EXPECT_EQ(store.GetString("name"), "Digger");
        EXPECT_EQ(store.GetInt("stone"), 40);
        EXPECT_FALSE(store.HasKey("sound"));

        // Neither a change of one key nor a change of every key (which rewrites the table
        // wholesale) takes the row the store could not read out of the file.
        store.SetInt("coins", 1300);
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(RawDb(file).Query(badRow), original);
        store.SetInt("coins", 1400);
        store.SetFloat("depth", 3.5f);
        store.SetString("name", "Driller");
        store.SetInt("stone", 41);
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(RawDb(file).Query(badRow), original);

        store.Close();
        store.Open(file);
        EXPECT_EQ(store.GetInt("coins"), 1400);
        EXPECT_EQ(store.GetString("name"), "Driller");
        EXPECT_EQ(store.count(), 4u);

        // Deleting everything is the one thing that does remove it.
        store.DeleteAll();
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(RawDb(file).Query("SELECT count(*) FROM prefs")[0][0], "0");
    }
}

// The game's own table refuses unknown kinds, but a row can still get past it (a hand edit with
// the constraint switched off, another program's build): it is no damage, and the file must not be
// moved aside for it.
TEST(PrefsStoreDamage, ARowOfUnknownKindPastTheTablesCheckIsSkippedAndTheRestKept) {
    TempFolder folder;
    const auto file = folder.path() / "prefs.sqlite3";
    {
        // The store creates the table here, so it carries the store's own constraints, unlike the
        // handmade ones above. Leaving the scope closes the store and commits both values.
        PrefsStore store;
        store.Open(file);
        store.SetInt("coins", 1250);
        store.SetString("name", "Digger");
    }
    {
        RawDb raw(file);
        // Shows that the table really refuses the row. Without this proof, the second insert would
        // not show that anything had been bypassed.
        ASSERT_NE(raw.Exec("INSERT INTO prefs VALUES ('sound', 'bool', 1)"), SQLITE_OK);
        ASSERT_EQ(
            raw.Exec("PRAGMA ignore_check_constraints=ON; INSERT INTO prefs VALUES ('sound', 'bool', 1)"),
            SQLITE_OK);
    }
    const std::string badRow = "SELECT kind, value FROM prefs WHERE key = 'sound'";
    const auto original = RawDb(file).Query(badRow);
    ASSERT_EQ(original.size(), 1u);

    PrefsStore store;
    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_TRUE(log.Contains("'sound'"));
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());
    EXPECT_EQ(store.count(), 2u);
    EXPECT_EQ(store.GetInt("coins"), 1250);
    EXPECT_EQ(store.GetString("name"), "Digger");
    EXPECT_FALSE(store.HasKey("sound"));

    store.SetInt("coins", 1300);
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(RawDb(file).Query(badRow), original);
    // The table still refuses such a row from anyone who does not switch its check off.
    EXPECT_NE(RawDb(file).Exec("INSERT INTO prefs VALUES ('music', 'bool', 1)"), SQLITE_OK);
}

TEST(PrefsStoreDamage, ReadingAStoredValueAsAnotherKindIsReportedOncePerKey) {
    struct Case {
        const char* stored;  // SQL of the row's kind and value
        const char* read;    // the kind read
    };
    // The three stored kinds, each read as the two others. The numbers are chosen so that a silent
    // conversion would be easy to mistake for success, such as 520.0 read as 520.
    const Case cases[] = {
        {"'float', 520.0", "int"},  {"'string', '520'", "int"}, {"'int', 520", "float"},
        {"'string', '5'", "float"}, {"'int', 520", "string"},   {"'float', 0.5", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " read as " + c.read);
        TempFolder folder;
        const auto file = folder.path() / "prefs.sqlite3";
        MakeDatabase(file, ("CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                            "INSERT INTO prefs VALUES ('MoneyData_Value', "s +
                            c.stored + "), ('Stone', 'int', 7)")
                               .c_str());
        PrefsStore store;
        store.Open(file);
        // Created after Open, so the counts below cover the reads alone.
        LogCapture log;
        // True when the default came back. The defaults differ from the stored values, so a
        // conversion would make it false.
        const auto read = [&] {
            const std::string kind = c.read;
            if (kind == "int") return store.GetInt("MoneyData_Value", -1) == -1;
            if (kind == "float") return store.GetFloat("MoneyData_Value", -1.0f) == -1.0f;
            return store.GetString("MoneyData_Value", "default") == "default";
        };
        EXPECT_TRUE(read()) << "the default stands in";
        EXPECT_EQ(log.Count("[WARNING]"), 1);
        EXPECT_TRUE(log.Contains("'MoneyData_Value'"));
        // The article depends on the kind: ", not an int" but ", not a float" and ", not a
        // string".
        EXPECT_TRUE(
            log.Contains(std::string(", not a") + (std::string(c.read) == "int" ? "n " : " ") + c.read));
        EXPECT_TRUE(read());
        EXPECT_EQ(store.GetInt("Stone"), 7);
        EXPECT_EQ(log.Count("[WARNING]"), 1) << "said once, and reads of the right kind say nothing";
        EXPECT_TRUE(store.HasKey("MoneyData_Value"));
    }
}

// ---------------------------------------------------------------------------------------------
// Files the game may not write

namespace {

// What a store opened in a child without write access saw, as "name=value" lines.
std::string DescribeReadOnlyOpen(const std::filesystem::path& file) {
    // The result travels as text because a failed check in a child process would not count in the
    // parent's test run. Bools print as 1 or 0, which is why the callers compare with "1" and "0".
    std::ostringstream out;
    PrefsStore store;
    LogCapture log;
    store.Open(file);
    out << "errors=" << log.Count("[ERROR]") << "\n";
    out << "not saved=" << log.Count("will not be saved") << "\n";
    out << "names the file=" << log.Contains(file.string()) << "\n";
    out << "open=" << store.isOpen() << "\n";
    out << "persistent=" << store.isPersistent() << "\n";
    out << "count=" << store.count() << "\n";
    out << "coins=" << store.GetInt("coins", -1) << "\n";
    out << "depth=" << store.GetFloat("depth", -1.0f) << "\n";
    out << "name=" << store.GetString("name", "?") << "\n";
    // The game goes on: changes are kept in memory and every commit succeeds there.
    store.SetInt("coins", 7);
    out << "commit=" << store.Commit() << "\n";
    out << "coins after=" << store.GetInt("coins", -1) << "\n";
    // A real store would complain here about changes it could not write. Running in memory it must
    // stay quiet, so the error count on the next line has to remain what it was after Open.
    store.Close();
    out << "errors at the end=" << log.Count("[ERROR]") << "\n";
    return out.str();
}

}  // namespace

TEST(PrefsStoreReadOnly, SavedProgressIsLoadedAndShownWithOneError) {
    struct Case {
        const char* name;
        std::filesystem::perms folder;
        std::filesystem::perms file;
        // A write-ahead log left by a killed run, holding the last frame.
        bool logLeftBehind;
    };
    using P = std::filesystem::perms;
    // The execute bits are added for folders, since without them even reading a file inside is
    // refused. A folder without write permission also stops SQLite from creating its -wal and -shm
    // files, so a writable store in it is still a problem case.
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P readWrite = readOnly | P::owner_write | P::group_write | P::others_write;
    const P exec = P::owner_exec | P::group_exec | P::others_exec;
    const Case cases[] = {
        {"read-only folder", readOnly | exec, readWrite, false},
        {"read-only file", readWrite | exec, readOnly, false},
        {"read-only folder and file", readOnly | exec, readOnly, false},
        {"read-only folder with a log left behind", readOnly | exec, readOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder.path() / "prefs.sqlite3";
        {
            PrefsStore store;
            store.Open(file);
            store.SetInt("coins", 1250);
            store.SetFloat("depth", 2.5f);
            store.SetString("name", "Digger");
        }
        // Stays open until the end of the pass. Closing the last connection would merge the log
        // into the main file and delete it, and the case would no longer have a log.
        std::unique_ptr<RawDb> killedRun;
        if (c.logLeftBehind) {
            killedRun = std::make_unique<RawDb>(file);
            // With automatic checkpoints off, the new value stays in the log: the main file still
            // says 1250 while the log says 1300.
            ASSERT_EQ(killedRun->Exec(
                          "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 1300 WHERE key = 'coins'"),
                      SQLITE_OK);
            for (const char* suffix : {"-wal", "-shm"})
                std::filesystem::permissions(WithName(file, suffix), c.file);
        }
        const std::string bytes = ReadBytes(file);
        std::filesystem::permissions(file, c.file);
        std::filesystem::permissions(folder.path(), c.folder);

        // Root is not held back by permission bits, so in a process run as root the open could
        // succeed and the case would prove nothing.
        auto seen = prefs_test::InChildBoundByPermissions([&] { return DescribeReadOnlyOpen(file); });
        // Given back before the checks, because TempFolder cannot delete the contents of a folder
        // that denies writing.
        std::filesystem::permissions(folder.path(), P::owner_all);
        std::filesystem::permissions(file, P::owner_read | P::owner_write);

        EXPECT_EQ(seen["child"], "");
        EXPECT_EQ(seen["errors"], "1");
        EXPECT_EQ(seen["not saved"], "1");
        EXPECT_EQ(seen["names the file"], "1");
        EXPECT_EQ(seen["open"], "1");
        EXPECT_EQ(seen["persistent"], "0");
        EXPECT_EQ(seen["count"], "3");
        // 1300 can come from nowhere but the log. A store that fell back to reading the main file
        // alone would show 1250 and drop the last frame.
        EXPECT_EQ(seen["coins"], c.logLeftBehind ? "1300" : "1250");
        EXPECT_EQ(seen["depth"], "2.5");
        EXPECT_EQ(seen["name"], "Digger");
        EXPECT_EQ(seen["commit"], "1");
        EXPECT_EQ(seen["coins after"], "7");
        EXPECT_EQ(seen["errors at the end"], "1");
        EXPECT_EQ(ReadBytes(file), bytes) << "the file is as it was";
        EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());
    }
}

TEST(PrefsStoreReadOnly, AMissingStoreInAReadOnlyFolderRunsInMemoryWithOneError) {
    TempFolder folder;
    using P = std::filesystem::perms;
    // Listing and entering are allowed, writing is not, so the file cannot be created. Nothing can
    // be loaded either, and the count has to be 0.
    std::filesystem::permissions(folder.path(), P::owner_read | P::owner_exec | P::group_read |
                                                    P::group_exec | P::others_read | P::others_exec);
    const auto file = folder.path() / "prefs.sqlite3";
    auto seen = prefs_test::InChildBoundByPermissions([&] { return DescribeReadOnlyOpen(file); });
    std::filesystem::permissions(folder.path(), P::owner_all);
    EXPECT_EQ(seen["child"], "");
    EXPECT_EQ(seen["errors"], "1");
    EXPECT_EQ(seen["names the file"], "1");
    EXPECT_EQ(seen["persistent"], "0");
    EXPECT_EQ(seen["count"], "0");
    EXPECT_EQ(seen["commit"], "1");
    EXPECT_EQ(seen["coins after"], "7");
    EXPECT_EQ(seen["errors at the end"], "1");
    // The failed attempt must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PrefsStorePaths, APathTooLongForSqliteIsNamedWithTheReason) {
    // Folders nested until the store's path reaches SQLite's limit (room for the path and
    // "-journal"), checked from both sides: the longest path it takes works, one byte more is
    // refused with the reason.
    const auto limit = static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - 8;
    TempFolder folder;
    const std::string name = "prefs.sqlite3";
    // Symbolic links are resolved first, because SQLite measures the full path after following
    // them; a linked temporary folder would otherwise throw the lengths off.
    std::filesystem::path deep = std::filesystem::weakly_canonical(folder.path());
    // Each round adds 51 bytes, a separator and 50 letters. Stopping here leaves 9 to 59 bytes for
    // the padding folder at the limit itself and at most 159 for the longest path, within the 255
    // bytes common for one name.
    while (deep.native().size() + 1 + name.size() < limit - 60)
        deep /= std::string(50, 'd');
    for (const std::size_t length : {limit, limit + 1, limit + 100}) {
        SCOPED_TRACE(length);
        // The path is deep, separator, padding, separator, name, so both separators are taken off.
        // The size check below confirms the sum.
        const std::size_t padding = length - deep.native().size() - 1 - name.size() - 1;
        const std::filesystem::path parent = deep / std::string(padding, 'p');
        std::filesystem::create_directories(parent);
        const std::filesystem::path file = parent / name;
        ASSERT_EQ(file.native().size(), length);

        PrefsStore store;
        LogCapture log;
        store.Open(file);
        EXPECT_TRUE(store.isOpen());
        if (length <= limit) {
            EXPECT_EQ(log.Count("[ERROR]"), 0);
            EXPECT_TRUE(store.isPersistent());
            continue;
        }
        EXPECT_FALSE(store.isPersistent());
        EXPECT_EQ(log.Count("[ERROR]"), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(std::to_string(length) + " bytes long"));
        EXPECT_TRUE(log.Contains("shorter path"));
    }
}

TEST(PrefsStoreUnwritable, RunsInMemoryWithOneError) {
    TempFolder folder;
    const auto blocker = folder.path() / "not a folder";
    WriteBytes(blocker, "regular file");
    const auto file = blocker / "prefs.sqlite3";

    PrefsStore store;
    LogCapture log;
    store.Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.path(), file);

    store.SetInt("coins", 3);
    store.SetString("name", "Memory");
    for (int frame = 0; frame < 10; ++frame) {
        // A new value in each round gives each commit something to do, so the true result is not
        // just that of an empty commit. The last round sets 9, the depth checked below.
        store.SetFloat("depth", static_cast<float>(frame));
        EXPECT_TRUE(store.Commit());
    }
    EXPECT_FALSE(store.hasUncommittedChanges());
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_EQ(store.GetString("name"), "Memory");
    EXPECT_EQ(store.GetFloat("depth"), 9.0f);
    store.Close();
    // Counted after Close, over the whole life of the store: ten commits and the closing add
    // nothing to the one error from Open.
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(ReadBytes(blocker), "regular file");
}
