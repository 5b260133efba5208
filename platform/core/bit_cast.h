#pragma once
// std::bit_cast where the library has it; the browser build's C++ library does not, and a memcpy between
// trivially copyable objects of one size is the same operation.
#include <bit>
#include <cstring>
#include <type_traits>

namespace volley {

template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

}  // namespace volley
