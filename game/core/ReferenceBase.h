// The base of every value asset and event asset: a named piece of game data whose values and
// listeners live in the process-wide data tables under its key.
//
// Assets are made by the game's data loading (asset files, scene builders): construct one with
// its name, set its editor fields, then call OnEnable(), which runs its load steps. CreateAsset
// does the construction and the load in one go for assets whose editor fields stay at their
// defaults. Assets are not copyable: an asset's identity is its key when UseNameAsKey is off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/core/DataKey.h"

namespace game {

class ReferenceBase {
  public:
    explicit ReferenceBase(std::string name = {});
    virtual ~ReferenceBase() = default;
    ReferenceBase(const ReferenceBase&) = delete;
    ReferenceBase& operator=(const ReferenceBase&) = delete;

    // The asset's name.
    const std::string& name() const { return name_; }
    void setName(std::string name);
    // Unique among every asset the process ever creates; backs the key when UseNameAsKey is off.
    std::uint64_t assetId() const { return assetId_; }

    // The name when UseNameAsKey is set, else this asset alone. Both keys are built once: every
    // read and write of the value goes through here.
    virtual const DataKey& Key() const;
    // Always the name.
    virtual std::string KeyName() const;

    // Run by the loader each time the asset is loaded, before components read it.
    virtual void OnEnable() {}

    // When set (the default), every asset of the same name is one value with one listener set.
    bool UseNameAsKey = true;

  protected:
    const DataKey& NamedKey() const { return namedKey_; }

  private:
    std::string name_;
    std::uint64_t assetId_;
    DataKey namedKey_;
    DataKey assetKey_;
};

// A loaded asset of type Asset named `name`.
template <class Asset>
std::shared_ptr<Asset> CreateAsset(std::string name) {
    auto asset = std::make_shared<Asset>(std::move(name));
    asset->OnEnable();
    return asset;
}

}  // namespace game
