// A small particle effect: particles born from a cone or a sphere at a rate and in bursts, flying
// with a start speed, pulled by gravity, living for a while and drawn as camera-facing quads. It
// simulates in scaled time during the render phase (before drawing), and draws every particle of
// one system in a single instanced draw. Random draws come from engine::Random, so a seed makes
// an effect repeat exactly.
//
// State: Play starts a cycle and emits; Stop(StopEmitting) stops emitting and lets the live
// particles finish (isPlaying stays true until the last one dies); Stop(StopEmittingAndClear) and
// disabling the object end everything at once. Emit(n) adds particles whatever the state.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemShapeType { Cone, Sphere };

// A value drawn uniformly between two bounds at each particle's birth (equal bounds: constant).
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange(float value = 0) : min(value), max(value) {}  // NOLINT: a plain number is a range
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Draw() const;
};

class ParticleSystem final : public Renderer {
  public:
    struct MainModule {
        float duration = 5;  // seconds of one emission cycle, > 0
        bool loop = true;
        ParticleRange startLifetime{5};  // seconds
        ParticleRange startSpeed{5};     // world units per second
        ParticleRange startSize{1};      // world units across
        Color startColor = Color::White();
        float gravityModifier = 0;  // times 9.81 units per second squared, downward
        int maxParticles = 1000;
        bool playOnAwake = true;  // play each time the object becomes active
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 1;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };
    // Cone: from a disc of `radius` in the local XY plane, spreading up to `angle` degrees from
    // the local +Z axis. Sphere: from inside a ball of `radius`, straight outward.
    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;
        float radius = 1;
    };
    // Multiplies the start colour and size over a particle's life, from `start` at birth to `end`
    // at death.
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::White();
        Color end{1, 1, 1, 0};
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1;
        float end = 0;
    };

    struct Particle {
        Vector3 position;  // local or world, as the simulation space says
        Vector3 velocity;
        float startSize = 1;
        Color startColor;
        float age = 0;  // seconds
        float lifetime = 1;
    };

    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;

    // Null draws soft round dots.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    bool additive() const { return additive_; }
    void setAdditive(bool additive) { additive_ = additive; }

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the live particles; the state stays.
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Moves the effect on by `seconds`: ages and moves the particles, then emits.
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const;
    const std::vector<Particle>& particles() const { return particles_; }

    // Each live particle's world position, size and colour now.
    void GetDrawInstances(std::vector<ParticleInstance>& out) const;
    Bounds bounds() const override;

  private:
    void OnRegister(RenderSystem& system) override;
    void OnUnregister(RenderSystem& system) override;
    void EmitBursts(double from, double to);

    std::vector<Particle> particles_;
    std::shared_ptr<Texture2D> texture_;
    bool additive_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    double time_ = 0;  // since Play, not wrapped
    float emitCarry_ = 0;
};

}  // namespace engine
