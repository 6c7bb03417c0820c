/*
 * Passes tile cache layers through as plain byte copies, reporting a destination that is too small
 * instead of writing past it, and can answer decompression with a plain failure on request.
 */
#include "engine/nav/StoredLayerCompressor.h"

#include <cstring>

namespace engine {

dtStatus StoredLayerCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus StoredLayerCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    // The refusal comes before the copy, so buffer and bufferSize stay untouched while the flag is
    // set.
    if (refuse_) return DT_FAILURE;
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

}  // namespace engine
