#pragma once
// Bytes from a cryptographically strong generator: OpenSSL's where the build has it, else the
// platform's entropy call (getentropy, which the browser build maps to crypto.getRandomValues).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace volley::crypto {

// Throws CryptoError when the generator cannot deliver (not seeded).
std::vector<std::uint8_t> RandomBytes(std::size_t count);

// The platform's entropy call alone; always built, so that the desktop tests exercise it.
std::vector<std::uint8_t> PlatformRandomBytes(std::size_t count);

}  // namespace volley::crypto
