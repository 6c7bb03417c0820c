// The self-playing run's report for a designer: the progression over time and each level's
// figures, kept during the run and written as two CSV files into a folder at its end.
//
//     timeline.csv  time,money,stone,level,blocks_left,<one column per upgrade>
//     levels.csv    level,start,end,duration,blocks,gain,money_end
//
// Times are seconds of game time since the run started; levels are the numbers the player sees
// (the level id + 1); an upgrade's column holds its level and is named after the upgrade's
// preference name. Each file is written under a temporary name and renamed over the old one, so a
// reader never finds half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace app {

class AutoplayReport {
  public:
    static constexpr const char* kTimelineFile = "timeline.csv";
    static constexpr const char* kLevelsFile = "levels.csv";
    // Game seconds between two rows of the timeline.
    static constexpr double kTimelineStepSeconds = 10;

    struct Sample {
        double time = 0;  // game seconds
        int64_t money = 0;
        int64_t stone = 0;
        int level = 0;           // as the player sees it
        int64_t blocksLeft = 0;  // of the current mine
        // (preference name, level) of each upgrade in the scene, in its order.
        std::vector<std::pair<std::string, int>> upgrades;
    };
    struct LevelRow {
        int level = 0;         // as the player sees it
        double start = 0;      // game seconds: when its mine appeared (the run's start for the first)
        double end = 0;        // game seconds: when its mine was dug out
        int64_t blocks = 0;    // destroyed during the run
        int64_t gain = 0;      // the level-end payout
        int64_t moneyEnd = 0;  // the balance once the payout is in
    };

    // Makes `folder` ready to take the report before the run starts: created when missing (its
    // parent must exist, as with mkdir), refused when it is not a folder, when it cannot be
    // created or written, or when a report file's name is taken by something that is not a file.
    // Empty when ready, else a message naming the folder.
    static std::string PrepareFolder(const std::filesystem::path& folder);

    // Samples go to the timeline in the order given.
    void AddSample(Sample sample);
    void AddLevel(const LevelRow& row);
    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<LevelRow>& levels() const { return levels_; }

    // The two files' text. The upgrade columns are every upgrade name met in the samples, in the
    // order first met; a sample without an upgrade leaves its cell empty.
    std::string TimelineCsv() const;
    std::string LevelsCsv() const;
    // Writes both files into `folder`; empty on success, else a message naming the file.
    std::string Write(const std::filesystem::path& folder) const;

  private:
    std::vector<Sample> samples_;
    std::vector<LevelRow> levels_;
};

// Writes `text` to `file` through a temporary file in the same folder, flushed to the disk and
// then renamed over `file`. Empty on success, else a message naming the file; nothing is left
// behind on failure.
std::string WriteFileWhole(const std::filesystem::path& file, const std::string& text);

}  // namespace app
