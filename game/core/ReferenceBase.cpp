/*
 * Gives each asset a process-unique number and prepares both keys, so Key() merely picks one.
 */
#include "game/core/ReferenceBase.h"

namespace game {

namespace {
std::uint64_t NextAssetId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

ReferenceBase::ReferenceBase(std::string name)
    : name_(std::move(name)),
      assetId_(NextAssetId()),
      namedKey_(DataKey::Named(name_)),
      assetKey_(DataKey::ForAsset(assetId_)) {}

// Entries already stored under the old name stay there; a name-keyed asset then reads the new
// name's.
void ReferenceBase::setName(std::string name) {
    name_ = std::move(name);
    namedKey_ = DataKey::Named(name_);
}

const DataKey& ReferenceBase::Key() const {
    return UseNameAsKey ? namedKey_ : assetKey_;
}

std::string ReferenceBase::KeyName() const {
    return name_;
}

}  // namespace game
