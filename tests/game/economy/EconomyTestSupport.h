// Shared pieces of the economy tests: a running engine with empty data tables and a fresh store,
// the money asset, labels to display on, and a trace that records, in order, every notification
// of the wallet together with what the store held at that moment.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CallbackSet.h"
#include "game/core/DataTables.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyKeys.h"
#include "tests/support/EngineTest.h"

namespace economy_test {

// The stored balance, or "none".
inline std::string StoredBalance() {
    if (!engine::PlayerPrefs::HasKey(game::kMoneyBalanceKey)) return "none";
    return std::to_string(engine::PlayerPrefs::GetInt(game::kMoneyBalanceKey));
}

class EconomyTest : public testing_support::EngineTest {
  protected:
    EconomyTest() {
        game::ResetDataTablesForTests();
        moneyData = game::CreateAsset<game::MoneyData>("MoneyData");
    }
    ~EconomyTest() override { game::ResetDataTablesForTests(); }

    // A label on its own interface object.
    static engine::Text* CreateLabel(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        engine::RectTransform::Require(*object);
        return object->AddComponent<engine::Text>();
    }

    std::shared_ptr<game::MoneyData> moneyData;
};

// Lines like "added 5 | balance 105 stored 105 shown 105", in the order the notifications came.
class Trace {
  public:
    explicit Trace(const game::MoneyData& money) : money_(&money) {}

    void Write(const std::string& event) {
        lines.push_back(event + " | balance " + std::to_string(money_->Value()) + " stored " +
                        StoredBalance() + " shown " + Number(money_->VisualValue()));
    }

    // A listener that writes `event` followed by the amount it is given.
    engine::Delegate<void(float)> Amount(const std::string& event) {
        return engine::Delegate<void(float)>(
            NextIdentity(), [this, event](float amount) { Write(event + " " + Number(amount)); });
    }
    engine::Delegate<void(int)> IntAmount(const std::string& event) {
        return engine::Delegate<void(int)>(
            NextIdentity(), [this, event](int amount) { Write(event + " " + std::to_string(amount)); });
    }

    static std::string Number(float value) {
        const auto whole = static_cast<long long>(value);
        return static_cast<float>(whole) == value ? std::to_string(whole) : std::to_string(value);
    }

    std::vector<std::string> lines;

  private:
    const void* NextIdentity() { return &identities_[next_++ % kIdentities]; }

    static constexpr int kIdentities = 16;
    const game::MoneyData* money_;
    char identities_[kIdentities] = {};
    int next_ = 0;
};

}  // namespace economy_test
