/*
 * Keeps the lighting colours in one process-wide object, built on first use; getters return
 * copies, setters overwrite a field, and Reset assigns a fresh object so the defaults stay in one
 * place.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
struct Settings {
    Color ambient{0.42f, 0.44f, 0.50f, 1};
    Color blobShadow{0.05f, 0.05f, 0.08f, 1};
};

Settings& S() {
    static Settings settings;
    return settings;
}
}  // namespace

Color RenderSettings::ambientLight() {
    return S().ambient;
}
void RenderSettings::setAmbientLight(Color color) {
    S().ambient = color;
}
Color RenderSettings::blobShadowColor() {
    return S().blobShadow;
}
void RenderSettings::setBlobShadowColor(Color color) {
    S().blobShadow = color;
}
void RenderSettings::Reset() {
    S() = Settings{};
}

}  // namespace engine
