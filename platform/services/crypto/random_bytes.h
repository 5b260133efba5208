#pragma once
// Bytes from a cryptographically strong generator: OpenSSL's where the build has it, else the
// platform's entropy call (getentropy, which the browser build maps to crypto.getRandomValues).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace volley::crypto {

// Throws CryptoError when the generator cannot deliver (not seeded).
std::vector<std::uint8_t> RandomBytes(std::size_t count);

// Sets the generator up ahead of its first use: OpenSSL's reads its configuration files and seeds
// itself from the system on the first call, about a millisecond, which a save made in the middle of a
// frame should not pay. Never throws: a generator that cannot be set up says so at its first real use.
void PrepareRandomBytes();

// The platform's entropy call alone; always built, so that the desktop tests exercise it.
std::vector<std::uint8_t> PlatformRandomBytes(std::size_t count);

}  // namespace volley::crypto
