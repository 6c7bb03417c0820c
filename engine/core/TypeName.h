// Readable type names for messages and for objects named after their type.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The unqualified name of a type ("MoneyManager" for game::MoneyManager).
std::string TypeNameOf(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeNameOf(typeid(T));
}

}  // namespace engine
