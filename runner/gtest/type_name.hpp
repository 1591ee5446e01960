#pragma once

#include <string>
#include <string_view>
#ifdef __cpp_rtti
#include <typeinfo>
#endif

namespace runner::gtest {

// A demangled C++ type name as the compiler's ABI spells it ("std::basic_string<char, ...>").
std::string demangled_name(const char* mangled);

// The name of T between the compiler's own delimiters in __PRETTY_FUNCTION__, for builds
// without RTTI.
std::string name_from_signature(std::string_view signature);

template <typename T>
std::string type_name() {
#ifdef __cpp_rtti
    return demangled_name(typeid(T).name());
#else
    return name_from_signature(__PRETTY_FUNCTION__);
#endif
}

}  // namespace runner::gtest
