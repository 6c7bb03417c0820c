// The tween of one value read and written through a getter and a setter: floats, 2D and 3D
// vectors and colours move in a straight line, rotations along the shortest arc.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T>
class ValueTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    // Works out the end value from the start value when the tween starts (for ends that depend
    // on the state of the world at that moment, such as a look-at rotation).
    using EndResolver = std::function<T(T start)>;

    // `getter` may be empty when a From value is set; `durationOrSpeed` in seconds, or in units
    // per second once SetSpeedBased is on.
    ValueTween(Getter getter, Setter setter, T endValue, float durationOrSpeed);

    void ResolveEndAtStart(EndResolver resolver) { resolveEnd_ = std::move(resolver); }

    // Meaningful once the tween has started.
    T startValue() const { return start_; }
    T endValue() const { return end_; }

  protected:
    void Startup() override;
    std::optional<float> Distance() const override;
    void Apply(float progress, int loop) override;
    bool AcceptFrom(const TweenValue& value) override;

  private:
    Getter getter_;
    Setter setter_;
    EndResolver resolveEnd_;
    T endArgument_;
    T from_{};
    bool hasFrom_ = false;
    T start_{};
    T end_{};
    T change_{};
};

extern template class ValueTween<float>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Color>;
extern template class ValueTween<Quaternion>;

}  // namespace engine
