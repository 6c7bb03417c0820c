// The executable as a player's system runs it: quit signals end it as a quit does, a second copy
// stays out of a data folder in use, and a folder it may not write still shows the saved progress.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/assets/AssetReader.h"
#include "game/economy/Inventory.h"
#include "game/economy/MoneyKeys.h"
#include "game/mine/StoneMineGenerator.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of quarry-swarm, its output caught in files.
class Game {
  public:
    // `unprivileged`: as root, whom permission bits do not bind, the run becomes "nobody".
    Game(const std::vector<std::string>& args, const std::filesystem::path& outputFolder,
         bool unprivileged = false)
        : out_(outputFolder / ("out-" + std::to_string(++runs_))), err_(out_.string() + ".err") {
        pid_ = fork();
        if (pid_ != 0) return;
        const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(120);
        constexpr uid_t kNobody = 65534;
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(121);
        std::vector<char*> argv;
        std::string program = QS_GAME_EXECUTABLE;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    ~Game() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }
    // The exit code, or nothing when the run was still going after `limit` (it is then killed)
    // or ended by a signal.
    std::optional<int> Wait(std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                status_ = status;
                ADD_FAILURE() << "the game was still running after " << limit.count() << " s";
                return std::nullopt;
            }
            std::this_thread::sleep_for(10ms);
        }
        if (!WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }
    std::string out() const { return ReadFile(out_); }
    std::string err() const { return ReadFile(err_); }

  private:
    static inline int runs_ = 0;
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Waits until the run has opened its store (so it holds the folder and is past its start).
bool WaitForStore(const std::filesystem::path& folder) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(folder / "prefs.sqlite3")) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Waits until the running game has committed a value under `key`, reading the store as a second,
// read-only connection would; false after 60 s. A slow build (the sanitizers) may take a while to
// dig its first stone.
bool WaitForStoredKey(const std::filesystem::path& folder, std::string_view key) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    const std::string uri = "file:" + (folder / "prefs.sqlite3").string() + "?mode=ro";
    while (std::chrono::steady_clock::now() < end) {
        sqlite3* db = nullptr;
        bool found = false;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?", -1, &query, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(query, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                found = sqlite3_step(query) == SQLITE_ROW;
            }
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        if (found) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The summary line's fields, empty when there is no such line.
std::map<std::string, std::string> Summary(const std::string& out) {
    std::map<std::string, std::string> fields;
    const std::regex line(R"(^summary:((?: [a-z_]+=[0-9.]+)+)$)", std::regex::multiline);
    std::smatch match;
    if (!std::regex_search(out, match, line)) return fields;
    const std::string all = match[1];
    const std::regex field(R"(([a-z_]+)=([0-9.]+))");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), field); it != std::sregex_iterator(); ++it)
        fields[(*it)[1]] = (*it)[2];
    return fields;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A run long enough that the signal always lands in the middle of it.
const std::string kLongRun = "3600";

}  // namespace

TEST(QuitSignals, EndAnAutoplayRunAsAQuitDoes) {
    const std::pair<int, const char*> signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const auto data = folder.path() / "data";
        Game game({"--headless", "--autoplay", kLongRun, "--data-dir", data.string()}, folder.path());
        // Signal only once the run has stored stone, so the check below compares real values.
        ASSERT_TRUE(WaitForStore(data));
        ASSERT_TRUE(WaitForStoredKey(data, game::Inventory::kStoneKey));
        game.Signal(signal);
        EXPECT_EQ(game.Wait(), 0) << game.err();

        const auto summary = Summary(game.out());
        ASSERT_FALSE(summary.empty()) << game.out();
        EXPECT_LT(std::stod(summary.at("sim_seconds")), std::stod(kLongRun)) << "the run was cut short";
        const auto wal = data / "prefs.sqlite3-wal";
        EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0)
            << "the log is folded into the store";

        // The store holds what the summary reports: the last frame was committed.
        engine::PrefsStore store;
        store.Open(data / "prefs.sqlite3");
        EXPECT_EQ(std::to_string(store.GetInt(game::kMoneyBalanceKey, -1)), summary.at("money"));
        EXPECT_EQ(std::to_string(store.GetInt(game::Inventory::kStoneKey, -1)), summary.at("inventory"));
    }
}

