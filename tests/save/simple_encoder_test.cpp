/*
 * Checks the text encoder from outside: the byte layout of its output, the freshness of each call
 * and the exceptions for bad input. The layout test takes the output apart and decrypts it without
 * Decode, so a mistake made alike in Encode and Decode would still show. The other tests use
 * Encode and Decode as a pair.
 */
#include <gtest/gtest.h>

#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "platform/services/crypto/pbkdf2.h"
#include "platform/services/crypto/rijndael.h"
#include "save/save_game_simple_encoder.h"

namespace volley {
namespace {

TEST(SimpleEncoderTest, LayoutIsSaltIvAndWholeBlocks) {
    SaveGameSimpleEncoder encoder;
    for (const std::size_t size : {0u, 1u, 31u, 32u, 33u, 100u}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'A');
        const std::string encoded = encoder.Encode(text, "pw");
        const std::vector<std::uint8_t> bytes = crypto::Base64Decode(encoded);
        // The padding adds at least one byte, so a text of exactly 32 bytes gains a whole block:
        // 31 gives 64 + 32 = 96 bytes, 32 gives 64 + 64 = 128. The spans cut below rely on this
        // size, hence ASSERT.
        ASSERT_EQ(bytes.size(), 64 + 32 * (size / 32 + 1));
        EXPECT_EQ(encoded.size(), 4 * ((bytes.size() + 2) / 3));
        // Decrypting by hand with the documented key derivation gives the text back.
        const std::span<const std::uint8_t> all(bytes);
        const std::vector<std::uint8_t> key =
            crypto::Pbkdf2HmacSha1("pw", all.first(32), SaveGameSimpleEncoder::DerivationIterations,
                                   SaveGameSimpleEncoder::Keysize / 8);
        const std::vector<std::uint8_t> plain = crypto::DecryptCbcPkcs7(
            std::span<const std::uint8_t, 32>(key.data(), 32), all.subspan(32).first<32>(), all.subspan(64));
        EXPECT_EQ(std::string(plain.begin(), plain.end()), text);
    }
}

TEST(SimpleEncoderTest, EveryEncodeIsFreshAndDecodes) {
    SaveGameSimpleEncoder encoder;
    const std::string text = "eyJTY29yZSI6MH0=";
    const std::string first = encoder.Encode(text, "pw");
    const std::string second = encoder.Encode(text, "pw");
    EXPECT_NE(first, second);
    // 43 characters carry 258 bits: the 256 of the salt and the first two of the IV.
    EXPECT_NE(first.substr(0, 43), second.substr(0, 43));  // the salt differs
    EXPECT_EQ(encoder.Decode(first, "pw"), text);
    EXPECT_EQ(encoder.Decode(second, "pw"), text);
}

TEST(SimpleEncoderTest, BadInputFails) {
    SaveGameSimpleEncoder encoder;
    const std::string text = "some text that is longer than a block of thirty-two bytes";
    const std::string encoded = encoder.Encode(text, "pw");
    // Another password fails in the padding check, or very rarely gives other text.
    for (int i = 0; i < 8; ++i) {
        try {
            EXPECT_NE(encoder.Decode(encoder.Encode(text, "pw"), "wrong"), text);
        } catch (const crypto::CryptoError&) {
        }
    }
    std::string damaged = encoded;
    damaged[5] = '#';
    EXPECT_THROW(encoder.Decode(damaged, "pw"), crypto::Base64Error);
    EXPECT_THROW(encoder.Decode(encoded.substr(0, encoded.size() - 1), "pw"), crypto::Base64Error);
    // Whole Base64 groups, but too short or not whole blocks.
    EXPECT_THROW(encoder.Decode("", "pw"), crypto::CryptoError);
    // Salt and IV with no cipher block after them; even an empty text encodes to 96 bytes.
    EXPECT_THROW(encoder.Decode(crypto::Base64Encode(std::string(64, 'x')), "pw"), crypto::CryptoError);
    // 100 - 64 leaves 36 bytes, which is not a multiple of 32.
    EXPECT_THROW(encoder.Decode(crypto::Base64Encode(std::string(100, 'x')), "pw"), crypto::CryptoError);
}

}  // namespace
}  // namespace volley
