/*
 * Makes the run's services, each when there is none yet, so that calling it again does not double
 * them.
 */
#include "game/services/RunServices.h"

#include "engine/scene/GameObject.h"
#include "game/services/AdrovaHost.h"
#include "game/services/EventHandler.h"
#include "game/services/HapticHandler.h"
#include "game/services/StudioAnalytics.h"

namespace game {

void CreateRunServices() {
    // AdrovaHost::Awake would remove a second host, but just the component; this check avoids
    // leaving its empty object behind.
    if (AdrovaHost::Instance() == nullptr) engine::GameObject::Create("Adrova")->AddComponent<AdrovaHost>();
    if (TG::Studio::Analytics::StudioAnalytics::Instance() == nullptr)
        engine::GameObject::Create("StudioAnalytics")->AddComponent<TG::Studio::Analytics::StudioAnalytics>();
    // Both keep themselves across loads when they are made.
    EventHandler::Instance();
    HapticHandler::Instance();
}

}  // namespace game
