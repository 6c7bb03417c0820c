/*
 * Routes pulses to a single process-wide backend, held in one owning slot that is never left null:
 * it starts with a NullHaptics and gets a new one when null is installed.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/NullHaptics.h"

namespace engine {

namespace {
// Created on first use, so start-up order does not matter; returned by reference so that
// SetBackend can replace the pointer itself.
std::unique_ptr<HapticsBackend>& Current() {
    static std::unique_ptr<HapticsBackend> backend = std::make_unique<NullHaptics>();
    return backend;
}
}  // namespace

const char* ToString(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection:
            return "Selection";
        case HapticPulse::Success:
            return "Success";
        case HapticPulse::Warning:
            return "Warning";
        case HapticPulse::Failure:
            return "Failure";
        case HapticPulse::Light:
            return "Light";
        case HapticPulse::Medium:
            return "Medium";
        case HapticPulse::Heavy:
            return "Heavy";
    }
    return "Unknown";
}

void Haptics::Play(HapticPulse pulse) {
    Current()->Play(pulse);
}

// The replaced backend is destroyed here, which ends references obtained earlier from backend().
void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<NullHaptics>();
}

HapticsBackend& Haptics::backend() {
    return *Current();
}

}  // namespace engine
