#include "game/economy/Billet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Pool.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/economy/Player.h"

namespace game {

namespace {
// Where a banknote lands and aims: one unit above the avatar's origin.
constexpr engine::Vector3 kAboveOrigin{0, 1, 0};

// The spin of a banknote slows from s0 to half of it as `k` goes from 0 to 1.
engine::Vector3 SlowedSpin(engine::Vector3 s0, float k) {
    return s0 + (0.5f * s0 - s0) * k;
}
}  // namespace

void Billet::OnDisable() {
    StopFlight();
}

void Billet::StopFlight() {
    StopCoroutine(flight_);
    flight_ = {};
    engine::Tweens::Kill(transform());
}

void Billet::GrowIn() {
    transform()->setLocalScale({0, 0, 0});
    engine::DOScale(*transform(), 1.0f, kScaleSeconds);
}

void Billet::PayToPlayerAnimation(Player& player, float explosionDuration, float goToDuration, int amount) {
    StopFlight();
    // The money is in the balance from this moment; only the counter waits for the landing.
    player.BilletSentToMe(amount);
    GrowIn();
    flight_ = StartCoroutine(
        FlyToPlayer(engine::WeakRef<Player>(&player), explosionDuration, goToDuration, amount));
}

engine::Routine Billet::FlyToPlayer(engine::WeakRef<Player> player, float explosionDuration,
                                    float goToDuration, int amount) {
    engine::Transform* self = transform();
    const float d = engine::Random::Range(explosionDuration, explosionDuration + 0.7f);
    const float u1 = engine::Random::value();
    const float u2 = engine::Random::value();
    const float u3 = engine::Random::value();
    const float h = engine::Random::Range(parabolaHeight - 0.2f, parabolaHeight + 0.2f);

    // The burst: up by 0.5 h to 1.5 h, sideways by up to 0.5 h either way.
    const engine::Vector3 burst{(2 * u1 - 1) * 0.5f * h, (u2 + 0.5f) * h, (2 * u3 - 1) * 0.5f * h};
    engine::TweenHandle burstTween =
        engine::DOMove(*self, burst, d).SetRelative().SetEase(engine::Ease::OutQuart);

    // Degrees per frame about the banknote's own axes.
    const engine::Vector3 s0 = engine::Random::insideUnitSphere() * 10.0f;
    engine::Vector3 s = s0;
    float t = 0;
    while (t < d) {
        t += engine::Time::deltaTime();
        self->Rotate(s, engine::Space::Self);
        s = SlowedSpin(s0, std::clamp(t / d, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }

    // The burst is over: its tween may still owe a last step, which would pull the banknote back
    // from the homing path for a frame, so it ends where the banknote is now.
    burstTween.Kill();
    const engine::Vector3 p0 = self->position();
    engine::Vector3 target = p0;
    t = 0;
    while (t < goToDuration) {
        t += engine::Time::deltaTime();
        const float a = std::clamp(std::pow(t / goToDuration, 4.0f), 0.0f, 1.0f);
        // Re-read every frame so the banknote follows an avatar on the move; an avatar gone
        // mid-flight leaves its last position as the landing point.
        if (Player* p = player.get()) target = p->transform()->position() + kAboveOrigin;
        self->setPosition(p0 + (target - p0) * a);
        self->Rotate(s, engine::Space::Self);
        s = SlowedSpin(s0, a);
        co_await engine::NextFrame{};
    }

    engine::DOScale(*self, 0.0f, kScaleSeconds).OnComplete([this] { ReturnToPool(); });
    if (Player* p = player.get()) p->ReceiveBillet(amount);
}

Billet& Billet::Pay(engine::Vector3 target, float duration, int amount) {
    StopFlight();
    value = amount;
    GrowIn();
    flight_ = StartCoroutine(FlyTo(target, duration));
    return *this;
}

engine::Routine Billet::FlyTo(engine::Vector3 target, float duration) {
    engine::Transform* self = transform();
    const engine::Vector3 p0 = self->position();
    const engine::Vector3 s0 = engine::Random::insideUnitSphere() * 20.0f;
    engine::Vector3 s = s0;
    const float side = engine::Random::Range(-parabolaHeight / 3.0f, parabolaHeight / 3.0f);
    const float T = duration - kScaleSeconds;
    const engine::Vector3 toTarget = target - p0;
    const float distance = std::sqrt(engine::math::SqrMagnitude(toTarget));
    const engine::Vector3 dir =
        distance < engine::math::kEpsilon ? engine::Vector3{0, 0, 0} : toTarget / distance;
    // The sideways swing, across the line of flight.
    const engine::Vector3 across = glm::cross(dir, engine::math::kUp);
    float t = 0;
    while (t < T) {
        t += engine::Time::deltaTime() * 1.35f;
        const float k = std::clamp(t / T, 0.0f, 1.0f);
        const float c = parabola.Evaluate(t / T);
        self->setPosition(p0 + toTarget * k + engine::math::kUp * (c * parabolaHeight) + across * (c * side));
        self->Rotate(s, engine::Space::Self);
        s = SlowedSpin(s0, k);
        co_await engine::NextFrame{};
    }

    engine::DOScale(*self, 0.0f, kScaleSeconds);
    // Taken out first, so a listener that starts another flight can set its own.
    std::function<void()> complete = std::exchange(OnPayComplete, nullptr);
    if (complete) complete();
}

void Billet::ReturnToPool() {
    engine::GameObject* self = gameObject();
    engine::ObjectPool* pool = billetsPoolRef ? billetsPoolRef->pool.get() : nullptr;
    if (pool != nullptr && pool->Owns(self)) {
        pool->Despawn(self);
        return;
    }
    engine::Log::Error(
        "[ERROR] Billet on " + name() +
        ": its pool reference names no pool that holds it; it goes back to the pool that made it");
    engine::Pool::Despawn(self);
}

}  // namespace game
