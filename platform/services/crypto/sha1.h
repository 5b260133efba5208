#pragma once
// SHA-1 (FIPS 180-4) of our own, for builds without OpenSSL (the browser build). The save file's key
// derivation needs it only inside HMAC; it is not used to protect anything on its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace volley::crypto {

class Sha1 {
  public:
    static constexpr std::size_t DigestSize = 20;
    static constexpr std::size_t BlockSize = 64;
    using Digest = std::array<std::uint8_t, DigestSize>;

    Sha1();
    void Update(std::span<const std::uint8_t> bytes);
    // Ends the message; the object must not be updated afterwards.
    Digest Finish();

    static Digest Of(std::span<const std::uint8_t> bytes);

    // The raw steps under a message of known length that the caller padded itself (HMAC's digest-sized
    // messages): one block transform of the state, and the state as a digest, with no final step.
    void TransformBlock(const std::uint8_t* block) { Compress(block); }
    Digest StateDigest() const;

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> _state;
    std::array<std::uint8_t, BlockSize> _buffer{};
    std::size_t _buffered = 0;
    std::uint64_t _length = 0;  // in bytes
};

}  // namespace volley::crypto
