/*
 * Checks the start-up and event-writing side of Adrova::Sdk against real files in a temporary
 * folder. Ticks move the SDK's clock; events tracked before it is initialised are held with the
 * time they were tracked, then written as one JSON object per line ahead of the onInitialized
 * announcement. The tests read the file back with ReadLines and a JSON parser, so they check what
 * a reader would get. The fixture shuts the SDK down before its folder is removed.
 */
#include "sdk/Adrova.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

class TempFolder {
  public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("qs-sdk-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives no lines, and the
// newline that ends the last line adds no empty one.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AdrovaSdk : public ::testing::Test {
  protected:
    ~AdrovaSdk() override { sdk_.Shutdown(); }
    std::filesystem::path File() const { return folder_.path() / Adrova::Sdk::kFileName; }
    // Ticks frames of `dt` until the clock reaches `seconds`.
    void TickFor(double seconds, double dt = 1.0 / 60.0) {
        // The small tolerance avoids an extra frame: thirty steps of 1/60 may add up to slightly
        // less than 0.5, and a plain comparison would then tick a thirty-first time.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            sdk_.Tick(dt);
    }

    TempFolder folder_;
    Adrova::Sdk sdk_;
};

TEST_F(AdrovaSdk, InitialisesOnTheTickThatReachesHalfASecondAndAnnouncesItOnce) {
    int announced = 0;
    const auto token = sdk_.events().onInitialized.Subscribe([&] { ++announced; });
    sdk_.Tick(1.0);  // time before Start does not count
    sdk_.Start(folder_.path());
    sdk_.Tick(0.3);
    // The clock now stands at 0.49, just under the half second; the next 0.01 brings it there.
    sdk_.Tick(0.19);
    EXPECT_FALSE(sdk_.IsInitialized());
    EXPECT_EQ(announced, 0);
    sdk_.Tick(0.01);
    EXPECT_TRUE(sdk_.IsInitialized());
    EXPECT_EQ(announced, 1);
    sdk_.Tick(1.0);
    EXPECT_EQ(announced, 1);
    sdk_.events().onInitialized.Unsubscribe(token);
    EXPECT_EQ(sdk_.events().onInitialized.size(), 0u);
}

TEST_F(AdrovaSdk, AnUnsubscribedHandlerIsNotCalled) {
    int calls = 0;
    const auto token = sdk_.events().onInitialized.Subscribe([&] { ++calls; });
    sdk_.events().onInitialized.Unsubscribe(token);
    sdk_.Start(folder_.path());
    TickFor(1.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(AdrovaSdk, HoldsEventsUntilInitialisedThenWritesEveryOneInOrder) {
    sdk_.TrackDesignEvent("before:start", 1.0f);
    sdk_.Start(folder_.path());
    sdk_.Tick(0.25);
    sdk_.TrackDesignEvent("while:starting", 2.5f);
    // Written before the announcement, so a listener's own events follow them.
    sdk_.events().onInitialized.Subscribe([&] {
        // Both held events are already in the file when the listener runs, so the one it tracks
        // here becomes the third line.
        EXPECT_EQ(ReadLines(File()).size(), 2u);
        sdk_.TrackDesignEvent("from:listener", 3.0f);
    });
    EXPECT_FALSE(std::filesystem::exists(File()));
    sdk_.Tick(0.25);
    sdk_.Tick(0.5);
    sdk_.TrackDesignEvent("after", -4.0f);

    const std::vector<std::string> lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        const char* name;
        float value;
        double time;
    };
    // The time is that of the tracking, not the writing: the first two reach the file at 0.5 but
    // carry 0.0 and 0.25.
    const Expected expected[] = {{"before:start", 1.0f, 0.0},
                                 {"while:starting", 2.5f, 0.25},
                                 {"from:listener", 3.0f, 0.5},
                                 {"after", -4.0f, 1.0}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const nlohmann::json event = nlohmann::json::parse(lines[i]);
        ASSERT_EQ(event.size(), 3u);
        EXPECT_EQ(event.at("name"), expected[i].name);
        EXPECT_EQ(event.at("value").get<float>(), expected[i].value);
        EXPECT_DOUBLE_EQ(event.at("time").get<double>(), expected[i].time);
    }
}

TEST_F(AdrovaSdk, AppendsToTheEventsOfEarlierRuns) {
    for (int run = 0; run < 2; ++run) {
        // The same object starts again after its Shutdown, and the second run must add to the file
        // instead of replacing it.
        sdk_.Start(folder_.path());
        TickFor(0.5);
        sdk_.TrackDesignEvent("run:" + std::to_string(run), 0);
        sdk_.Shutdown();
    }
    const std::vector<std::string> lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), "run:0");
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "run:1");
}

TEST_F(AdrovaSdk, AShutdownBeforeTheInitialisationStillWritesTheHeldEvents) {
    sdk_.Start(folder_.path());
    sdk_.TrackDesignEvent("early", 1.0f);
    // The held events must not wait for an initialisation that will no longer come, so the
    // shutdown writes them.
    sdk_.Shutdown();
    EXPECT_FALSE(sdk_.IsStarted());
    const std::vector<std::string> lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), "early");
}

