// The 32-bit float value asset (upgrade levels, speeds, capacities), with its editor families:
// float preprocessors and initialisations.
#pragma once

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace game {

class FloatPreprocessor : public DataPreprocessor<float> {};
class FloatInitialisation : public DataInitialisation<float> {};
class DefaultFloatInitialisation : public SerialisedDataInitialisation<float, FloatInitialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class FloatScriptableData : public SerialisedScriptableData<float, FloatPreprocessor, FloatInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // Value = Value + i, through the write rule.
    void Add(float i);
    // Value = Value * m, through the write rule.
    void Multiply(float m);
    // m is converted to float first.
    void Multiply(int m);
};

}  // namespace game
