/*
 * Checks how the ads setting file becomes a mode plus a warning text. Parse works on text alone
 * and takes the bulk of the cases; Read looks in a real folder, where a missing file is normal and
 * a folder in the file's place gets a warning. Broken input still yields a usable mode, and the
 * warning says what was wrong.
 */
#include "sdk/AdsSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using Adrova::AdsMode;
using Adrova::AdsSettingFile;

namespace {

TEST(AdsSetting, ReadsEachModeAndWarnsOfBrokenFilesWithTheDefault) {
    // Broken text or an unknown value falls back to Available, but an unknown key only warns:
    // "unavailable" beside a "volume" key still gives Unavailable. The value "off" means the same
    // as "unavailable". The last text is also invalid JSON, with its trailing comma, yet the
    // warning must name its size.
    const struct {
        std::string text;
        AdsMode mode;
        const char* warningHas;  // null: no warning
    } cases[] = {
        {R"({"ads":"available"})", AdsMode::Available, nullptr},
        {R"({"ads":"unavailable"})", AdsMode::Unavailable, nullptr},
        {R"( { "ads" : "failing" } )", AdsMode::Failing, nullptr},
        {R"({"ads":"off"})", AdsMode::Unavailable, nullptr},
        {R"({})", AdsMode::Available, nullptr},
        {R"({"ads":"unavailable","volume":3})", AdsMode::Unavailable, "unknown keys [\"volume\"]"},
        {R"({"ads":"sometimes"})", AdsMode::Available, "unknown \"ads\" value \"sometimes\""},
        {R"({"ads":false})", AdsMode::Available, "not text"},
        {R"({"ads":"unavailable")", AdsMode::Available, "not valid JSON"},
        {"", AdsMode::Available, "not valid JSON"},
        {R"(["unavailable"])", AdsMode::Available, "not a JSON object"},
        {"\"off\"", AdsMode::Available, "not a JSON object"},
        {R"({"ads":"a\u0007b"})", AdsMode::Available, R"(unknown "ads" value "a\u0007b")"},
        {"{\"ads\":\"\xff\"}", AdsMode::Available, "not valid JSON"},
        {"{\"ads\":\"unavailable\"," + std::string(AdsSettingFile::kMaxBytes, ' ') + "}", AdsMode::Available,
         "larger than"},
    };
    for (const auto& c : cases) {
        // Cut short because the oversized case would flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 60));
        const Adrova::AdsSetting setting = AdsSettingFile::Parse(c.text, "ads.json");
        EXPECT_EQ(setting.mode, c.mode);
        if (c.warningHas == nullptr) {
            EXPECT_EQ(setting.warning, "");
        } else {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix.
            EXPECT_EQ(setting.warning.rfind("[WARNING] Adrova: ads.json ", 0), 0u) << setting.warning;
            EXPECT_NE(setting.warning.find(c.warningHas), std::string::npos) << setting.warning;
        }
    }
}

TEST(AdsSetting, NamesReadBackToTheirModes) {
    for (AdsMode mode : {AdsMode::Available, AdsMode::Unavailable, AdsMode::Failing})
        EXPECT_EQ(Adrova::AdsModeFromName(Adrova::AdsModeName(mode)), mode);
    EXPECT_EQ(Adrova::AdsModeFromName("on"), AdsMode::Available);
    // Names are case-sensitive: "off" is known, "OFF" is not.
    EXPECT_EQ(Adrova::AdsModeFromName("OFF"), std::nullopt);
    EXPECT_EQ(Adrova::AdsModeFromName(""), std::nullopt);
}

class AdsSettingFolder : public ::testing::Test {
  protected:
    AdsSettingFolder() {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("qs-ads-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
    }
    ~AdsSettingFolder() override {
        std::error_code ec;
        // With an error code, a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder_;
};

TEST_F(AdsSettingFolder, AMissingFileMeansAvailableWithoutAWarning) {
    const Adrova::AdsSetting setting = AdsSettingFile::Read(folder_);
    EXPECT_EQ(setting.mode, AdsMode::Available);
    EXPECT_EQ(setting.warning, "");
}

TEST_F(AdsSettingFolder, TheFileIsReadAndAFolderInItsPlaceIsWarnedAbout) {
    // The stream is a temporary, closed at the end of the statement, so the text is written before
    // Read opens the file.
    std::ofstream(folder_ / AdsSettingFile::kFileName) << R"({"ads": "failing"})";
    EXPECT_EQ(AdsSettingFile::Read(folder_).mode, AdsMode::Failing);

    std::filesystem::remove(folder_ / AdsSettingFile::kFileName);
    std::filesystem::create_directory(folder_ / AdsSettingFile::kFileName);
    const Adrova::AdsSetting setting = AdsSettingFile::Read(folder_);
    EXPECT_EQ(setting.mode, AdsMode::Available);
    EXPECT_NE(setting.warning.find("is not a file"), std::string::npos) << setting.warning;
}

}  // namespace
