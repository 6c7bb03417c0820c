// What the level benchmarks share: keeping the crowd at work while frames are timed.
#pragma once

#include "engine/core/Math.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"

namespace level_bench {

// Orders the crowd to the free, reachable block nearest to its first machine.
inline void SendCrowdToWork() {
    auto* crowd = game::MinionCrowdMovementManager::Instance();
    if (crowd->minionUnits().empty() || !crowd->minionUnits().front()) return;
    const engine::Vector3 from = crowd->minionUnits().front()->transform()->position();
    const game::StoneBlock* best =
        game::StoneMineManager::Instance()->GetNearestBlockStoneToMine(from, 10000);
    if (best == nullptr) return;
    crowd->SetWorkingCenterPosition(best->miningPoint->position());
    crowd->SetCrowdDestination(best->miningPoint->position());
}

// Machines that hold a block now.
inline int MachinesAtWork() {
    int working = 0;
    for (const auto& unit : game::MinionCrowdMovementManager::Instance()->minionUnits()) {
        if (unit && unit->stoneBlockTarget) ++working;
    }
    return working;
}

}  // namespace level_bench
