#include "engine/render/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {

namespace {

// Places closer than a tenth of a millimetre (at a metre per unit) are one place.
struct PlaceKey {
    int64_t x, y, z;
    bool operator==(const PlaceKey&) const = default;
};

struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const {
        return static_cast<size_t>(k.x * 73856093) ^ static_cast<size_t>(k.y * 19349663) ^
               static_cast<size_t>(k.z * 83492791);
    }
};

PlaceKey KeyOf(Vector3 p) {
    return {std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
}

// The different face directions meeting at one place; two triangles of one flat face share a
// direction and count once, so a face cut into more triangles does not pull the corner its way.
struct Place {
    std::vector<Vector3> directions;
    Vector3 grow{0, 0, 0};
    bool solved = false;
};

void AddDirection(Place& place, Vector3 normal) {
    const float length = glm::length(normal);
    if (!(length > 1e-6f)) return;
    const Vector3 unit = normal / length;
    for (const Vector3& d : place.directions) {
        if (glm::dot(d, unit) > 0.9999f) return;
    }
    place.directions.push_back(unit);
}

void Solve(Place& place) {
    place.solved = true;
    Vector3 sum(0, 0, 0);
    for (const Vector3& d : place.directions)
        sum += d;
    const float length = glm::length(sum);
    if (!(length > 1e-4f)) return;  // no outward side: each vertex keeps its own normal
    const Vector3 mean = sum / length;
    // Moving along the mean by 1 / cos of its widest angle to a face moves that face a full unit
    // and the others at least as far: exact at a box's corner or along any edge.
    float least = 1;
    for (const Vector3& d : place.directions)
        least = std::min(least, glm::dot(mean, d));
    place.grow = mean * std::min(1.0f / std::max(least, 1e-6f), OutlineGeometry::kMaxGrowth);
}

}  // namespace

std::vector<Vector3> OutlineGeometry::GrowDirections(std::span<const Vector3> positions,
                                                     std::span<const Vector3> normals) {
    std::unordered_map<PlaceKey, Place, PlaceKeyHash> places;
    places.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        AddDirection(places[KeyOf(positions[i])], normals[i]);
    std::vector<Vector3> out(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Place& place = places[KeyOf(positions[i])];
        if (!place.solved) Solve(place);
        const float own = glm::length(normals[i]);
        const Vector3 fallback = own > 1e-6f ? normals[i] / own : Vector3(0, 0, 0);
        out[i] = place.grow == Vector3(0, 0, 0) ? fallback : place.grow;
    }
    return out;
}

}  // namespace engine
