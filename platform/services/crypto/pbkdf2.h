#pragma once
// PBKDF2 (RFC 2898) with HMAC-SHA-1: on OpenSSL's SHA-1 where the build has it, else on our own.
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

// The same on our own SHA-1, which builds without OpenSSL use; always built, so that the desktop tests
// hold it to the same known answers.
std::vector<std::uint8_t> PortablePbkdf2HmacSha1(std::string_view password,
                                                 std::span<const std::uint8_t> salt, int iterations,
                                                 std::size_t length);

}  // namespace volley::crypto
