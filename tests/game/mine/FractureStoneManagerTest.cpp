/*
 * Checks how a mined block wears away piece by piece: how many pieces a given life removes, which
 * go first, and what the ones left standing show. A table tests WornPieceCount on its own. The
 * FractureModel tests then drive one 27-piece cube directly: Init sorts the pieces by distance,
 * UpdateFracture hides a leading run of that order, and Hit flashes the pieces still active. Since
 * the order comes from Init, these tests call it before UpdateFracture. The last tests mine a
 * StoneBlock in a built mine and look at the fracture the block spawns.
 */
#include "game/mine/FractureStoneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/SkinPropertyBlock.h"
#include "game/mine/FractureKit.h"
#include "tests/game/mine/MineTestSupport.h"

using namespace game;
using engine::Vector3;
using mine_test::MineTest;

namespace {

using Fracture = MineTest;

// One row of the wear table. The life is the share left, 1 for whole and 0 for spent, though some
// rows go outside that range on purpose; worn is how many of the pieces should be gone.
struct WearCase {
    float life;
    int pieces;
    int worn;
    const char* why;
};

// A pre-broken cube of 3 x 3 x 3 pieces at the origin, with its drilling point at the middle of
// its +Z face.
class FractureModel : public MineTest {
  protected:
    // Leaves Init uncalled, so a test can look at the model as the kit built it or choose when the
    // pieces get sorted.
    FractureModel() {
        engine::GameObject* point = engine::GameObject::Create("MiningPoint");
        point->transform()->setPosition(Vector3(0, 0, 0.5f));
        miningPoint = point->transform();
        drillPoint = game::BlockPoint(miningPoint, Vector3(0));
        fracture =
            engine::Instantiate(*FractureKit::MakePreBrokenCube(1, 3))->GetComponent<FractureStoneManager>();
    }
    engine::Transform* miningPoint = nullptr;
    game::BlockPoint drillPoint;  // at the mining point's object
    FractureStoneManager* fracture = nullptr;
};

}  // namespace

// The counts follow (1 - life) x (pieces - 1), rounded and then held between 0 and pieces. Using
// pieces - 1 is what leaves one piece at life 0. Life -1 with 10 pieces gives 2 x 9 = 18, which is
// cut to 10.
TEST(FractureWear, PiecesWornAwayRoundHalvesToEvenInSinglePrecision) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows for 6 and 11 pieces sit just beside a half. An exact 0.5 would go to the even 0 and
    // an exact 1.5 to the even 2, so both rows expect 1 only because of the float error in the
    // life.
    const WearCase cases[] = {
        {1.0f, 10, 0, "whole"},
        {0.9f, 10, 1, "0.1 x 9 = 0.9"},
        {0.5f, 10, 4, "4.5 goes down to even"},
        {0.0f, 10, 9, "the farthest piece stays"},
        {0.75f, 27, 6, "6.5 goes down to even"},
        {0.25f, 27, 20, "19.5 goes up to even"},
        {0.5f, 8, 4, "3.5 goes up to even"},
        {0.9f, 6, 1, "0.1f x 5 is a little above one half"},
        {0.85f, 11, 1, "0.15f x 10 is a little below one and a half"},
        {1.5f, 10, 0, "more than full life"},
        {-1.0f, 10, 10, "never more than every piece"},
        {nan, 10, 0, "not a number"},
        {0.5f, 0, 0, "no pieces"},
        {0.0f, 1, 0, "a single piece is never worn away"},
    };
    for (const WearCase& c : cases)
        EXPECT_EQ(FractureStoneManager::WornPieceCount(c.life, c.pieces), c.worn) << c.why;
}

