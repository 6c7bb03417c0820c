/*
 * Computes shapes as distances and paints them into textures: the shape functions are pure maths
 * on one point, and DrawGlyph samples their combination once per pixel, turning each distance into
 * alpha.
 */
#include "game/scenes/Glyphs.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace game::parts {

using engine::Vector2;

float Circle(Vector2 p, Vector2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float Box(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    // With half (10, 6), radius 2 and p 11 right of the centre, q is (3, -4) and the result is 3 +
    // 0 - 2 = 1, one pixel outside.
    const Vector2 q = glm::abs(p - centre) - half + Vector2(radius, radius);
    return glm::length(glm::max(q, Vector2(0, 0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 ab = b - a;
    // The clamp makes the round ends; a and b must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - halfWidth;
}

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d = -1e9f;
    const Vector2 corners[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const Vector2 from = corners[i];
        const Vector2 edge = corners[(i + 1) % 3] - from;
        // Clockwise corners would turn this normal inward.
        const Vector2 outward = glm::normalize(Vector2(edge.y, -edge.x));
        d = std::max(d, glm::dot(p - from, outward));
    }
    return d;
}

std::shared_ptr<engine::Texture2D> DrawGlyph(int width, int height, const Glyph& glyph, engine::Color ink) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance 0 gives half cover, -0.5 full, 0.5 none.
            const float cover = std::clamp(0.5f - glyph(Vector2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
            texture->SetPixel(x, y, engine::Color(ink.r, ink.g, ink.b, ink.a * cover));
        }
    texture->Apply();
    return texture;
}

}  // namespace game::parts
