// A hash table from text keys to values built for the preference store's load: tens of
// thousands of keys arrive at once and are looked up by std::string_view. Each key's text is
// copied into a few large blocks instead of a heap string per key, nodes are carved from blocks
// too, and the index is a flat array of (hash, node) pairs probed linearly, so filling and
// looking up touch a handful of allocations instead of two per key.
//
// Nodes never move while they are in the table: pointers to them stay valid until they are
// erased or the table is cleared. The text of a long key may move at CompactKeys, so a key()
// view is good until then.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace key_hash {

inline std::uint64_t Load8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline std::uint64_t Load4(const char* p) noexcept {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The two halves of a full 64 x 64-bit product, folded together.
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) noexcept {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace key_hash

// A 64-bit hash of a key in the manner of wyhash: sixteen bytes per full multiply, the last
// sixteen read overlapping what came before, so a key of the game's length (20 to 30 bytes)
// costs two multiplies and a final one.
inline std::uint64_t HashKey(std::string_view key) noexcept {
    using key_hash::Load4;
    using key_hash::Load8;
    using key_hash::Mix;
    constexpr std::uint64_t kSecret0 = 0xa0761d6478bd642full;
    constexpr std::uint64_t kSecret1 = 0xe7037ed1a0b428dbull;
    constexpr std::uint64_t kSecret2 = 0x8ebc6af09c88c6e3ull;
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t seed = kSecret0 ^ Mix(n ^ kSecret0, kSecret1);
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n <= 16) {
        if (n >= 8) {
            a = Load8(p);
            b = Load8(p + n - 8);
        } else if (n >= 4) {
            a = Load4(p);
            b = Load4(p + n - 4);
        } else if (n > 0) {
            const auto byte = [](char c) {
                return static_cast<std::uint64_t>(static_cast<unsigned char>(c));
            };
            a = byte(p[0]) << 16 | byte(p[n >> 1]) << 8 | byte(p[n - 1]);
        }
    } else {
        while (n > 16) {
            seed = Mix(Load8(p) ^ kSecret1, Load8(p + 8) ^ seed);
            p += 16;
            n -= 16;
        }
        a = Load8(p + n - 16);
        b = Load8(p + n - 8);
    }
    return Mix(kSecret1 ^ key.size(), Mix(a ^ kSecret1, b ^ seed ^ kSecret2));
}

template <class Value>
class KeyTable {
  public:
    // Keys up to this long are held in the node itself, beside its value: a lookup then reads
    // its bucket and one cache line of the node (with a value of 24 bytes, a node is 64).
    static constexpr std::size_t kInlineKeyBytes = 28;

    struct alignas(64) Node {
        Value second{};

        std::string_view key() const {
            if (keySize_ <= kInlineKeyBytes) return {key_, keySize_};
            const char* text;
            std::memcpy(&text, key_, sizeof text);
            return {text, keySize_};
        }

      private:
        friend class KeyTable;
        std::uint32_t keySize_ = 0;
        std::uint32_t hash_ = 0;
        std::uint32_t id_ = 0;
        // The key's text, or for a longer key where it lies among the key blocks.
        char key_[kInlineKeyBytes];
    };

    KeyTable() = default;
    KeyTable(const KeyTable&) = delete;
    KeyTable& operator=(const KeyTable&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    Node* find(std::string_view key) { return const_cast<Node*>(std::as_const(*this).find(key)); }
    const Node* find(std::string_view key) const {
        assert(unindexed_.empty() && "IndexAppended must run first");
        if (size_ == 0) return nullptr;
        const std::uint32_t hash = Hash32(key);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Bucket bucket = buckets_[i];
            if (bucket.node == 0) return nullptr;
            if (bucket.hash == hash) {
                const Node* node = NodeAt(bucket.node - 1);
                if (node->key() == key) return node;
            }
        }
    }

