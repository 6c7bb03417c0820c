/*
 * Implements the colour parsing, vector and rotation helpers on top of glm. Most of the care goes
 * into degenerate input: short vectors, parallel directions and rounding past the range of acos or
 * asin get a defined result instead of NaN. The rotation functions build on Normalized and
 * AngleAxis, and RotateTowards relies on Angle returning exactly 0 for nearly equal rotations.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstring>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // cast.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

Color Color::FromHex(const char* hex) {
    if (hex == nullptr) return Black();
    if (*hex == '#') ++hex;
    const size_t n = std::strlen(hex);
    if (n != 6 && n != 8) return Black();
    // Alpha starts at 1 for the six-digit form. "#FF8000" gives 1, 128/255 (about 0.502), 0 and
    // alpha 1.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return Black();
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

namespace math {

Vector3 Normalized(Vector3 v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : Vector3{0, 0, 0};
}

Vector2 Normalized(Vector2 v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : Vector2{0, 0};
}

float Angle(Vector3 from, Vector3 to) {
    const float denom = glm::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = glm::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return glm::acos(cosine) * kRad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = Angle(from, to);
    const Vector3 c = glm::cross(from, to);
    // From forward to right the cross product is +up, so about kUp the result is +90. A zero dot
    // product counts as positive.
    const float sign = glm::dot(axis, c) < 0 ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float dist = glm::length(delta);
    // The zero test prevents a division by zero when the step is negative.
    if (dist <= maxDistanceDelta || dist == 0) return target;
    return current + delta / dist * maxDistanceDelta;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = SqrMagnitude(planeNormal);
    if (sqr < kEpsilon * kEpsilon) return v;
    // Dividing by the squared length lets the normal have any length: (1, 2, 3) with normal (0, 2,
    // 0) gives (1, 0, 3).
    return v - planeNormal * (glm::dot(v, planeNormal) / sqr);
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = Normalized(axis);
    // An exact comparison works because Normalized returns exactly zero for an axis that is too
    // short.
    if (n == Vector3{0, 0, 0}) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vector3 EulerAngles(Quaternion q) {
    // Decompose q = Ry * Rx * Rz from its rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row] in glm.
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = glm::asin(sinX);
    float y, z;
    // Near 90 degrees of pitch cos x vanishes, and both arguments of each atan below go to zero
    // with it.
    if (glm::abs(sinX) < 0.9999f) {
        y = glm::atan(m[2][0], m[2][2]);
        z = glm::atan(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = glm::atan(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float d = radians * kRad2Deg;
        d = glm::mod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
        // range.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalized(forward);
    if (f == Vector3{0, 0, 0}) return Identity();
    Vector3 r = glm::cross(Normalized(up), f);
    // A zero up vector also ends here, since its cross product is zero.
    if (SqrMagnitude(r) < kEpsilon) {
        // Forward is parallel to up: any perpendicular right axis will do.
        r = glm::cross(glm::abs(f.y) < 0.99f ? kUp : kForward, f);
    }
    // The cross product of two unit vectors is as long as the sine of their angle, so it needs
    // scaling before it can be a basis column.
    r = Normalized(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis;
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = glm::min(glm::abs(glm::dot(a, b)), 1.0f);
    // Rotations less than about half a degree apart count as equal.
    return d > 1.0f - kEpsilon ? 0.0f : glm::acos(d) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return glm::slerp(from, to, glm::min(1.0f, maxDegreesDelta / angle));
}

Color Lerp(Color a, Color b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace math
}  // namespace engine
