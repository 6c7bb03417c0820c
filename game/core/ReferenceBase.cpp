#include "game/core/ReferenceBase.h"

namespace game {

namespace {
std::uint64_t NextAssetId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

ReferenceBase::ReferenceBase(std::string name) : name_(std::move(name)), assetId_(NextAssetId()) {}

DataKey ReferenceBase::Key() const {
    return UseNameAsKey ? DataKey::Named(name_) : DataKey::ForAsset(assetId_);
}

std::string ReferenceBase::KeyName() const {
    return name_;
}

}  // namespace game
