/*
 * Stores a line's points and supplies them in world space, along with a box around them. Points
 * are kept as given and converted on request, so switching useWorldSpace reinterprets them without
 * changing them.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

LineRenderer::~LineRenderer() {
    // Must happen in this destructor: once the base destructor runs, OnUnregister no longer
    // dispatches to this class.
    LeaveRenderSystem();
}

void LineRenderer::setPositionCount(int count) {
    positions_.resize(static_cast<size_t>(count < 0 ? 0 : count), Vector3(0));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[ERROR] LineRenderer.SetPosition: index " + std::to_string(index) + " is outside the " +
                   std::to_string(positionCount()) + " points of " + name());
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0);
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

void LineRenderer::GetWorldPositions(std::vector<Vector3>& out) const {
    out.clear();
    if (useWorldSpace_) {
        out.assign(positions_.begin(), positions_.end());
        return;
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out.reserve(positions_.size());
    for (const Vector3& p : positions_)
        out.push_back(Vector3(m * Vector4(p, 1.0f)));
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> world;
    GetWorldPositions(world);
    if (world.empty()) return Bounds(transform()->position(), Vector3(0));
    // Starts at the first point, since a default box would also take in the world origin.
    Bounds b(world.front(), Vector3(0));
    for (const Vector3& p : world)
        b.Encapsulate(p);
    // Half the larger width pads every axis because the ribbon turns toward the viewer: widths 0.1
    // and 0.4 add 0.2 on each side.
    const float w = std::max(startWidth_, endWidth_) * 0.5f;
    b.extents += Vector3(w);
    return b;
}

void LineRenderer::OnRegister(RenderSystem& system) {
    system.AddLine(*this);
}

void LineRenderer::OnUnregister(RenderSystem& system) {
    system.RemoveLine(*this);
}

}  // namespace engine
