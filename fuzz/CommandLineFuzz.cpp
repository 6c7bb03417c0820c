// Feeds arbitrary argument lists to the command-line parser: it must never crash and must either
// accept the arguments or explain what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // NUL bytes split the input into arguments, as argv would.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    const app::ParseResult result = app::ParseCommandLine(args);
    if (result.error.empty() && result.options.frames && *result.options.frames < 0) __builtin_trap();
    return 0;
}
