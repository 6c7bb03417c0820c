// Shared pieces of the level-end tests: a running engine with empty data tables and a fresh
// store, the money asset with its wallet, a main camera, and a money counter whose icon coins
// and bills fly to, showing the money's shown amount.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "tests/support/EngineTest.h"

namespace level_end_test {

class LevelEndTest : public testing_support::EngineTest {
  protected:
    LevelEndTest() {
        game::ResetDataTablesForTests();
        money = game::CreateAsset<game::MoneyData>("MoneyData");
        engine::Engine::BuildScope scene;
        wallet = engine::GameObject::Create("Wallet")->AddComponent<game::MoneyManager>();
        wallet->moneyData = money;
    }
    ~LevelEndTest() override { game::ResetDataTablesForTests(); }

    // A main camera at the origin looking along +Z.
    engine::Camera* CreateCamera() {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->setTag("MainCamera");
        return object->AddComponent<engine::Camera>();
    }

    // The principal money counter, its icon placed at `iconPosition` (pixels on the screen).
    engine::RectTransform* CreateCounter(engine::Vector3 iconPosition) {
        engine::Engine::BuildScope scene;
        engine::GameObject* iconObject = engine::GameObject::Create("Icon");
        engine::RectTransform* icon = engine::RectTransform::Require(*iconObject);
        iconObject->transform()->setPosition(iconPosition);
        engine::GameObject* counterObject = engine::GameObject::Create("MoneyCounter");
        engine::GameObject* labelObject = engine::GameObject::Create("Label", counterObject->transform());
        engine::RectTransform::Require(*labelObject);
        auto* counter = counterObject->AddComponent<game::ItemUISetter>();
        counter->valueText = labelObject->AddComponent<engine::Text>();
        counter->itemData = money;
        counter->iconRect = icon;
        return icon;
    }

    std::shared_ptr<game::MoneyData> money;
    game::MoneyManager* wallet = nullptr;
};

}  // namespace level_end_test
