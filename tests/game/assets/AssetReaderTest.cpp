/*
 * Checks reading typed, range-checked values from JSON, and which files and names are accepted at
 * all. A reader is made from text or from a path, its root hands out fields by key or index, and a
 * read that fails leaves its problem on the reader. The tests therefore read first and look at
 * ok() and error() afterwards, and the first problem is the one kept. The file tests build their
 * cases in a temporary folder; the last test changes the asset root, which is shared by the whole
 * process.
 */
#include "game/assets/AssetReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"

using game::AssetPaths;
using game::AssetReader;

namespace {
// The first template has no weight and the second has one, so a default can be checked against the
// first.
const char* kLevel = R"({
  "mine": { "radius": 6, "layers": 3, "spacing": 0.5, "tint": "#8C7B6B",
            "templates": [ { "life": 5 }, { "life": 7, "weight": 2 } ] },
  "name": "Mine_Desert", "shadows": true, "origin": [1, 2, 3]
})";
}  // namespace

TEST(AssetReader, ReadsTypedFieldsAndDefaults) {
    const AssetReader reader = AssetReader::FromText("level.json", kLevel);
    const auto mine = reader.root()["mine"];
    EXPECT_EQ(mine["radius"].Float(0, 100), 6.0f);
    EXPECT_EQ(mine["layers"].Int(1, 64), 3);
    // The first argument is the fallback and the other two are the bounds. The field is present
    // here, so 0.5 wins over the fallback 0; on the next line it is absent and 2.5 comes back.
    EXPECT_EQ(mine["spacing"].FloatOr(0, 0, 10), 0.5f);
    EXPECT_EQ(mine["missing"].FloatOr(2.5f, 0, 10), 2.5f);
    // The first two hex digits are red: 0x8C is 140, and 140 / 255 is about 0.549.
    EXPECT_NEAR(mine["tint"].Color().r, 0x8C / 255.0f, 1e-6);
    ASSERT_EQ(mine["templates"].size(), 2u);
    EXPECT_EQ(mine["templates"].At(1)["life"].Int(1, 100), 7);
    EXPECT_EQ(mine["templates"].At(0)["weight"].IntOr(1, 1, 10), 1);
    EXPECT_EQ(reader.root()["name"].String(), "Mine_Desert");
    EXPECT_TRUE(reader.root()["shadows"].Bool());
    EXPECT_EQ(reader.root()["origin"].Vector3(), (engine::Vector3{1, 2, 3}));
    EXPECT_TRUE(mine.Has("templates"));
    // Checked after all the reads, so it also shows that falling back to a default is not recorded
    // as a problem.
    EXPECT_TRUE(reader.ok()) << reader.error().ToString();
}

TEST(AssetReader, TheFirstProblemNamesFileAndField) {
    struct Case {
        const char* text;
        // The full dotted path, compared exactly, while `message` needs to be only a part of the
        // text. A problem with the file as a whole is reported under "(file)".
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"mine": {"layers": 0}})", "mine.layers", "must be a whole number from 1 to 64"},
        {R"({"mine": {"layers": 2.5}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {"layers": "3"}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {}})", "mine.layers", "is missing"},
        {R"({"mine": 4})", "mine.layers", "is missing"},
        {R"({"mine": {"layers": 99999999999999999999}})", "mine.layers", "must be a whole number"},
        {R"({"mine": {"layers": 3, "tint": "grey"}})", "mine.tint", "colour"},
        {R"({"mine": {"layers": 3, "tint": "#8C7B6B", "templates": {}}})", "mine.templates",
         "must be a list"},
        {R"({"mine": )", "(file)", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        const AssetReader reader = AssetReader::FromText("level.json", c.text);
        const auto mine = reader.root()["mine"];
        // The order of these reads decides which problem comes first. With the tint "grey", layers
        // passes and the tint is accepted as a string, so Color() is the first to object.
        mine["layers"].Int(1, 64);
        mine["tint"].StringOr("#000000");
        if (mine.Has("tint")) mine["tint"].Color();
        mine["templates"].size();
        // No row has a radius, so this required read fails in each of them.
        mine["radius"].Float(0, 100);  // a later problem never replaces the first
        ASSERT_FALSE(reader.ok()) << c.text;
        EXPECT_EQ(reader.error().file, "level.json");
        EXPECT_EQ(reader.error().field, c.field) << c.text;
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().ToString();
    }
}

