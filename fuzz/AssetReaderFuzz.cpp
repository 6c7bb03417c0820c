// Feeds arbitrary bytes to the data-file reader and reads a typical set of fields from them:
// it must never crash, and must either read the fields or name a problem.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/assets/AssetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader =
        game::AssetReader::FromText("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto mine = reader.root()["mine"];
    mine["radius"].Float(0, 100);
    mine["layers"].IntOr(3, 1, 64);
    mine["tint"].Color();
    mine["name"].StringOr("");
    mine["origin"].Vector3();
    const size_t count = mine["templates"].size();
    for (size_t i = 0; i < count && i < 64; ++i)
        mine["templates"].At(i)["life"].Int(1, 1000);
    if (!reader.ok() && reader.error().message.empty()) __builtin_trap();
    return 0;
}
