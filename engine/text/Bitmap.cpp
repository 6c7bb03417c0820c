/*
 * Allocates zero-filled pixel buffers with no padding between rows and reads alpha back from
 * either format.
 */
#include "engine/text/Bitmap.h"

namespace engine {

// The buffer size uses the clamped members, so width, height and format must stay declared before
// pixels.
Bitmap::Bitmap(int w, int h, PixelFormat f)
    : width(w < 0 ? 0 : w),
      height(h < 0 ? 0 : h),
      format(f),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) *
             static_cast<size_t>(BytesPerPixel(f))) {}

uint8_t Bitmap::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(stride()) +
                         static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel());
    // Alpha is the fourth RGBA8 byte: at width 10, pixel (2, 1) starts at byte 48 and its alpha is
    // byte 51.
    return format == PixelFormat::Alpha8 ? pixels[index] : pixels[index + 3];
}

int Bitmap::CountCovered() const {
    int covered = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alphaAt(x, y) != 0) ++covered;
        }
    }
    return covered;
}

}  // namespace engine
