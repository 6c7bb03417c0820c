// The record of play as a file: every kind of event and header field reads back as written, the
// writer writes what the encoding says, and no cut, flipped bit or value out of range is read as
// a record; each refusal names the frame where the record went wrong. And the data folder's
// identity: what the game reads at start, and nothing else.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/DataFolderIdentity.h"
#include "app/InputRecord.h"
#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

namespace {
using app::PlayRecord;
using app::RecordedEvent;
using K = RecordedEvent::Kind;
using testing_support::TempFolder;

// Builds one event; fields a kind does not use stay zero, so whole events compare equal after a
// round trip. `height` comes last, behind the position: the sample's Resize passes 800 as `id`,
// 120 as `x` and 600 as `height`.
RecordedEvent Event(K kind, int32_t id = 0, bool on = false, float x = 0, float y = 0, int32_t height = 0) {
    RecordedEvent e;
    e.kind = kind;
    e.id = id;
    e.on = on;
    e.x = x;
    e.y = y;
    e.height = height;
    return e;
}

// Three frames and a close, with an event of every kind among them.
PlayRecord SampleRecord() {
    // Tests below reach into this record by position: frames[0].events[1] must stay the mouse
    // button, frames[1].events[3] the key and frames[2].events[0] the resize. Reordering events
    // makes the damage cases hit the wrong kind.
    PlayRecord r;
    // Filled by position, so a header field added or moved shifts the values after it. The second
    // and third values do not fit in 32 bits, so a narrowed field would not read back equal.
    r.header = {4242u,   0x0123456789abcdefull, 638'700'000'000'000'000, true, true, 720, 1280, 96.5f, true,
                "1.2.3", "Mine_Desert"};
    r.frames.push_back({1.0f / 60.0f,
                        0,
                        {Event(K::MouseMove, 0, false, 10.5f, -3.25f), Event(K::MouseButton, 2, true),
                         Event(K::Scroll, 0, false, 0.5f, -1.0f), Event(K::TouchDown, 1, false, 100, 200)}});
    r.frames.push_back(
        {0.0125f,
         0.25,
         {Event(K::TouchMove, 1, false, 101, 203), Event(K::TouchUp, 1, false, 102, 204),
          Event(K::TouchCancel, 3), Event(K::Key, static_cast<int>(engine::KeyCode::Space), true),
          Event(K::Focus, 0, true), Event(K::Pause, 0, true)}});
    // A time step of exactly zero is in range; the cases further down refuse only negative steps
    // and NaN.
    r.frames.push_back(
        {0.0f, 1e-9, {Event(K::Resize, 800, false, 120.0f, 0, 600), Event(K::FullScreen, 0, true)}});
    // Closing events come after the last frame and belong to none; they travel in the end block,
    // which is why its size varies with them.
    r.closingEvents = {Event(K::Quit)};
    return r;
}

// Compares the three parts separately, so a failure shows whether the header, the frames or the
// closing events differ.
void ExpectSameRecord(const PlayRecord& a, const PlayRecord& b) {
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.closingEvents, b.closingEvents);
}

// Binary mode and stream buffer iterators keep every byte, whitespace and zeros included. A file
// that cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An end block without events: type, length, frame count, event count, checksum.
constexpr size_t kEndBlockBytes = 1 + 4 + 8 + 2 + 4;

// Where each frame's block starts in the encoding of `record` (which has no closing events), and
// where its end block starts.
std::vector<size_t> BlockStarts(const PlayRecord& record) {
    // Encodes the record cut down to its first k frames and takes off the end block; what remains
    // is exactly as long as everything before block k + 1. This avoids repeating the layout of
    // headers and events here, but needs an encoding whose earlier bytes do not depend on later
    // frames.
    std::vector<size_t> starts;
    PlayRecord prefix = record;
    // Runs one past the last frame on purpose. For three frames this gives four offsets: k = 0 is
    // the length of the header part, and k = 3 is where the end block starts.
    for (size_t k = 0; k <= record.frames.size(); ++k) {
        prefix.frames.assign(record.frames.begin(), record.frames.begin() + static_cast<long>(k));
        starts.push_back(app::EncodeRecord(prefix).size() - kEndBlockBytes);
    }
    return starts;
}

