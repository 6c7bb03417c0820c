/*
 * Plays short rumble pulses through SDL. The constructor picks one output device and keeps it for
 * the object's life, trying game controllers before plain haptic devices. Play looks the pulse up
 * in a fixed table and sends it to whichever of the two was kept.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

SdlHaptics::Rumble SdlHaptics::RumbleFor(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection:
            return {0.20f, 10};
        case HapticPulse::Light:
            return {0.30f, 20};
        case HapticPulse::Medium:
            return {0.55f, 35};
        case HapticPulse::Heavy:
            return {0.90f, 50};
        case HapticPulse::Success:
            return {0.60f, 80};
        case HapticPulse::Warning:
            return {0.75f, 100};
        case HapticPulse::Failure:
            return {1.00f, 150};
    }
    return {0, 0};
}

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("Haptics: SDL haptics unavailable: ") + SDL_GetError());
        return;
    }
    started_ = true;
    // The loop ends at the first controller kept; one that opens but cannot rumble is closed again
    // at once, so at most one stays open.
    for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c != nullptr && SDL_GameControllerHasRumble(c) == SDL_TRUE) {
            controller_ = c;
        } else if (c != nullptr) {
            SDL_GameControllerClose(c);
        }
    }
    if (controller_ != nullptr) return;
    for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // The tests run in this order because SDL_HapticRumblePlay needs a device whose rumble was
        // initialised first.
        if (h != nullptr && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else if (h != nullptr) {
            SDL_HapticClose(h);
        }
    }
}

SdlHaptics::~SdlHaptics() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (haptic_ != nullptr) SDL_HapticClose(haptic_);
    // Matches the constructor's successful start; after a failed one there is nothing to give
    // back.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(HapticPulse pulse) {
    const Rumble r = RumbleFor(pulse);
    if (controller_ != nullptr) {
        // SDL takes motor levels from 0 to 0xFFFF, so Medium's 0.55 becomes 36044 (0.55 * 65535,
        // cut to a whole number), the same for both motors.
        const Uint16 level = static_cast<Uint16>(std::clamp(r.strength, 0.0f, 1.0f) * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, static_cast<Uint32>(r.milliseconds));
    } else if (haptic_ != nullptr) {
        SDL_HapticRumblePlay(haptic_, r.strength, static_cast<Uint32>(r.milliseconds));
    }
}

}  // namespace engine
