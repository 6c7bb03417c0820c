// A small RGBA image kept in memory for sprites, particles and interface quads. Backends upload it
// and upload it again whenever its version changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture2D {
  public:
    static constexpr int kMaxSize = 8192;

    // A texture of opaque white pixels. Sizes outside [1, kMaxSize] are clamped, with an error in
    // the log.
    Texture2D(int width, int height);
    // A copy has its own identity and version.
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D&) = delete;

    // A shared 1 x 1 white texture, for drawing plain colours through textured paths.
    static const std::shared_ptr<Texture2D>& whiteTexture();

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel (0, 0) is the bottom-left corner. Reads outside the image clamp to its edge; writes
    // outside it are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // RGBA, 8 bits per channel, rows from the bottom up; width * height * 4 bytes.
    const std::vector<uint8_t>& rawData() const { return pixels_; }
    // Replaces the pixels and the size. Data of the wrong length is refused with an error.
    bool LoadRawData(int width, int height, std::vector<uint8_t> rgba);
    // Marks the pixels as changed so backends upload them again.
    void Apply() { ++version_; }

    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(TextureWrapMode mode);

    // Unique for the process, never reused; the version grows with every change.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
