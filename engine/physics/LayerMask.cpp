/*
 * Keeps one process-wide table of layer names and looks names up in it to build masks. A name must
 * be set before a mask is built from it, and a mask already built does not follow later renames,
 * since it holds only bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Built on first use, so the table is ready even when a static initialiser elsewhere asks for
    // a layer.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> initial;
        initial[0] = "Default";
        return initial;
    }();
    return names;
}

int AddNamed(int mask, std::string_view name) {
    const int layer = LayerMask::NameToLayer(name);
    if (layer < 0) {
        Log::Warning("[WARNING] LayerMask.GetMask: no layer is named \"" + std::string(name) +
                     "\"; it adds nothing to the mask.");
        return mask;
    }
    // Naming a layer twice sets the same bit again; layers 0 and 3 give 1 | 8 = 9.
    return mask | LayerMask::MaskOf(layer);
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (names[layer] == name) return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names)
        mask = AddNamed(mask, name);
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names)
        mask = AddNamed(mask, name);
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("[ERROR] LayerMask.SetLayerName: layer " + std::to_string(layer) +
                   " is outside 0 to 31; the name \"" + name + "\" is not kept.");
        return;
    }
    Names()[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    auto& names = Names();
    for (std::string& name : names)
        name.clear();
    names[0] = "Default";
}

}  // namespace engine
