// A recorded run replayed by the executable on another fresh folder is the same game: the same
// summary, the same rows in the preference store, the same save file but for the game's version.
// A minute of play driven through input is recorded here, with the recorder the executable uses;
// a self-playing run is recorded by the executable itself. A damaged or cut record and a record
// of another folder are refused, exit 2, before anything is played.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/DataFolderIdentity.h"
#include "app/InputRecord.h"
#include "app/Replay.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GameProcess.h"
#include "tests/support/MenuTap.h"

namespace {
using testing_support::GameRun;
using testing_support::ReadFile;
using testing_support::TempFolder;
using Crowd = game::MinionCrowdMovementManager;
namespace fs = std::filesystem;

// Runs the executable to its end, its output caught in files.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& scratch) {
    return testing_support::RunToEnd(QS_GAME_EXECUTABLE, args, scratch);
}

// The summary line, without its wall-clock seconds, which no two runs share.
std::string Summary(const std::string& output) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("summary: [^\n]*"))) return "(no summary)";
    return std::regex_replace(match.str(), std::regex(" wall_seconds=[0-9.]+"), "");
}

// Every row of the folder's store, its value exactly (a float as its hexadecimal form).
std::map<std::string, std::string> StoreRows(const fs::path& folder) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (sqlite3_column_type(statement, 2) == SQLITE_FLOAT) {
            char text[64];
            std::snprintf(text, sizeof text, " %a", sqlite3_column_double(statement, 2));
            value += text;
        } else {
            value += " " + std::to_string(sqlite3_column_type(statement, 2)) + " " +
                     reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        }
        rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = value;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The save file but for the version of the game that wrote it; "(none)" without one.
std::string SaveWithoutVersion(const fs::path& folder) {
    if (!fs::exists(folder / "Save.s")) return "(none)";
    return std::regex_replace(ReadFile(folder / "Save.s"), std::regex("<appVersion>[^<]*</appVersion>"), "");
}

void ExpectSameGame(const fs::path& played, const fs::path& replayed) {
    const auto rows = StoreRows(played);
    EXPECT_FALSE(rows.empty()) << "the played run stored nothing";
    EXPECT_EQ(StoreRows(replayed), rows);
    // Every run that quits writes its save file.
    EXPECT_TRUE(fs::exists(played / "Save.s"));
    EXPECT_EQ(SaveWithoutVersion(replayed), SaveWithoutVersion(played));
}

// The screen point where `world` is seen.
engine::Vector2 OnScreen(engine::Vector3 world) {
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}
}  // namespace

// A minute of play through input only, recorded as the executable records a headless run: a tap
// on a machine and one on the ground by the mine, a key pressed and released, later a tap on a
// machine and one on the selling pad, and a one-finger drag over the board.
TEST(ReplayRun, AMinuteOfPlayThroughInputReplaysOnAnotherFreshFolder) {
    TempFolder root;
    const fs::path played = root.path() / "played";
    const fs::path replayed = root.path() / "replayed";
    const fs::path record = root.path() / "minute.qsrec";
    fs::create_directories(played);
    engine::Application::SetPersistentDataPath(played);
    auto content = std::make_shared<game::LevelContent>();
    ASSERT_FALSE(game::LevelContent::Load(*content).has_value());
    const app::FolderIdentity start = app::IdentifyDataFolder(played);
    ASSERT_EQ(start.error, "");

    engine::Random::InitState(app::kDefaultSeed);
    engine::Time::UseManualClock();
    std::string summary;
    std::map<std::string, std::string> rowsAtQuit;
    {
        engine::Engine engine;
        app::PlayRecorder recorder;
        const std::string scene(game::GameScenes::kFirstScene);
        ASSERT_EQ(
            recorder.Start(record, app::HeaderForRun(start.digest, app::kDefaultSeed, scene, true, false)),
            "");
        game::GameScenes::Register(engine.scenes(), content);
        engine.scenes().LoadScene(scene);
        app::Autoplay counts(content->settings);
        int64_t frames = 0;
        const auto step = [&](int n) {
            for (int i = 0; i < n && frames < 3600; ++i, ++frames) {
                recorder.Step(engine, 1.0f / 60.0f);
                counts.AfterFrame();
            }
        };
        const auto machine = [] {
            return Crowd::Instance()->minionUnits().front()->transform()->position() +
                   engine::Vector3{0, 0.5f, 0};
        };
        for (int i = 0; i < 600 && (Crowd::Instance() == nullptr || Crowd::Instance()->minionUnits().empty());
             ++i)
            step(1);
        ASSERT_NE(Crowd::Instance(), nullptr);
        step(30);
        ASSERT_TRUE(testing_support::TapMenu());
        step(6);
        engine::Input::Feed::Click(OnScreen(machine()));
        step(6);
        ASSERT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::SELECTED);
        const game::StoneBlock* block =
            game::StoneMineManager::Instance()->GetNearestBlockStoneToMine(machine(), 10000);
        ASSERT_NE(block, nullptr);
        engine::Input::Feed::Click(OnScreen(block->miningPoint->position()));
        step(6);
        engine::Input::Feed::Key(engine::KeyCode::Space, true);
        step(3);
        engine::Input::Feed::Key(engine::KeyCode::Space, false);
        step(60 * 25);
        engine::Input::Feed::Click(OnScreen(machine()));
        step(6);
        engine::Input::Feed::Click(OnScreen(content->settings.sellingAreaPosition));
        step(60 * 15);
        // The drag starts high on the board, away from the joystick's half of the screen.
        engine::Vector2 finger{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.7f};
        engine::Input::Feed::TouchDown(1, finger);
        step(1);
        for (int i = 0; i < 10; ++i) {
            finger += engine::Vector2{-6, -9};
            engine::Input::Feed::TouchMove(1, finger);
            step(1);
        }
        engine::Input::Feed::TouchUp(1, finger);
        step(2);
        step(3600);
        ASSERT_EQ(frames, 3600);
        ASSERT_EQ(recorder.Finish(), "");
        engine.SendApplicationQuit();
        engine::PlayerPrefs::Close();
        app::AutoplayTotals totals = counts.totals();
        totals.simSeconds = engine::Time::time();
        summary = Summary(app::Autoplay::SummaryLine(totals));
    }
    EXPECT_EQ(summary.find("blocks_destroyed=0 "), std::string::npos) << "the crowd never dug: " << summary;
    EXPECT_EQ(summary.find("stone_sold=0 "), std::string::npos) << "nothing was sold: " << summary;

    // The record holds the drag and the key as they were fed.
    const app::RecordReadResult read = app::ReadRecordFile(record);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.record.frames.size(), 3600u);
    int keys = 0, drags = 0;
    for (const auto& frame : read.record.frames)
        for (const auto& event : frame.events) {
            keys += event.kind == app::RecordedEvent::Kind::Key;
            drags += event.kind == app::RecordedEvent::Kind::TouchMove && event.id == 1;
        }
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(drags, 10);

    const GameRun replay =
        RunGame({"--replay", record.string(), "--data-dir", replayed.string()}, root.path());
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("replayed 3600 of 3600 frames"), std::string::npos) << replay.out;
    EXPECT_EQ(Summary(replay.out), summary);
    ExpectSameGame(played, replayed);
}

