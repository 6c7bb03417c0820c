// The boolean value asset (switches and flags that scene listeners and state-machine conditions
// read), with its editor families: boolean preprocessors and initialisations.
#pragma once

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace game {

class BoolPreprocessor : public DataPreprocessor<bool> {};
class BoolInitialisation : public DataInitialisation<bool> {};
class DefaultBoolInitialisation : public SerialisedDataInitialisation<bool, BoolInitialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class BoolScriptableData : public SerialisedScriptableData<bool, BoolPreprocessor, BoolInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // Value = !Value, through the write rule (so it always notifies).
    void Toggle();
};

}  // namespace game
