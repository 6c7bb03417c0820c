// Shared pieces of the data tests: a fixture that starts every case with empty data tables,
// and a listener that records what it is called with.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/DataTables.h"

namespace data_test {

class DataTest : public ::testing::Test {
  protected:
    DataTest() { game::ResetDataTablesForTests(); }
    ~DataTest() override { game::ResetDataTablesForTests(); }
};

template <class T>
struct Recorder {
    std::vector<T> seen;
    void On(T value) { seen.push_back(value); }
    engine::Delegate<void(T)> callback() { return {this, &Recorder::On}; }
};

}  // namespace data_test
