#include "platform/services/crypto/pbkdf2.h"

// The block-level SHA-1 interface is deprecated in OpenSSL 3 in favour of EVP, whose PBKDF2 copies a
// digest context through the provider layer for every HMAC: three quarters of the time of an encoded save
// went there. This file needs only plain SHA-1 states it can copy, which the block-level interface gives
// (with the processor's SHA instructions where there are any).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {
namespace {

constexpr std::size_t kBlock = 64;  // SHA-1 input block
constexpr std::size_t kDigest = SHA_DIGEST_LENGTH;

// HMAC-SHA1 with a fixed key: the states after the key's inner and outer pad blocks are computed once,
// and every message then costs two short digests.
class HmacSha1 {
  public:
    explicit HmacSha1(std::string_view password) {
        std::array<std::uint8_t, kBlock> key{};
        if (password.size() > kBlock) {
            SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key.data());
        } else {
            std::memcpy(key.data(), password.data(), password.size());
        }
        std::array<std::uint8_t, kBlock> pad{};
        for (std::size_t i = 0; i < kBlock; ++i) {
            pad[i] = key[i] ^ 0x36;
        }
        SHA1_Init(&_inner);
        SHA1_Update(&_inner, pad.data(), pad.size());
        for (std::size_t i = 0; i < kBlock; ++i) {
            pad[i] = key[i] ^ 0x5c;
        }
        SHA1_Init(&_outer);
        SHA1_Update(&_outer, pad.data(), pad.size());
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha1() {
        OPENSSL_cleanse(&_inner, sizeof(_inner));
        OPENSSL_cleanse(&_outer, sizeof(_outer));
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // out = HMAC(key, first || second).
    void Mac(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
             std::uint8_t (&out)[kDigest]) const {
        SHA_CTX context = _inner;
        SHA1_Update(&context, first.data(), first.size());
        SHA1_Update(&context, second.data(), second.size());
        SHA1_Final(out, &context);
        context = _outer;
        SHA1_Update(&context, out, kDigest);
        SHA1_Final(out, &context);
        OPENSSL_cleanse(&context, sizeof(context));
    }

    // out = HMAC(key, message) for a message of one digest's length (the iterations after the first):
    // each half is one block, padded here once, so that it costs one block transform and no final step.
    void MacOfDigest(const std::uint8_t (&message)[kDigest], std::uint8_t (&out)[kDigest]) const {
        std::uint8_t block[kBlock] = {};
        std::memcpy(block, message, kDigest);
        block[kDigest] = 0x80;
        // The message's length in bits after the pad block: (64 + 20) * 8 = 672, big-endian.
        block[kBlock - 2] = 0x02;
        block[kBlock - 1] = 0xA0;
        SHA_CTX context = _inner;
        SHA1_Transform(&context, block);
        StoreDigest(context, block);
        context = _outer;
        SHA1_Transform(&context, block);
        StoreDigest(context, out);
        OPENSSL_cleanse(&context, sizeof(context));
        OPENSSL_cleanse(block, sizeof(block));
    }

  private:
    template <std::size_t N>
    static void StoreDigest(const SHA_CTX& context, std::uint8_t (&out)[N]) {
        static_assert(N >= kDigest);
        const SHA_LONG words[5] = {context.h0, context.h1, context.h2, context.h3, context.h4};
        for (std::size_t i = 0; i < 5; ++i) {
            out[4 * i] = static_cast<std::uint8_t>(words[i] >> 24);
            out[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 16);
            out[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 8);
            out[4 * i + 3] = static_cast<std::uint8_t>(words[i]);
        }
    }

    SHA_CTX _inner;
    SHA_CTX _outer;
};

}  // namespace

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t length) {
    if (iterations < 1) {
        throw CryptoError("PBKDF2-HMAC-SHA1 needs at least one iteration");
    }
    const HmacSha1 mac(password);
    std::vector<std::uint8_t> key(length);
    std::uint8_t u[kDigest];
    std::uint8_t t[kDigest];
    for (std::uint32_t block = 1; (block - 1) * kDigest < length; ++block) {
        const std::uint8_t index[4] = {
            static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
        mac.Mac(salt, index, u);
        std::memcpy(t, u, kDigest);
        for (int i = 1; i < iterations; ++i) {
            mac.MacOfDigest(u, u);
            for (std::size_t k = 0; k < kDigest; ++k) {
                t[k] ^= u[k];
            }
        }
        const std::size_t offset = (block - 1) * kDigest;
        std::copy_n(t, std::min(kDigest, length - offset), key.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    OPENSSL_cleanse(u, sizeof(u));
    OPENSSL_cleanse(t, sizeof(t));
    return key;
}

}  // namespace volley::crypto
