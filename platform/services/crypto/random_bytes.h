#pragma once
// Bytes from OpenSSL's cryptographically strong generator.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace volley::crypto {

// Throws CryptoError when the generator cannot deliver (not seeded).
std::vector<std::uint8_t> RandomBytes(std::size_t count);

}  // namespace volley::crypto
