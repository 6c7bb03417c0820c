// The value asset that shares a reference to a scene object's transform (the avatar, for
// example). The reference reads as empty once the object is destroyed, and an empty stored
// reference never blocks a write: writing the same empty reference again still notifies.
#pragma once

#include <optional>
#include <string>

#include "engine/core/WeakRef.h"
#include "engine/scene/Transform.h"
#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace game {

using TransformReference = engine::WeakRef<engine::Transform>;

class TransformPreprocessor : public DataPreprocessor<TransformReference> {};
class TransformInitialisation : public DataInitialisation<TransformReference> {};
class DefaultTransformInitialisation
    : public SerialisedDataInitialisation<TransformReference, TransformInitialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class TransformScriptableData
    : public SerialisedScriptableData<TransformReference, TransformPreprocessor, TransformInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // The object's name, or none when the reference is empty.
    std::optional<std::string> ToString() const override;
};

}  // namespace game
