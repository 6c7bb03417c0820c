/*
 * Gives the asset's text from one read of the reference, checked before use.
 */
#include "game/core/TransformScriptableData.h"

namespace game {

std::optional<std::string> TransformScriptableData::ToString() const {
    const TransformReference reference = Value();
    if (!reference) return std::nullopt;
    return reference->name();
}

}  // namespace game
