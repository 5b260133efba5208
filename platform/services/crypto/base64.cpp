/*
 * Converts bytes to Base64 text and back, working in groups of three bytes and four characters
 * packed into a 24-bit integer. Both directions rest on the same alphabet string: the encoder
 * indexes it, and the decoder uses a reverse table computed from it at compile time.
 */
#include "platform/services/crypto/base64.h"

#include <algorithm>
#include <array>

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    // Every byte outside the alphabet keeps -1, including '=', which is how the decoder catches
    // misplaced padding.
    table.fill(-1);
    for (std::size_t i = 0; i < Alphabet.size(); ++i) {
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<int>(i);
    }
    return table;
}
constexpr std::array<int, 256> DecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t present = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (present > 1)
            group |= std::uint32_t{bytes[i + 1]} << 8;
        if (present > 2)
            group |= bytes[i + 2];
        for (std::size_t j = 0; j < 4; ++j) {
            // N input bytes fill N + 1 characters and the rest is '='. The single byte 0x4D gives
            // group 0x4D0000, indices 19 and 16, and so "TQ==".
            text += j <= present ? Alphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
        }
    }
    return text;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Our own decoder: OpenSSL's EVP_DecodeBlock skips white space and does not report the padding, so it
// cannot give the strict answer stored data needs.
std::vector<std::uint8_t> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        throw Base64Error("Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // At most two closing '=' count as padding. A third is looked up like any other character
        // and rejected, so "====" fails at offset 0.
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t present = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            int value = 0;
            if (j < present) {
                // The cast matters where char is signed: a byte above 0x7F would otherwise become
                // a negative index.
                value = DecodeTable[static_cast<unsigned char>(text[i + j])];
                if (value < 0) {
                    throw Base64Error("invalid Base64 character at offset " + std::to_string(i + j));
                }
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (present >= 3) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (present == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group));
        }
        // Rejecting leftover bits gives each byte sequence exactly one accepted spelling: "TQ=="
        // leaves the low 16 bits zero, but "TR==" gives 0x4D1000 and throws.
        if ((present == 2 && (group & 0xFFFF) != 0) || (present == 3 && (group & 0xFF) != 0)) {
            throw Base64Error("Base64 text has set bits in its padding");
        }
    }
    return bytes;
}

}  // namespace volley::crypto
