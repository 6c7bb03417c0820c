// A typed value asset with its editor fields: the list of preprocessors and the initialisation
// it brings to its key. PreprocessorType and InitialisationType are the typed families
// (IntPreprocessor, IntInitialisation, ...) so that asset data can only attach matching ones.
#pragma once

#include <memory>
#include <vector>

#include "game/core/ScriptableData.h"

namespace game {

template <class T, class PreprocessorType, class InitialisationType>
class SerialisedScriptableData : public ScriptableData<T> {
  public:
    using typename ScriptableData<T>::PreprocessorPointer;
    using ScriptableData<T>::ScriptableData;

    // A new list copied from _preprocessors (the same preprocessor objects).
    std::vector<PreprocessorPointer> Preprocessors() const override {
        return std::vector<PreprocessorPointer>(_preprocessors.begin(), _preprocessors.end());
    }
    std::shared_ptr<DataInitialisation<T>> Initialisation() const override { return _initialisation; }

    // Editor data, read when the asset is loaded.
    std::vector<std::shared_ptr<PreprocessorType>> _preprocessors;
    std::shared_ptr<InitialisationType> _initialisation;
};

}  // namespace game
