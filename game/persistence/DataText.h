// A label bound to an observable value: it shows the value through a format text ("{0}" stands
// for the value) and, when animated, counts to each new value instead of jumping. It follows
// either a value asset (mode Bank) or a key accessor (mode Accessor). IntDataText is its form for
// 32-bit integers.
//
// Lifecycle: at creation (Awake) it takes the label on its own object when none is set (the
// label's text then becomes the format) and starts following what its fields name; a change
// before its first frame (Start) is shown at once, later ones count when `animate` is on. A
// change during a count stops the count where it stands and counts on from the number shown.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"

namespace game {

enum class DataMode { Bank = 0, Accessor = 1 };

template <class Asset, class Accessor, class V>
class DataText : public engine::Component {
  public:
    using Listener = engine::Delegate<void(V)>;

    // Scene data.
    DataMode mode = DataMode::Bank;
    std::shared_ptr<Asset> data;
    std::shared_ptr<Accessor> accessor;
    engine::WeakRef<engine::Text> Text;
    std::string Format = "{0}";
    bool animate = false;
    // Seconds of scaled game time for one count.
    float animateDuration = 0.5f;

    // The value last shown.
    V CurrentValue{};
    // The count in progress.
    engine::TweenHandle Tw;
    bool HasStarted = false;

    // Follows `asset` (none: follows nothing and leaves the label as it is) and shows its value.
    void SetData(std::shared_ptr<Asset> asset) {
        Tw.Kill(false);
        StopListenValue();
        mode = DataMode::Bank;
        data = std::move(asset);
        accessor.reset();
        if (!data) {
            CurrentValue = V{};
            return;
        }
        data->OnValueChange() += listener();
        UpdateText(data->Value());
    }
    // Follows `key`'s accessor likewise.
    void SetAccessor(std::shared_ptr<Accessor> key) {
        Tw.Kill(false);
        StopListenValue();
        mode = DataMode::Accessor;
        accessor = std::move(key);
        data.reset();
        if (!accessor) {
            CurrentValue = V{};
            return;
        }
        accessor->OnValueChange() += listener();
        V value{};
        accessor->TryGetValue(value);
        UpdateText(value);
    }
    bool IsBank() const { return mode == DataMode::Bank; }
    bool IsAccessor() const { return mode == DataMode::Accessor; }

    virtual void StopListenValue() {
        if (data) data->OnValueChange() -= listener();
        if (accessor) accessor->OnValueChange() -= listener();
    }

    void Awake() override {
        if (!Text) {
            Text = GetComponent<engine::Text>();
            if (engine::Text* label = Text.get()) Format = label->text();
        }
        if (mode == DataMode::Bank && data)
            SetData(data);
        else if (mode == DataMode::Accessor && accessor && !accessor->dataKey.empty())
            SetAccessor(accessor);
    }
    void Start() override { HasStarted = true; }
    void OnDestroy() override {
        Tw.Kill(false);
        StopListenValue();
    }

    virtual void OnValueChanged(V value) {
        Tw.Kill(false);
        if (!HasStarted || !animate) {
            UpdateText(value);
            return;
        }
        Tw = CreateAnimateTween(ShownValue(), value, animateDuration);
    }

    // Shows `value`: the current value is updated, then the label rewritten from the format.
    virtual void UpdateText(V value) {
        UpdateCurrentValue(value);
        if (engine::Text* label = Text.get()) label->setText(FormatText(Format, CurrentValue));
    }

  protected:
    // The count from `start` to `end` over `duration` seconds, showing each step.
    virtual engine::TweenHandle CreateAnimateTween(V start, V end, float duration) = 0;
    virtual void UpdateCurrentValue(V value) { CurrentValue = value; }
    // The value, as the change notification gives it, that CurrentValue stands for.
    virtual V ShownValue() const { return CurrentValue; }

    // `format` with every "{0}" replaced by `value`'s text.
    static std::string FormatText(const std::string& format, V value) {
        const std::string number = std::to_string(value);
        std::string out;
        out.reserve(format.size() + number.size());
        std::size_t from = 0;
        for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
            out.append(format, from, at - from);
            out += number;
            from = at + 3;
        }
        out.append(format, from, std::string::npos);
        return out;
    }

  private:
    Listener listener() { return Listener(this, &DataText::OnValueChanged); }
};

}  // namespace game
