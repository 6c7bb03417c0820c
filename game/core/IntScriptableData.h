// The 32-bit integer value asset (counters, indices), with its editor families: integer
// preprocessors and initialisations.
#pragma once

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace game {

class IntPreprocessor : public DataPreprocessor<int> {};
class IntInitialisation : public DataInitialisation<int> {};
class DefaultIntInitialisation : public SerialisedDataInitialisation<int, IntInitialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class IntScriptableData : public SerialisedScriptableData<int, IntPreprocessor, IntInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // Value = Value + i, wrapping around in two's complement (no overflow check); through the
    // write rule, so Add(0) notifies nobody.
    void Add(int i);
    // Value = Value * m, wrapping likewise.
    void Multiply(int m);
};

}  // namespace game
