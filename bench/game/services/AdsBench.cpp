// What the ads cost a frame headless: an empty scene stepped alone, then with the SDK's host, the
// ads manager and the ads layer showing the banner, then with a full-screen placeholder on screen
// counting down as well.
#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/services/AdPlaceholder.h"
#include "game/services/AdrovaHost.h"
#include "sdk/Adrova.h"
#include "tests/support/EngineTest.h"

namespace {

enum Variant { kNoAds = 0, kBanner = 1, kBannerAndFullScreen = 2 };

void BM_AdsFrame(benchmark::State& state) {
    testing_support::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    engine::Time::UseManualClock();
    {
        engine::Engine engine;
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        const auto variant = static_cast<Variant>(state.range(0));
        if (variant != kNoAds) {
            engine::GameObject::Create("Adrova")->AddComponent<game::AdrovaHost>();
            game::BuildAdsLayer();
        }
        for (int i = 0; i < 60; ++i)
            engine.Step(1.0f / 60.0f);
        if (variant != kNoAds && !Adrova::Instance().IsBannerShowing()) {
            state.SkipWithError("the banner is not showing");
            return;
        }
        for (auto _ : state) {
            // A video, so it stays on screen for the whole run whatever its length.
            if (variant == kBannerAndFullScreen && Adrova::Instance().showingAd() == nullptr)
                Adrova::Instance().ShowRewardedVideoAd("Bench");
            engine.Step(1.0f / 60.0f);
        }
        Adrova::Instance().CloseAd();
    }
    engine::Time::UseSystemClock();
}
BENCHMARK(BM_AdsFrame)
    ->ArgName("ads")
    ->Arg(kNoAds)
    ->Arg(kBanner)
    ->Arg(kBannerAndFullScreen)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
