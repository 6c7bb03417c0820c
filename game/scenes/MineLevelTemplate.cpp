#include "game/scenes/MineLevelTemplate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/progression/Level.h"

namespace game {

std::shared_ptr<const engine::Prefab> MineLevelTemplate::Make(std::string name, MineSettings mine) {
    return engine::Prefab::Make(std::move(name), [mine = std::move(mine)](engine::GameObject& root) {
        root.AddComponent<Level>();
        StoneMineGenerator::BuildMine(mine, root.transform());
    });
}

}  // namespace game
