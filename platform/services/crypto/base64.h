#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, '+', '/'), '=' padding and no line breaks.
//
// Decoding is strict: the length must be a multiple of 4, every character must be in the alphabet,
// '=' may only close the text (at most two), the unused bits before the padding must be zero, and
// white space is not skipped. Anything else throws Base64Error.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace volley::crypto {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
std::vector<std::uint8_t> Base64Decode(std::string_view text);

}  // namespace volley::crypto