// The part of the record a byte at `at` belongs to, as the reader names it.
std::string PartAt(const std::vector<size_t>& starts, size_t at) {
    // `starts` must not be empty: BlockStarts puts at least the end block's offset in it.
    if (at < starts.front()) return "header";
    // Frame k + 1 covers the bytes from starts[k] up to, not including, starts[k + 1]. With four
    // offsets, a byte at starts[1] is in "frame 2", and one at or past starts[3] falls through to
    // the end, "after frame 3".
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        if (at < starts[k + 1]) return "frame " + std::to_string(k + 1);
    return "the end of the record (after frame " + std::to_string(starts.size() - 1) + ")";
}
}  // namespace

TEST(ReplayRecord, EveryEventKindAndHeaderFieldReadsBackAsWritten) {
    const PlayRecord record = SampleRecord();
    const app::RecordReadResult back = app::ReadRecord(app::EncodeRecord(record));
    // An empty error is how the reader reports success; the record is compared only then.
    ASSERT_EQ(back.error, "");
    ExpectSameRecord(back.record, record);
}

TEST(ReplayRecord, FedInputTurnsIntoEventsThatFeedTheSameCallsBack) {
    using F = engine::Input::FedEvent::Kind;
    // Each input kind once, with ids and positions that differ from zero where the kind uses them,
    // so a dropped field shows.
    const engine::Input::FedEvent fed[] = {
        {F::MouseMove, 0, false, {3, 4}},   {F::MouseButton, 1, true, {0, 0}},
        {F::Scroll, 0, false, {0, -2}},     {F::TouchDown, 2, true, {5, 6}},
        {F::TouchMove, 2, false, {7, 8}},   {F::TouchUp, 2, false, {9, 1}},
        {F::TouchCancel, 4, false, {0, 0}}, {F::Key, static_cast<int>(engine::KeyCode::W), false, {0, 0}},
    };
    PlayRecord record;
    // The smallest header the reader takes: a screen width of zero or an empty scene name would be
    // refused before any event is looked at.
    record.header.screenWidth = record.header.screenHeight = 1;
    record.header.scene = "S";
    record.frames.emplace_back();
    for (const auto& event : fed)
        record.frames[0].events.push_back(RecordedEvent::FromInput(event));
    const app::RecordReadResult back = app::ReadRecord(app::EncodeRecord(record));
    ASSERT_EQ(back.error, "");
    // Also proves that the sizes match, so the loop below may index the events by the positions in
    // `fed`.
    ASSERT_EQ(back.record.frames.at(0).events, record.frames[0].events);
    for (size_t i = 0; i < std::size(fed); ++i) {
        SCOPED_TRACE(i);
        const auto again = back.record.frames[0].events[i].ToInput();
        // Must stop the test here, because the optional is dereferenced right after.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->kind, fed[i].kind);
        EXPECT_EQ(again->id, fed[i].id);
        EXPECT_EQ(again->value, fed[i].value);
        // Only buttons and keys carry their state; a touch's phase is in its kind.
        if (fed[i].kind == F::MouseButton || fed[i].kind == F::Key) {
            EXPECT_EQ(again->down, fed[i].down);
        }
    }
    // Pause is an event of the application and not of its input, so there is no input call to feed
    // it back to.
    EXPECT_FALSE(Event(K::Pause, 0, true).ToInput().has_value());
}

