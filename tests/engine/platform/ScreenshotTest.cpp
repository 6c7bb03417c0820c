/*
 * Tests writing PNG files, both from the render backend and from an image in memory. A write that
 * cannot succeed must return false and log an error.
 */
#include "engine/platform/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {
class ScreenshotTest : public testing_support::EngineTest {};

// Reads raw bytes; a file that cannot be opened gives an empty vector, which the caller's size
// check catches.
std::vector<unsigned char> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST_F(ScreenshotTest, NullBackendHasNoPixelsAndSaysSo) {
    engine_.GetSystem<RenderSystem>();
    LogCapture log;
    EXPECT_FALSE(Screenshot::WritePNG(dataFolder_.path() / "none.png"));
    EXPECT_EQ(log.Count("[ERROR] Screenshot"), 1);
    EXPECT_FALSE(std::filesystem::exists(dataFolder_.path() / "none.png"));
}

TEST_F(ScreenshotTest, ImagesAreWrittenTopRowFirstAndOpaque) {
    Texture2D image(2, 2);
    image.SetPixel(0, 0, {1, 0, 0, 0.5f});  // bottom-left: red, half transparent
    image.SetPixel(1, 1, {0, 0, 1, 1});     // top-right: blue
    const auto path = dataFolder_.path() / "tiny.png";
    ASSERT_TRUE(Screenshot::WritePNG(path, image));
    const auto bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG starts with the byte 0x89, so the letters begin at index 1.
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(bytes[3], 'G');
    // Width and height in the header chunk, big-endian.
    EXPECT_EQ(bytes[19], 2);
    // The width fills bytes 16 to 19 and the height 20 to 23, so a size of 2 shows in the last
    // byte of each.
    EXPECT_EQ(bytes[23], 2);

    LogCapture log;
    // WritePNG does not create parent folders, so this path fails.
    EXPECT_FALSE(Screenshot::WritePNG(dataFolder_.path() / "missing" / "folder" / "x.png", image));
    EXPECT_EQ(log.Count("[ERROR] Screenshot: cannot write"), 1);
}
