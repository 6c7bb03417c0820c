/*
 * Advances a particle effect on the CPU and turns its live particles into world-space instances to
 * draw. Each Simulate step handles the particles already alive before it emits over the time the
 * step covers, so newborns start at age 0 and first move in the next step. Stop ends emission, and
 * playing_ falls once no particle is left. time_ runs on across cycles, and the burst and time
 * code divide it by the duration.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

float ParticleRange::Draw() const {
    // Equal bounds take no number from the random sequence, so turning a constant into a range
    // shifts the later draws of a seeded effect.
    return min == max ? min : Random::Range(min, max);
}

ParticleSystem::~ParticleSystem() {
    LeaveRenderSystem();
}

void ParticleSystem::Play() {
    // Calling this while already emitting does not restart the cycle. After a Stop it starts again
    // from 0 and keeps the particles still alive.
    if (playing_ && emitting_) return;
    time_ = 0;
    emitCarry_ = 0;
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || particles_.empty()) {
        particles_.clear();
        playing_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    // Requests beyond the cap are dropped, not saved: with 990 alive of 1000, Emit(25) adds 10.
    // The outer max covers a cap lowered below the live count.
    const int room = std::max(0, main.maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform* t = transform();
    for (int i = 0; i < count; ++i) {
        Vector3 position;
        Vector3 direction;
        if (shape.shapeType == ParticleSystemShapeType::Sphere) {
            position = Random::insideUnitSphere() * shape.radius;
            direction = math::Normalized(position);
            // A point exactly at the centre has no outward direction, so a random one is used.
            if (direction == Vector3(0)) direction = Random::onUnitSphere();
        } else {
            const Vector2 disc = Random::insideUnitCircle();
            position = Vector3(disc * shape.radius, 0);
            // Particles from the rim lean out the most, as from the mouth of a nozzle.
            const float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * math::kDeg2Rad);
            // The disc point has length 0 to 1, so at 45 degrees the centre flies straight along
            // +Z and the rim leans out by 45. The clamp to 89 keeps the tangent finite.
            direction = math::Normalized(Vector3(disc * spread, 1));
        }
        Particle p;
        p.velocity = direction * main.startSpeed.Draw();
        p.position = position;
        if (world) {
            p.position = t->TransformPoint(position);
            p.velocity = t->TransformDirection(p.velocity);
        }
        p.startSize = main.startSize.Draw();
        p.startColor = main.startColor;
        // The floor keeps the division by lifetime in GetDrawInstances away from zero.
        p.lifetime = std::max(0.001f, main.startLifetime.Draw());
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitBursts(double from, double to) {
    if (emission.bursts.empty()) return;
    const double d = std::max(0.001f, main.duration);
    const int64_t first = static_cast<int64_t>(std::floor(from / d));
    // A step may span several cycles when looping; otherwise only cycle 0 has bursts.
    const int64_t last = main.loop ? static_cast<int64_t>(std::floor(to / d)) : 0;
    for (int64_t cycle = first; cycle <= last; ++cycle) {
        for (const Burst& burst : emission.bursts) {
            if (burst.time < 0 || burst.time >= d) continue;
            const double at = static_cast<double>(cycle) * d + burst.time;
            // The half-open interval fires a burst on a step boundary once, in the later step.
            // With a duration of 5 and a burst at 1, the step from 5.9 to 6.1 checks cycle 1 and
            // fires at 6.
            if (at >= from && at < to) Emit(burst.count);
        }
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0)) return;
    Vector3 gravity(0, -kGravity * main.gravityModifier, 0);
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
        // Local particles store local velocities, so world-down gravity is turned into the
        // object's frame first.
        gravity = transform()->InverseTransformDirection(gravity);
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still handled
            // in this step. Particle order is not kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        ++i;
    }

    if (playing_ && emitting_) {
        const double from = time_;
        double to = time_ + seconds;
        const double d = std::max(0.001f, main.duration);
        // A one-shot effect emits only up to its end: with a duration of 5, a 0.3 step from 4.9
        // emits for 0.1 seconds.
        if (!main.loop) to = std::min(to, d);
        if (emission.enabled) {
            emitCarry_ += static_cast<float>(to - from) * std::max(0.0f, emission.rateOverTime);
            // The fraction is carried over so low rates survive short steps: at 10 per second and
            // 0.016 a step, the seventh step reaches 1.12, emits one and keeps 0.12.
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            EmitBursts(from, to);
        }
        time_ = to;
        if (!main.loop && time_ >= d) emitting_ = false;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::time() const {
    const double d = std::max(0.001f, main.duration);
    return static_cast<float>(main.loop ? std::fmod(time_, d) : std::min(time_, d));
}

void ParticleSystem::GetDrawInstances(std::vector<ParticleInstance>& out) const {
    out.clear();
    out.reserve(particles_.size());
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 m = local ? transform()->localToWorldMatrix() : Matrix4x4(1.0f);
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        ParticleInstance inst;
        inst.position = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
        inst.size = p.startSize;
        inst.color = p.startColor;
        if (sizeOverLifetime.enabled)
            inst.size *= math::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, t);
        if (colorOverLifetime.enabled) {
            const Color k = math::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
            inst.color = {inst.color.r * k.r, inst.color.g * k.g, inst.color.b * k.b, inst.color.a * k.a};
        }
        out.push_back(inst);
    }
}

Bounds ParticleSystem::bounds() const {
    std::vector<ParticleInstance> instances;
    GetDrawInstances(instances);
    // Starting from the object's position gives a valid zero-size box when nothing is alive.
    Bounds b(transform()->position(), Vector3(0));
    for (const ParticleInstance& p : instances) {
        b.Encapsulate(p.position - Vector3(p.size * 0.5f));
        b.Encapsulate(p.position + Vector3(p.size * 0.5f));
    }
    return b;
}

void ParticleSystem::OnRegister(RenderSystem& system) {
    system.AddParticleSystem(*this);
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnUnregister(RenderSystem& system) {
    // Clearing playing_ and emitting_ here lets Play start afresh at the next registration instead
    // of returning early.
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    system.RemoveParticleSystem(*this);
}

}  // namespace engine