TEST(ReplayRecord, TheWriterWritesTheEncodingFrameByFrame) {
    TempFolder folder;
    const PlayRecord record = SampleRecord();
    app::RecordWriter writer;
    ASSERT_EQ(writer.Open(folder.path() / "rec", record.header), "");
    for (const auto& frame : record.frames) {
        // Order matters: events gather in the writer until WriteFrame closes the frame they belong
        // to. Those added after the last WriteFrame become the closing events that Finish puts in
        // the end block.
        for (const auto& event : frame.events)
            writer.AddEvent(event);
        writer.WriteFrame(frame.deltaTime, frame.realtimeBeyond);
    }
    for (const auto& event : record.closingEvents)
        writer.AddEvent(event);
    ASSERT_EQ(writer.Finish(), "");
    // Comparing bytes ties the streaming writer to EncodeRecord, so tests that build records with
    // EncodeRecord also speak for recorded files. It has to come after Finish, which completes the
    // file.
    EXPECT_EQ(ReadBytes(folder.path() / "rec"), app::EncodeRecord(record));

    // A run that dies before its end leaves its frames, which are refused as cut short.
    app::RecordWriter dying;
    ASSERT_EQ(dying.Open(folder.path() / "dying", record.header), "");
    // The error expected below names frame 61, which means 60 whole frames can be read from the
    // file while the writer is still open, and the 61st is not yet there in full.
    for (int i = 0; i < 61; ++i)
        dying.WriteFrame(1.0f / 60.0f, 0);
    const app::RecordReadResult cut = app::ReadRecord(ReadBytes(folder.path() / "dying"));
    EXPECT_EQ(cut.error, "frame 61: the record is cut short (it ends without its end block)");
    // Finishing only now is deliberate: before the read above, it would have completed the file
    // and there would be no cut to refuse.
    ASSERT_EQ(dying.Finish(), "");

    app::RecordWriter nowhere;
    // The parent folder does not exist, and Open reports that through its returned text instead of
    // creating it.
    EXPECT_NE(nowhere.Open(folder.path() / "missing" / "rec", record.header), "");
}

TEST(ReplayRecord, EveryCutIsRefusedNamingWhereTheRecordStops) {
    PlayRecord record = SampleRecord();
    // BlockStarts takes off an end block of fixed size, 19 bytes, which holds only without closing
    // events.
    record.closingEvents.clear();
    const std::string bytes = app::EncodeRecord(record);
    const std::vector<size_t> starts = BlockStarts(record);
    ASSERT_EQ(starts.back() + kEndBlockBytes, bytes.size());
    // Tries each proper prefix, from the empty file to one byte short of the whole.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const app::RecordReadResult cut = app::ReadRecord(std::string_view(bytes).substr(0, length));
        ASSERT_NE(cut.error, "");
        if (length < 10) continue;  // the magic and the version
        // A cut between two blocks names the frame that was to come next.
        const auto boundary = std::find(starts.begin(), starts.end(), length);
        // A cut exactly at starts[k] leaves k whole frames, so the reader expects frame k + 1. At
        // starts[3] that is "frame 4", although the record has three: without the end block the
        // reader cannot tell that no frame was due.
        const std::string part = boundary != starts.end()
                                     ? "frame " + std::to_string(boundary - starts.begin() + 1)
                                     : PartAt(starts, length);
        EXPECT_NE(cut.error.find(part), std::string::npos) << cut.error << " (expected " << part << ")";
    }
}

TEST(ReplayRecord, EveryFlippedBitIsRefusedNamingItsFrame) {
    PlayRecord record = SampleRecord();
    record.closingEvents.clear();
    const std::string bytes = app::EncodeRecord(record);
    const std::vector<size_t> starts = BlockStarts(record);
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const int bit : {0, 3, 7}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            const app::RecordReadResult read = app::ReadRecord(damaged);
            ASSERT_NE(read.error, "");
            // Only damage inside a frame's block must name its place, and this includes the
            // block's type, length and checksum bytes. For the header and the end block a refusal
            // is enough.
            if (at >= starts.front() && at < starts.back()) {
                EXPECT_NE(read.error.find(PartAt(starts, at)), std::string::npos) << read.error;
            }
        }
    }
}

