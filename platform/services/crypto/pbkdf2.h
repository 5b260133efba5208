#pragma once
// PBKDF2 (RFC 2898) with HMAC-SHA-1, on OpenSSL's SHA-1.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace volley::crypto {

// Derives `length` bytes from the password bytes and the salt. Throws CryptoError for fewer than one
// iteration.
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t length);

}  // namespace volley::crypto
