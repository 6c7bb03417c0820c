// The level file's limits: what is not a plain file of sane size, what lists more than a level can
// hold, and layouts in which the crowd, the selling pad or the avatar would start in the mine's
// stone are refused with the file and the field named; the documented extremes are accepted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "game/assets/AssetReader.h"
#include "game/mine/MineSettings.h"
#include "game/scenes/LevelSettings.h"
#include "tests/support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// A level in the shape of the shipped one, with the fields the cases change.
struct Layout {
    int layers = 3;
    double stoneSize = 1;
    int variants = 4;
    std::string spawn = "[0, 0, -11.8]";
    std::string pad = "[0, 0, -17]";
    // Square side of the pad, so its edge lies half of this from its centre: the 3 that the pad
    // cases add to the keep-out distance is 6 / 2, and must change along with this default.
    double padSize = 6;
    std::string avatar = "[4, 0, -14.5]";
};

// The three positions are pasted in as raw JSON, so they must already be valid arrays; the numbers
// go through the stream's default formatting, which writes 0.05 as "0.05".
std::string LevelText(const Layout& layout) {
    std::ostringstream text;
    text << R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": )" << layout.layers
         << R"(, "stoneSize": )" << layout.stoneSize << R"(, "rowSpacing": 0, "blockLifeStrength": 5,
             "variants": [)";
    // The separator goes before every entry but the first, which leaves no trailing comma for the
    // JSON parser to reject.
    for (int i = 0; i < layout.variants; ++i)
        text << (i == 0 ? "" : ", ") << R"({"name": "StoneBlock_)" << i << R"(", "color": "#8C7B6B"})";
    text << R"(]},
  "avatar": {"position": )"
         << layout.avatar << R"(},
  "crowd": {"machineCount": 3, "spawn": )"
         << layout.spawn << R"(},
  "sellingArea": {"position": )"
         << layout.pad << R"(, "size": )" << layout.padSize << "}}";
    return text.str();
}

void Write(const fs::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the level is loaded.
    std::ofstream(file) << text;
}

// How far the shipped-shaped mine of `layers` layers keeps everything from its centre.
double KeepOut(int layers) {
    // Radius, layer count and stone size have to match what LevelText writes; otherwise the cases
    // a tenth of a unit either side of the limit would no longer straddle it.
    game::MineSettings mine;
    mine.initialRadiusDistance = 6;
    mine.generatedLayerCount = layers;
    mine.stoneSize = 1;
    return mine.OuterReach() + game::LevelSettings::kMineClearance;
}

// Takes a distance and puts the point on the negative z side, where the default spawn and pad also
// lie: 12.5 becomes "[0, 0, -12.500000]".
std::string AtDistance(double z) {
    return "[0, 0, " + std::to_string(-z) + "]";
}

struct Case {
    const char* name;
    // Makes the level file at the path it is given.
    std::function<void(const fs::path&)> make;
    const char* field;    // empty: the file is accepted
    const char* message;  // the start of the message
};

Case Level(const char* name, Layout layout, const char* field, const char* message) {
    // The layout is captured by value because the file is written later, in the test's loop, when
    // this parameter no longer exists.
    return {name, [layout](const fs::path& file) { Write(file, LevelText(layout)); }, field, message};
}

template <class Change>
Layout With(Change change) {
    Layout layout;
    change(layout);
    return layout;
}

}  // namespace

