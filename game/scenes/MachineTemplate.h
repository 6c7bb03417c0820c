// The drilling machine the crowd spawns: its look (body, wheels, the drill with its dust), its
// navigation agent, its collider on the machines' layer, the full-inventory sign, the selection
// outline and the paint job.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Prefab.h"
#include "game/core/FloatScriptableData.h"
#include "game/scenes/LevelSettings.h"

namespace game {

// The machine's body, in world units; its footprint's diagonal is the room a machine needs.
constexpr engine::Vector3 kMachineBodySize{0.9f, 0.7f, 1.1f};

// `digging` and `speed` are the upgrades' values every machine reads.
std::shared_ptr<const engine::Prefab> MachineTemplate(const LevelSettings& s,
                                                      std::shared_ptr<FloatScriptableData> digging,
                                                      std::shared_ptr<FloatScriptableData> speed);

}  // namespace game
