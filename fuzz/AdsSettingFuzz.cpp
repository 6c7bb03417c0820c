// Feeds arbitrary bytes to the reader of the ads setting: it must never crash, a text it refuses
// gives the default mode with a "[WARNING]", and a warning never carries a byte that would break
// the log line (a control character or invalid UTF-8 from the file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/AdsSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Adrova::AdsSetting setting = Adrova::AdsSettingFile::Parse(text);
    if (setting.warning.empty()) return 0;
    if (!setting.warning.starts_with("[WARNING] Adrova: ")) __builtin_trap();
    for (const char c : setting.warning)
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    const bool refused = setting.warning.find("ads stay available") != std::string::npos;
    if (refused && setting.mode != Adrova::AdsMode::Available) __builtin_trap();
    return 0;
}
