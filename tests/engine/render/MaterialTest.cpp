/*
 * Checks the value stores behind a material's look: a property block, a material and a texture
 * with its pixel bytes. Each test sets values, reads them back and then tries the edges, such as
 * names that were never set, copies, and sizes or coordinates out of range.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture2D.h"

using namespace engine;

TEST(MaterialPropertyBlock, SetGetClearAndEmptiness) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    // Reading a name that was never set gives a default, the clear colour or zero.
    EXPECT_EQ(block.GetColor("_Emission"), Color::Clear());
    EXPECT_EQ(block.GetFloat("_HSV_S"), 0.0f);

    block.SetColor("_Emission", {1, 1, 1, 1});
    block.SetFloat("_HSV_S", -0.5f);
    EXPECT_FALSE(block.isEmpty());
    EXPECT_TRUE(block.HasColor("_Emission"));
    EXPECT_FALSE(block.HasFloat("_Emission")) << "colours and floats are separate";

    // Setting again replaces rather than adding.
    block.SetColor("_Emission", {0, 0, 0, 1});
    block.SetFloat("_HSV_S", -1);
    EXPECT_EQ(block.colors().size(), 1u);
    EXPECT_EQ(block.GetColor("_Emission"), Color(0, 0, 0, 1));
    EXPECT_EQ(block.GetFloat("_HSV_S"), -1.0f);

    block.Clear();
    EXPECT_TRUE(block.isEmpty());
    EXPECT_FALSE(block.HasColor("_Emission"));
}

TEST(Material, DefaultsNamedValuesAndCopies) {
    Material m;
    EXPECT_EQ(m.shaderName(), "Standard");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_Emission"), Color::Black());
    // A fresh material already has this property before anything sets it, while an unknown name is
    // not there.
    EXPECT_TRUE(m.HasProperty("_HSV_S"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    EXPECT_EQ(m.mainTexture(), nullptr);

    m.setColor(Color::FromHex("#8C7B6B"));
    m.SetFloat("_HSV_S", -1);
    m.setMainTextureScale({3, 2});
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.setMainTexture(tex);
    const Material copy(m);
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.color(), m.color());
    EXPECT_EQ(copy.GetFloat("_HSV_S"), -1.0f);
    EXPECT_EQ(copy.mainTextureScale(), Vector2(3, 2));
    // The copy has its own id and values but points at the same texture object.
    EXPECT_EQ(copy.mainTexture(), tex);
    m.setColor(Color::Black());
    EXPECT_NE(copy.color(), m.color()) << "a copy is independent";
}

TEST(Texture2D, PixelsRowsFromTheBottomAndSizeChecks) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.GetPixel(0, 0), Color::White());
    const uint64_t v = t.version();
    t.SetPixel(2, 1, {1, 0, 0, 1});
    t.SetPixel(5, 5, {0, 1, 0, 1});  // outside: ignored
    t.Apply();
    EXPECT_GT(t.version(), v);
    EXPECT_EQ(t.GetPixel(2, 1), Color(1, 0, 0, 1));
    // Four bytes a pixel and three pixels a row put pixel (2, 1) at byte (1 * 3 + 2) * 4 = 20,
    // with red there and green at 21.
    EXPECT_EQ(t.rawData()[(1 * 3 + 2) * 4], 255);
    EXPECT_EQ(t.rawData()[(1 * 3 + 2) * 4 + 1], 0);
    EXPECT_EQ(t.GetPixel(9, 9), Color(1, 0, 0, 1)) << "reads clamp to the edge";

    LogCapture log;
    // A 2 by 2 image needs 16 bytes, so 15 are refused and the old width of 3 stays.
    EXPECT_FALSE(t.LoadRawData(2, 2, std::vector<uint8_t>(15)));
    EXPECT_EQ(t.width(), 3);
    EXPECT_TRUE(t.LoadRawData(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(t.width(), 1);
    const Texture2D tooBig(0, 100000);
    EXPECT_EQ(tooBig.width(), 1);
    EXPECT_EQ(tooBig.height(), Texture2D::kMaxSize);
    // The capture began after the SetPixel outside the image, so that call cannot add to this
    // count.
    EXPECT_EQ(log.Count("[ERROR] Texture2D"), 3);
}
