// The tile cache's layer codec: layers are kept as they are (a 120 x 120 ground is well under a
// megabyte), which makes every obstacle change skip a decompression. Internal to the navigation
// module and included by its .cpp files only, since it is a Detour type.
#pragma once

#include <DetourTileCacheBuilder.h>

namespace engine {

class StoredLayerCompressor : public dtTileCacheCompressor {
  public:
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;

    // While set, every decompression is refused, so a tile rebuild the tile cache asks for stops
    // at once. The bake sets it while it hands the tile cache its obstacles: the tile cache then
    // records which tiles each obstacle touches without rebuilding a tile per batch of obstacles,
    // and the bake builds every tile once afterwards.
    void setRefuseDecompression(bool refuse) { refuse_ = refuse; }

  private:
    bool refuse_ = false;
};

}  // namespace engine
