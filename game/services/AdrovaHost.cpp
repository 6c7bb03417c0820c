/*
 * Ties the SDK's lifetime to one component: Awake starts it, Update ticks it and OnDestroy shuts
 * it down, while duplicate_ makes a second component skip all three.
 */
#include "game/services/AdrovaHost.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "sdk/Adrova.h"

namespace game {

void AdrovaHost::Awake() {
    if (AdrovaHost* live = instance_.get(); live != nullptr && live != this) {
        duplicate_ = true;  // one clock only: a second would tick the SDK twice a frame
        engine::Destroy(this);
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
    Adrova::Sdk& sdk = Adrova::Instance();
    // Set before Start, so that messages raised while starting up already reach the engine's log.
    sdk.SetLogHandler([](bool isError, const std::string& message) {
        engine::Log::Write(isError ? engine::LogLevel::Error : engine::LogLevel::Warning, message);
    });
    sdk.Start(engine::Application::persistentDataPath());
}

void AdrovaHost::Update() {
    if (duplicate_) return;
    Adrova::Instance().Tick(engine::Time::unscaledDeltaTime());
}

void AdrovaHost::OnDestroy() {
    // A duplicate's own destruction must not shut down the SDK that the first host is still
    // running.
    if (duplicate_) return;
    Adrova::Sdk& sdk = Adrova::Instance();
    sdk.Shutdown();
    sdk.SetLogHandler(nullptr);
}

}  // namespace game