    // The key's node, made with a default value when missing; the bool says whether it was made.
    std::pair<Node*, bool> try_emplace(std::string_view key) {
        assert(unindexed_.empty() && "IndexAppended must run first");
        if (!Fits(size_ + 1, buckets_.size()))
            Rehash(buckets_.size() == 0 ? kMinBuckets : buckets_.size() * 2);
        const std::uint32_t hash = Hash32(key);
        std::size_t i = hash & mask_;
        for (;; i = (i + 1) & mask_) {
            const Bucket bucket = buckets_[i];
            if (bucket.node == 0) break;
            if (bucket.hash == hash) {
                Node* node = NodeAt(bucket.node - 1);
                if (node->key() == key) return {node, false};
            }
        }
        Node* node = NewNode();
        SetKey(*node, key);
        node->hash_ = hash;
        buckets_[i] = Bucket{hash, node->id_ + 1};
        ++size_;
        return {node, true};
    }

    // Adds a key the caller knows is not in the table, leaving it out of the index until
    // IndexAppended: a load of many distinct keys then sizes the index once and fills it in one
    // pass. Until then only more appends may be made.
    Node* Append(std::string_view key) {
        Node* node = NewNode();
        SetKey(*node, key);
        node->hash_ = Hash32(key);
        unindexed_.push_back(node->id_);
        ++size_;
        return node;
    }

    void IndexAppended() {
        if (unindexed_.empty()) return;
        std::size_t capacity = buckets_.empty() ? kMinBuckets : buckets_.size();
        while (!Fits(size_, capacity))
            capacity *= 2;
        if (capacity != buckets_.size()) Rehash(capacity);
        for (const std::uint32_t id : unindexed_)
            Place(Bucket{NodeAt(id)->hash_, id + 1});
        unindexed_.clear();
    }

    // Removes `node`, which must be in the table; other nodes stay where they are.
    void erase(Node* node) {
        assert(unindexed_.empty() && "IndexAppended must run first");
        std::size_t i = node->hash_ & mask_;
        while (buckets_[i].node != node->id_ + 1)
            i = (i + 1) & mask_;
        // Backward shift: every later bucket of the run that may sit in the hole moves into it,
        // so lookups never meet a gap before their key and no tombstones pile up.
        for (std::size_t next = (i + 1) & mask_;; next = (next + 1) & mask_) {
            const Bucket bucket = buckets_[next];
            if (bucket.node == 0) break;
            const std::size_t home = bucket.hash & mask_;
            // Moves only when its home does not lie in the cyclic range (i, next].
            if (((next - home) & mask_) >= ((next - i) & mask_)) {
                buckets_[i] = bucket;
                i = next;
            }
        }
        buckets_[i] = Bucket{};
        if (node->keySize_ > kInlineKeyBytes) deadKeyBytes_ += node->keySize_;
        node->keySize_ = 0;
        node->second = Value{};
        freeNodes_.push_back(node->id_);
        --size_;
    }

    // Calls f(node) for every node, in no particular order.
    template <class F>
    void for_each(F&& f) {
        for (const Bucket bucket : buckets_) {
            if (bucket.node != 0) f(*NodeAt(bucket.node - 1));
        }
    }

    void clear() {
        buckets_.clear();
        mask_ = 0;
        nodeBlocks_.clear();
        nodesInLastBlock_ = kNodesPerBlock;
        freeNodes_.clear();
        unindexed_.clear();
        keyBlocks_.clear();
        keyRoom_ = 0;
        keyBytesHeld_ = 0;
        deadKeyBytes_ = 0;
        size_ = 0;
    }

    // Copies the live keys into fresh blocks once erased keys hold most of the text, so a store
    // whose keys come and go (a mine's blocks, level after level) keeps its memory bounded.
    // Moves the text of every key (the nodes stay).
    void CompactKeys() {
        if (deadKeyBytes_ < kKeyBlockBytes || deadKeyBytes_ * 2 < keyBytesHeld_) return;
        std::vector<std::unique_ptr<char[]>> old = std::move(keyBlocks_);
        keyBlocks_.clear();
        keyRoom_ = 0;
        keyBytesHeld_ = 0;
        deadKeyBytes_ = 0;
        for_each([this](Node& node) {
            if (node.keySize_ > kInlineKeyBytes) SetKey(node, node.key());
        });
    }

  private:
    struct Bucket {
        std::uint32_t hash = 0;
        // The node's id plus one; zero marks an empty bucket.
        std::uint32_t node = 0;
    };
    static constexpr std::size_t kNodesPerBlock = 1024;
    static constexpr std::size_t kMinBuckets = 16;
    static constexpr std::size_t kKeyBlockBytes = 64 * 1024;

