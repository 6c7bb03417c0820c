// The save record's file: its exact text, the values' lexical forms, reading in any order, and
// the files that cannot be read.
#include "game/persistence/SaveContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"

namespace {

using PGSDK::SaveContainer;

// The UTF-8 byte order mark, three bytes long. The layout test skips exactly that many before
// reading lines.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Binary mode keeps the mark and the line ends as they are on disk, so the result can be compared
// with ToXml byte for byte. A file that cannot be opened gives an empty string, not a failure.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the file can be read as soon as this returns.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A record with no field at its default, so that every value must reach the file.
SaveContainer Changed() {
    SaveContainer r;
    // Holds characters that XML must escape in element text (< and &) beside quotes, which may
    // stay as they are there.
    r.appVersion = "2.3 <beta> & \"more\"";
    r.noads = true;
    r.isGdprAccepted = false;
    r.listenToGdprEvent = false;
    r.isFirstLaunch = false;
    r.settings.isVibrationsOn = false;
    r.settings.isSoundsOn = false;
    r.progression.highScore = -17;
    // Above the 32-bit range, so a narrowed coin count would show up in every test that uses this
    // record.
    r.progression.coins = 5'000'000'000LL;
    r.progression.level = 42;
    // 12.5 is exact in binary, so its expected text does not hang on rounding.
    r.progression.levelDuration = 12.5f;
    r.progression.stoneBlockMined = 2'000'000'000;
    return r;
}

// Wraps children of the root in a document as another writer might lay it out.
std::string Document(std::string_view children) {
    // Has no byte order mark, encoding or namespace declarations, all of which ToXml writes, so
    // parsing these documents shows that the reader does not depend on them.
    return std::string("<?xml version=\"1.0\"?>\n<SaveContainer>") + std::string(children) +
           "</SaveContainer>";
}

TEST(SaveContainerTest, WritesTheExactText) {
    // Fixes everything at once: the mark, plain \n line ends, two-space indents, the order of the
    // elements, unescaped quotes in the version and the final line end.
    const std::string expected = std::string(kBom) +
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<SaveContainer xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                                 "  <appVersion>2.3 &lt;beta&gt; &amp; \"more\"</appVersion>\n"
                                 "  <noads>true</noads>\n"
                                 "  <isGdprAccepted>false</isGdprAccepted>\n"
                                 "  <listenToGdprEvent>false</listenToGdprEvent>\n"
                                 "  <isFirstLaunch>false</isFirstLaunch>\n"
                                 "  <settings>\n"
                                 "    <isVibrationsOn>false</isVibrationsOn>\n"
                                 "    <isSoundsOn>false</isSoundsOn>\n"
                                 "  </settings>\n"
                                 "  <progression>\n"
                                 "    <highScore>-17</highScore>\n"
                                 "    <coins>5000000000</coins>\n"
                                 "    <level>42</level>\n"
                                 "    <levelDuration>12.5</levelDuration>\n"
                                 "    <stoneBlockMined>2000000000</stoneBlockMined>\n"
                                 "  </progression>\n"
                                 "</SaveContainer>\n";
    EXPECT_EQ(Changed().ToXml(), expected);
}

// The rules the text follows, checked on the default record, whose version is absent.
TEST(SaveContainerTest, DefaultRecordFollowsTheLayoutRules) {
    const std::string text = SaveContainer{}.ToXml();
    // Stops the test on a mismatch, since the lines below are read from the fourth byte on.
    ASSERT_EQ(text.substr(0, 3), kBom);
    std::istringstream lines(text.substr(3));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");

    // One element per line, indented two spaces for each level it is nested in.
    std::vector<std::string> names;
    // Counts the elements still open. The root is expected at indent 0 and raises this to 1;
    // <noads> closes on its own line and leaves it at 1; <settings> raises it to 2, so its
    // children are expected at four spaces.
    int depth = 0;
    while (std::getline(lines, line)) {
        const size_t indent = line.find_first_not_of(' ');
        ASSERT_NE(indent, std::string::npos) << "blank line";
        const bool closing = line.compare(indent, 2, "</") == 0;
        // Lowered before the indent is checked, because a closing tag lines up with its opening
        // tag: </settings> is met at depth 2 and expected at two spaces, not four.
        if (closing) --depth;
        EXPECT_EQ(indent, static_cast<size_t>(2 * depth)) << line;
        if (closing) continue;
        // The name ends at a space when attributes follow, as on the root, and otherwise at the
        // bracket.
        const size_t nameEnd = line.find_first_of(" >", indent + 1);
        const std::string name = line.substr(indent + 1, nameEnd - indent - 1);
        names.push_back(name);
        // Only an element left open at the end of its line nests what follows. One with its
        // closing tag on the same line, or a self-closing one, leaves the depth alone.
        if (line.find("</" + name + ">") == std::string::npos && line.back() != '/' &&
            line.compare(line.size() - 2, 2, "/>") != 0)
            ++depth;
    }
    EXPECT_EQ(depth, 0);
    // There is no appVersion here: an absent version is left out of the file, not written as an
    // empty element.
    const std::vector<std::string> order = {
        "SaveContainer", "noads",          "isGdprAccepted", "listenToGdprEvent", "isFirstLaunch",
        "settings",      "isVibrationsOn", "isSoundsOn",     "progression",       "highScore",
        "coins",         "level",          "levelDuration",  "stoneBlockMined"};
    EXPECT_EQ(names, order);

    // Reads the text with pugixml directly instead of SaveContainer::Parse, so a mistake shared by
    // writer and reader could not hide here.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_STREQ(root.attribute("xmlns:xsd").value(), "http://www.w3.org/2001/XMLSchema");
    EXPECT_STREQ(root.child("isGdprAccepted").text().get(), "true");
    // The default level is 1, not 0, unlike the other numbers checked in the default record.
    EXPECT_STREQ(root.child("progression").child("level").text().get(), "1");
    EXPECT_STREQ(root.child("progression").child("levelDuration").text().get(), "0");
}

TEST(SaveContainerTest, EveryFieldRoundTrips) {
    const SaveContainer record = Changed();
    const auto back = SaveContainer::Parse(record.ToXml());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == record);
    // Compared again on its own because a failed == above prints no values, while this shows both
    // strings, escaped characters included.
    EXPECT_EQ(back->appVersion, record.appVersion);
}

