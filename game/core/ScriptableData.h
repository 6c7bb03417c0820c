// Observable values: an asset that holds one value of type T and tells its listeners when the
// value changes. The value itself lives in the process-wide tables under the asset's key, so all
// assets and accessors of one key read, write and listen to the same value.
//
// ScriptableData<> is the untyped base (generic code keeps lists of it); ScriptableData<T> is
// the typed value, the base of IntScriptableData, FloatScriptableData and the game's own value
// assets (ItemData, MoneyData).
//
// Loading (OnEnable, run by the asset loader each time the asset is loaded):
//   1. the asset's relay is subscribed to its key: every typed change is mirrored, boxed, into
//      the untyped table, which is what reaches OnRawValueChange listeners;
//   2. Load(): LoadPreprocessors() puts the asset's preprocessors at the end of the key's list
//      (taking out earlier copies first, so loading twice does not apply them twice); then, if
//      the asset has an Initialisation, its initial value is written by the write rule.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/DataProvider.h"
#include "game/core/EventAccessor.h"
#include "game/core/EventProvider.h"
#include "game/core/Preprocessors.h"
#include "game/core/RawDataProvider.h"
#include "game/core/ReferenceBase.h"
#include "game/core/ValueText.h"

namespace game {

template <class T = void>
class ScriptableData;

template <>
class ScriptableData<void> : public ReferenceBase {
  public:
    using RawCallback = EventAccessor<const std::any&>::Callback;

    using ReferenceBase::ReferenceBase;

    // Listeners of the boxed value; they are called only through a loaded asset's relay.
    EventAccessor<const std::any&> OnRawValueChange();

    // The current value's text, or none (an empty reference).
    virtual std::optional<std::string> ToString() const = 0;
    virtual void Load() = 0;
    virtual void LoadPreprocessors() = 0;
    // The current value, boxed.
    virtual std::any RawValue() const = 0;
    // T.
    virtual const std::type_info& GetValueType() const = 0;

    // An editor note.
    std::string Description;
    // Editor use only.
    bool AllowChangesInDrawer = true;
};

template <class T>
class ScriptableData : public ScriptableData<void> {
  public:
    using ValueType = T;
    using Callback = typename EventAccessor<T>::Callback;
    using PreprocessorPointer = std::shared_ptr<DataPreprocessor<T>>;

    using ScriptableData<void>::ScriptableData;

    std::optional<std::string> ToString() const override {
        if constexpr (requires(const T& v) { ValueText(v); }) {
            return ValueText(Value());
        } else {
            return std::nullopt;
        }
    }

    void Load() override {
        LoadPreprocessors();
        if (auto initialisation = Initialisation()) SetValue(initialisation->GetInitialValue());
    }

    void LoadPreprocessors() override {
        const DataKey key = Key();
        const std::vector<PreprocessorPointer> list = Preprocessors();
        for (const auto& preprocessor : list)
            game::Preprocessors<T>::Remove(key, preprocessor);
        for (const auto& preprocessor : list)
            game::Preprocessors<T>::Append(key, preprocessor);
    }

    std::any RawValue() const override { return std::any(Value()); }
    const std::type_info& GetValueType() const override { return typeid(T); }

    // The key's entry; the zero value of T (0, 0.0, no reference) for a key never written.
    virtual T Value() const { return DataProvider<T>::Value(Key()); }
    // The write rule (see DataProvider): preprocessed, ignored when equal, else stored and
    // notified to every listener before this returns.
    virtual void SetValue(T value) { DataProvider<T>::Write(Key(), std::move(value)); }

    // Listeners of the new value. Subscribing does not call the listener with the current value.
    EventAccessor<T> OnValueChange() {
        return EventAccessor<T>(
            this,
            [](void* self, const Callback& c) { static_cast<ScriptableData*>(self)->AddOnValueChange(c); },
            [](void* self, const Callback& c) {
                static_cast<ScriptableData*>(self)->RemoveOnValueChange(c);
            });
    }
    virtual void AddOnValueChange(const Callback& callback) { EventProvider<T>::Subscribe(Key(), callback); }
    virtual void RemoveOnValueChange(const Callback& callback) {
        EventProvider<T>::Unsubscribe(Key(), callback);
    }

    // True and the entry when the key has one; false and the zero value otherwise.
    virtual bool TryGetValue(T& value) const { return DataProvider<T>::TryGetValue(Key(), value); }

    // The preprocessors this asset brings to its key, in order. None by default.
    virtual std::vector<PreprocessorPointer> Preprocessors() const { return {}; }
    // Where the first value comes from, or none (the default): then loading writes nothing.
    virtual std::shared_ptr<DataInitialisation<T>> Initialisation() const { return nullptr; }

    // The load handler; see the top of this file.
    void OnEnable() override {
        const DataKey key = Key();
        // The relay captures only the key, so it stays harmless if the asset goes away before
        // the (never cleared) listener table; the asset is its identity, so reloading does not
        // add a second one.
        EventProvider<T>::Subscribe(key,
                                    Callback(this, [key](T value) { RawDataProvider::Write(key, value); }));
        Load();
    }
};

}  // namespace game
