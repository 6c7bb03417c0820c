#include "game/scenes/RunObjects.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/flow/LoadingManager.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/LoadingScreenLook.h"
#include "game/services/RunServices.h"

namespace game {

void RunObjects::Ensure() {
    // First: every other part reads or writes the save record it sets up.
    if (engine::FindObjectOfType<PGSDK::SaveManager>() == nullptr)
        engine::GameObject::Create("SaveManager")->AddComponent<PGSDK::SaveManager>();
    CreateRunServices();
    if (engine::FindObjectOfType<LoadingManager>() == nullptr)
        engine::GameObject::Create("LoadingManager")->AddComponent<LoadingManager>()->m_defaultLoadingScreen =
            LoadingScreenLook::Prefab();
}

}  // namespace game
