/*
 * Each change computes a whole new vector and passes it to SetValue, so one call makes one write.
 */
#include "game/core/Vector3ScriptableData.h"

#include "engine/scene/Transform.h"

namespace game {

void Vector3ScriptableData::Set(const engine::Transform& transform) {
    SetValue(transform.position());
}

void Vector3ScriptableData::Add(engine::Vector3 v) {
    SetValue(Value() + v);
}

void Vector3ScriptableData::Multiply(engine::Vector3 v) {
    SetValue(Value() * v);
}

}  // namespace game
