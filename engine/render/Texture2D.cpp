/*
 * Keeps an RGBA image in memory and stamps it with an id and a version, which let a cache tell
 * whether its copy is current. LoadRawData and the two mode setters raise the version themselves;
 * SetPixel does not, so a run of pixel writes ends with one Apply.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Atomic, so textures made on different threads still get different ids; counting starts at 1.
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

int CheckedSize(int size, const char* what) {
    if (size >= 1 && size <= Texture2D::kMaxSize) return size;
    Log::Error(std::string("[ERROR] Texture2D: ") + what + " " + std::to_string(size) + " is outside [1, " +
               std::to_string(Texture2D::kMaxSize) + "]; clamped");
    return std::clamp(size, 1, Texture2D::kMaxSize);
}

// Clamps, then rounds to nearest: 0.5 becomes 127.5 and is stored as 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(CheckedSize(width, "width")), height_(CheckedSize(height, "height")), id_(NextTextureId()) {
    // Uses the clamped members, not the arguments, so the buffer matches the stored size; 255 in
    // each byte is opaque white.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

Texture2D::Texture2D(const Texture2D& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      filterMode_(other.filterMode_),
      wrapMode_(other.wrapMode_),
      id_(NextTextureId()) {}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1);
    return white;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row by row: (1, 2) in a width of 4 starts at byte (2 * 4 + 1) * 4 =
    // 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(color.r);
    pixels_[i + 1] = ToByte(color.g);
    pixels_[i + 2] = ToByte(color.b);
    pixels_[i + 3] = ToByte(color.a);
}

bool Texture2D::LoadRawData(int width, int height, std::vector<uint8_t> rgba) {
    // Checked before anything is stored, so refused data leaves the old image whole.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("[ERROR] Texture2D::LoadRawData: " + std::to_string(rgba.size()) +
                   " bytes do not make a " + std::to_string(width) + " x " + std::to_string(height) +
                   " RGBA image");
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

void Texture2D::setFilterMode(FilterMode mode) {
    filterMode_ = mode;
    ++version_;
}

void Texture2D::setWrapMode(TextureWrapMode mode) {
    wrapMode_ = mode;
    ++version_;
}

}  // namespace engine
