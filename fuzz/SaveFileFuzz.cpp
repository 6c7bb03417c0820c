// Feeds arbitrary bytes to the save file's reader: it must never crash, must say why when it
// refuses a file, and a record it accepts must be written and read back as the same record and
// the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/persistence/SaveContainer.h"

using PGSDK::SaveContainer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto record =
        SaveContainer::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!record) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::string text = record->ToXml();
    const auto again = SaveContainer::Parse(text, &error);
    if (!again || !(*again == *record) || again->ToXml() != text) __builtin_trap();
    return 0;
}
