// How a surface looks: a shader by name and the values it reads (colour, glow, saturation,
// textures). Materials are shared between renderers; what one renderer changes for itself goes
// into its property block instead.
//
// Shaders the backends know: "Standard" (lit by the directional light and the ambient colour,
// flat-shaded) and "Unlit" (the colour as it is). Both read "_Color", "_MainTex" with its scale
// and offset, the additive glow "_Emission" and the saturation offset "_HSV_S" (-1 greys out,
// 0 leaves the colour, positive values make it richer). Any other name draws as "Standard".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class RenderMode {
    Opaque,
    Transparent,  // alpha-blended, drawn after the opaque pass without writing depth
    Additive,     // adds its colour, for glows and sparks
};

class Material {
  public:
    explicit Material(std::string shaderName = "Standard");
    // A copy (a renderer's own material) has its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shaderName() const { return shaderName_; }
    void setShaderName(std::string name) { shaderName_ = std::move(name); }
    bool unlit() const { return shaderName_ == "Unlit"; }

    // "_Color"; white by default.
    Color color() const { return GetColor("_Color"); }
    void setColor(Color c) { SetColor("_Color", c); }
    // "_MainTex"; none by default (plain colour).
    const std::shared_ptr<Texture2D>& mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture("_MainTex", std::move(texture)); }
    Vector2 mainTextureScale() const { return mainTextureScale_; }
    void setMainTextureScale(Vector2 scale) { mainTextureScale_ = scale; }
    Vector2 mainTextureOffset() const { return mainTextureOffset_; }
    void setMainTextureOffset(Vector2 offset) { mainTextureOffset_ = offset; }

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }
    bool opaque() const { return renderMode_ == RenderMode::Opaque; }

    // Named values. Getters of a name never set return transparent black, 0 or no texture.
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);
    const std::shared_ptr<Texture2D>& GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    // Unique for the process, never reused.
    uint64_t id() const { return id_; }

  private:
    std::string name_;
    std::string shaderName_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture2D>>> textures_;
    Vector2 mainTextureScale_{1, 1};
    Vector2 mainTextureOffset_{0, 0};
    RenderMode renderMode_ = RenderMode::Opaque;
    uint64_t id_;
};

}  // namespace engine
