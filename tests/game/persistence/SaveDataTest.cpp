// The saved-value registry: values read from the preference store once at registration and
// stored on every change, its guards, one writer per value however often it is registered, bools
// as 1 or 0, 64-bit numbers as text, and a wipe of the store.
#include "game/persistence/SaveData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BoolScriptableData.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntDataAccessor.h"
#include "game/core/IntScriptableData.h"
#include "game/core/StringScriptableData.h"
#include "game/persistence/PlayerPrefsWipe.h"
#include "tests/support/EngineTest.h"

using engine::PlayerPrefs;
using game::CreateAsset;
using game::SaveData;

namespace {

// Wild is 7, not 2, so the stored number shows that the enumerator's own value is written and not
// its position in the list.
enum class Speed { Slow = 0, Fast = 1, Wild = 7 };

class SpeedData : public game::ScriptableData<Speed> {
  public:
    using ScriptableData::ScriptableData;
};

class SaveDataTest : public testing_support::EngineTest {
  protected:
    // The registry, the data tables and the store are static and outlive the fixture object, so
    // each test clears them on entry and again on exit.
    SaveDataTest() { Restart(); }
    ~SaveDataTest() override { Restart(); }

    // What a new run starts from: no values in memory, nothing registered; the store's file
    // stays.
    static void Restart() {
        SaveData::ResetForTests();
        game::ResetDataTablesForTests();
        // With the store closed, a value read after Restart() has to come from its file and not
        // from what the first run held in memory.
        PlayerPrefs::Close();
    }
    // The writers listening to `asset`'s value.
    static std::size_t Writers(const game::ScriptableData<>& asset) {
        // Assets announce changes on the channel that carries std::any, accessors on the one typed
        // by their value. That is why the tests count listeners for "Gems" through
        // EventProvider<int> and not through this helper.
        return game::EventProvider<const std::any&>::ListenerCount(asset.Key());
    }
};

TEST_F(SaveDataTest, AnIntTakesItsDefaultOnAFreshInstallAndItsStoredValueAfterARestart) {
    {
        // The block ends the first run's asset before Restart() clears the tables, so the second
        // asset shares nothing with it but the name.
        auto gold = CreateAsset<game::IntScriptableData>("Gold");
        SaveData::RegisterSavedDataBank<int>(*gold, 5);
        EXPECT_EQ(gold->Value(), 5);
        // Registration stores the default at once, before any change. The fallback of -1 differs
        // from each expected value, so a missing key cannot pass for a stored one.
        EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 5);
        gold->SetValue(12);
        EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 12);
    }
    Restart();
    auto gold = CreateAsset<game::IntScriptableData>("Gold");
    // The default is again 5, so the 12 can only have come from the store.
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    EXPECT_EQ(gold->Value(), 12);
}

TEST_F(SaveDataTest, FloatsBoolsAndEnumerationsRoundTripThroughTheStore) {
    {
        auto speed = CreateAsset<game::FloatScriptableData>("Pace");
        auto music = CreateAsset<game::BoolScriptableData>("Music");
        auto mode = CreateAsset<SpeedData>("Mode");
        SaveData::RegisterSavedDataBank<float>(*speed, 1.5f);
        SaveData::RegisterSavedDataBank<bool>(*music, true);
        SaveData::RegisterSavedDataBankEnum<Speed>(*mode, Speed::Fast);
        EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 1);
        // 1.5 and 2.25 have exact binary forms, so the floats can be compared with EXPECT_EQ after
        // the round trip.
        speed->SetValue(2.25f);
        music->SetValue(false);
        mode->SetValue(Speed::Wild);
        EXPECT_EQ(PlayerPrefs::GetFloat("Pace", -1), 2.25f);
        EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 7);
    }
    Restart();
    auto speed = CreateAsset<game::FloatScriptableData>("Pace");
    auto music = CreateAsset<game::BoolScriptableData>("Music");
    auto mode = CreateAsset<SpeedData>("Mode");
    // The defaults are those of the first run and differ from the values last stored, so a
    // registration that ignored the store would show as 1.5, true and Fast.
    SaveData::RegisterSavedDataBank<float>(*speed, 1.5f);
    SaveData::RegisterSavedDataBank<bool>(*music, true);
    SaveData::RegisterSavedDataBankEnum<Speed>(*mode, Speed::Fast);
    EXPECT_EQ(speed->Value(), 2.25f);
    EXPECT_FALSE(music->Value());
    EXPECT_EQ(mode->Value(), Speed::Wild);
}

