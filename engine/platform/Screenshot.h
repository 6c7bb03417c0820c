// Saves the frame just drawn as a PNG file: for bug reports, store pictures and the window tests.
// Call it after the engine's frame and before the window shows it (SwapBuffers).
#pragma once

#include <filesystem>

namespace engine {

class RenderBackend;
class Texture2D;

class Screenshot {
  public:
    // The current frame from the running engine's render backend. False, with an error in the
    // log, when there is no engine, the backend has no pixels (the null backend) or the file
    // cannot be written.
    static bool WritePNG(const std::filesystem::path& path);
    static bool WritePNG(const std::filesystem::path& path, RenderBackend& backend);
    // An image kept in memory (rows from the bottom up), written top row first as PNG wants.
    static bool WritePNG(const std::filesystem::path& path, const Texture2D& image);
    // The frame into `into`, for checks without a file.
    static bool Capture(RenderBackend& backend, Texture2D& into);
};

}  // namespace engine
