#pragma once
// HMAC-SHA-1 (RFC 2104) over a SHA-1 state type: our own (sha1.h) or OpenSSL's (openssl_sha1.h). The
// key's inner and outer pads are hashed once and the states copied per message, so that PBKDF2's
// thousands of HMACs with one key cost two short digests each.
#include <algorithm>
#include <array>
#include <span>

#include "platform/services/crypto/secure_wipe.h"
#include "platform/services/crypto/sha1.h"

namespace volley::crypto {

// Hash: copyable, with Update(span of bytes), Finish() -> Sha1::Digest, static Of(span), and the raw
// TransformBlock(block) and StateDigest() -> Sha1::Digest.
template <class Hash>
class BasicHmacSha1 {
  public:
    explicit BasicHmacSha1(std::span<const std::uint8_t> key) {
        std::array<std::uint8_t, Sha1::BlockSize> block{};
        if (key.size() > Sha1::BlockSize) {
            const Sha1::Digest hashed = Hash::Of(key);
            std::copy(hashed.begin(), hashed.end(), block.begin());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<std::uint8_t, Sha1::BlockSize> pad;
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x36;
        _inner.Update(pad);
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = block[i] ^ 0x5c;
        _outer.Update(pad);
        SecureWipe(block.data(), block.size());
        SecureWipe(pad.data(), pad.size());
    }
    ~BasicHmacSha1() {
        SecureWipe(&_inner, sizeof(_inner));
        SecureWipe(&_outer, sizeof(_outer));
    }
    BasicHmacSha1(const BasicHmacSha1&) = delete;
    BasicHmacSha1& operator=(const BasicHmacSha1&) = delete;

    // HMAC(key, first || second).
    Sha1::Digest Of(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second = {}) const {
        Hash inner = _inner;
        inner.Update(first);
        inner.Update(second);
        const Sha1::Digest innerDigest = inner.Finish();
        Hash outer = _outer;
        outer.Update(innerDigest);
        const Sha1::Digest digest = outer.Finish();
        SecureWipe(&inner, sizeof(inner));
        SecureWipe(&outer, sizeof(outer));
        return digest;
    }

    // HMAC(key, message) for a message of one digest's length (PBKDF2's iterations after the first): each
    // half is one block, padded here once, so it costs one block transform and no final step.
    Sha1::Digest OfDigest(const Sha1::Digest& message) const {
        std::array<std::uint8_t, Sha1::BlockSize> block{};
        std::copy(message.begin(), message.end(), block.begin());
        block[Sha1::DigestSize] = 0x80;
        // The message's length in bits after the pad block: (64 + 20) * 8 = 672, big-endian.
        block[Sha1::BlockSize - 2] = 0x02;
        block[Sha1::BlockSize - 1] = 0xA0;
        Hash inner = _inner;
        inner.TransformBlock(block.data());
        const Sha1::Digest innerDigest = inner.StateDigest();
        std::copy(innerDigest.begin(), innerDigest.end(), block.begin());
        Hash outer = _outer;
        outer.TransformBlock(block.data());
        const Sha1::Digest digest = outer.StateDigest();
        SecureWipe(&inner, sizeof(inner));
        SecureWipe(&outer, sizeof(outer));
        SecureWipe(block.data(), block.size());
        return digest;
    }

  private:
    Hash _inner;  // state after the inner pad
    Hash _outer;  // state after the outer pad
};

using HmacSha1 = BasicHmacSha1<Sha1>;

}  // namespace volley::crypto