// One levelDuration value to write and read back.
struct FloatCase {
    float value;
    const char* text;  // the expected text, or null where only the round trip is checked
};

class FloatRoundTrip : public ::testing::TestWithParam<FloatCase> {};

// Writes the value through ToXml, takes the element's text out with pugixml, checks that text,
// then parses the whole record and compares the float.
TEST_P(FloatRoundTrip, ReadsBackTheSameBitsFromTheShortestText) {
    SaveContainer record;
    record.progression.levelDuration = GetParam().value;
    const std::string xml = record.ToXml();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const std::string text = doc.document_element().child("progression").child("levelDuration").text().get();
    if (GetParam().text) {
        EXPECT_EQ(text, GetParam().text);
    }
    // Shortest: rounded to one significant digit less, the value no longer reads back.
    if (std::isfinite(GetParam().value) && GetParam().value != 0) {
        // Collects the significant digits of the text. "0.33333334" gives 033333334, then 33333334
        // once the leading zero is gone: eight digits.
        std::string digits;
        // Stops at the exponent, whose digits are not part of the precision. Without an 'e', find
        // returns npos and substr takes the whole text.
        for (const char c : text.substr(0, text.find('e')))
            if (c >= '0' && c <= '9') digits += c;
        digits.erase(0, digits.find_first_not_of('0'));
        // Without a decimal point, trailing zeros only give the size of the number, so they are
        // not counted. After a point they are kept, so that a needless one, as in 12.50, would
        // count as a digit and fail the check below.
        if (text.find('.') == std::string::npos) digits.erase(digits.find_last_not_of('0') + 1);
        // A single digit cannot be shortened, so values such as 0.1 or 1e+20 skip the check.
        if (digits.size() > 1) {
            std::ostringstream shorter;
            // In scientific form the precision counts digits after the point, with one more before
            // it, so size - 2 prints size - 1 significant digits. For 1/3 that is 3.333333e-01,
            // which reads back as a different float.
            shorter.precision(static_cast<int>(digits.size()) - 2);
            shorter << std::scientific << GetParam().value;
            EXPECT_NE(std::strtof(shorter.str().c_str(), nullptr), GetParam().value) << text;
        }
    }
    const auto back = SaveContainer::Parse(xml);
    ASSERT_TRUE(back);
    const float read = back->progression.levelDuration;
    // NaN compares unequal even to itself, so the test asks only that a NaN comes back, not which
    // bit pattern.
    if (std::isnan(GetParam().value)) {
        EXPECT_TRUE(std::isnan(read));
    } else {
        // Compares bits because -0.0f == 0.0f is true, and a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(GetParam().value)) << text;
    }
}

