// Vector, rotation and colour types with the engine's conventions: left-handed, +Y up, +Z forward,
// angles in degrees. The types are glm's; the helpers below give them the engine's vocabulary.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Linear colour with alpha, each channel usually in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From a "#RRGGBB" or "#RRGGBBAA" text; black on malformed input.
    static Color FromHex(const char* hex);

    friend bool operator==(const Color&, const Color&) = default;
    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
};

// An axis-aligned rectangle given by its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

namespace math {

inline constexpr float kEpsilon = 0.00001f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b) {
    return glm::abs(a - b) <= kEpsilon * glm::max(1.0f, glm::max(glm::abs(a), glm::abs(b)));
}

inline float Distance(Vector3 a, Vector3 b) {
    return glm::length(a - b);
}
inline float SqrMagnitude(Vector3 v) {
    return glm::dot(v, v);
}
// The unit vector along v, or zero when v is shorter than kEpsilon.
Vector3 Normalized(Vector3 v);
Vector2 Normalized(Vector2 v);
// Unsigned angle in degrees between two directions; 0 when either is zero.
float Angle(Vector3 from, Vector3 to);
// Angle in degrees from `from` to `to` about `axis`, positive clockwise when looking along the axis.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);

// Rotation of z degrees about Z, then x about X, then y about Y (the engine's Euler order).
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
// Euler angles in degrees, each in [0, 360), that Euler() turns back into q.
Vector3 EulerAngles(Quaternion q);
Quaternion AngleAxis(float degrees, Vector3 axis);
// The rotation whose forward axis is `forward` and whose up axis leans toward `up`; identity for a zero
// forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);
Quaternion Slerp(Quaternion a, Quaternion b, float t);
// Angle in degrees between two rotations.
float Angle(Quaternion a, Quaternion b);
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

Color Lerp(Color a, Color b, float t);

}  // namespace math
}  // namespace engine
