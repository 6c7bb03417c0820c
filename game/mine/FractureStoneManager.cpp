/*
 * Wears a broken block down by hiding pieces from the front of a sorted list. Init has to run
 * first, since it fills _pieces, and UpdateFracture hides nothing while that list is empty. Each
 * update works out the total from the life ratio and starts again at the first piece, so skipped
 * or repeated calls do not upset the result. Hit tells the standing pieces from the worn ones by
 * their active flag.
 */
#include "game/mine/FractureStoneManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace game {

namespace {

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float RoundHalfToEven(float value) {
    const float below = std::floor(value);
    // The fractional part of a float is exact, so a true half is seen as one.
    const float fraction = value - below;
    if (fraction > 0.5f) return below + 1.0f;
    if (fraction < 0.5f) return below;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

}  // namespace

int FractureStoneManager::WornPieceCount(float lifePercentage, int pieceCount) {
    if (pieceCount <= 0 || std::isnan(lifePercentage)) return 0;
    // With 8 pieces at half life, 0.5 * 7 = 3.5 rounds to 4 worn pieces.
    const float worn = RoundHalfToEven((1.0f - lifePercentage) * static_cast<float>(pieceCount - 1));
    // Written as a negation so that NaN also ends here, as when an infinite ratio meets a single
    // piece.
    if (!(worn > 0.0f)) return 0;
    // Compared as floats before the cast, because converting a float too large for int is
    // undefined. A life below 0 can get here: -1 with 8 pieces gives 14, cut to 8.
    if (worn >= static_cast<float>(pieceCount)) return pieceCount;
    return static_cast<int>(worn);
}

void FractureStoneManager::Init(const BlockPoint& miningPointRef) {
    miningPoint = miningPointRef;
    // Sorting works on this copy, so pieces keeps the model order and a later Init starts from it
    // again.
    _pieces = pieces;
    if (!miningPointRef) {
        engine::Log::Warning("[WARNING] FractureStoneManager " + name() +
                             " has no mining point: its pieces break in model order");
        return;
    }
    const engine::Vector3 point = miningPointRef.position();
    struct Keyed {
        float distance;
        engine::WeakRef<engine::GameObject> piece;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(_pieces.size());
    for (const auto& piece : _pieces) {
        const engine::GameObject* object = piece.get();
        // A piece whose object is gone sorts behind all pieces at a finite distance.
        const float distance = object != nullptr ? glm::distance(object->transform()->position(), point)
                                                 : std::numeric_limits<float>::infinity();
        keyed.push_back({distance, piece});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < keyed.size(); ++i)
        _pieces[i] = keyed[i].piece;
}

void FractureStoneManager::AssignMaterial(const std::shared_ptr<engine::Material>& material) {
    for (const auto& renderer : fractureObjects) {
        if (engine::MeshRenderer* r = renderer.get()) r->setSharedMaterial(material);
    }
}

void FractureStoneManager::UpdateFracture(float lifePercentage) {
    const int worn = WornPieceCount(lifePercentage, static_cast<int>(_pieces.size()));
    for (int i = 0; i < worn; ++i) {
        if (engine::GameObject* piece = _pieces[static_cast<size_t>(i)].get()) piece->SetActive(false);
    }
}

void FractureStoneManager::Hit() {
    for (const auto& skin : _skinPropertyBlocks) {
        SkinPropertyBlock* s = skin.get();
        // A worn-away piece never shows again: nobody would see its glow.
        if (s != nullptr && s->gameObject()->activeSelf()) s->Hurt();
    }
}

}  // namespace game
