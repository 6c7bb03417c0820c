/*
 * Checks that an accessor, which knows only a key name, shares one value and its change
 * notifications with a named asset. Writes go in from both ends and must come out at the other.
 * Reading a key that was never written gives zero and logs an error, while the Try and Has queries
 * stay silent.
 */
#include "game/core/DataAccessor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntDataAccessor.h"
#include "game/core/IntScriptableData.h"
#include "tests/game/core/DataTestSupport.h"

using namespace game;
using data_test::DataTest;
using data_test::Recorder;

namespace {

TEST_F(DataTest, AccessorReadsAndWritesTheValueOfAnAssetWithItsKey) {
    auto asset = CreateAsset<IntScriptableData>("LevelIndex");
    IntDataAccessor accessor("LevelIndex");
    Recorder<int> onAsset, onAccessor;
    asset->OnValueChange() += onAsset.callback();
    accessor.OnValueChange() += onAccessor.callback();

    asset->SetValue(3);
    EXPECT_EQ(accessor.Value(), 3);
    accessor.SetValue(4);
    EXPECT_EQ(asset->Value(), 4);
    accessor.SetValue(4);
    EXPECT_EQ(onAsset.seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(onAccessor.seen, (std::vector<int>{3, 4}));

    // callback() builds a new delegate on each call, so removal works by equality and not by
    // object identity.
    accessor.OnValueChange() -= onAccessor.callback();
    asset->SetValue(5);
    EXPECT_EQ(onAccessor.seen.size(), 2u);
}

TEST_F(DataTest, AccessorReadOfAMissingKeyIsReportedAndReadsZero) {
    engine::LogCapture log;
    DataAccessor<float> accessor("NeverWritten");
    EXPECT_EQ(accessor.Value(), 0.0f);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("[ERROR]"));
    EXPECT_TRUE(log.Contains("missing key"));
    EXPECT_TRUE(log.Contains("NeverWritten"));

    // Clears the error from the read above, so the final check covers only the queries and the
    // write below.
    log.Clear();
    float value = 1;
    EXPECT_FALSE(accessor.TryGetValue(value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(accessor.HasValue());
    accessor.SetValue(0.0f);
    EXPECT_EQ(accessor.Value(), 0.0f);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DataTest, AccessorDoesNotReachAnAssetKeyedByItself) {
    FloatScriptableData asset("Private");
    // Cleared before loading, so the value 2 is stored under the asset's own key and the name
    // leads to nothing.
    asset.UseNameAsKey = false;
    asset.OnEnable();
    asset.SetValue(2.0f);
    DataAccessor<float> accessor("Private");
    float value = 0;
    EXPECT_FALSE(accessor.TryGetValue(value));
}

}  // namespace
