/*
 * Draws every random value from one shared Mersenne Twister, so a seed and the order of calls
 * together decide the results. The shape functions sample by rejection and so use a varying number
 * of draws.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    // The fixed seed makes a run repeatable even when InitState is not called.
    static std::mt19937 generator(5489u);
    return generator;
}

// Uniform in [0, 1) with 24 bits, the precision of a float.
float Unit() {
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

float Random::value() {
    // Dividing by 2^24 - 1, the largest 24-bit draw, makes 1 reachable, unlike in Unit.
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The upper bound is inclusive here, hence the minus 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(Generator()));
}

Vector3 Random::insideUnitSphere() {
    // Rejection keeps the density uniform over the ball.
    for (;;) {
        // Braces fix the evaluation order as x, y, z, which keeps seeded results stable.
        const Vector3 p{Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1};
        if (math::SqrMagnitude(p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p{Unit() * 2 - 1, Unit() * 2 - 1};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float len = glm::length(p);
        // Points very near the centre are redrawn, as dividing by a tiny length would magnify
        // rounding.
        if (len > 1e-4f) return p / len;
    }
}

Quaternion Random::rotationUniform() {
    // Shoemake's method: uniform over the unit quaternion sphere.
    const float u1 = Unit(), u2 = Unit() * 2 * math::kPi, u3 = Unit() * 2 * math::kPi;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace engine
