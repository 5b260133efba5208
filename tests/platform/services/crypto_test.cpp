// Known-answer tests of the save file's cipher, key derivation and Base64.
//
// Rijndael-256-256 vectors (key, plaintext, ciphertext in hex, first byte first):
// - R1: the example key and plaintext of the Rijndael AES proposal, as reproduced by bcgit/bc-java
//   core/src/test/java/org/bouncycastle/crypto/test/RijndaelTest.java (test 21, RijndaelEngine(256) with
//   a 32-byte key) and by QRCS-CORP/CEX-NET "CEX Library/Test/Tests/CipherTest/RijndaelTest.cs".
// - R2-R5: NESSIE Rijndael-256-256 Set 1 vectors 0-3 (one key bit set), R6-R9: NESSIE Set 2 vectors 0-3
//   (one plaintext bit set), as reproduced in QRCS-CORP/CEX-NET "CEX Library/Test/Tests/CipherTest/
//   RijndaelTest.cs"; R2 also in wildcardcorp/samson tests/primitives/test_rijndael.py (test_k256_b256)
//   and faest-sign/faest-ref tests/aes.cpp (test_rijndael256).
// - R10: NESSIE Set 1 vector 0 "Iterated 1000 times", from wildcardcorp/samson
//   tests/primitives/test_rijndael.py (test_k256_b256).
// PBKDF2-HMAC-SHA1 vectors P1-P5: RFC 6070 test cases 1, 2, 3, 5 and 6, for both the OpenSSL path and
// our own. SHA-1 vectors: FIPS 180-2 appendix A ("abc", the 448-bit message, a million 'a'); HMAC-SHA-1
// vectors: RFC 2202 test cases 1, 2, 6 (a key longer than a block) and 7.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "platform/services/crypto/base64.h"
#include "platform/services/crypto/crypto_error.h"
#include "platform/services/crypto/hmac_sha1.h"
#include "platform/services/crypto/pbkdf2.h"
#include "platform/services/crypto/random_bytes.h"
#include "platform/services/crypto/rijndael.h"
#include "platform/services/crypto/sha1.h"

