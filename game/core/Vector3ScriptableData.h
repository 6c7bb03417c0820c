// The 3D vector value asset (positions shared between scene objects), with its editor families.
#pragma once

#include "engine/core/Math.h"
#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace engine {
class Transform;
}

namespace game {

class Vector3Preprocessor : public DataPreprocessor<engine::Vector3> {};
class Vector3Initialisation : public DataInitialisation<engine::Vector3> {};
class DefaultVector3Initialisation
    : public SerialisedDataInitialisation<engine::Vector3, Vector3Initialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class Vector3ScriptableData
    : public SerialisedScriptableData<engine::Vector3, Vector3Preprocessor, Vector3Initialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // Writes the world position of `transform`.
    void Set(const engine::Transform& transform);
    // Value = Value + v.
    void Add(engine::Vector3 v);
    // Value = Value * v, component by component.
    void Multiply(engine::Vector3 v);
};

}  // namespace game
