// The inventory's label: the stone count, a slash and the capacity ("12/20"). The inventory
// refreshes it after each change rather than through the value's change event.
#pragma once

#include <memory>
#include <string>

#include "engine/core/WeakRef.h"
#include "game/core/IntScriptableData.h"
#include "game/core/Singleton.h"

namespace engine {
class Text;
}

namespace game {

class InventoryUISetter : public Singleton<InventoryUISetter> {
  public:
    // The label becomes the count in decimal, "/", and the capacity upgrade's value in its plain
    // text ("20" for 20, "20.9" for 20.9: the text shows the value, not the truncated capacity).
    void UpdateUI();

    // The text UpdateUI writes, for `count` and a capacity value of `capacity`.
    static std::string LabelText(int count, float capacity);

    // Scene data.
    engine::WeakRef<engine::Text> inventoryCountText;
    std::shared_ptr<IntScriptableData> stoneIntScriptableData;

  private:
    // The inventory refreshes the label after every stone; a scene without a label is reported
    // once, not at every stone.
    bool reportedMissingData_ = false;
};

}  // namespace game