TEST_F(FractureModel, TheKitCutsTheCubeIntoPiecesThatEachDrawAndGlow) {
    // The three lists run in parallel, one entry per piece, so their sizes must match before the
    // loop uses one index for all of them.
    ASSERT_EQ(fracture->pieces.size(), 27u);
    ASSERT_EQ(fracture->fractureObjects.size(), 27u);
    ASSERT_EQ(fracture->_skinPropertyBlocks.size(), 27u);
    // Starts inside out, so the first piece's bounds replace both corners.
    engine::Vector3 low(1e9f), high(-1e9f);
    for (size_t i = 0; i < fracture->pieces.size(); ++i) {
        engine::GameObject* piece = fracture->pieces[i].get();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->transform()->parent(), fracture->transform());
        EXPECT_EQ(fracture->fractureObjects[i].get(), piece->GetComponent<engine::MeshRenderer>());
        EXPECT_EQ(fracture->_skinPropertyBlocks[i].get(), piece->GetComponent<SkinPropertyBlock>());
        // Each property block must drive its own piece's renderer, or a hit would light a
        // different piece.
        EXPECT_EQ(fracture->_skinPropertyBlocks[i]->renderer(), fracture->fractureObjects[i].get());
        const engine::Bounds bounds = fracture->fractureObjects[i]->bounds();
        low = glm::min(low, bounds.min());
        high = glm::max(high, bounds.max());
    }
    // Together the pieces fill the block's cube.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], -0.5f, 1e-4f);
        EXPECT_NEAR(high[axis], 0.5f, 1e-4f);
    }
    // Fewer than two a side would not be a fracture.
    FractureStoneManager* smallest =
        engine::Instantiate(*FractureKit::MakePreBrokenCube(1, 1))->GetComponent<FractureStoneManager>();
    // Asking for one piece a side is raised to two, giving 2 x 2 x 2 = 8.
    EXPECT_EQ(smallest->pieces.size(), 8u);
}

TEST_F(FractureModel, InitOrdersThePiecesNearestToTheDrillingPointFirst) {
    fracture->Init(drillPoint);
    ASSERT_EQ(fracture->_pieces.size(), fracture->pieces.size());
    // Below any possible distance, so the first piece always passes.
    float previous = -1;
    for (const auto& piece : fracture->_pieces) {
        const float distance = glm::distance(piece->transform()->position(), miningPoint->position());
        // Equal distances are allowed; pieces that tie may come in either order.
        EXPECT_GE(distance, previous);
        previous = distance;
    }
    EXPECT_EQ(fracture->_pieces.front()->name(), "Piece_1_1_2")
        << "the middle of the drilled face goes first";
    // The same pieces, each once.
    std::vector<engine::GameObject*> sorted, model;
    for (const auto& p : fracture->_pieces)
        sorted.push_back(p.get());
    for (const auto& p : fracture->pieces)
        model.push_back(p.get());
    // Init changes the order, so both lists are sorted by address before comparing. A piece lost
    // or listed twice would still show up as a difference.
    std::sort(sorted.begin(), sorted.end());
    std::sort(model.begin(), model.end());
    EXPECT_EQ(sorted, model);
}

