/*
 * Owns the single table of boxed values and copies entries out of it.
 */
#include "game/core/RawDataProvider.h"

namespace game {

std::any RawDataProvider::Value(const DataKey& key) {
    // Uses find, not operator[], so reading an unknown key adds no entry.
    auto& table = Table();
    auto it = table.find(key);
    return it == table.end() ? std::any{} : it->second;
}

std::unordered_map<DataKey, std::any>& RawDataProvider::Table() {
    static std::unordered_map<DataKey, std::any> table;
    static const bool registered = (detail::RegisterDataTableReset([] { table.clear(); }), true);
    (void)registered;
    return table;
}

}  // namespace game
