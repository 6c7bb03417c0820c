// The text value asset (names and labels shared between components; the state machine raises
// its "On<State>Enter" / "On<State>Exit" keys in the text listener table), with its editor
// families: text preprocessors and initialisations.
#pragma once

#include <optional>
#include <string>

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedDataInitialisation.h"
#include "game/core/SerialisedScriptableData.h"

namespace game {

class StringPreprocessor : public DataPreprocessor<std::string> {};
class StringInitialisation : public DataInitialisation<std::string> {};
class DefaultStringInitialisation : public SerialisedDataInitialisation<std::string, StringInitialisation> {
  public:
    using SerialisedDataInitialisation::SerialisedDataInitialisation;
};

class StringScriptableData
    : public SerialisedScriptableData<std::string, StringPreprocessor, StringInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;

    // The text itself (a key never written reads as the empty text).
    std::optional<std::string> ToString() const override;
    // Value = Value + text, through the write rule, so appending "" notifies nobody.
    void Append(const std::string& text);
};

}  // namespace game
