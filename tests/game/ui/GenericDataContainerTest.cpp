/*
 * Pins down a container that keeps values of mixed types under text keys. A registration ends in
 * two flags: the first allows an existing key to be updated, the second refuses a zero value. A
 * refusal returns false, logs an error and leaves the stored data as it was. Reading needs the
 * same key and the same type, and reports by its return value whether the output was written.
 */
#include "game/ui/GenericDataContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

using game::GenericDataContainer;

namespace {

// Builds the expected text from the engine's own name for T, so one helper serves every type under
// test.
template <class T>
std::string ZeroMessage(const std::string& key) {
    return "[ERROR] The value of type: " + engine::TypeName<T>() + " for the key: " + key +
           " has the default value. Skipping value";
}

// Registers the zero value of T with the check and expects it refused with its message, and the
// same zero value without the check stored.
template <class T>
void ExpectZeroValueSkipped(const T& zero) {
    // The same lines run for several types, so the trace names the one that failed.
    SCOPED_TRACE(engine::TypeName<T>());
    GenericDataContainer data;
    engine::LogCapture log;
    EXPECT_FALSE(data.RegisterKeyValue("Key", zero, false, true));
    EXPECT_FALSE(data.HasKey("Key"));
    // Stops here on a wrong count, since the next lines read the first entry.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, ZeroMessage<T>("Key"));
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);

    log.Clear();
    // The container is reused on purpose: the refused attempt left no key behind, so this is not a
    // duplicate.
    EXPECT_TRUE(data.RegisterKeyValue("Key", zero, false, false));
    EXPECT_TRUE(data.HasKey("Key"));
    EXPECT_TRUE(log.entries().empty());
}

// Its address gives a delegate that is not empty and that can be compared with another made from
// the same function.
void Nothing() {}

}  // namespace

// Zero depends on the type: 0, 0.0, false, empty text, or a delegate or function with no target.
// Since false counts, a switch state registered under the check would be lost when off.
TEST(GenericDataContainer, TheZeroValueOfEachKindIsSkippedOnlyWithTheCheck) {
    ExpectZeroValueSkipped(0);
    ExpectZeroValueSkipped(0.0f);
    ExpectZeroValueSkipped(false);
    ExpectZeroValueSkipped(std::string());
    ExpectZeroValueSkipped(engine::Delegate<void()>());
    ExpectZeroValueSkipped(engine::Delegate<void(bool)>());
    ExpectZeroValueSkipped(std::function<void()>());
}

TEST(GenericDataContainer, AValueThatIsNotZeroPassesTheCheckAndReadsBack) {
    GenericDataContainer data;
    engine::LogCapture log;
    EXPECT_TRUE(data.RegisterKeyValue("CoinsReward", 250, false, true));
    EXPECT_TRUE(data.RegisterKeyValue("Title", std::string("Exit"), false, true));
    EXPECT_TRUE(data.RegisterKeyValue("ButtonCallback", engine::Delegate<void()>(&Nothing), false, true));
    // The check looks for zero, not for positive numbers, so -1 passes.
    EXPECT_TRUE(data.RegisterKeyValue("Negative", -1, false, true));
    EXPECT_TRUE(log.entries().empty());

    int reward = 0;
    std::string title;
    engine::Delegate<void()> callback;
    EXPECT_TRUE(data.GetValue("CoinsReward", reward));
    EXPECT_TRUE(data.GetValue("Title", title));
    EXPECT_TRUE(data.GetValue("ButtonCallback", callback));
    EXPECT_EQ(reward, 250);
    EXPECT_EQ(title, "Exit");
    EXPECT_EQ(callback, engine::Delegate<void()>(&Nothing));
}

TEST(GenericDataContainer, ADuplicatedKeyKeepsTheFirstValueUnlessUpdated) {
    GenericDataContainer data;
    engine::LogCapture log;
    ASSERT_TRUE(data.RegisterKeyValue("SoundState", true));
    EXPECT_FALSE(data.RegisterKeyValue("SoundState", false));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "[ERROR] Duplicated key: SoundState");
    bool sound = false;
    ASSERT_TRUE(data.GetValue("SoundState", sound));
    EXPECT_TRUE(sound);

    log.Clear();
    // False is the zero of its type but is stored here, because only the update flag is set.
    EXPECT_TRUE(data.RegisterKeyValue("SoundState", false, true));
    EXPECT_TRUE(log.entries().empty());
    ASSERT_TRUE(data.GetValue("SoundState", sound));
    EXPECT_FALSE(sound);
    EXPECT_EQ(data.size(), 1u);
}

TEST(GenericDataContainer, AnUpdateWithAZeroValueUnderTheCheckKeepsTheStoredValue) {
    GenericDataContainer data;
    ASSERT_TRUE(data.RegisterKeyValue("CoinsReward", 40));
    engine::LogCapture log;
    // The key exists and updating is allowed, yet the zero check still refuses, and 40 survives.
    EXPECT_FALSE(data.RegisterKeyValue("CoinsReward", 0, true, true));
    EXPECT_TRUE(log.Contains("has the default value. Skipping value"));
    int reward = 0;
    ASSERT_TRUE(data.GetValue("CoinsReward", reward));
    EXPECT_EQ(reward, 40);
}

TEST(GenericDataContainer, AMissingKeyOrAnotherTypeReadsAsAbsentAndLeavesTheOutputAlone) {
    GenericDataContainer data;
    data.RegisterKeyValue("CoinsReward", 250);
    // Each output starts with a value of its own, so any write on a failed read would show. The
    // stored integer is not converted to a float.
    float asFloat = 7;
    std::string asText = "kept";
    int missing = 9;
    EXPECT_FALSE(data.GetValue("CoinsReward", asFloat));
    EXPECT_FALSE(data.GetValue("CoinsReward", asText));
    EXPECT_FALSE(data.GetValue("Absent", missing));
    EXPECT_EQ(asFloat, 7);
    EXPECT_EQ(asText, "kept");
    EXPECT_EQ(missing, 9);
}

TEST(GenericDataContainer, ATextLiteralIsReadBackAsText) {
    GenericDataContainer data;
    // A literal is a character array, so it has to be stored as std::string for the read below to
    // match its type. The empty literal further down is refused under that type's name too.
    ASSERT_TRUE(data.RegisterKeyValue("Title", "Exit"));
    std::string title;
    EXPECT_TRUE(data.GetValue("Title", title));
    EXPECT_EQ(title, "Exit");
    engine::LogCapture log;
    EXPECT_FALSE(data.RegisterKeyValue("Message", "", false, true));
    EXPECT_TRUE(log.Contains(ZeroMessage<std::string>("Message")));
}