TEST_F(FractureModel, WearHidesTheNearestPiecesAndNeverShowsThemAgain) {
    fracture->Init(drillPoint);
    auto hidden = [this] {
        std::vector<bool> flags;
        for (const auto& piece : fracture->_pieces)
            flags.push_back(!piece->activeSelf());
        return flags;
    };
    // Life only falls here. With 27 pieces the worn counts are 0, 6, 13, 20 and 26.
    const float lives[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (float life : lives) {
        fracture->UpdateFracture(life);
        const int worn = FractureStoneManager::WornPieceCount(life, 27);
        const std::vector<bool> flags = hidden();
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(flags[static_cast<size_t>(i)], i < worn) << "life " << life << " piece " << i;
    }
    // One piece stands at the end, the farthest from the drilling point.
    EXPECT_TRUE(fracture->_pieces.back()->activeSelf());
    // Full life asks for 0 worn pieces, yet the 26 already hidden must stay hidden.
    fracture->UpdateFracture(1.0f);
    EXPECT_EQ(ActivePieces(*fracture), 1) << "more life later shows nothing again";
}

TEST_F(FractureModel, TheBlockMaterialIsSharedByEveryPieceAndAHitFlashesThoseStillStanding) {
    auto material = std::make_shared<engine::Material>("Standard");
    fracture->AssignMaterial(material);
    for (const auto& renderer : fracture->fractureObjects)
        EXPECT_EQ(renderer->sharedMaterial(), material);
    fracture->Init(drillPoint);
    fracture->UpdateFracture(0.5f);
    // 26 x 0.5 = 13 worn, which leaves 14 to flash.
    const int worn = FractureStoneManager::WornPieceCount(0.5f, 27);
    fracture->Hit();
    int flashing = 0;
    for (size_t i = 0; i < fracture->_skinPropertyBlocks.size(); ++i) {
        const SkinPropertyBlock& skin = *fracture->_skinPropertyBlocks[i];
        // These blocks are not checked in wear order, so whether a piece stands is read from its
        // object and not from its index.
        const bool standing = skin.gameObject()->activeSelf();
        EXPECT_EQ(skin.blinkTween.IsActive(), standing) << i;
        if (standing) {
            EXPECT_EQ(skin.blinkColor, engine::Color::White()) << i;
        }
        flashing += standing ? 1 : 0;
    }
    EXPECT_EQ(flashing, 27 - worn);
    // The renderers are checked after a frame has run, so the test does not need Hit itself to
    // write the glow.
    Step();
    for (const auto& renderer : fracture->fractureObjects) {
        if (renderer->gameObject()->activeSelf()) {
            EXPECT_TRUE(renderer->propertyBlock().HasColor(SkinPropertyBlock::kEmissionProperty));
        }
    }
}

TEST_F(Fracture, ThroughTheBlockWearRoundsHalvesToEven) {
    // 27 pieces: a quarter of the life gone wears 26 x 0.25 = 6.5 -> 6 pieces away, three
    // quarters 19.5 -> 20. 8 pieces: half the life gone wears 3.5 -> 4.
    struct Case {
        int side, life, hits, hidden;
    };
    // The last row lands on a whole number, 26 x 0.5 = 13, so it checks hits against life without
    // any rounding.
    const Case cases[] = {{3, 4, 1, 6}, {3, 4, 3, 20}, {2, 2, 1, 4}, {3, 10, 5, 13}};
    for (const Case& c : cases) {
        MineSettings settings = Tiny(1, c.life);
        settings.fracturePiecesPerSide = c.side;
        StoneMineManager* mine = BuildAndStart(settings);
        StoneBlock* block = BlockAt(*mine, 0, 0);
        HitTimes(*block, c.hits);
        ASSERT_NE(block->fractureStoneManager(), nullptr);
        const int pieces = c.side * c.side * c.side;
        EXPECT_EQ(pieces - ActivePieces(*block->fractureStoneManager()), c.hidden)
            << c.side << " a side, life " << c.life << ", " << c.hits << " hits";
        // The first to go are those by the block's drilling point.
        const FractureStoneManager& fracture = *block->fractureStoneManager();
        EXPECT_EQ(fracture.miningPoint.get(), block->_fractureMiningPoint.get());
        EXPECT_FALSE(fracture._pieces.front()->activeSelf());
        // Each row builds its own mine, so the pointers taken above are not used past this point.
        FreshStart();
    }
}

TEST_F(Fracture, TheEffectIsSpawnedAtTheWholeBlockUnderTheVisualWithTheBlockMaterial) {
    StoneMineManager* mine = BuildAndStart(Tiny());
    StoneBlock* block = BlockAt(*mine, 0, 4);
    EXPECT_EQ(block->fractureStoneManager(), nullptr) << "an intact block has no pieces";
    block->Mine(1);
    FractureStoneManager* fracture = block->fractureStoneManager();
    ASSERT_NE(fracture, nullptr);
    EXPECT_EQ(fracture->transform()->parent(), block->visualGO->transform());
    const engine::Transform* full = block->FullStoneBlockGameobject->transform();
    EXPECT_NEAR(glm::distance(fracture->transform()->position(), full->position()), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(fracture->transform()->rotation(), full->rotation())), 1.0f, 1e-5f);
    for (const auto& renderer : fracture->fractureObjects)
        EXPECT_EQ(renderer->sharedMaterial(), block->stoneMaterial);
    block->Mine(1);
    EXPECT_EQ(block->fractureStoneManager(), fracture) << "spawned once";
    // The same pointer alone would not reveal a second fracture left in the scene, so the
    // instances are counted too.
    EXPECT_EQ(engine::FindObjectsOfType<FractureStoneManager>().size(), 1u);
}
