// The key under which the process-wide data tables store a value, its listeners and its
// preprocessors: either a name (shared by every asset and accessor using it) or one asset's own
// identity (private to that asset).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace game {

class DataKey {
  public:
    // The empty name.
    DataKey() = default;

    static DataKey Named(std::string name) { return DataKey(std::move(name), 0); }
    // `assetId` is an id that no other asset of the process ever gets (see ReferenceBase), so a
    // destroyed asset's entries can never be picked up by a later one at the same address.
    // Ids start at 1; 0 marks a named key.
    static DataKey ForAsset(std::uint64_t assetId) { return DataKey({}, assetId); }

    bool isNamed() const { return assetId_ == 0; }
    // The name of a named key; empty for an asset key.
    const std::string& name() const { return name_; }
    // For messages: the name, or "asset #id".
    std::string ToString() const;

    friend bool operator==(const DataKey& a, const DataKey& b) {
        return a.hash_ == b.hash_ && a.assetId_ == b.assetId_ && a.name_ == b.name_;
    }

    // Computed once: every write looks its key up in several tables.
    std::size_t Hash() const { return hash_; }

  private:
    DataKey(std::string name, std::uint64_t assetId)
        : name_(std::move(name)),
          assetId_(assetId),
          hash_(assetId == 0 ? std::hash<std::string>{}(name_)
                             : std::hash<std::uint64_t>{}(assetId) ^ 0x9e3779b97f4a7c15ull) {}

    std::string name_;
    std::uint64_t assetId_ = 0;
    std::size_t hash_ = std::hash<std::string>{}(std::string());
};

}  // namespace game

template <>
struct std::hash<game::DataKey> {
    std::size_t operator()(const game::DataKey& key) const noexcept { return key.Hash(); }
};