TEST(ReplayRecord, ValuesOutOfRangeAndWrongStructureAreRefused) {
    // `damage` is a plain function pointer, so the lambdas may not capture. `error` is matched as
    // a part of the message, which lets cases give only its start.
    struct Case {
        const char* name;
        void (*damage)(PlayRecord&);
        const char* error;
    };
    // Messages count from 1 where the code counts from 0: damage to frames[1].events[3] is
    // reported as "frame 2: event 4".
    const Case cases[] = {
        {"a negative time step", [](PlayRecord& r) { r.frames[1].deltaTime = -0.01f; },
         "frame 2: its time step"},
        {"a time step not a number", [](PlayRecord& r) { r.frames[0].deltaTime = std::nanf(""); },
         "frame 1: its time step"},
        {"negative real time", [](PlayRecord& r) { r.frames[2].realtimeBeyond = -1; },
         "frame 3: its time step"},
        {"key None", [](PlayRecord& r) { r.frames[1].events[3].id = 0; },
         "frame 2: event 4 has a value out of range"},
        {"a key past the last",
         [](PlayRecord& r) { r.frames[1].events[3].id = static_cast<int>(engine::KeyCode::Count); },
         "frame 2: event 4 has a value out of range"},
        {"mouse button 3", [](PlayRecord& r) { r.frames[0].events[1].id = 3; },
         "frame 1: event 2 has a value"},
        {"a negative finger", [](PlayRecord& r) { r.frames[0].events[3].id = -1; },
         "frame 1: event 4 has a value"},
        {"a touch at no number", [](PlayRecord& r) { r.frames[1].events[0].x = std::nanf(""); },
         "frame 2: event 1"},
        {"an empty resize", [](PlayRecord& r) { r.frames[2].events[0].height = 0; }, "frame 3: event 1"},
        {"an event of no kind", [](PlayRecord& r) { r.frames[2].events[1].kind = static_cast<K>(99); },
         "frame 3: event 2 is of no known kind (99)"},
        {"a header without a scene", [](PlayRecord& r) { r.header.scene.clear(); },
         "the header: a value is out of range"},
        {"a header with no screen", [](PlayRecord& r) { r.header.screenWidth = 0; }, "the header: a value"},
        {"a calendar before year 1", [](PlayRecord& r) { r.header.calendarStart = -1; },
         "the header: a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRecord record = SampleRecord();
        c.damage(record);
        // The damage is done before encoding, so the checksums agree with the bad values and only
        // the reader's own range checks can refuse them.
        const app::RecordReadResult read = app::ReadRecord(app::EncodeRecord(record));
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }

    // The end counts the frames, and nothing may follow it.
    PlayRecord two = SampleRecord();
    two.frames.pop_back();
    two.closingEvents.clear();
    PlayRecord three = SampleRecord();
    three.closingEvents.clear();
    const std::string twoBytes = app::EncodeRecord(two);
    const std::string threeBytes = app::EncodeRecord(three);
    // Joins the header and two frames of one record to the end block of the other. Each block is
    // intact by itself, so the frame count, 3 against 2, is what gives it away.
    const std::string miscounted = twoBytes.substr(0, twoBytes.size() - kEndBlockBytes) +
                                   threeBytes.substr(threeBytes.size() - kEndBlockBytes);
    EXPECT_EQ(app::ReadRecord(miscounted).error,
              "the end of the record (after frame 2): it counts 3 frames where the record holds 2");
    // Leaving out the first 10 bytes, magic and version, appends well-formed blocks; even those
    // are refused after an end block.
    EXPECT_EQ(app::ReadRecord(twoBytes + twoBytes.substr(10)).error,
              "bytes follow the end of the record (after frame 2)");
    // Nine bytes: the magic and half of the two-byte version. It must count as cut short, not as a
    // wrong version.
    EXPECT_NE(app::ReadRecord("QSRECORD\x02").error.find("cut short"), std::string::npos);
    std::string otherVersion = twoBytes;
    // Index 8 is the first byte after the eight letters of the magic. The version is stored low
    // byte first, so this alone makes it 2.
    otherVersion[8] = 2;
    EXPECT_EQ(app::ReadRecord(otherVersion).error,
              "the record is of version 2, and this game reads version 1");
    EXPECT_EQ(app::ReadRecord("<?xml version").error,
              "the file is not a record of play (it does not start with QSRECORD)");
}

namespace {
// Creates the database if it is missing. The message is copied before sqlite3_free, and the handle
// is closed before the result is asserted, since a failed ASSERT returns at once. ASSERT also
// requires the function to return void.
void Sql(const std::filesystem::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// `value` has no declared type on purpose: SQLite then stores what it is given unconverted, so the
// integer 7 and the text '7' stay different values.
constexpr const char* kTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);";

// An unreadable identity is reported as a failure but does not stop the test; the digest is
// returned either way.
uint64_t Identity(const std::filesystem::path& folder) {
    const app::FolderIdentity identity = app::IdentifyDataFolder(folder);
    EXPECT_EQ(identity.error, "");
    return identity.digest;
}
}  // namespace

TEST(ReplayRecord, AFolderIsKnownByItsStoreRowsAndItsSaveFile) {
    TempFolder fresh, emptyStore, a, b, saved;
    Sql(emptyStore.path() / "prefs.sqlite3", kTable);
    // The same rows written in another order, into another page layout, are the same store.
    Sql(a.path() / "prefs.sqlite3", std::string(kTable) +
                                        "INSERT INTO prefs VALUES ('b', 'float', 0.1);"
                                        "INSERT INTO prefs VALUES ('a', 'int', 7);");
    // The deleted row and the reversed inserts give these rows other rowids than in `a`, so the
    // digest cannot depend on the order in which rows were stored.
    Sql(b.path() / "prefs.sqlite3", std::string(kTable) +
                                        "INSERT INTO prefs VALUES ('z', 'int', 1); DELETE FROM prefs;"
                                        "INSERT INTO prefs VALUES ('a', 'int', 7);"
                                        "INSERT INTO prefs VALUES ('b', 'float', 0.1);");
    // One folder has no store file at all, the other a store with an empty table: both start the
    // game with nothing saved.
    EXPECT_EQ(Identity(fresh.path()), Identity(emptyStore.path()));
    EXPECT_EQ(Identity(a.path()), Identity(b.path()));
    EXPECT_NE(Identity(a.path()), Identity(fresh.path()));

    // One value, one kind, or the last bit of a float tells the folders apart.
    const std::string changes[] = {
        "UPDATE prefs SET value = 8 WHERE key = 'a'",
        "UPDATE prefs SET kind = 'float' WHERE key = 'a'",
        "UPDATE prefs SET value = 0.10000000000000002 WHERE key = 'b'",
        "UPDATE prefs SET value = '7' WHERE key = 'a'",
        "UPDATE prefs SET key = 'c' WHERE key = 'a'",
    };
    const uint64_t before = Identity(a.path());
    // Each change is made to a new copy of `a`, so the changes do not add up. The float case moves
    // 0.1 to the next double above it, and the quoted '7' changes only the type of the stored
    // value.
    for (const std::string& change : changes) {
        SCOPED_TRACE(change);
        TempFolder changed;
        std::filesystem::copy(a.path() / "prefs.sqlite3", changed.path() / "prefs.sqlite3");
        Sql(changed.path() / "prefs.sqlite3", change);
        EXPECT_NE(Identity(changed.path()), before);
    }

    // The save file counts byte for byte; files the game does not read at start do not count.
    std::ofstream(saved.path() / "Save.s") << "<save/>";
    // The temporary stream above closes at the end of its statement, so the text is in the file
    // before the folder is read.
    EXPECT_NE(Identity(saved.path()), Identity(fresh.path()));
    const uint64_t withSave = Identity(saved.path());
    std::ofstream(saved.path() / "Save.s") << "<save />";
    // The two save files differ by one space, which an XML parser would ignore; the digest works
    // on bytes and does not.
    EXPECT_NE(Identity(saved.path()), withSave);
    std::ofstream(fresh.path() / "analytics.jsonl") << "{}\n";
    std::ofstream(fresh.path() / "quarry-swarm.lock") << "";
    // `fresh` now holds two files but still no store or save, so it must keep matching the empty
    // store as it did above.
    EXPECT_EQ(Identity(fresh.path()), Identity(emptyStore.path()));

    // A store that is no store counts by its bytes.
    TempFolder junk, otherJunk;
    std::ofstream(junk.path() / "prefs.sqlite3") << "not a database";
    std::ofstream(otherJunk.path() / "prefs.sqlite3") << "not a database either";
    // Identity also expects an empty error, so a file SQLite cannot read still gives the folder a
    // digest instead of a refusal.
    EXPECT_NE(Identity(junk.path()), Identity(otherJunk.path()));
    // A broken store must not pass for a folder without one.
    EXPECT_NE(Identity(junk.path()), Identity(fresh.path()));
}