// Covers both zeros, the ends of the float range and the special values, which use the XML Schema
// spellings INF, -INF and NaN. The smallest denormal is about 1.4e-45, yet "1e-45" is enough
// because no other float is nearer to it.
INSTANTIATE_TEST_SUITE_P(Values, FloatRoundTrip,
                         ::testing::Values(FloatCase{0.0f, "0"}, FloatCase{-0.0f, "-0"},
                                           FloatCase{0.1f, "0.1"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                                           FloatCase{123456.79f, nullptr}, FloatCase{1e20f, "1e+20"},
                                           FloatCase{-2.5e-12f, "-2.5e-12"},
                                           FloatCase{std::numeric_limits<float>::denorm_min(), "1e-45"},
                                           FloatCase{std::numeric_limits<float>::min(), nullptr},
                                           FloatCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
                                           FloatCase{std::numeric_limits<float>::infinity(), "INF"},
                                           FloatCase{-std::numeric_limits<float>::infinity(), "-INF"},
                                           FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

TEST(SaveContainerTest, CoinsBeyondThirtyTwoBitsRoundTrip) {
    // Cut to 32 bits, 2^32 would become 0 and 2^31 would turn negative. The int64 limits catch a
    // reader that overflows on the last digit, or one that parses the minimum as a positive number
    // and then negates it.
    for (const int64_t coins : {int64_t{1} << 32, (int64_t{1} << 31), -(int64_t{1} << 40) - 7,
                                std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        SaveContainer record;
        record.progression.coins = coins;
        const auto back = SaveContainer::Parse(record.ToXml());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->progression.coins, coins);
    }
}

TEST(SaveContainerTest, ReadsInAnyOrderSkippingWhatItDoesNotKnow) {
    // Mixes forms that ToXml does not produce: a plus sign, line breaks around a number, 0 and 1
    // as booleans, an unknown attribute, unknown elements and a comment, with progression placed
    // ahead of the fields that normally precede it.
    const auto record = SaveContainer::Parse(
        Document("<progression future=\"1\"><stoneBlockMined>9</stoneBlockMined><combo>3</combo>"
                 "<coins>+12</coins><level>\n  7\n</level></progression>"
                 "<extra><noads>true</noads></extra>"
                 "<isFirstLaunch>0</isFirstLaunch><settings><isSoundsOn>false</isSoundsOn></settings>"
                 "<!-- a comment --><appVersion>1.0</appVersion><noads>1</noads>"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->appVersion, "1.0");
    EXPECT_TRUE(record->noads);
    EXPECT_FALSE(record->isFirstLaunch);
    EXPECT_TRUE(record->isGdprAccepted);
    // Its section is present but this element is not, so it keeps its default while its sibling
    // isSoundsOn is read.
    EXPECT_TRUE(record->settings.isVibrationsOn);
    EXPECT_FALSE(record->settings.isSoundsOn);
    EXPECT_EQ(record->progression.stoneBlockMined, 9);
    EXPECT_EQ(record->progression.coins, 12);
    EXPECT_EQ(record->progression.level, 7);
    EXPECT_EQ(record->progression.highScore, 0);
}

TEST(SaveContainerTest, MissingSectionsKeepTheirDefaults) {
    struct Case {
        const char* children;
        bool vibrations, sounds;
        int32_t level;
        int64_t coins;
    };
    // Covers a section that is partly filled, missing or empty. In the first row level and coins
    // are read while settings is absent; in the last, both sections are present without children
    // and give the same record as no sections at all.
    const Case cases[] = {
        {"<progression><level>3</level><coins>40</coins></progression>", true, true, 3, 40},
        {"<settings><isVibrationsOn>false</isVibrationsOn></settings>", false, true, 1, 0},
        {"", true, true, 1, 0},
        {"<settings/><progression/>", true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        const auto record = SaveContainer::Parse(Document(c.children));
        ASSERT_TRUE(record);
        // A missing element leaves the version without a value, which is what makes ToXml omit it
        // again.
        EXPECT_FALSE(record->appVersion);
        EXPECT_TRUE(record->isFirstLaunch);
        EXPECT_EQ(record->settings.isVibrationsOn, c.vibrations);
        EXPECT_EQ(record->settings.isSoundsOn, c.sounds);
        EXPECT_EQ(record->progression.level, c.level);
        EXPECT_EQ(record->progression.coins, c.coins);
        EXPECT_EQ(record->progression.levelDuration, 0.0f);
    }
}

TEST(SaveContainerTest, UnreadableFilesGiveNoRecordAndAReason) {
    const std::string good = SaveContainer{}.ToXml();
    // Groups of refusals: broken or foreign documents, including a root in another namespace or
    // marked nil; booleans other than the exact lowercase words or digits; integers one past their
    // type's limit, such as 2147483648 for level; and floats that C parsing would take, such as
    // inf or 0x1p3. 1e39 exceeds the largest float, about 3.4e38, and is refused instead of
    // becoming infinity. An element that is present but empty is an error, whereas a missing one
    // keeps its default.
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),
        "just text",
        std::string(kBom),
        "<?xml version=\"1.0\"?><Other><noads>true</noads></Other>",
        "<SaveContainer xmlns=\"urn:other\"/>",
        "<SaveContainer xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>",
        Document("<noads>yes</noads>"),
        Document("<noads></noads>"),
        Document("<settings><isSoundsOn>True</isSoundsOn></settings>"),
        Document("<progression><level>1.5</level></progression>"),
        Document("<progression><level>2147483648</level></progression>"),
        Document("<progression><highScore>-2147483649</highScore></progression>"),
        Document("<progression><coins>9223372036854775808</coins></progression>"),
        Document("<progression><coins>12abc</coins></progression>"),
        Document("<progression><coins>+-3</coins></progression>"),
        Document("<progression><levelDuration>inf</levelDuration></progression>"),
        Document("<progression><levelDuration>nan</levelDuration></progression>"),
        Document("<progression><levelDuration>0x1p3</levelDuration></progression>"),
        Document("<progression><levelDuration>1,5</levelDuration></progression>"),
        Document("<progression><levelDuration>1e39</levelDuration></progression>"),
        Document("<progression><stoneBlockMined/></progression>"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(SaveContainer::Parse(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SaveContainerTest, ReasonNamesTheValueThatDoesNotParse) {
    std::string error;
    EXPECT_FALSE(SaveContainer::Parse(Document("<progression><level>two</level></progression>"), &error));
    // The reason has to carry both the element and the text found in it, so that a bad value can
    // be located in the file.
    EXPECT_NE(error.find("<level>"), std::string::npos) << error;
    EXPECT_NE(error.find("two"), std::string::npos) << error;
}

TEST(SaveContainerTest, SaveReplacesTheFileWhole) {
    testing_support::TempFolder folder;
    const auto path = folder.path() / "Save.s";
    // Longer than the record's XML, so writing over it without cutting it off would leave x's at
    // the end and fail the comparison.
    WriteFile(path, std::string(4096, 'x'));
    const SaveContainer record = Changed();
    std::string error;
    ASSERT_TRUE(record.Save(path, &error)) << error;
    EXPECT_EQ(ReadFile(path), record.ToXml());
    const auto back = SaveContainer::Load(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == record);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Save writes to a neighbouring temporary file first, so a failure at that stage never touches the
// existing save.
TEST(SaveContainerTest, FailedSaveLeavesTheOldFileAndSaysWhy) {
    testing_support::TempFolder folder;
    const auto path = folder.path() / "Save.s";
    const SaveContainer old;
    ASSERT_TRUE(old.Save(path));
    // The temporary file's place is taken by a folder, so the write cannot begin.
    std::filesystem::path temporary = path;
    // Appends to the full name, giving Save.s.tmp; replace_extension would give Save.tmp, which is
    // not the name Save uses.
    temporary += ".tmp";
    std::filesystem::create_directory(temporary);
    std::string error;
    EXPECT_FALSE(Changed().Save(path, &error));
    // The reason names the temporary path, the one that could not be written, not the path the
    // caller passed.
    EXPECT_NE(error.find(temporary.string()), std::string::npos) << error;
    // Compared with the old record's text, since a failed save must neither remove nor alter what
    // was there.
    EXPECT_EQ(ReadFile(path), old.ToXml());

    std::string missing;
    // Save does not create missing parent folders; it reports failure with a reason.
    EXPECT_FALSE(old.Save(folder.path() / "no-such-folder" / "Save.s", &missing));
    EXPECT_FALSE(missing.empty());
}

TEST(SaveContainerTest, LoadRefusesWhatIsNoSave) {
    testing_support::TempFolder folder;
    std::string error;
    EXPECT_FALSE(SaveContainer::Load(folder.path() / "absent", &error));
    EXPECT_FALSE(error.empty());
    // A folder exists at this path but is not a readable save, so existence alone must not count
    // as success.
    EXPECT_FALSE(SaveContainer::Load(folder.path(), &error));
    // A file of no bytes can be opened, yet it must give no record instead of one filled with
    // defaults.
    const auto empty = folder.path() / "empty";
    WriteFile(empty, "");
    EXPECT_FALSE(SaveContainer::Load(empty, &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

}  // namespace