TEST_F(SaveDataTest, TheUnnamedAndAccessorFormsDoNothingTheSecondTime) {
    auto gold = CreateAsset<game::IntScriptableData>("Gold");
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    game::IntDataAccessor gems("Gems");
    SaveData::RegisterSavedDataAccessor<int>(gems, 3);
    EXPECT_EQ(gems.Value(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems", -1), 3);

    // A store changed behind the registry's back is not read again.
    PlayerPrefs::SetInt("Gold", 40);
    PlayerPrefs::SetInt("Gems", 40);
    // Both forms return early for a value they have already registered. Gold stays 5 and gems 3
    // although the store now holds 40 for each.
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    SaveData::RegisterSavedDataAccessor<int>(gems, 3);
    EXPECT_EQ(gold->Value(), 5);
    EXPECT_EQ(gems.Value(), 3);
    EXPECT_EQ(Writers(*gold), 1u);
    EXPECT_EQ(game::EventProvider<int>::ListenerCount(game::DataKey::Named("Gems")), 1u);
    // The skipped registration must leave the first writer working: 9 replaces the 40 that was put
    // into the store directly.
    gems.SetValue(9);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems", -1), 9);
}

TEST_F(SaveDataTest, RegisteringAgainAfterTheGameLoadReadsTheStoreAgainWithOneWriter) {
    auto gold = CreateAsset<game::IntScriptableData>("Gold");
    game::IntDataAccessor gems("Gems");
    auto named = CreateAsset<game::IntScriptableData>("Silver");
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    SaveData::RegisterSavedDataAccessor<int>(gems, 3);
    SaveData::RegisterSavedDataBank<int>(*named, "Silver.Saved", 1);
    // Taken before the reload, so that the comparison below shows that three further registrations
    // added no writer.
    const std::size_t writers = SaveData::WriterCount();

    // The game load lifts the guard of the unnamed and accessor forms but leaves the writers
    // subscribed. The next registration therefore reads the store again and must not subscribe a
    // second time.
    SaveData::OnGameLoad();
    PlayerPrefs::SetInt("Gold", 40);
    PlayerPrefs::SetInt("Gems", 41);
    PlayerPrefs::SetInt("Silver.Saved", 42);
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    SaveData::RegisterSavedDataAccessor<int>(gems, 3);
    // The named form reads again every time.
    SaveData::RegisterSavedDataBank<int>(*named, "Silver.Saved", 1);
    // 40, 41 and 42 differ, so a value read under another's key would show.
    EXPECT_EQ(gold->Value(), 40);
    EXPECT_EQ(gems.Value(), 41);
    EXPECT_EQ(named->Value(), 42);
    EXPECT_EQ(SaveData::WriterCount(), writers);
    EXPECT_EQ(Writers(*gold), 1u);
    EXPECT_EQ(Writers(*named), 1u);
    EXPECT_EQ(game::EventProvider<int>::ListenerCount(game::DataKey::Named("Gems")), 1u);
    // Each change still reaches the store.
    gold->SetValue(50);
    named->SetValue(52);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("Silver.Saved", -1), 52);
    // The named form uses only the key it was given, so the asset's own name never turns up in the
    // store.
    EXPECT_FALSE(PlayerPrefs::HasKey("Silver"));
}

TEST_F(SaveDataTest, AWriterLostWithTheListenerTablesIsSubscribedAgainByTheNextRegistration) {
    auto silver = CreateAsset<game::IntScriptableData>("Silver");
    SaveData::RegisterSavedDataBank<int>(*silver, "Silver.Saved", 1);
    // This drops the listeners while the registry is not reset, so its memory of the earlier
    // registration no longer matches what is subscribed.
    game::ResetDataTablesForTests();
    // The asset is made anew because the tables behind the first one have been cleared.
    silver = CreateAsset<game::IntScriptableData>("Silver");
    SaveData::RegisterSavedDataBank<int>(*silver, "Silver.Saved", 1);
    // 30 reaches the store only if the second registration subscribed its writer again, instead of
    // relying on having done so before.
    silver->SetValue(30);
    EXPECT_EQ(PlayerPrefs::GetInt("Silver.Saved", -1), 30);
    EXPECT_EQ(Writers(*silver), 1u);
}

TEST_F(SaveDataTest, ABoolReadsAsTrueOnlyForOne) {
    struct Case {
        int stored;
        bool expected;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("Flag", c.stored);
        // Each stored number is read with both defaults, since a default may count only when the
        // key is absent: 2 and -1 give false even where the default is true.
        EXPECT_EQ(SaveData::GetBool("Flag", true), c.expected);
        EXPECT_EQ(SaveData::GetBool("Flag", false), c.expected);
    }
    EXPECT_TRUE(SaveData::GetBool("Absent", true));
    EXPECT_FALSE(SaveData::GetBool("Absent", false));
    SaveData::SetBool("Flag", true);
    EXPECT_EQ(PlayerPrefs::GetInt("Flag", -1), 1);
    SaveData::SetBool("Flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("Flag", -1), 0);
}

TEST_F(SaveDataTest, ALongIsStoredAsDecimalTextAndReadBackExactly) {
    // The middle value does not fit in 32 bits, and the two limits cover the whole range. None of
    // them equals the default of 7, so a failed read cannot pass for a good one.
    for (const int64_t value : {int64_t{0}, int64_t{-1}, int64_t{123'456'789'012'345},
                                std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(value);
        SaveData::SetLong("Coins", value);
        EXPECT_EQ(PlayerPrefs::GetString("Coins"), std::to_string(value));
        EXPECT_EQ(SaveData::GetLong("Coins", 7), value);
    }
    EXPECT_EQ(SaveData::GetLong("Absent", -42), -42);
}

TEST_F(SaveDataTest, ALongStoredAsTextThatIsNoNumberGivesTheDefaultWithAWarning) {
    // The whole text has to be a number in range: "12abc" is refused despite its leading digits, "
    // 12" for its space, and 9223372036854775808 for being one above the largest 64-bit value.
    for (const char* text : {"", "12abc", "abc", " 12", "1.5", "9223372036854775808", "--3"}) {
        SCOPED_TRACE(text);
        PlayerPrefs::SetString("Coins", text);
        // A new capture in each pass keeps a warning from an earlier text from satisfying the
        // checks.
        engine::LogCapture log;
        EXPECT_EQ(SaveData::GetLong("Coins", 77), 77);
        EXPECT_TRUE(log.Contains("[WARNING]"));
        EXPECT_TRUE(log.Contains("Coins"));
    }
}

TEST_F(SaveDataTest, AnUnsupportedTypeIsRefusedAtRegistration) {
    auto title = CreateAsset<game::StringScriptableData>("Title");
    // A value set beforehand shows that a refused registration does not put its default in place.
    title->SetValue("kept");
    auto mode = CreateAsset<SpeedData>("Mode");
    engine::LogCapture log;
    SaveData::RegisterSavedDataBank<std::string>(*title, "default");
    // An enumeration is supported only once its own form has registered it.
    SaveData::RegisterSavedDataBank<Speed>(*mode, Speed::Fast);
    // One error for each of the two refused registrations. Neither may leave a trace in the value,
    // the store or the count of writers.
    EXPECT_EQ(log.Count("[ERROR]"), 2);
    EXPECT_EQ(title->Value(), "kept");
    EXPECT_FALSE(PlayerPrefs::HasKey("Title"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Mode"));
    EXPECT_EQ(SaveData::WriterCount(), 0u);
    // The refusal above does not bar the enumeration: through its own form it registers, and the
    // default Fast is stored as 1.
    SaveData::RegisterSavedDataBankEnum<Speed>(*mode, Speed::Fast);
    EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 1);
}

TEST_F(SaveDataTest, AWipeOfTheStoreGivesEveryRegisteredValueItsDefaultAgain) {
    auto gold = CreateAsset<game::IntScriptableData>("Gold");
    game::IntDataAccessor gems("Gems");
    SaveData::RegisterSavedDataBank<int>(*gold, 5);
    SaveData::RegisterSavedDataAccessor<int>(gems, 3);
    gold->SetValue(12);
    gems.SetValue(13);
    // This key belongs to no registered value, so its absence afterwards shows that the wipe
    // clears the whole store and not just the registered keys.
    PlayerPrefs::SetInt("Other", 1);

    PGSDK::PlayerPrefsWipe::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Other"));
    // Gold falls from 12 to 5 without a new registration, and its key is back in the store with
    // the default.
    EXPECT_EQ(gold->Value(), 5);
    EXPECT_EQ(gems.Value(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 5);
    // Changes after the wipe are stored as before.
    gold->SetValue(6);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), 6);
}

}  // namespace
