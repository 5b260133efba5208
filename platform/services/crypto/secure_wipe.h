#pragma once
// Overwrites key material with zeros in a way the compiler may not drop as a dead store.
#include <cstddef>

namespace volley::crypto {

void SecureWipe(void* data, std::size_t size);

}  // namespace volley::crypto
