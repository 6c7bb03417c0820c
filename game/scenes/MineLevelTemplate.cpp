#include "game/scenes/MineLevelTemplate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/progression/Level.h"
#include "game/scenes/EnvironmentBlockTint.h"

namespace game {

std::shared_ptr<const engine::Prefab> MineLevelTemplate::Make(std::string name, MineSettings mine) {
    return engine::Prefab::Make(std::move(name), [mine = std::move(mine)](engine::GameObject& root) {
        root.AddComponent<Level>();
        // The scene's environment tints the stone of every mine built in it.
        StoneMineGenerator::BuildMine(EnvironmentBlockTint::Tinted(mine), root.transform());
    });
}

}  // namespace game
