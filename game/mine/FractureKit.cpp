/*
 * Builds a prefab whose builder lays out a grid of child cubes around the root and registers each
 * one with the root's FractureStoneManager. The mesh and the sizes are worked out once, outside
 * the builder, which captures them by value so that it stays valid after this call has ended.
 * Materials, wear order and hits are left to the manager.
 */
#include "game/mine/FractureKit.h"

#include <algorithm>

#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/feedback/SkinPropertyBlock.h"
#include "game/mine/FractureStoneManager.h"

namespace game {

std::shared_ptr<const engine::Prefab> FractureKit::MakePreBrokenCube(float size, int piecesPerSide, int layer,
                                                                     float faceShading, uint32_t seed,
                                                                     std::string name) {
    const int side = std::clamp(piecesPerSide, 2, 8);
    const float pieceSize = size / static_cast<float>(side);
    // Bevelled edges draw the cracks between the pieces.
    std::shared_ptr<engine::Mesh> mesh = engine::MeshFactory::Cube(
        engine::Vector3(pieceSize, pieceSize, pieceSize), pieceSize * 0.08f, faceShading, seed);
    return engine::Prefab::Make(std::move(name), [mesh, side, pieceSize, size,
                                                  layer](engine::GameObject& root) {
        root.setLayer(layer);
        FractureStoneManager* manager = root.AddComponent<FractureStoneManager>();
        // Centre of the first piece on each axis: half the cube back, then half a piece in. With
        // size 1 and 2 pieces per side, pieceSize is 0.5 and the centres fall at -0.25 and 0.25.
        const float first = -0.5f * size + 0.5f * pieceSize;
        for (int y = 0; y < side; ++y) {
            for (int z = 0; z < side; ++z) {
                for (int x = 0; x < side; ++x) {
                    engine::GameObject* piece = engine::GameObject::Create(
                        "Piece_" + std::to_string(x) + "_" + std::to_string(y) + "_" + std::to_string(z),
                        root.transform());
                    piece->setLayer(layer);
                    piece->transform()->setLocalPosition(engine::Vector3(
                        first + static_cast<float>(x) * pieceSize, first + static_cast<float>(y) * pieceSize,
                        first + static_cast<float>(z) * pieceSize));
                    engine::MeshRenderer* renderer = piece->AddComponent<engine::MeshRenderer>();
                    renderer->setMesh(mesh);
                    SkinPropertyBlock* skin = piece->AddComponent<SkinPropertyBlock>();
                    // Each list gets one entry per piece in the same order: x fastest, then z,
                    // then y. This is the model order the manager keeps when it has no mining
                    // point.
                    manager->pieces.emplace_back(piece);
                    manager->fractureObjects.emplace_back(renderer);
                    manager->_skinPropertyBlocks.emplace_back(skin);
                }
            }
        }
    });
}

}  // namespace game