TEST(AssetReader, MissingFileAndNonFiniteNumbers) {
    const AssetReader missing(std::filesystem::path("/nonexistent/level.json"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().ToString(),
              "/nonexistent/level.json: (file): cannot be read: No such file or directory");

    testing_support::TempFolder folder;
    // 1e999 is beyond the range of a double. The test accepts a refusal while parsing or at the
    // read below, as long as the reader ends up not ok.
    std::ofstream(folder.path() / "speeds.json") << R"({"speed": 1e999})";
    const AssetReader huge(folder.path() / "speeds.json");
    huge.root()["speed"].Float(0, 10);
    EXPECT_FALSE(huge.ok());
}

TEST(AssetReader, OnlyARegularFileOfBoundedSizeIsRead) {
    testing_support::TempFolder folder;
    const auto& dir = folder.path();
    // The text around the padding takes 11 bytes, 9 before it and 2 after, so this file is exactly
    // at the limit. The next one pads with the full limit and ends up 11 bytes over.
    const std::string fits = R"({"pad": ")" + std::string(AssetReader::kMaxFileBytes - 11, 'x') + R"("})";
    ASSERT_EQ(fits.size(), AssetReader::kMaxFileBytes);
    std::ofstream(dir / "fits.json") << fits;
    std::ofstream(dir / "too-big.json")
        << R"({"pad": ")" << std::string(AssetReader::kMaxFileBytes, 'x') << R"("})";
    std::ofstream(dir / "plain.json") << R"({"speed": 2})";
    std::filesystem::create_directory(dir / "folder.json");
    // This device never reaches an end, so it has to be refused for its kind and not by reading
    // until it stops.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    std::filesystem::create_symlink(dir / "plain.json", dir / "link.json");
    // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a
    // writer and hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* message;  // empty: read
    };
    const Case cases[] = {
        {"plain.json", ""},
        {"link.json", ""},
        {"fits.json", ""},
        {"too-big.json", "cannot be read: it is larger than 1048576 bytes"},
        {"folder.json", "cannot be read: it is a folder"},
        {"zero.json", "cannot be read: it is not a regular file"},
        {"pipe.json", "cannot be read: it is not a regular file"},
    };
    for (const Case& c : cases) {
        const AssetReader reader(dir / c.name);
        if (*c.message == '\0') {
            EXPECT_TRUE(reader.ok()) << reader.error().ToString();
            continue;
        }
        ASSERT_FALSE(reader.ok()) << c.name;
        EXPECT_EQ(reader.error().file, (dir / c.name).string());
        EXPECT_EQ(reader.error().field, "(file)");
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the expected text.
        EXPECT_EQ(reader.error().message.rfind(c.message, 0), 0u) << reader.error().ToString();
    }
    // Being ok is not enough for the link: the value has to come from the file it points at.
    EXPECT_EQ(AssetReader(dir / "link.json").root()["speed"].Int(0, 10), 2);
}

// As a float, 0.05 is about 0.0500000007, slightly more than the decimal in the file. Comparing
// before rounding the file's number to a float would refuse a value equal to its own lower bound.
// 1e39 is too large for a float and must be refused too.
TEST(AssetReader, BoundsHoldForTheNumberAsKept) {
    // The bounds are floats; a bound written in the file is the same bound, not a hair beyond it.
    const struct {
        const char* text;
        float min, max;
        bool ok;
    } cases[] = {
        {"0.05", 0.05f, 100, true},     {"0.1", 0.1f, 1, true},          {"100", 0.05f, 100, true},
        {"0.3", 0, 0.3f, true},         {"0.049", 0.05f, 100, false},    {"100.001", 0.05f, 100, false},
        {"1e39", -3e38f, 3e38f, false}, {"-1e39", -3e38f, 3e38f, false},
    };
    for (const auto& c : cases) {
        const AssetReader reader =
            AssetReader::FromText("level.json", std::string(R"({"v": )") + c.text + "}");
        const float read = reader.root()["v"].Float(c.min, c.max);
        EXPECT_EQ(reader.ok(), c.ok) << c.text << " " << reader.error().ToString();
        // What a refused read returns is left open; only accepted values are compared.
        if (c.ok) {
            EXPECT_EQ(read, std::stof(c.text)) << c.text;
        }
    }
}

TEST(AssetPaths, NamesStayInsideTheAssetFolder) {
    // Kept so the last line can put it back; otherwise later tests in this process would look for
    // their data under /data/assets. The checks between are EXPECTs, which carry on after a
    // failure, so the restore is still reached.
    const auto root = AssetPaths::Root();
    AssetPaths::SetRoot("/data/assets");
    EXPECT_EQ(AssetPaths::Resolve("levels/first.json"),
              std::filesystem::path("/data/assets/levels/first.json"));
    EXPECT_TRUE(AssetPaths::Resolve("../secret.json").empty());
    // Goes down one folder and up two, ending beside the root although it starts with a folder
    // inside it.
    EXPECT_TRUE(AssetPaths::Resolve("levels/../../x.json").empty());
    // Joining an absolute path onto a root with std::filesystem drops the root, so such a name
    // needs a refusal of its own.
    EXPECT_TRUE(AssetPaths::Resolve("/etc/passwd").empty());
    EXPECT_TRUE(AssetPaths::Resolve("").empty());
    AssetPaths::SetRoot(root);
}