TEST(DataFolder, ASecondCopyIsRefusedWhileTheFolderIsHeldAndAdmittedAfter) {
    enum class Holder { TheGame, AnotherProcess };
    for (const Holder holder : {Holder::TheGame, Holder::AnotherProcess}) {
        SCOPED_TRACE(holder == Holder::TheGame ? "held by a running game" : "held by another process");
        TempFolder folder;
        const auto data = folder.path() / "data";
        std::filesystem::create_directories(data);
        std::optional<Game> first;
        pid_t locker = -1;
        int release[2] = {-1, -1};
        std::string storeBefore;
        if (holder == Holder::TheGame) {
            first.emplace(
                std::vector<std::string>{"--headless", "--autoplay", kLongRun, "--data-dir", data.string()},
                folder.path());
            ASSERT_TRUE(WaitForStore(data));
        } else {
            // A store from an earlier run, which the refused copy must leave exactly as it is.
            {
                engine::PrefsStore store;
                store.Open(data / "prefs.sqlite3");
                store.SetInt(game::kMoneyBalanceKey, 75);
            }
            storeBefore = ReadFile(data / "prefs.sqlite3");
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            ASSERT_EQ(pipe(release), 0);
            locker = fork();
            ASSERT_GE(locker, 0);
            if (locker == 0) {
                close(ready[0]);
                close(release[1]);
                engine::DataFolderLock lock;
                const char answer = lock.Acquire(data) == engine::DataFolderLock::Result::Held ? 'h' : 'x';
                if (write(ready[1], &answer, 1) != 1) _exit(3);
                char byte;
                while (read(release[0], &byte, 1) > 0) {
                }
                _exit(0);
            }
            close(ready[1]);
            close(release[0]);
            char answer = 0;
            ASSERT_EQ(read(ready[0], &answer, 1), 1);
            close(ready[0]);
            ASSERT_EQ(answer, 'h');
        }

        Game second({"--headless", "--frames", "30", "--data-dir", data.string()}, folder.path());
        EXPECT_EQ(second.Wait(), 2);
        const std::string said = second.err();
        EXPECT_EQ(Lines(said), 1) << said;
        EXPECT_NE(said.find("in use by another running copy"), std::string::npos) << said;
        EXPECT_NE(said.find(data.string()), std::string::npos) << said;
        EXPECT_EQ(second.out(), "");
        if (holder == Holder::AnotherProcess) {
            EXPECT_EQ(ReadFile(data / "prefs.sqlite3"), storeBefore);
            EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite3-wal"));
        }

        if (first) {
            first->Signal(SIGTERM);
            EXPECT_EQ(first->Wait(), 0);
        } else {
            close(release[1]);
            waitpid(locker, nullptr, 0);
        }
        Game third({"--headless", "--frames", "30", "--data-dir", data.string()}, folder.path());
        EXPECT_EQ(third.Wait(), 0) << third.err();
        EXPECT_NE(third.out().find("ran 30 frames headless"), std::string::npos);
    }
}

