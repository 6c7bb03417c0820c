// Makes the pre-broken model a worn stone block turns into: the block's cube cut into smaller
// cubes, each a piece that can drop away and glow on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Prefab.h"

namespace game {

class FractureKit {
  public:
    FractureKit() = delete;

    // A template whose root carries a FractureStoneManager and is centred on the cube of edge
    // `size`, cut into `piecesPerSide` cubes along each axis (clamped to [2, 8], so at least eight
    // pieces). Every piece is a child object with a mesh renderer (one mesh shared by all pieces
    // and all instances, so they draw in one batch) and a SkinPropertyBlock, on physics layer
    // `layer`. `faceShading` (0 to 1) shades each face of a piece from `seed`. The pieces get
    // their material from the block (FractureStoneManager::AssignMaterial).
    static std::shared_ptr<const engine::Prefab> MakePreBrokenCube(float size, int piecesPerSide,
                                                                   int layer = 0, float faceShading = 0,
                                                                   uint32_t seed = 0,
                                                                   std::string name = "FractureStone");
};

}  // namespace game
