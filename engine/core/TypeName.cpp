/*
 * Turns a compiler's mangled type name into a short readable one, falling back to the raw name
 * when demangling fails.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop namespaces but keep template arguments whole.
    const size_t templateStart = name.find('<');
    // Searching backwards from the first '<' leaves scopes inside arguments alone: a::Box<b::Item>
    // becomes Box<b::Item>.
    const size_t lastScope = name.rfind("::", templateStart);
    if (lastScope != std::string::npos) name = name.substr(lastScope + 2);
    return name;
}

}  // namespace engine