TEST(LevelFileLimits, RefusesWhatALevelCannotHoldAndNamesTheFileAndTheField) {
    // Three layers is Layout's default, which the cases built on this distance leave alone. The
    // spawn area and the pad add their own half-width to it, while the avatar is placed by its
    // point alone.
    const double keepOut = KeepOut(3);
    const Case cases[] = {
        Level("the shipped shape", Layout{}, "", ""),
        Level("the smallest stone size", With([](Layout& l) { l.stoneSize = 0.05; }), "", ""),
        Level("the most variants", With([](Layout& l) { l.variants = game::MineSettings::kMaxVariants; }), "",
              ""),
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "(file)",
         "cannot be read: it is not a regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "(file)",
         "cannot be read: it is a folder"},
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "(file)",
         "cannot be read: it is not a regular file"},
        {"too big",
         [](const fs::path& file) {
             // Trailing spaces are legal JSON, so the content stays a valid level and size is the
             // only ground for refusal.
             Write(file, LevelText(Layout{}) + std::string(game::AssetReader::kMaxFileBytes, ' '));
         },
         "(file)", "cannot be read: it is larger than"},
        Level("too many variants",
              With([](Layout& l) { l.variants = static_cast<int>(game::MineSettings::kMaxVariants) + 1; }),
              "mine.variants", "lists"),
        Level("so many layers the mine covers the spawn point", With([](Layout& l) { l.layers = 120; }),
              "crowd.spawn", "puts the machines' spawn area"),
        Level("the spawn area touching the mine", With([&](Layout& l) {
                  l.spawn = AtDistance(keepOut + game::LevelSettings::kCrowdSpawnRadius - 0.1);
              }),
              "crowd.spawn", "puts the machines' spawn area"),
        Level("the spawn area clear of the mine", With([&](Layout& l) {
                  l.spawn = AtDistance(keepOut + game::LevelSettings::kCrowdSpawnRadius + 0.1);
              }),
              "", ""),
        Level("the spawn point at the mine's centre", With([](Layout& l) { l.spawn = "[0, 0, 0]"; }),
              "crowd.spawn", "puts the machines' spawn area"),
        Level("the pad's edge on the mine", With([&](Layout& l) { l.pad = AtDistance(keepOut + 3 - 0.1); }),
              "sellingArea.position", "puts the selling pad"),
        Level("the pad across the whole mine", With([](Layout& l) {
                  l.pad = "[0, 0, 0]";
                  // At this size the pad's edges are 20 units from the mine's centre, so the
                  // mine's middle lies under the pad's interior rather than near an edge.
                  l.padSize = 40;
              }),
              "sellingArea.position", "puts the selling pad"),
        Level("the pad's edge clear of the mine",
              With([&](Layout& l) { l.pad = AtDistance(keepOut + 3 + 0.1); }), "", ""),
        Level("the avatar in the stone", With([](Layout& l) { l.avatar = "[0, 0, -7]"; }), "avatar.position",
              "puts the avatar's start"),
        Level("the avatar beside the mine", With([&](Layout& l) { l.avatar = AtDistance(keepOut - 0.1); }),
              "avatar.position", "puts the avatar's start"),
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the path free: creating a link or a pipe fails where
        // something already exists.
        testing_support::TempFolder folder;
        const fs::path file = folder.path() / "level.json";
        c.make(file);
        game::LevelSettings settings;
        // Opening a pipe that has no writer blocks, and /dev/zero never ends, so these cases also
        // need the loader to return without trying to read them through.
        const auto error = game::LevelSettings::Load(file, settings);
        if (*c.field == '\0') {
            EXPECT_FALSE(error.has_value()) << c.name << ": " << error->ToString();
            continue;
        }
        // Fatal, since the lines below dereference the error; a failure here also skips the
        // remaining cases.
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->file, file.string()) << c.name;
        EXPECT_EQ(error->field, c.field) << c.name << ": " << error->ToString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check and the rest of the message is left open.
        EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << c.name << ": " << error->ToString();
    }
}

TEST(LevelFileLimits, AnAcceptedSmallestStoneSizeIsKeptAsWritten) {
    testing_support::TempFolder folder;
    const fs::path file = folder.path() / "level.json";
    Write(file, LevelText(With([](Layout& l) { l.stoneSize = 0.05; })));
    game::LevelSettings settings;
    ASSERT_FALSE(game::LevelSettings::Load(file, settings).has_value());
    // Exact equality is intended: a size clamped or adjusted on loading would fail.
    EXPECT_EQ(settings.mine.stoneSize, 0.05f);
    EXPECT_EQ(settings.mine.variants.size(), 4u);
}
