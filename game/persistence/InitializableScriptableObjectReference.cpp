/*
 * Sets up the listed assets and prunes the list, with one shared message for entries that lack the
 * interface. Both operations pass over an entry without an asset silently, so an empty slot stays
 * in the list.
 */
#include "game/persistence/InitializableScriptableObjectReference.h"

#include "engine/core/Log.h"

namespace game {

void InitializableScriptableObjectReference::LogNotInitializable(const Reference& entry) {
    engine::Log::Error("[ERROR] Scriptable object " + entry.name +
                       " does not implement interface IInitializable");
}

void InitializableScriptableObjectReference::Init() {
    // A copy: an asset's set-up may change the list.
    const std::vector<Reference> entries = references;
    for (const Reference& entry : entries) {
        if (!entry) continue;
        if (entry.initializable == nullptr) {
            LogNotInitializable(entry);
            continue;
        }
        entry.initializable->Init();
    }
}

void InitializableScriptableObjectReference::OnValidate() {
    std::erase_if(references, [](const Reference& entry) {
        // Returning false keeps the entry, so empty slots and initialisable assets both stay.
        if (!entry || entry.initializable != nullptr) return false;
        LogNotInitializable(entry);
        return true;
    });
}

}  // namespace game
