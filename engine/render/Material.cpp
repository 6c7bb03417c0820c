/*
 * Stores a material's values in three flat lists of name and value pairs, for colours, floats and
 * textures. Setters overwrite the entry with that name or append one, so a list holds a name once,
 * while the same name may stand in two lists at once. Getters scan the list and fall back to a
 * fixed value on a miss, which only HasProperty tells apart from a stored one.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
uint64_t NextMaterialId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

template <class List>
auto Find(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [name](const auto& e) { return e.first == name; });
}
}  // namespace

// name_ is declared before shaderName_, so it copies the argument before the move empties it.
// White has to be stored here, because a missing "_Color" would read as transparent black.
Material::Material(std::string shaderName)
    : name_(shaderName), shaderName_(std::move(shaderName)), id_(NextMaterialId()) {
    colors_.emplace_back("_Color", Color::White());
    colors_.emplace_back("_Emission", Color::Black());
    floats_.emplace_back("_HSV_S", 0.0f);
}

// Textures are copied as shared pointers, so both materials use the same texture objects.
Material::Material(const Material& other)
    : name_(other.name_),
      shaderName_(other.shaderName_),
      colors_(other.colors_),
      floats_(other.floats_),
      textures_(other.textures_),
      mainTextureScale_(other.mainTextureScale_),
      mainTextureOffset_(other.mainTextureOffset_),
      renderMode_(other.renderMode_),
      id_(NextMaterialId()) {}

void Material::SetColor(std::string_view name, Color value) {
    auto it = Find(colors_, name);
    if (it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace_back(std::string(name), value);
    }
}

Color Material::GetColor(std::string_view name) const {
    auto it = Find(colors_, name);
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = Find(floats_, name);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace_back(std::string(name), value);
    }
}

float Material::GetFloat(std::string_view name) const {
    auto it = Find(floats_, name);
    return it == floats_.end() ? 0.0f : it->second;
}

// A null texture is stored too, so HasProperty then returns true.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    auto it = Find(textures_, name);
    if (it != textures_.end()) {
        it->second = std::move(texture);
    } else {
        textures_.emplace_back(std::string(name), std::move(texture));
    }
}

const std::shared_ptr<Texture2D>& Material::GetTexture(std::string_view name) const {
    // The getter returns a reference, so a miss needs an object that outlives the call.
    static const std::shared_ptr<Texture2D> none;
    auto it = Find(textures_, name);
    return it == textures_.end() ? none : it->second;
}

bool Material::HasProperty(std::string_view name) const {
    return Find(colors_, name) != colors_.end() || Find(floats_, name) != floats_.end() ||
           Find(textures_, name) != textures_.end();
}

}  // namespace engine
