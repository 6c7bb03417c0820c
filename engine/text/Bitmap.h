// A block of pixels made by the text rasteriser: glyph coverage (one alpha byte per pixel) or
// coloured text (RGBA, 8 bits per channel, straight alpha), rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class PixelFormat : uint8_t { Alpha8, RGBA8 };

struct Bitmap {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Alpha8;
    std::vector<uint8_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, PixelFormat f);

    static constexpr int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Alpha8 ? 1 : 4; }
    int bytesPerPixel() const { return BytesPerPixel(format); }
    int stride() const { return width * bytesPerPixel(); }
    bool empty() const { return width <= 0 || height <= 0; }

    // Coverage of the pixel at column x, row y (0 outside the bitmap).
    uint8_t alphaAt(int x, int y) const;
    // Pixels whose alpha is not zero.
    int CountCovered() const;
};

}  // namespace engine
