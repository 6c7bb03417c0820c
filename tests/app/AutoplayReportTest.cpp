// The self-playing run's report: its folder made ready before the run or refused with the exit
// code of a bad start, its files written whole, and what it says agreeing with the run's summary.
#include "app/AutoplayReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets/AssetReader.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GameProcess.h"

namespace {
namespace fs = std::filesystem;
using app::AutoplayReport;
using testing_support::GameRun;
using testing_support::ReadFile;
using testing_support::TempFolder;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One run of quarry-swarm to its end, its output caught in files of `scratch`.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& scratch, bool unprivileged = false) {
    return testing_support::RunToEnd(QS_GAME_EXECUTABLE, args, scratch, unprivileged);
}

// The fields of the summary line; empty when there is none.
std::map<std::string, double> Summary(const std::string& out) {
    std::map<std::string, double> fields;
    const std::regex line(R"(^summary:((?: [a-z_]+=[0-9.]+)+)$)", std::regex::multiline);
    std::smatch match;
    if (!std::regex_search(out, match, line)) return fields;
    const std::string all = match[1];
    const std::regex field(R"(([a-z_]+)=([0-9.]+))");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), field); it != std::sregex_iterator(); ++it)
        fields[(*it)[1]] = std::stod((*it)[2]);
    return fields;
}

// A CSV file as its header and rows of cells, each row keyed by the header's names.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    double Number(size_t row, const std::string& column) const { return std::stod(rows.at(row).at(column)); }
};
Csv ReadCsv(const fs::path& file) {
    Csv csv;
    std::istringstream in(ReadFile(file));
    std::string line;
    const auto cells = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (const char c : text) {
            if (c == ',')
                out.emplace_back();
            else
                out.back() += c;
        }
        return out;
    };
    if (std::getline(in, line)) csv.header = cells(line);
    while (std::getline(in, line)) {
        const auto values = cells(line);
        EXPECT_EQ(values.size(), csv.header.size()) << file << ": " << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < values.size() && i < csv.header.size(); ++i)
            row[csv.header[i]] = values[i];
        csv.rows.push_back(std::move(row));
    }
    return csv;
}

// The game's data with a bank of small mines (one ring of one-hit blocks, then two-hit blocks),
// so that two minutes of play finish several levels.
fs::path SmallMinesAssets(const fs::path& scratch) {
    const fs::path assets = scratch / "assets";
    fs::copy(game::AssetPaths::BuildTree(), assets, fs::copy_options::recursive);
    std::ofstream(assets / "levels.json") << R"({
  "playerPrefIDKey": "CurrentLevelID",
  "levelTemplates": [
    { "name": "Small_1", "mine": { "initialRadiusDistance": 4, "generatedLayerCount": 1, "blockLifeStrength": 1 } },
    { "name": "Small_2", "mine": { "initialRadiusDistance": 4, "generatedLayerCount": 1, "blockLifeStrength": 2 } }
  ],
  "chapters": [ { "name": "Small", "subLevels": [
    { "name": "Small_1", "isLooped": true, "levelTemplate": "Small_1" },
    { "name": "Small_2", "isLooped": true, "levelTemplate": "Small_2" } ] } ]
})";
    return assets;
}
}  // namespace

TEST(AutoplayReport, AFolderIsMadeReadyOneLevelDeepAndLeftAsItWas) {
    TempFolder scratch;
    // Missing: made, one level only.
    const fs::path fresh = scratch.path() / "fresh";
    EXPECT_EQ(AutoplayReport::PrepareFolder(fresh), "");
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_TRUE(Names(fresh).empty()) << "the write check leaves nothing behind";
    // Holding an earlier run's report: ready, and the old files stay until they are replaced.
    const fs::path earlier = scratch.path() / "earlier";
    fs::create_directory(earlier);
    std::ofstream(earlier / AutoplayReport::kTimelineFile) << "old";
    std::ofstream(earlier / "notes.txt") << "mine";
    EXPECT_EQ(AutoplayReport::PrepareFolder(earlier), "");
    EXPECT_EQ(ReadFile(earlier / AutoplayReport::kTimelineFile), "old");
    EXPECT_EQ(Names(earlier), (std::vector<std::string>{"notes.txt", "timeline.csv"}));
}

