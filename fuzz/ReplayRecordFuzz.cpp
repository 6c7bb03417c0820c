// Feeds arbitrary bytes to the record-of-play reader: it must never crash, and a record it accepts
// must be exactly the bytes the writer would write for what it read (nothing skipped, nothing
// guessed). Inputs whose first byte is odd have their blocks' checksums put right first, so that
// the mutations reach the checks behind the checksums: the values, the counts, the structure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/InputRecord.h"

namespace {
uint32_t Little32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

void RepairChecksums(std::string& bytes) {
    size_t at = 10;  // the magic and the version
    while (at + 5 <= bytes.size()) {
        const uint32_t length = Little32(bytes, at + 1);
        if (length > bytes.size() || bytes.size() - at - 5 < static_cast<size_t>(length) + 4) return;
        const uint32_t crc = app::RecordChecksum(std::string_view(bytes).substr(at, 5 + length));
        for (size_t i = 0; i < 4; ++i)
            bytes[at + 5 + length + i] = static_cast<char>((crc >> (8 * i)) & 0xffu);
        at += 9 + length;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0) RepairChecksums(bytes);
    const app::RecordReadResult result = app::ReadRecord(bytes);
    if (result.error.empty() && app::EncodeRecord(result.record) != bytes) __builtin_trap();
    return 0;
}