TEST(DataFolder, AReadOnlyFolderShowsTheSavedProgressWithOneError) {
    TempFolder folder;
    const auto data = folder.path() / "data";
    Game earlier({"--headless", "--autoplay", "120", "--seed", "4", "--data-dir", data.string()},
                 folder.path());
    ASSERT_EQ(earlier.Wait(), 0) << earlier.err();
    const auto before = Summary(earlier.out());
    ASSERT_FALSE(before.empty());
    ASSERT_GT(std::stoi(before.at("money")) + std::stoi(before.at("inventory")), 0)
        << "some progress to show";
    const std::string storeBefore = ReadFile(data / "prefs.sqlite3");

    using P = std::filesystem::perms;
    const P readable = P::owner_read | P::group_read | P::others_read;
    const P exec = P::owner_exec | P::group_exec | P::others_exec;
    // Others pass through the temporary folder to reach it, as nobody.
    std::filesystem::permissions(folder.path(), readable | exec | P::owner_write);
    std::filesystem::permissions(data, readable | exec);
    for (const auto& item : std::filesystem::directory_iterator(data))
        std::filesystem::permissions(item.path(), readable);

    // Seconds enough to load and show the level, too few to sell anything.
    Game readOnly({"--headless", "--autoplay", "1", "--seed", "4", "--data-dir", data.string()},
                  folder.path(),
                  /*unprivileged=*/true);
    const auto code = readOnly.Wait();
    std::filesystem::permissions(data, P::owner_all);
    EXPECT_EQ(code, 0) << readOnly.err();
    const auto after = Summary(readOnly.out());
    ASSERT_FALSE(after.empty()) << readOnly.out() << readOnly.err();
    // A second's play may sell a little, never lose what was there.
    EXPECT_GE(std::stoi(after.at("money")), std::stoi(before.at("money")));
    EXPECT_GE(std::stoi(after.at("money")) + std::stoi(after.at("inventory")),
              std::stoi(before.at("money")) + std::stoi(before.at("inventory")));
    // Each file that cannot be written says so once: the store, the save file, the analytics.
    const std::string said = readOnly.err();
    std::map<std::string, int> errorsByFile;
    for (std::size_t at = said.find("[ERROR]"); at != std::string::npos; at = said.find("[ERROR]", at + 1)) {
        const std::string line = said.substr(at, said.find('\n', at) - at);
        for (const char* file : {"prefs.sqlite3", "Save.s", "analytics.jsonl"})
            if (line.find(file) != std::string::npos) ++errorsByFile[file];
        EXPECT_NE(line.find(data.string()), std::string::npos) << "names the file: " << line;
    }
    EXPECT_EQ(errorsByFile,
              (std::map<std::string, int>{{"prefs.sqlite3", 1}, {"Save.s", 1}, {"analytics.jsonl", 1}}))
        << said;
    EXPECT_NE(said.find("will not be saved"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(data / "prefs.sqlite3"), storeBefore);
}

// A run that quits leaves the process without taking its scene apart: on a mine of some 20,000
// blocks, each of which stores its life at the first start, every one of those values is in the
// store and its log is folded in.
TEST(QuitSignals, AQuitOnABigMineLeavesEveryValueCommitted) {
    TempFolder folder;
    const auto assets = folder.path() / "assets";
    std::filesystem::copy(game::AssetPaths::BuildTree(), assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "level.json") << R"({
  "mine": { "initialRadiusDistance": 10, "generatedLayerCount": 71, "stoneSize": 1, "rowSpacing": 0,
            "blockLifeStrength": 5, "variants": [ { "name": "StoneBlock_A", "color": "#8C7B6B" } ] },
  "ground": { "size": 220 },
  "avatar": { "position": [4, 0, -94.5] },
  "crowd": { "spawn": [0, 0, -88] },
  "sellingArea": { "position": [0, 0, -97], "size": 6 }
})";
    std::ofstream(assets / "levels.json") << R"({
  "playerPrefIDKey": "CurrentLevelID",
  "levelTemplates": [ { "name": "Big", "mine": { "initialRadiusDistance": 10, "generatedLayerCount": 71 } } ],
  "chapters": [ { "name": "Big", "subLevels": [ { "name": "Big_1", "isLooped": true, "levelTemplate": "Big" } ] } ]
})";
    const auto data = folder.path() / "data";
    Game game({"--headless", "--frames", "3", "--scene", "Mine_GrassCliff", "--assets", assets.string(),
               "--data-dir", data.string()},
              folder.path());
    ASSERT_EQ(game.Wait(), 0) << game.err();
    EXPECT_NE(game.out().find("ran 3 frames headless"), std::string::npos) << game.out();
    const auto wal = data / "prefs.sqlite3-wal";
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0)
        << "the log is folded into the store";

    const long long blocks = game::StoneMineGenerator::CountBlocks(10, 71, 1, 0);
    ASSERT_GT(blocks, 20000);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(
            db, "SELECT count(*), min(value), max(value) FROM prefs WHERE key LIKE 'STONEBK!_%' ESCAPE '!'",
            -1, &query, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(query, 0), blocks);
    EXPECT_EQ(sqlite3_column_double(query, 1), 5.0) << "every block whole";
    EXPECT_EQ(sqlite3_column_double(query, 2), 5.0);
    sqlite3_finalize(query);
    sqlite3_close(db);
}