TEST(AutoplayReport, AFolderThatCannotTakeTheReportIsRefusedByName) {
    TempFolder scratch;
    const fs::path file = scratch.path() / "a file";
    std::ofstream(file) << "not a folder";
    const fs::path blocked = scratch.path() / "blocked";
    fs::create_directories(blocked / AutoplayReport::kLevelsFile);
    struct Case {
        fs::path folder;
        std::string says;
    };
    const Case cases[] = {
        {file, "is not a folder"},
        {scratch.path() / "missing" / "report", "cannot be created"},
        {file / "report", "cannot be created"},
        {blocked, "holds a levels.csv that is not a file"},
    };
    for (const Case& c : cases) {
        const std::string error = AutoplayReport::PrepareFolder(c.folder);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.folder << " -> " << error;
        EXPECT_NE(error.find("'" + c.folder.string() + "'"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "missing")) << "a missing parent is not made";
    EXPECT_EQ(ReadFile(file), "not a folder");
}

TEST(AutoplayReport, TheFilesHoldTheRowsInTheirColumns) {
    AutoplayReport report;
    report.AddSample({0.02, 0, 0, 1, 130, {}});
    // Upgrades show up once the cards exist; a column is named once, in the order first met.
    report.AddSample({10, 25, 12, 1, 127, {{"Capacity", 0}, {"MachineCount", 0}}});
    report.AddSample({20, 5, 3, 2, 130, {{"MachineCount", 1}, {"Capacity", 2}, {"MoneyBoost", 0}}});
    report.AddLevel({1, 0, 312.5, 130, 143, 170});
    report.AddLevel({2, 315.75, 700.25, 130, 157, 12});
    EXPECT_EQ(report.TimelineCsv(),
              "time,money,stone,level,blocks_left,Capacity,MachineCount,MoneyBoost\n"
              "0.02,0,0,1,130,,,\n"
              "10.00,25,12,1,127,0,0,\n"
              "20.00,5,3,2,130,2,1,0\n");
    EXPECT_EQ(report.LevelsCsv(),
              "level,start,end,duration,blocks,gain,money_end\n"
              "1,0.00,312.50,312.50,130,143,170\n"
              "2,315.75,700.25,384.50,130,157,12\n");
    EXPECT_EQ(AutoplayReport().LevelsCsv(), "level,start,end,duration,blocks,gain,money_end\n");
}

TEST(AutoplayReport, AFileIsReplacedWholeOrNotAtAll) {
    TempFolder scratch;
    const fs::path file = scratch.path() / "levels.csv";
    std::ofstream(file) << "old";
    EXPECT_EQ(app::WriteFileWhole(file, "new\n"), "");
    EXPECT_EQ(ReadFile(file), "new\n");
    // A link in the report's place is replaced, not written through.
    const fs::path elsewhere = scratch.path() / "elsewhere.csv";
    std::ofstream(elsewhere) << "keep";
    const fs::path linked = scratch.path() / "timeline.csv";
    fs::create_symlink(elsewhere, linked);
    EXPECT_EQ(app::WriteFileWhole(linked, "rows\n"), "");
    EXPECT_EQ(ReadFile(elsewhere), "keep");
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(ReadFile(linked), "rows\n");
    EXPECT_EQ(Names(scratch.path()),
              (std::vector<std::string>{"elsewhere.csv", "levels.csv", "timeline.csv"}))
        << "no temporary file is left";

    // A file that cannot take the name keeps its place, and the error names the file.
    const fs::path taken = scratch.path() / "taken";
    fs::create_directories(taken / "inside");
    const std::string error = app::WriteFileWhole(taken, "rows\n");
    EXPECT_NE(error.find("'" + taken.string() + "'"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    const std::string missing = app::WriteFileWhole(scratch.path() / "gone" / "levels.csv", "rows\n");
    EXPECT_NE(missing.find("gone/levels.csv"), std::string::npos) << missing;
    EXPECT_EQ(Names(scratch.path()),
              (std::vector<std::string>{"elsewhere.csv", "levels.csv", "taken", "timeline.csv"}));
}

// The report and the summary describe one run: its end, its levels and its purchases, and a
// second run on the same data folder starts where the first ended.
TEST(AutoplayReport, TheReportAgreesWithTheSummaryLine) {
    TempFolder scratch;
    const fs::path assets = SmallMinesAssets(scratch.path());
    const fs::path data = scratch.path() / "data";
    const fs::path report = scratch.path() / "report";
    const auto args = [&](const char* seconds) {
        return std::vector<std::string>{
            "--headless", "--autoplay",    seconds,    "--seed",       "4", "--data-dir", data.string(),
            "--assets",   assets.string(), "--report", report.string()};
    };
    const GameRun first = RunGame(args("150"), scratch.path());
    ASSERT_EQ(first.code, 0) << first.err;
    const auto summary = Summary(first.out);
    ASSERT_FALSE(summary.empty()) << first.out;
    const Csv timeline = ReadCsv(report / AutoplayReport::kTimelineFile);
    const Csv levels = ReadCsv(report / AutoplayReport::kLevelsFile);
    ASSERT_GE(timeline.rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(timeline.header.begin(), timeline.header.begin() + 5),
              (std::vector<std::string>{"time", "money", "stone", "level", "blocks_left"}));
    EXPECT_EQ(levels.header,
              (std::vector<std::string>{"level", "start", "end", "duration", "blocks", "gain", "money_end"}));

    // The first row with the level's first frame, once the splash has loaded it; a row every ten
    // seconds from the start (on the first frame at or past the mark: a slowed frame moves the
    // frames off the marks), and the last at the run's end.
    const size_t last = timeline.rows.size() - 1;
    EXPECT_GT(timeline.Number(0, "time"), 0.0);
    EXPECT_LT(timeline.Number(0, "time"), 2.0);
    for (size_t i = 1; i < last; ++i) {
        const double mark = 10.0 * static_cast<double>(i);
        EXPECT_GE(timeline.Number(i, "time"), mark - 1e-4) << "row " << i;
        EXPECT_LT(timeline.Number(i, "time"), mark + 1.0 / 60 + 1e-4) << "row " << i;
    }
    EXPECT_GT(timeline.Number(last, "time"), timeline.Number(last - 1, "time"));
    EXPECT_NEAR(timeline.Number(last, "time"), summary.at("sim_seconds"), 0.005);
    EXPECT_EQ(timeline.Number(last, "money"), summary.at("money"));
    EXPECT_EQ(timeline.Number(last, "stone"), summary.at("inventory"));
    EXPECT_EQ(timeline.Number(last, "level"), summary.at("level"));

    // Every upgrade level bought shows in its column.
    double bought = 0;
    for (size_t column = 5; column < timeline.header.size(); ++column) {
        const std::string& name = timeline.header[column];
        ASSERT_FALSE(timeline.rows.front().at(name).empty()) << name << " is known from the start";
        bought += timeline.Number(last, name) - timeline.Number(0, name);
    }
    EXPECT_EQ(bought, summary.at("upgrades"));

    // Each level collected moved the level on by one; the first was the fresh mine, dug whole.
    ASSERT_GE(levels.rows.size(), 2u) << "small mines are finished within the run";
    EXPECT_EQ(timeline.Number(0, "level") + static_cast<double>(levels.rows.size()), summary.at("level"));
    EXPECT_EQ(levels.Number(0, "blocks"), timeline.Number(0, "blocks_left"));
    double blocks = 0;
    for (size_t i = 0; i < levels.rows.size(); ++i) {
        EXPECT_EQ(levels.Number(i, "level"), timeline.Number(0, "level") + static_cast<double>(i));
        EXPECT_LE(levels.Number(i, "start"), levels.Number(i, "end"));
        EXPECT_NEAR(levels.Number(i, "duration"), levels.Number(i, "end") - levels.Number(i, "start"), 0.011);
        if (i > 0) {
            EXPECT_GE(levels.Number(i, "start"), levels.Number(i - 1, "end"));
        }
        EXPECT_GT(levels.Number(i, "gain"), 0);
        EXPECT_GE(levels.Number(i, "money_end"), levels.Number(i, "gain"));
        blocks += levels.Number(i, "blocks");
    }
    EXPECT_LE(blocks, summary.at("blocks_destroyed"));

    // The second run's report replaces the first's and starts from the first's end.
    const GameRun second = RunGame(args("20"), scratch.path());
    ASSERT_EQ(second.code, 0) << second.err;
    const Csv again = ReadCsv(report / AutoplayReport::kTimelineFile);
    ASSERT_FALSE(again.rows.empty());
    EXPECT_EQ(again.Number(0, "money"), summary.at("money"));
    EXPECT_EQ(again.Number(0, "stone"), summary.at("inventory"));
    EXPECT_EQ(again.Number(0, "level"), summary.at("level"));
    for (size_t column = 5; column < again.header.size(); ++column)
        EXPECT_EQ(again.rows.front().at(again.header[column]), timeline.rows.back().at(again.header[column]));
    EXPECT_EQ(Names(report), (std::vector<std::string>{"levels.csv", "timeline.csv"}));
}

// Refused before the run starts: exit 2, one line naming the folder, and no game played (the data
// folder holds no store).
TEST(AutoplayReport, TheExecutableRefusesAReportFolderItCannotWrite) {
    TempFolder scratch;
    const fs::path file = scratch.path() / "report.txt";
    std::ofstream(file) << "";
    const fs::path readOnly = scratch.path() / "read-only";
    fs::create_directory(readOnly);
    using P = fs::perms;
    fs::permissions(readOnly, P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read |
                                  P::others_exec);
    // Others, as which the run goes for the read-only folder, may pass through and keep data here.
    fs::permissions(scratch.path(), P::all);
    struct Case {
        fs::path folder;
        std::string says;
        bool unprivileged;
    };
    const Case cases[] = {
        {file, "is not a folder", false},
        {scratch.path() / "no" / "such", "cannot be created", false},
        {readOnly, "cannot be written", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path data = scratch.path() / ("data-" + std::to_string(++n));
        const GameRun run = RunGame(
            {"--headless", "--autoplay", "5", "--data-dir", data.string(), "--report", c.folder.string()},
            scratch.path(), c.unprivileged);
        EXPECT_EQ(run.code, 2) << c.folder << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("'" + c.folder.string() + "'"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out.find("summary:"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(data / "prefs.sqlite3")) << "the game did not start";
    }
    EXPECT_TRUE(Names(readOnly).empty());
    EXPECT_EQ(ReadFile(file), "");
}
