// The pre-broken look of a worn stone block: its pieces drop away as the block loses life, the
// ones nearest the drilling point first, and every remaining piece glows on each hit.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/feedback/SkinPropertyBlock.h"
#include "game/mine/BlockPoint.h"

namespace game {

class FractureStoneManager : public engine::Component {
  public:
    // Remembers the drilling point and orders the pieces by their straight-line distance to it,
    // nearest first (pieces at equal distance keep their model order). Without a point the model
    // order is kept, with a warning.
    void Init(const BlockPoint& miningPointRef);
    // Gives every piece renderer the block's material (shared, not copied).
    void AssignMaterial(const std::shared_ptr<engine::Material>& material);
    // Hides the first WornPieceCount(lifePercentage) pieces of the ordered list. Pieces are never
    // shown again, so a later call with more life left changes nothing.
    void UpdateFracture(float lifePercentage);
    // The hit glow of every piece still standing (worn-away pieces are never shown again).
    void Hit();

    // (1 - lifePercentage) * (pieceCount - 1) in single precision, rounded to the nearest integer
    // with halves going to the even one, kept within [0, pieceCount]: at 0 % life one piece, the
    // farthest, is still standing. A ratio that is not a number wears nothing away.
    static int WornPieceCount(float lifePercentage, int pieceCount);

    // Model data, filled by the fracture kit.
    std::vector<engine::WeakRef<SkinPropertyBlock>> _skinPropertyBlocks;
    std::vector<engine::WeakRef<engine::MeshRenderer>> fractureObjects;
    std::vector<engine::WeakRef<engine::GameObject>> pieces;

    // Set by Init.
    std::vector<engine::WeakRef<engine::GameObject>> _pieces;
    BlockPoint miningPoint;
};

}  // namespace game
