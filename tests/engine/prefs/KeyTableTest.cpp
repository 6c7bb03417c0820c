#include "engine/prefs/KeyTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Table = engine::KeyTable<int>;

// Keys of every length the table stores differently: empty, held in the node, just past it, in
// a shared key block, and long enough for a block of their own.
std::string MakeKey(std::mt19937& rng) {
    static const std::size_t kLengths[] = {0,  1,   7,    Table::kInlineKeyBytes, Table::kInlineKeyBytes + 1,
                                           60, 300, 17000};
    const std::size_t length = kLengths[rng() % std::size(kLengths)];
    if (length == 0) return {};
    std::string key = std::to_string(rng() % 300) + "/";
    // A few distinct fills, so long keys differ past their first bytes too.
    key.resize(std::max(length, key.size()), static_cast<char>('a' + rng() % 3));
    return key;
}

// Every key of `model` is found with its value and its node is the one first made for it;
// nothing else is in the table.
void ExpectSame(const Table& table, const std::unordered_map<std::string, int>& model,
                const std::unordered_map<std::string, const Table::Node*>& nodes) {
    ASSERT_EQ(table.size(), model.size());
    for (const auto& [key, value] : model) {
        const Table::Node* node = table.find(key);
        ASSERT_NE(node, nullptr) << key.size() << " bytes: " << key.substr(0, 40);
        EXPECT_EQ(node, nodes.at(key)) << "a node moved";
        EXPECT_EQ(node->key(), key);
        EXPECT_EQ(node->second, value);
    }
}

TEST(KeyTable, RandomInsertsAndErasesMatchAMapAndNodesStayPut) {
    std::mt19937 rng(424242);
    Table table;
    std::unordered_map<std::string, int> model;
    std::unordered_map<std::string, const Table::Node*> nodes;
    for (int step = 1; step <= 30000; ++step) {
        const std::string key = MakeKey(rng);
        if (rng() % 100 < 55) {
            const auto [node, made] = table.try_emplace(key);
            EXPECT_EQ(made, model.count(key) == 0) << key.substr(0, 40);
            node->second = step;
            model[key] = step;
            nodes.try_emplace(key, node);
        } else if (Table::Node* node = table.find(key)) {
            ASSERT_EQ(model.count(key), 1u);
            table.erase(node);
            model.erase(key);
            nodes.erase(key);
        } else {
            EXPECT_EQ(model.count(key), 0u) << key.substr(0, 40);
        }
        // Erased long keys pile up in the key blocks until a compaction moves the rest.
        if (step % 5000 == 0) {
            table.CompactKeys();
            ExpectSame(table, model, nodes);
        }
    }
    ExpectSame(table, model, nodes);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(model.begin()->first), nullptr);
}

TEST(KeyTable, AppendedKeysAreFoundOnceIndexedAndMixWithLaterInserts) {
    std::mt19937 rng(7);
    Table table;
    std::unordered_map<std::string, int> model;
    std::unordered_map<std::string, const Table::Node*> nodes;
    // A first key is in the index already; the appended ones join it.
    const auto [first, made] = table.try_emplace("first");
    ASSERT_TRUE(made);
    first->second = -1;
    model["first"] = -1;
    nodes["first"] = first;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = MakeKey(rng) + "#" + std::to_string(i);
        Table::Node* node = table.Append(key);
        node->second = i;
        model[key] = i;
        nodes[key] = node;
    }
    table.IndexAppended();
    ExpectSame(table, model, nodes);

    // The index grown in one go takes inserts and erases as one grown key by key does.
    for (int i = 0; i < 3000; ++i) {
        const std::string key = MakeKey(rng);
        if (Table::Node* node = table.find(key); node != nullptr && i % 2 == 0) {
            table.erase(node);
            model.erase(key);
            nodes.erase(key);
        } else {
            auto [slot, inserted] = table.try_emplace(key);
            slot->second = i;
            model[key] = i;
            if (inserted) nodes[key] = slot;
        }
    }
    ExpectSame(table, model, nodes);
}

}  // namespace
