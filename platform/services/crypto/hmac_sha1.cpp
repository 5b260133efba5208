/*
 * Computes a keyed SHA-1 digest in two nested hashes. The constructor absorbs the padded key into
 * an inner and an outer state, and Of finishes copies of them, so one object can serve many
 * messages.
 */
#include "platform/services/crypto/hmac_sha1.h"

#include <array>

#include "platform/services/crypto/secure_wipe.h"

namespace volley::crypto {

HmacSha1::HmacSha1(std::span<const std::uint8_t> key) {
    // Zero-filled because a shorter key, or the digest replacing one longer than a block, must be
    // extended with zeros.
    std::array<std::uint8_t, Sha1::BlockSize> block{};
    if (key.size() > Sha1::BlockSize) {
        const Sha1::Digest hashed = Sha1::Of(key);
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

Sha1::Digest HmacSha1::Of(std::span<const std::uint8_t> message) const {
    Sha1 inner = _inner;
    inner.Update(message);
    const Sha1::Digest innerDigest = inner.Finish();
    Sha1 outer = _outer;
    outer.Update(innerDigest);
    return outer.Finish();
}

}  // namespace volley::crypto