namespace volley::crypto {
namespace {

// Takes two digits at a time; the bound i + 1 < size leaves out a last single digit, so the
// vectors need an even number of digits. An empty text gives no bytes.
std::vector<std::uint8_t> Hex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Writes lower-case digits, high half first. The expected values are compared as text, so they
// have to be in lower case too.
std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

struct CipherVector {
    const char* id;
    const char* key;
    const char* plaintext;
    const char* ciphertext;
    // How often the block is fed through the cipher again; the ciphertext is the result after the
    // last pass.
    int iterations;
};

// R10 has the same key and plaintext as R2 and differs only in its 1000 passes, so its first pass
// yields the ciphertext of R2.
const CipherVector CipherVectors[] = {
    {"R1", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a", 1},
    {"R2", "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277", 1},
    {"R3", "4000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "1f00b4dd622c0b2951f25970b0ed47a65f513112daca242b5292ca314917bf94", 1},
    {"R4", "2000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "2aa9f4be159f9f8777561281c1cc4fcd7435e6e855e222426c309838abd5ffee", 1},
    {"R5", "1000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "b4adf28c3a85c337aa3150e3032b941aa49f12f911221dd91a62919cad447cfb", 1},
    {"R6", "0000000000000000000000000000000000000000000000000000000000000000",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "159a08e46e616e6e9978502010daff922eb362e77dcaaf02eaeb7354eb8b8dba", 1},
    {"R7", "0000000000000000000000000000000000000000000000000000000000000000",
     "4000000000000000000000000000000000000000000000000000000000000000",
     "2756ddecd7558b198962f092d7ba3eef45d9e287380aab8e852658092aa9dfa1", 1},
    {"R8", "0000000000000000000000000000000000000000000000000000000000000000",
     "2000000000000000000000000000000000000000000000000000000000000000",
     "87b829fb7b0c16c408151d323fcb8b56ebc0573747d46c2b47bfd533ed3273c9", 1},
    {"R9", "0000000000000000000000000000000000000000000000000000000000000000",
     "1000000000000000000000000000000000000000000000000000000000000000",
     "db462eec713d4cc89607dca35c4fe6e8d618c8bdacd3dd1c0a1b14e6ca8c23c6", 1},
    {"R10", "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "16990d2f01f21a61678538bd10f1f231a1dcb8d4e73cddf6a33b5b5fa2368e14", 1000},
};

TEST(RijndaelTest, KnownAnswersEncryptAndDecrypt) {
    for (const CipherVector& v : CipherVectors) {
        SCOPED_TRACE(v.id);
        const std::vector<std::uint8_t> key = Hex(v.key);
        // A span of fixed extent needs a count equal to that extent, so each key text must decode
        // to exactly 32 bytes.
        const Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
        std::vector<std::uint8_t> block = Hex(v.plaintext);
        for (int i = 0; i < v.iterations; ++i) {
            // Input and output are the same buffer. The repeated passes depend on the cipher
            // allowing this, because each one works on the result of the one before.
            cipher.EncryptBlock(block.data(), block.data());
        }
        EXPECT_EQ(ToHex(block), v.ciphertext);
        // Starts from the encrypted block and undoes as many passes as were made, so the plaintext
        // comes back only if every single pass is inverted.
        for (int i = 0; i < v.iterations; ++i) {
            cipher.DecryptBlock(block.data(), block.data());
        }
        EXPECT_EQ(ToHex(block), v.plaintext);
    }
}

// Holds one fixed key and IV for the chaining tests. The IV has 32 bytes because it is combined
// with a whole block, and blocks are 32 bytes here, not 16 as in AES. Key() and Iv() return views
// into these vectors, which must therefore keep their size and outlive the spans.
class CbcTest : public ::testing::Test {
  protected:
    std::vector<std::uint8_t> key = Hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");
    std::vector<std::uint8_t> iv = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::span<const std::uint8_t, 32> Key() const {
        return std::span<const std::uint8_t, 32>(key.data(), 32);
    }
    std::span<const std::uint8_t, 32> Iv() const { return std::span<const std::uint8_t, 32>(iv.data(), 32); }
};

TEST_F(CbcTest, PaddingSizesAndRoundTrip) {
    // A whole block of padding is added to aligned input, so the result is never empty.
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 32},  {1, 32},  {31, 32},
                                                         {32, 64}, {33, 64}, {100, 128}};
    // The encrypted size is (n / 32 + 1) * 32: 31 bytes take one byte of padding and stay at 32,
    // while 100 bytes take 28 and become 128.
    for (const auto& [plainSize, cipherSize] : sizes) {
        SCOPED_TRACE(plainSize);
        std::vector<std::uint8_t> plain(plainSize);
        for (std::size_t i = 0; i < plainSize; ++i) {
            // Neighbouring bytes differ and the values wrap at 256, so lost, repeated or swapped
            // bytes would show in the round trip.
            plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const std::vector<std::uint8_t> encrypted = EncryptCbcPkcs7(Key(), Iv(), plain);
        EXPECT_EQ(encrypted.size(), cipherSize);
        EXPECT_EQ(DecryptCbcPkcs7(Key(), Iv(), encrypted), plain);
    }
}

TEST_F(CbcTest, FirstBlockIsTheCipherOfPlaintextXorIv) {
    // Chaining check against the raw block cipher: C1 = E(P1 ^ IV), C2 = E(P2 ^ C1).
    std::vector<std::uint8_t> plain(64);
    // 64 bytes fill two blocks exactly. The result has a third one that holds only padding, and it
    // is not compared here.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<std::uint8_t>(255 - i);
    }
    const std::vector<std::uint8_t> encrypted = EncryptCbcPkcs7(Key(), Iv(), plain);
    const Rijndael256 cipher(Key());
    std::uint8_t block[32];
    for (int i = 0; i < 32; ++i) {
        // The first block has no ciphertext before it, so the IV takes that place.
        block[i] = plain[i] ^ iv[i];
    }
    cipher.EncryptBlock(block, block);
    EXPECT_TRUE(std::equal(block, block + 32, encrypted.begin()));
    for (int i = 0; i < 32; ++i) {
        // From the second block on, the ciphertext just before is mixed in. Taking it from the
        // function's own output is sound because the check above has already matched that block.
        block[i] = plain[32 + i] ^ encrypted[i];
    }
    cipher.EncryptBlock(block, block);
    EXPECT_TRUE(std::equal(block, block + 32, encrypted.begin() + 32));
}

TEST_F(CbcTest, BadPaddingAndBadLengthAreErrors) {
    const std::vector<std::uint8_t> plain = {1, 2, 3};
    const std::vector<std::uint8_t> encrypted = EncryptCbcPkcs7(Key(), Iv(), plain);
    // One flipped key bit turns the decrypted block into unrelated bytes, whose end is not valid
    // padding for these inputs. The inputs are fixed, so the outcome is the same on each run. With
    // other values the last byte could happen to be 1, which counts as valid padding, and no error
    // would follow.
    std::vector<std::uint8_t> otherKey = key;
    otherKey[0] ^= 1;
    EXPECT_THROW(DecryptCbcPkcs7(std::span<const std::uint8_t, 32>(otherKey.data(), 32), Iv(), encrypted),
                 CryptoError);
    // A padding byte of 0, one above 32, and one whose run is broken.
    const Rijndael256 cipher(Key());
    // For the third tail the last byte says 3, so the last three bytes must all be 3, but they are
    // 3, 2, 3.
    for (const auto& tail : std::vector<std::vector<std::uint8_t>>{{0}, {33}, {3, 3, 2, 3}}) {
        // The filling is 3 so that the block would end in correct padding if the tail did not
        // spoil it.
        std::vector<std::uint8_t> block(32, 3);
        std::copy(tail.begin(), tail.end(), block.end() - static_cast<std::ptrdiff_t>(tail.size()));
        // The block is encrypted by hand because EncryptCbcPkcs7 would append correct padding of
        // its own. Mixing in the IV first means that decryption gives back exactly the bytes
        // prepared above.
        for (int i = 0; i < 32; ++i) {
            block[i] ^= iv[i];
        }
        cipher.EncryptBlock(block.data(), block.data());
        EXPECT_THROW(DecryptCbcPkcs7(Key(), Iv(), block), CryptoError);
    }
    // Padding makes the shortest possible result one block long, so empty input is an error and
    // not an empty message. The 33 bytes below fail because they are no multiple of 32.
    EXPECT_THROW(DecryptCbcPkcs7(Key(), Iv(), std::vector<std::uint8_t>{}), CryptoError);
    EXPECT_THROW(DecryptCbcPkcs7(Key(), Iv(), std::vector<std::uint8_t>(33)), CryptoError);
}

// Password and salt are written in hex so that they can contain zero bytes, which a plain C string
// would end at. The length counts bytes of derived key, so the key text has twice as many digits.
struct KdfVector {
    const char* id;
    const char* password;
    const char* salt;
    int iterations;
    std::size_t length;
    const char* key;
};

TEST(Pbkdf2Test, Rfc6070Vectors) {
    // SHA-1 gives 20 bytes per derived block. P4 asks for 25, which takes a second block and keeps
    // 5 bytes of it; P5 asks for 16 and cuts the first block short.
    const KdfVector vectors[] = {
        {"P1", "70617373776f7264", "73616c74", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"P2", "70617373776f7264", "73616c74", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"P3", "70617373776f7264", "73616c74", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"P4", "70617373776f726450415353574f524470617373776f7264",
         "73616c7453414c5473616c7453414c5473616c7453414c5473616c7453414c5473616c74", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"P5", "7061737300776f7264", "7361006c74", 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    using Kdf =
        std::vector<std::uint8_t> (*)(std::string_view, std::span<const std::uint8_t>, int, std::size_t);
    // Both functions share one signature and must give the same keys, so either can stand in for
    // the other without changing what is derived.
    for (Kdf kdf : {Kdf{&Pbkdf2HmacSha1}, Kdf{&PortablePbkdf2HmacSha1}}) {
        for (const KdfVector& v : vectors) {
            SCOPED_TRACE(v.id);
            const std::vector<std::uint8_t> password = Hex(v.password);
            const std::string passwordText(password.begin(), password.end());  // P5 holds a zero byte
            EXPECT_EQ(ToHex(kdf(passwordText, Hex(v.salt), v.iterations, v.length)), v.key);
        }
    }
    // An iteration count of zero is refused with an exception and yields no key. The other
    // function is checked for the same in a later test.
    EXPECT_THROW(PortablePbkdf2HmacSha1("password", Hex("73616c74"), 0, 20), CryptoError);
}

// The view carries its length, so zero bytes inside a std::string are kept.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string HexOf(const Sha1::Digest& digest) {
    return ToHex({digest.begin(), digest.end()});
}

TEST(Sha1Test, KnownAnswersWholeAndInPieces) {
    const std::string million(1000000, 'a');
    // The third message has 56 bytes. With the marker byte and the 8 bytes of length that makes
    // 65, one more than a block of 64, so the padding runs over into a second block.
    const struct {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& v : vectors) {
        // Cut to 16 characters so that a failure does not print the million letters.
        SCOPED_TRACE(v.message.substr(0, 16));
        const std::vector<std::uint8_t> bytes = Bytes(v.message);
        EXPECT_EQ(HexOf(Sha1::Of(bytes)), v.digest);
        // Pieces of odd sizes cross the block boundaries in every way the buffer allows.
        Sha1 sha;
        // The step goes 1, 8, 15 and so on up to 99, then falls back to 99 % 97 + 7 = 9. The
        // position moves on by the old step before the new one is computed; the other order would
        // skip or repeat bytes. For the empty message the loop does not run, so Finish is tested
        // without any Update.
        for (std::size_t i = 0, step = 1; i < bytes.size(); i += step, step = step % 97 + 7) {
            sha.Update(std::span(bytes).subspan(i, std::min(step, bytes.size() - i)));
        }
        EXPECT_EQ(HexOf(sha.Finish()), v.digest);
    }
}

TEST(HmacSha1Test, Rfc2202Vectors) {
    // HMAC fills keys shorter than the 64-byte block with zeros and hashes longer ones first. The
    // keys of 20 and 4 bytes take the first way, those of 80 bytes the second.
    const struct {
        std::vector<std::uint8_t> key;
        std::string message;
        const char* mac;
    } vectors[] = {
        {std::vector<std::uint8_t>(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {Bytes("Jefe"), "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::vector<std::uint8_t>(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::vector<std::uint8_t>(80, 0xaa),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.message);
        EXPECT_EQ(HexOf(HmacSha1(v.key).Of(Bytes(v.message))), v.mac);
    }
}

TEST(RandomBytesTest, PlatformEntropyGivesFreshBytesPastOneCall) {
    // More than the 256 bytes one entropy call delivers.
    const std::vector<std::uint8_t> first = PlatformRandomBytes(1000);
    EXPECT_EQ(first.size(), 1000u);
    // Two equal draws of this length are too unlikely to matter, whereas a buffer left at zero
    // would come out equal and fail here.
    EXPECT_NE(first, PlatformRandomBytes(1000));
    EXPECT_TRUE(PlatformRandomBytes(0).empty());
}

// Beyond the published vectors: passwords longer than a SHA-1 block (hashed first), empty ones and
// salts, keys of several blocks, against OpenSSL's own derivation.
TEST(Pbkdf2Test, AgreesWithOpenSslOnLongPasswordsAndKeysOfSeveralBlocks) {
    struct Case {
        std::size_t passwordLength;
        std::size_t saltLength;
        int iterations;
        std::size_t length;
    };
    // A password of 64 bytes fills the SHA-1 block and is used as it is; at 65 it is hashed first.
    // A key of 61 bytes needs three full blocks of 20 and one byte of a fourth, and a length of 1
    // keeps a single byte of the first.
    const Case cases[] = {
        {0, 0, 1, 20}, {64, 32, 3, 32}, {65, 32, 1000, 32}, {200, 7, 5, 61}, {13, 100, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passwordLength);
        std::string password(c.passwordLength, '\0');
        for (std::size_t i = 0; i < password.size(); ++i) {
            // From index 18 on the values pass 127 and are negative where char is signed, so the
            // password must be treated as raw bytes.
            password[i] = static_cast<char>(i * 7 + 3);
        }
        std::vector<std::uint8_t> salt(c.saltLength);
        for (std::size_t i = 0; i < salt.size(); ++i) {
            salt[i] = static_cast<std::uint8_t>(255 - i);
        }
        std::vector<std::uint8_t> expected(c.length);
        // OpenSSL returns 1 on success. ASSERT ends the test otherwise, since the expected key
        // would not have been filled in.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                         static_cast<int>(salt.size()), c.iterations,
                                         static_cast<int>(c.length), expected.data()),
                  1);
        EXPECT_EQ(Pbkdf2HmacSha1(password, salt, c.iterations, c.length), expected);
    }
    EXPECT_THROW(Pbkdf2HmacSha1("pw", {}, 0, 20), CryptoError);
}

TEST(RandomBytesTest, GivesFreshBytes) {
    EXPECT_EQ(RandomBytes(32).size(), 32u);
    EXPECT_NE(RandomBytes(32), RandomBytes(32));
    EXPECT_TRUE(RandomBytes(0).empty());
}

TEST(Base64Test, EncodesRfc4648Examples) {
    // Three bytes become four characters and a shorter rest is filled up with equals signs. For
    // "f", 0x66, the bits split into 011001 and 10 followed by four zeros, which are 25 and 32, so
    // Z and g, and then two signs.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        const std::vector<std::uint8_t> decoded = Base64Decode(encoded);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    }
    // Long input stays on one line and uses both special characters.
    const std::string encoded = Base64Encode(std::string(200, '\xfb'));
    // 200 bytes become 67 groups of four, 268 characters, well past the length at which MIME
    // encoders break lines. Three bytes of 0xfb split into 62, 63, 47 and 59, which gives "+/v7".
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
}

TEST(Base64Test, RejectsInvalidText) {
    // The texts cover wrong lengths, white space, the URL alphabet and padding in the wrong place.
    // "Zh==" has the right shape, but h is 33, binary 100001, and the last four bits belong to no
    // byte and must be zero; only "Zg==" stands for that byte. "Zm9vYh==" has the same in its
    // second group.
    for (const char* bad : {"Zg=", "Zm9", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Z===", "=Zm9", "Zm=v",
                            "Zh==", "Zm9=Zm9v", "Zm9vYh=="}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Base64Decode(bad), Base64Error);
    }
}

}  // namespace
}  // namespace volley::crypto
