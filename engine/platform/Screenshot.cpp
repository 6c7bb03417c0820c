/*
 * Reads a backend's pixels into a texture and writes them as a PNG. The WritePNG overloads form a
 * chain: the first finds the running engine's backend, the second captures from it, and the third
 * turns the rows over, makes them opaque and encodes them. A failure at a step is logged there and
 * returned as false, so later steps do not run.
 */
#include "engine/platform/Screenshot.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"

// Static: another module may carry its own copy of the writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool Screenshot::Capture(RenderBackend& backend, Texture2D& into) {
    if (!backend.ReadPixels(into)) {
        Log::Error(std::string("[ERROR] Screenshot: the ") + backend.name() +
                   " backend has no pixels to read");
        return false;
    }
    return true;
}

bool Screenshot::WritePNG(const std::filesystem::path& path) {
    // Checked before Engine::Current() is used, so a call without an engine ends in a logged
    // error.
    if (!Engine::HasCurrent()) {
        Log::Error("[ERROR] Screenshot: no engine is running");
        return false;
    }
    return WritePNG(path, Engine::Current().GetSystem<RenderSystem>().backend());
}

bool Screenshot::WritePNG(const std::filesystem::path& path, RenderBackend& backend) {
    Texture2D image(1, 1);
    // A failed capture returns before the path is touched, and Capture has already logged the
    // reason.
    if (!Capture(backend, image)) return false;
    return WritePNG(path, image);
}

bool Screenshot::WritePNG(const std::filesystem::path& path, const Texture2D& image) {
    const int w = image.width();
    const int h = image.height();
    // Bytes per row at four per pixel; rawData must hold h such rows.
    const size_t row = static_cast<size_t>(w) * 4;
    const std::vector<uint8_t>& source = image.rawData();
    std::vector<uint8_t> flipped(source.size());
    for (int y = 0; y < h; ++y) {
        // PNG stores the top row first, while the image's last row is the top here. With h = 3,
        // output rows 0, 1, 2 come from rows 2, 1, 0.
        const size_t from = static_cast<size_t>(h - 1 - y) * row;
        std::copy(source.begin() + static_cast<std::ptrdiff_t>(from),
                  source.begin() + static_cast<std::ptrdiff_t>(from + row),
                  flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    }
    // The screen is opaque whatever alpha the framebuffer kept.
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    const std::string file = path.string();
    // The writer returns 0 on failure; 4 is the channel count and the last argument the distance
    // between rows in bytes.
    if (stbi_write_png(file.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) == 0) {
        Log::Error("[ERROR] Screenshot: cannot write " + file);
        return false;
    }
    return true;
}

}  // namespace engine