// The bot's taps and drags are recorded as a player's: the replay needs no bot, and a record
// made on a folder that had been played replays on a copy of that folder as it was.
TEST(ReplayRun, ASelfPlayingRunReplaysWithoutTheBot) {
    TempFolder root;
    const fs::path played = root.path() / "played";
    const fs::path first = root.path() / "first.qsrec";
    const GameRun run = RunGame({"--headless", "--autoplay", "60", "--seed", "9", "--record", first.string(),
                                 "--data-dir", played.string()},
                                root.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path fresh = root.path() / "fresh";
    const GameRun replay = RunGame({"--replay", first.string(), "--data-dir", fresh.string()}, root.path());
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(Summary(run.out), "(no summary)");
    EXPECT_EQ(Summary(replay.out), Summary(run.out));
    ExpectSameGame(played, fresh);

    // A second run goes on from the first one's progress.
    const fs::path before = root.path() / "before";
    fs::copy(played, before, fs::copy_options::recursive);
    const fs::path second = root.path() / "second.qsrec";
    const GameRun again = RunGame(
        {"--headless", "--autoplay", "30", "--record", second.string(), "--data-dir", played.string()},
        root.path());
    ASSERT_EQ(again.code, 0) << again.err;
    const GameRun replayAgain =
        RunGame({"--replay", second.string(), "--data-dir", before.string()}, root.path());
    ASSERT_EQ(replayAgain.code, 0) << replayAgain.err;
    EXPECT_EQ(Summary(replayAgain.out), Summary(again.out));
    ExpectSameGame(played, before);
}

TEST(ReplayRun, ADamagedOrCutRecordOrAnotherFolderIsRefusedBeforeAnyPlay) {
    TempFolder root;
    const fs::path record = root.path() / "run.qsrec";
    const GameRun run = RunGame({"--headless", "--autoplay", "20", "--record", record.string(), "--data-dir",
                                 (root.path() / "played").string()},
                                root.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string bytes = ReadFile(record);
    // The frames are the same size all through this run (no event in the first frames): the
    // damage lands in a frame the reader must name.
    const app::RecordReadResult whole = app::ReadRecord(bytes);
    ASSERT_EQ(whole.error, "");
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        const char* error;
    };
    const Case cases[] = {
        {"cut in the middle", [](std::string b) { return b.substr(0, b.size() / 2); },
         "the record is cut short"},
        {"without its end", [](std::string b) { return b.substr(0, b.size() - 19); },
         "without its end block"},
        {"a flipped byte",
         [](std::string b) {
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             return b;
         },
         "the checksum does not match"},
        {"not a record", [](std::string) { return std::string("<Save/>"); }, "not a record of play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path damaged = root.path() / "damaged.qsrec";
        std::ofstream(damaged, std::ios::binary) << c.damage(bytes);
        const fs::path folder = root.path() / ("fresh-" + std::string(c.name));
        const GameRun replay =
            RunGame({"--replay", damaged.string(), "--data-dir", folder.string()}, root.path());
        EXPECT_EQ(replay.code, 2);
        EXPECT_NE(replay.err.find(c.error), std::string::npos) << replay.err;
        if (std::string(c.name) != "not a record") {
            EXPECT_TRUE(std::regex_search(replay.err, std::regex("frame [0-9]+: "))) << replay.err;
        }
        EXPECT_FALSE(fs::exists(folder / "prefs.sqlite3")) << "the replay played";
    }

    // The folder the record was made on has moved on since: it is another folder now.
    const GameRun other =
        RunGame({"--replay", record.string(), "--data-dir", (root.path() / "played").string()}, root.path());
    EXPECT_EQ(other.code, 2);
    EXPECT_NE(other.err.find("was made on another data folder"), std::string::npos) << other.err;
    EXPECT_EQ(other.out.find("summary:"), std::string::npos);

    // A record that cannot be written is said before the run, rather than found missing after it.
    const GameRun unwritable = RunGame(
        {"--headless", "--frames", "10", "--record", (root.path() / "no-such-folder" / "run.qsrec").string(),
         "--data-dir", (root.path() / "unrecorded").string()},
        root.path());
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos) << unwritable.err;
    EXPECT_EQ(unwritable.out.find("ran "), std::string::npos) << unwritable.out;
}
