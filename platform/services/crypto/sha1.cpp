/*
 * Computes SHA-1 over input that may arrive in pieces of varying size. Update keeps an incomplete
 * 64-byte block in the buffer and sends whole blocks to Compress, which folds them into the five
 * state words. Finish sends its padding through Update as well and then reads the state out as
 * bytes. Blocks given straight to TransformBlock bypass both the buffer and the length count, so
 * their caller must do the padding.
 */
#include "platform/services/crypto/sha1.h"

#include <bit>
#include <cstring>

namespace volley::crypto {

Sha1::Sha1() : _state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::Compress(const std::uint8_t* block) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // Building the words by shifts reads them as big-endian whatever the byte order of the
        // host.
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 80; ++i)
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3], e = _state[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = t;
    }
    // Adding to the old state, modulo 2^32, chains this block to the ones before it.
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
}

void Sha1::Update(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;  // an empty span may hold no pointer at all, which memcpy must not get
    }
    _length += bytes.size();
    std::size_t i = 0;
    // A pending partial block must be completed first, or the bytes would be hashed out of order.
    if (_buffered > 0) {
        const std::size_t take = std::min(BlockSize - _buffered, bytes.size());
        std::memcpy(_buffer.data() + _buffered, bytes.data(), take);
        _buffered += take;
        i = take;
        if (_buffered < BlockSize)
            return;
        Compress(_buffer.data());
        _buffered = 0;
    }
    for (; i + BlockSize <= bytes.size(); i += BlockSize)
        Compress(bytes.data() + i);
    // The buffer is empty here. From an empty start, 100 bytes compress one block and leave 36.
    if (i < bytes.size()) {
        _buffered = bytes.size() - i;
        std::memcpy(_buffer.data(), bytes.data() + i, _buffered);
    }
}

Sha1::Digest Sha1::StateDigest() const {
    Digest digest;
    for (std::size_t i = 0; i < DigestSize; ++i) {
        digest[i] = static_cast<std::uint8_t>(_state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

Sha1::Digest Sha1::Finish() {
    // Taken before the padding goes through Update, which would count it in _length.
    const std::uint64_t bits = _length * 8;
    std::uint8_t padding[BlockSize * 2] = {0x80};
    // Pad to 56 bytes modulo 64, then the message length in bits, big-endian.
    const std::size_t padLength = (_buffered < 56 ? 56 : 120) - _buffered;
    for (int i = 0; i < 8; ++i)
        padding[padLength + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    // This always ends on a block boundary: 3 buffered bytes get 53 + 8 and fill one block, 60 get
    // 60 + 8 and fill two.
    Update(std::span<const std::uint8_t>(padding, padLength + 8));
    return StateDigest();
}

Sha1::Digest Sha1::Of(std::span<const std::uint8_t> bytes) {
    Sha1 sha;
    sha.Update(bytes);
    return sha.Finish();
}

}  // namespace volley::crypto
