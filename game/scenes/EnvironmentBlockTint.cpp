/*
 * Keeps a registry of the tint components that exist, each entering in its constructor and leaving
 * in its destructor, so that a mine's settings can be tinted without a reference to the scene's
 * tint.
 */
#include "game/scenes/EnvironmentBlockTint.h"

#include <utility>

#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace game {

namespace {
// Never freed: a tint outliving the program's static objects can still take itself off.
engine::ComponentRegistry& Made() {
    static auto* made = new engine::ComponentRegistry;
    return *made;
}
}  // namespace

EnvironmentBlockTint::EnvironmentBlockTint() {
    Made().Add(this);
}

EnvironmentBlockTint::~EnvironmentBlockTint() {
    Made().Remove(this);
}

const EnvironmentBlockTint* EnvironmentBlockTint::Current() {
    // Without a current engine the registry is not asked at all.
    if (!engine::Engine::HasCurrent()) return nullptr;
    return static_cast<const EnvironmentBlockTint*>(Made().FirstActive());
}

// Works on its own copy, so the caller's settings keep their colours.
MineSettings EnvironmentBlockTint::Tinted(MineSettings mine) {
    if (const EnvironmentBlockTint* current = Current())
        for (StoneBlockVariant& variant : mine.variants)
            variant.color = current->tint.Apply(variant.color);
    return mine;
}

}  // namespace game
