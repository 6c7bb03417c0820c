// A component holding a list of data assets that it initialises when asked, in list order. An
// entry that cannot be initialised is logged and skipped, and taken out of the list when the list
// is checked (what the editor does whenever the list is edited).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "game/persistence/IInitializable.h"

namespace game {

class InitializableScriptableObjectReference : public engine::Component {
  public:
    // One listed asset: its name for messages, the asset itself (kept alive by the list), and its
    // initialisable side, or null when it has none.
    struct Reference {
        std::string name;
        std::shared_ptr<void> asset;
        IInitializable* initializable = nullptr;

        explicit operator bool() const { return asset != nullptr; }
    };
    // The entry for `asset`, named `name`; an empty asset gives an empty entry.
    template <class Asset>
    static Reference Of(std::shared_ptr<Asset> asset, std::string name) {
        Reference entry;
        entry.name = std::move(name);
        if constexpr (std::is_base_of_v<IInitializable, Asset>) {
            entry.initializable = asset.get();
        } else if constexpr (std::is_polymorphic_v<Asset>) {
            entry.initializable = dynamic_cast<IInitializable*>(asset.get());
        }
        entry.asset = std::move(asset);
        return entry;
    }

    std::vector<Reference> references;

    // Init() on each initialisable entry in order; empty entries are skipped, and each other one
    // logs "[ERROR] Scriptable object <name> does not implement interface IInitializable".
    virtual void Init();
    // Takes every non-empty entry that is not initialisable out of the list, logging each as Init
    // does.
    void OnValidate();

  private:
    static void LogNotInitializable(const Reference& entry);
};

}  // namespace game
