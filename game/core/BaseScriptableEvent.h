// The base of event assets: an asset that listeners subscribe to and that code raises. Event
// assets are always keyed by their name, whatever UseNameAsKey says, so every event asset of one
// name reaches the same listeners.
#pragma once

#include <any>

#include "game/core/CallbackSet.h"
#include "game/core/EventAccessor.h"
#include "game/core/ReferenceBase.h"

namespace game {

class BaseScriptableEvent : public ReferenceBase {
  public:
    using RawCallback = EventAccessor<const std::any&>::Callback;

    using ReferenceBase::ReferenceBase;

    // The name, always.
    const DataKey& Key() const override;

    // Untyped listeners of this asset, for events that carry a value. Parameterless events never
    // raise it, and the game does not use it.
    EventAccessor<const std::any&> OnRawInvoked();

  protected:
    // For events that carry a value: calls the untyped listeners with it.
    void InvokeRaw(const std::any& value) const { rawListeners_.Invoke(value); }

  private:
    CallbackSet<const std::any&> rawListeners_;
};

}  // namespace game
