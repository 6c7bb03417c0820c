// The cost of one sale of a stored stone count, as the level holds it: the inventory with its
// label, the wallet with its money counter, and the frame after the sale that clears what the sale
// left behind. The count ranges from a full inventory to an absurd stored one; the time and the
// memory must stay flat however large it is. "peak_rss_growth_kb" is how far the process's peak
// resident memory rose while the benchmark ran.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/Inventory.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/MoneyManager.h"

namespace {

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class DataFolder {
  public:
    DataFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("qs-bench-sell-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

engine::Text* Label(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    engine::RectTransform::Require(*object);
    return object->AddComponent<engine::Text>();
}

void BM_SellStoredStone(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const DataFolder folder;
    engine::Time::UseManualClock();
    engine::Application::SetPersistentDataPath(folder.path());
    game::ResetDataTablesForTests();
    engine::Engine engine;
    auto money = game::CreateAsset<game::MoneyData>("MoneyData");
    auto stones = game::CreateAsset<game::IntScriptableData>("StoneInventory");
    auto capacity = game::CreateAsset<game::FloatScriptableData>("CapacityUpgrade");
    capacity->SetValue(20);
    engine::PlayerPrefs::SetInt(game::Inventory::kStoneKey, count);
    game::Inventory* inventory = nullptr;
    {
        engine::Engine::BuildScope scene;
        auto* wallet = engine::GameObject::Create("MoneyManager")->AddComponent<game::MoneyManager>();
        wallet->moneyData = money;
        inventory = engine::GameObject::Create("Inventory")->AddComponent<game::Inventory>();
        inventory->stoneIntScriptableData = stones;
        inventory->capacityFloatScriptableData = capacity;
        auto* inventoryLabel =
            engine::GameObject::Create("InventoryUI")->AddComponent<game::InventoryUISetter>();
        inventoryLabel->inventoryCountText = Label("InventoryText");
        inventoryLabel->stoneIntScriptableData = stones;
        auto* counter = engine::GameObject::Create("MoneyCounter")->AddComponent<game::ItemUISetter>();
        counter->itemData = money;
        counter->valueText = Label("MoneyText");
    }
    engine.Step(1.0f / 60.0f);
    if (stones->Value() != count) state.SkipWithError("the stored count was not read");

    const long peakBefore = PeakRssKb();
    for (auto _ : state) {
        state.PauseTiming();
        // The stored count again and an empty wallet, so every sale is the same and never meets
        // the balance's limit.
        stones->SetValue(count);
        money->SetValue(0);
        state.ResumeTiming();
        inventory->SellInventory();
        engine.Step(1.0f / 60.0f);
    }
    state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakRssKb() - peakBefore);
    if (money->Value() != count || !inventory->IsEmpty()) state.SkipWithError("the sale did not add up");
}
BENCHMARK(BM_SellStoredStone)->Arg(20)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