    static std::uint32_t Hash32(std::string_view key) {
        const std::uint64_t h = HashKey(key);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    Node* NodeAt(std::uint32_t id) const { return &nodeBlocks_[id / kNodesPerBlock][id % kNodesPerBlock]; }

    Node* NewNode() {
        if (!freeNodes_.empty()) {
            Node* node = NodeAt(freeNodes_.back());
            freeNodes_.pop_back();
            return node;
        }
        if (nodesInLastBlock_ == kNodesPerBlock) {
            nodeBlocks_.push_back(std::make_unique<Node[]>(kNodesPerBlock));
            nodesInLastBlock_ = 0;
        }
        const auto id =
            static_cast<std::uint32_t>((nodeBlocks_.size() - 1) * kNodesPerBlock + nodesInLastBlock_);
        Node* node = &nodeBlocks_.back()[nodesInLastBlock_++];
        node->id_ = id;
        return node;
    }

    // Keys are stored with their size in 32 bits; the store's keys come from SQLite, which
    // holds no text of 2 GiB or more.
    void SetKey(Node& node, std::string_view key) {
        assert(key.size() <= std::numeric_limits<std::uint32_t>::max());
        if (key.size() <= kInlineKeyBytes) {
            if (!key.empty()) std::memcpy(node.key_, key.data(), key.size());
            node.keySize_ = static_cast<std::uint32_t>(key.size());
            return;
        }
        const char* text = CopyLongKey(key);
        std::memcpy(node.key_, &text, sizeof text);
        node.keySize_ = static_cast<std::uint32_t>(key.size());
    }

    const char* CopyLongKey(std::string_view key) {
        if (key.size() > kKeyBlockBytes / 4) {
            // A very long key gets a block of its own, which leaves the current block's room.
            auto block = std::make_unique<char[]>(key.size());
            std::memcpy(block.get(), key.data(), key.size());
            const char* copy = block.get();
            keyBlocks_.insert(keyBlocks_.end() - (keyBlocks_.empty() ? 0 : 1), std::move(block));
            keyBytesHeld_ += key.size();
            return copy;
        }
        if (keyRoom_ < key.size()) {
            keyBlocks_.push_back(std::make_unique<char[]>(kKeyBlockBytes));
            keyRoom_ = kKeyBlockBytes;
            keyBytesHeld_ += kKeyBlockBytes;
        }
        char* at = keyBlocks_.back().get() + (kKeyBlockBytes - keyRoom_);
        std::memcpy(at, key.data(), key.size());
        keyRoom_ -= key.size();
        return at;
    }

    // At most three buckets in four in use: linear probing stays short, and the index of 20,000
    // keys (256 KiB) stays in a core's own cache.
    static bool Fits(std::size_t keys, std::size_t buckets) { return keys * 4 <= buckets * 3; }

    void Place(Bucket bucket) {
        std::size_t i = bucket.hash & mask_;
        while (buckets_[i].node != 0)
            i = (i + 1) & mask_;
        buckets_[i] = bucket;
    }

    void Rehash(std::size_t capacity) {
        std::vector<Bucket> old(capacity);
        old.swap(buckets_);
        mask_ = capacity - 1;
        for (const Bucket bucket : old) {
            if (bucket.node != 0) Place(bucket);
        }
    }

    std::vector<Bucket> buckets_;
    std::size_t mask_ = 0;
    std::vector<std::unique_ptr<Node[]>> nodeBlocks_;
    std::size_t nodesInLastBlock_ = kNodesPerBlock;
    std::vector<std::uint32_t> freeNodes_;
    // Appended nodes not yet in the index.
    std::vector<std::uint32_t> unindexed_;
    std::vector<std::unique_ptr<char[]>> keyBlocks_;
    // Free bytes at the end of the last key block.
    std::size_t keyRoom_ = 0;
    // Bytes of every key block, and those of erased keys among them.
    std::size_t keyBytesHeld_ = 0;
    std::size_t deadKeyBytes_ = 0;
    std::size_t size_ = 0;
};

}  // namespace engine
