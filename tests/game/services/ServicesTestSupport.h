// A running engine with the SDK stand-in hosted on the test's data folder, and the design events
// it wrote, read back from analytics.jsonl.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/services/AdrovaHost.h"
#include "sdk/Adrova.h"
#include "tests/support/EngineTest.h"

namespace services_test {

struct WrittenEvent {
    std::string name;
    float value;
    friend bool operator==(const WrittenEvent&, const WrittenEvent&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const WrittenEvent& event) {
    return out << event.name << " = " << event.value;
}

class ServicesTest : public testing_support::EngineTest {
  protected:
    // Puts the SDK's host in the scene; the SDK initialises half a second later.
    void HostSdk() { engine::GameObject::Create("Adrova")->AddComponent<game::AdrovaHost>(); }
    void StepUntilSdkInitialised() {
        for (int i = 0; i < 120 && !Adrova::Instance().IsInitialized(); ++i)
            Step();
        ASSERT_TRUE(Adrova::Instance().IsInitialized());
    }

    // Every event written so far; each line must be one JSON object.
    std::vector<WrittenEvent> Written() const {
        std::vector<WrittenEvent> events;
        std::ifstream in(dataFolder_.path() / Adrova::Sdk::kFileName);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json json = nlohmann::json::parse(line);
            events.push_back({json.at("name").get<std::string>(), json.at("value").get<float>()});
        }
        return events;
    }
    // The written events whose names start with `prefix`.
    std::vector<WrittenEvent> Written(const std::string& prefix) const {
        std::vector<WrittenEvent> events;
        for (WrittenEvent& event : Written())
            if (event.name.rfind(prefix, 0) == 0) events.push_back(std::move(event));
        return events;
    }
};

}  // namespace services_test