TEST_F(AdrovaSdk, NamesAreEscapedAndEveryLineIsValidJson) {
    // Each byte that does not fit valid UTF-8 reads back as its own U+FFFD, the bytes EF BF BD:
    // the two bytes of a cut-off character give two, the three of a surrogate give three. The
    // "bad" text is split into two literals because a hex escape would take the following "b" as
    // another digit. The s suffix keeps the text after the zero byte.
    const struct {
        std::string name;
        std::string read;  // what a JSON reader gives back
    } cases[] = {
        {"plain:Name_1", "plain:Name_1"},
        {"quote\"back\\slash/", "quote\"back\\slash/"},
        {"new\nline\ttab\rcr\b\f", "new\nline\ttab\rcr\b\f"},
        {"nul\0and\x01\x1f\x7f"s, "nul\0and\x01\x1f\x7f"s},
        {"中文:é", "中文:é"},
        {"bad\xff"
         "byte",
         "bad\xEF\xBF\xBD"
         "byte"},
        {"cut\xE4\xB8", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong\xC0\xAF", "overlong\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    sdk_.Start(folder_.path());
    TickFor(0.5);
    for (const auto& c : cases)
        sdk_.TrackDesignEvent(c.name, 0.1f);
    const std::vector<std::string> lines = ReadLines(File());
    // A newline inside a name must come out escaped; a raw one would split the event and raise
    // this count.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json event = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(event.at("name").get<std::string>(), cases[i].read);
        EXPECT_EQ(event.at("value").get<float>(), 0.1f);
    }
}

TEST(AdrovaSdkLine, NumbersAreTheShortestTextThatReadsBackAndNonFiniteIsNull) {
    // The value is written as a float and the time as a double: 0.1f gives 0.1, not the longer
    // digits of its double form. JSON has no NaN or infinity, so null stands in.
    const struct {
        float value;
        double time;
        const char* line;
    } cases[] = {
        {0.1f, 0.5, R"({"name":"n","value":0.1,"time":0.5})"},
        {3.0f, 1.0 / 3.0, R"({"name":"n","value":3,"time":0.3333333333333333})"},
        {1e30f, 0, R"({"name":"n","value":1e+30,"time":0})"},
        {std::numeric_limits<float>::quiet_NaN(), 2, R"({"name":"n","value":null,"time":2})"},
        {-std::numeric_limits<float>::infinity(), 2, R"({"name":"n","value":null,"time":2})"},
    };
    for (const auto& c : cases) {
        std::string line;
        Adrova::Sdk::AppendLine(line, "n", c.value, c.time);
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(AdrovaSdk, AFolderThatCannotBeWrittenKeepsTheEventsAndWritesThemOnceItCan) {
    const std::filesystem::path missing = folder_.path() / "later";
    std::vector<std::string> errors;
    sdk_.SetLogHandler([&](bool isError, const std::string& message) {
        if (isError) errors.push_back(message);
    });
    sdk_.Start(missing);
    TickFor(0.5);
    sdk_.TrackDesignEvent("kept:1", 1);
    sdk_.TrackDesignEvent("kept:2", 2);
    ASSERT_EQ(errors.size(), 1u);  // once, not once per attempt
    EXPECT_EQ(errors[0].rfind("[ERROR]", 0), 0u);
    std::filesystem::create_directories(missing);
    // No new event is needed: the next frame tries the kept events again, in their order.
    sdk_.Tick(1.0 / 60.0);
    const std::vector<std::string> lines = ReadLines(missing / Adrova::Sdk::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), "kept:1");
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "kept:2");
    // The handler refers to a local of this test, which is gone by the time the fixture's
    // destructor calls Shutdown.
    sdk_.SetLogHandler(nullptr);
}

TEST_F(AdrovaSdk, ASecondStartIsRefusedAndKeepsTheClock) {
    std::vector<std::string> warnings;
    sdk_.SetLogHandler([&](bool, const std::string& message) { warnings.push_back(message); });
    sdk_.Start(folder_.path());
    sdk_.Tick(0.4);
    sdk_.Start(folder_.path() / "other");
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_DOUBLE_EQ(sdk_.time(), 0.4);
    EXPECT_EQ(sdk_.analyticsFile(), File());
    sdk_.SetLogHandler(nullptr);
}

TEST_F(AdrovaSdk, BadFrameTimesDoNotMoveTheClock) {
    sdk_.Start(folder_.path());
    // Each would do lasting harm if added: a negative time turns the clock back, NaN stays in
    // every later sum, and infinity would finish the initialisation at once.
    sdk_.Tick(-1.0);
    sdk_.Tick(std::numeric_limits<double>::quiet_NaN());
    sdk_.Tick(std::numeric_limits<double>::infinity());
    EXPECT_EQ(sdk_.time(), 0.0);
    EXPECT_FALSE(sdk_.IsInitialized());
}

}  // namespace
