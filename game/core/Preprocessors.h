// The process-wide preprocessor table of value type T: for each key, the ordered list of
// preprocessors every write under that key goes through. Value assets fill it when loaded.
#pragma once

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/core/DataKey.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/DataTables.h"

namespace game {

template <class T>
class Preprocessors {
  public:
    using Pointer = std::shared_ptr<DataPreprocessor<T>>;

    static void Append(const DataKey& key, const Pointer& preprocessor) {
        if (preprocessor) Table()[key].push_back(preprocessor);
    }
    // Removes the first occurrence of this very preprocessor object, if any.
    static void Remove(const DataKey& key, const Pointer& preprocessor) {
        auto& table = Table();
        auto it = table.find(key);
        if (it == table.end()) return;
        auto& list = it->second;
        auto found = std::find(list.begin(), list.end(), preprocessor);
        if (found != list.end()) list.erase(found);
    }
    static std::vector<Pointer> Of(const DataKey& key) {
        auto& table = Table();
        auto it = table.find(key);
        return it == table.end() ? std::vector<Pointer>{} : it->second;
    }

    // `value` passed through each preprocessor of `key`, in list order.
    static T Apply(const DataKey& key, T value) {
        auto& table = Table();
        auto it = table.find(key);
        if (it == table.end() || it->second.empty()) return value;
        // A copy: a preprocessor that touches the table must not invalidate this walk.
        const std::vector<Pointer> list = it->second;
        for (const Pointer& preprocessor : list)
            value = preprocessor->OnValueChange(value);
        return value;
    }

  private:
    static std::unordered_map<DataKey, std::vector<Pointer>>& Table() {
        static std::unordered_map<DataKey, std::vector<Pointer>> table;
        static const bool registered = (detail::RegisterDataTableReset([] { table.clear(); }), true);
        (void)registered;
        return table;
    }
};

}  // namespace game
