// Small level banks for the progression tests, described as chapters of (name, isLooped).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/progression/LevelsBank.h"

namespace progression_test {

struct ChapterSpec {
    std::string name;
    std::vector<std::pair<std::string, bool>> subLevels;
};

inline std::shared_ptr<game::LevelsBank> MakeBank(const std::vector<ChapterSpec>& chapters,
                                                  std::string name = "TestBank") {
    auto bank = std::make_shared<game::LevelsBank>(std::move(name));
    for (const ChapterSpec& spec : chapters) {
        auto chapter = std::make_shared<game::ChapterData>(spec.name);
        for (const auto& [levelName, looped] : spec.subLevels) {
            auto level = std::make_shared<game::LevelData>(levelName);
            level->isLooped = looped;
            chapter->subLevels.push_back(std::move(level));
        }
        bank->chapters.push_back(std::move(chapter));
    }
    return bank;
}

// A = [a0 looped, a1 not, a2 looped], B = [b0 not, b1 looped]: N = 5, L = 3.
inline std::shared_ptr<game::LevelsBank> MakeExampleBank() {
    return MakeBank(
        {{"A", {{"a0", true}, {"a1", false}, {"a2", true}}}, {"B", {{"b0", false}, {"b1", true}}}});
}

inline std::string SubLevelName(const game::LevelsBank& bank) {
    const auto level = bank.GetCurrentSubLevel();
    return level ? level->name() : "(none)";
}

}  // namespace progression_test
