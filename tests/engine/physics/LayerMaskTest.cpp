/*
 * Checks the table of layer names and the bit arithmetic of layer masks. The name tests share one
 * static table, which their fixture resets around each test; the bit tests need no names. A layer
 * is a number from 0 to 31, and its mask is the single bit at that place.
 */
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::LayerMask;

namespace {
// Names are static and outlive a test, so they are reset before it, against leftovers, and after
// it, so that later tests don't see them.
class LayerNames : public ::testing::Test {
  protected:
    LayerNames() { LayerMask::ResetLayerNames(); }
    ~LayerNames() override { LayerMask::ResetLayerNames(); }
};
}  // namespace

TEST_F(LayerNames, SceneNamesAreFoundBothWays) {
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(9, "Minion");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Minion"), 9);
    EXPECT_EQ(LayerMask::LayerToName(9), "Minion");
    // Never named here: layer 0 has this name straight after a reset.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

TEST_F(LayerNames, UnknownNamesAndLayersGiveNothing) {
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    EXPECT_EQ(LayerMask::LayerToName(5), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(LayerNames, RenamingAndClearingALayer) {
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(8, "Floor");
    // A layer holds one name, so the new one makes the old one unknown.
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), 8);
    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), -1);
}

TEST_F(LayerNames, NamingALayerOutsideTheRangeIsRefused) {
    engine::LogCapture log;
    LayerMask::SetLayerName(32, "Ground");
    LayerMask::SetLayerName(-1, "Ground");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    EXPECT_EQ(log.Count("[ERROR]"), 2);
}

TEST_F(LayerNames, GetMaskSetsTheNamedLayersAndWarnsOfUnknownOnes) {
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(31, "Top");
    EXPECT_EQ(LayerMask::GetMask({"Ground"}), 1 << 8);
    // Layer 31 is the sign bit of an int, which makes the mask negative; comparing as unsigned
    // keeps the expected value, 0x80000101, plain.
    EXPECT_EQ(static_cast<unsigned>(LayerMask::GetMask({"Ground", "Top", "Default"})),
              (1u << 8) | (1u << 31) | 1u);
    engine::LogCapture log;
    // The unknown name adds no bit, and the known one still counts.
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Ground", "Nope"}), 1 << 8);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST(LayerMaskBits, HasLayerReadsOneBitPerLayer) {
    const int mask = LayerMask::MaskOf(0) | LayerMask::MaskOf(9) | LayerMask::MaskOf(31);
    for (int layer = 0; layer < 32; ++layer) {
        EXPECT_EQ(LayerMask::HasLayer(mask, layer), layer == 0 || layer == 9 || layer == 31) << layer;
        EXPECT_TRUE(LayerMask::HasLayer(engine::kAllLayers, layer)) << layer;
        EXPECT_FALSE(LayerMask::HasLayer(0, layer)) << layer;
    }
    // Shifting an int by 32 or by -1 is undefined in C++, so the range has to be tested before any
    // shift; outside it no layer is set, even in the full mask.
    EXPECT_FALSE(LayerMask::HasLayer(engine::kAllLayers, 32));
    EXPECT_FALSE(LayerMask::HasLayer(engine::kAllLayers, -1));
    EXPECT_EQ(LayerMask::MaskOf(40), 0);
}

TEST(LayerMaskBits, AMaskValueConvertsToAndFromItsBits) {
    LayerMask mask = 1 << 9;
    EXPECT_EQ(mask.value(), 512);
    const int bits = mask;
    EXPECT_EQ(bits, 512);
    mask.setValue(3);
    // 3 sets bits 0 and 1, so layer 1 is in the mask.
    EXPECT_TRUE(LayerMask::HasLayer(mask, 1));
}
