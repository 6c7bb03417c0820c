/*
 * Keeps colour and float overrides in two separate name and value lists, where setting a name
 * again replaces its value. A getter's fallback looks the same as a stored value: after
 * SetFloat(name, 0) GetFloat gives 0, just as before it. HasColor and HasFloat are what show
 * whether an override exists.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <algorithm>

namespace engine {

namespace {
template <class V>
auto Find(std::vector<std::pair<std::string, V>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [name](const auto& e) { return e.first == name; });
}
// Const overload, needed because the getters see the lists as const.
template <class V>
auto Find(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [name](const auto& e) { return e.first == name; });
}
template <class V>
void Set(std::vector<std::pair<std::string, V>>& list, std::string_view name, V value) {
    auto it = Find(list, name);
    if (it != list.end()) {
        it->second = value;
    } else {
        list.emplace_back(std::string(name), value);
    }
}
}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view name, Color value) {
    Set(colors_, name, value);
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    Set(floats_, name, value);
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    auto it = Find(colors_, name);
    return it == colors_.end() ? Color::Clear() : it->second;
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    auto it = Find(floats_, name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool MaterialPropertyBlock::HasColor(std::string_view name) const {
    return Find(colors_, name) != colors_.end();
}

bool MaterialPropertyBlock::HasFloat(std::string_view name) const {
    return Find(floats_, name) != floats_.end();
}

// The vectors keep their capacity, so a block that is cleared and refilled need not allocate its
// lists again.
void MaterialPropertyBlock::Clear() {
    colors_.clear();
    floats_.clear();
}

}  // namespace engine
